/*
 * Checks how source cities, translated catalogues and zone tables are merged into the rows of the
 * city database, and how those rows are written to SQLite. Helpers make the inputs in memory; the
 * tests pass them to `CityTables::build` and then compare the rows as text, or go on through
 * `writeDatabase` and compare file hashes. Rows are compared in order, so the order within the
 * tables is part of what is checked.
 */
#include "citydb/CityTables.h"

#include "device/storage/QtPrinters.h"
#include "tools/citydb/MoFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel::citydb;
using korvel::test::makeMo;

namespace {

SourceCity source(qint64 id, const char* name, const char* zone, qint64 population = 1000)
{
    return SourceCity { id, QString::fromUtf8(name), QStringLiteral("01"), QStringLiteral("Region"),
        QStringLiteral("XX"), QStringLiteral("Country"), QString::fromUtf8(zone), population, 10, 20 };
}

// The parse result is dereferenced unchecked, so the entries must make a well-formed catalogue
// with UTF-8 strings.
MoCatalog catalogue(const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    return *MoCatalog::parse(makeMo(entries), QStringLiteral("test.mo"));
}

// Three listed zones and one link from the old name Europe/Kiev to Europe/Kyiv. A zone that a test
// gives no city gets one from `build`.
ZoneTables zones()
{
    return *ZoneTables::parse("JP\t+353916+1394441\tAsia/Tokyo\n"
                              "SG\t+0117+10351\tAsia/Singapore\n"
                              "UA\t+5026+03031\tEurope/Kyiv\n",
        {}, "L Europe/Kyiv Europe/Kiev\n");
}

// A predictable place name: Asia/Singapore in zh-Hant gives Singapore-zh-Hant, so a row tells
// which zone and language were asked for.
QString fakeExemplar(const QString& zone, const QString& language)
{
    return zone.section('/', 1) + "-" + language;
}

// One city's rows as text, names before display names, each kind in table order. A name row ends
// with its search key, a display row with 0 or 1 for script conversion.
QStringList rowsOf(const CityTables& tables, qint64 cityId)
{
    QStringList rows;
    for (const NameRow& n : tables.names) {
        if (n.cityId == cityId)
            rows.append(QStringLiteral("name %1 %2 %3").arg(n.lang, n.name, n.key));
    }
    for (const DisplayRow& d : tables.display) {
        if (d.cityId == cityId)
            rows.append(QStringLiteral("display %1 %2 %3").arg(d.lang, d.name).arg(d.needsScriptConvert));
    }
    return rows;
}

QByteArray sha256(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(CityTables, NamesComeFromTheCataloguesAndChineseServesBothScripts)
{
    CityTables::Catalogues catalogues;
    catalogues.insert(QStringLiteral("de"), catalogue({ { "1850147", "Tokio" }, { "DE", "Deutschland" } }));
    catalogues.insert(QStringLiteral("ja"), catalogue({ { "1850147", "東京都" } }));
    catalogues.insert(QStringLiteral("zh"), catalogue({ { "1850147", "东京" }, { "703448", "基輔" } }));
    catalogues.insert(QStringLiteral("zh_TW"), catalogue({ { "1850147", "東京都" } }));
    const auto tables
        = CityTables::build({ source(1850147, "Tokyo", "Asia/Tokyo"), source(703448, "Kyiv", "Europe/Kiev") },
            catalogues, zones(), fakeExemplar);
    ASSERT_TRUE(tables) << tables.error().description().toStdString();

    // The simplified 东京 from zh also gives a converted zh-Hant name, 東京. For display, zh_TW has
    // its own 東京都, which needs no conversion, while zh-Hans falls back to the zh text and is
    // flagged 1. The DE entry matches no city id and leaves no row.
    EXPECT_EQ(rowsOf(*tables, 1850147),
        (QStringList { "name de Tokio tokio", "name en Tokyo tokyo", "name zh 东京 东京", "name zh-Hans 东京 东京",
            "name zh-Hant 東京 東京", "name ja 東京都 東京都", "name zh-Hant 東京都 東京都", "display de Tokio 0",
            "display en Tokyo 0", "display ja 東京都 0", "display zh-Hans 东京 1", "display zh-Hant 東京都 0" }));
    // Here the zh text is traditional and zh_TW has no entry, so both scripts display the same 基輔
    // with the flag set. Only the name rows hold the converted 基辅. German has no translation and
    // gets no row.
    EXPECT_EQ(rowsOf(*tables, 703448),
        (QStringList { "name en Kyiv kyiv", "name zh 基輔 基輔", "name zh-Hant 基輔 基輔", "name zh-Hans 基辅 基辅",
            "display en Kyiv 0", "display zh-Hans 基輔 1", "display zh-Hant 基輔 1" }));
    ASSERT_EQ(tables->cities.size(), 3) << "Tokyo, Kyiv and the one added for Asia/Singapore";
    const CityRow& kyiv = tables->cities[1];
    ASSERT_EQ(kyiv.id, 703448);
    EXPECT_EQ(kyiv.zone, QStringLiteral("Europe/Kyiv")) << "an old zone name takes its link's target";
    EXPECT_EQ(kyiv.admin1, QStringLiteral("Region"));
}

TEST(CityTables, ZonesWithoutACityGetOneAtTheirPlace)
{
    // Tokyo covers only Asia/Tokyo, which leaves Singapore and Kyiv to be added.
    const auto tables = CityTables::build({ source(1850147, "Tokyo", "Asia/Tokyo") }, {}, zones(), fakeExemplar);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->zoneCities, 2);
    const qint64 singapore = CityTables::zoneCityId(QStringLiteral("Asia/Singapore"));
    EXPECT_LT(singapore, 0);
    // Integers up to 2^53 are exact in a double. The negative sign keeps these ids apart from
    // those of source cities, which are not negative.
    EXPECT_GT(singapore, -(qint64(1) << 53)) << "fits a JSON number";
    EXPECT_EQ(singapore, CityTables::zoneCityId(QStringLiteral("Asia/Singapore")));
    EXPECT_NE(singapore, CityTables::zoneCityId(QStringLiteral("Europe/Kyiv")));

    const auto row = std::find_if(
        tables->cities.cbegin(), tables->cities.cend(), [&](const CityRow& c) { return c.id == singapore; });
    ASSERT_NE(row, tables->cities.cend());
    // The place comes from the zone table: +0117+10351 is 1°17' north and 103°51' east. The city's
    // own name is the English one, and it has no region and a population of 0.
    EXPECT_EQ(*row,
        (CityRow { singapore, QStringLiteral("Singapore-en"), QStringLiteral("SG"), std::nullopt, 1 + 17 / 60.0,
            103 + 51 / 60.0, QStringLiteral("Asia/Singapore"), 0 }));
    EXPECT_EQ(rowsOf(*tables, singapore).size(), 20) << "a name and a display name in each of the ten languages";
    EXPECT_TRUE(rowsOf(*tables, singapore).contains(QStringLiteral("display zh-Hant Singapore-zh-Hant 0")));

    // Two records with one id are an error even when their names differ; neither is silently
    // dropped.
    const auto duplicate = CityTables::build(
        { source(5, "Tokyo", "Asia/Tokyo"), source(5, "Tokio", "Asia/Tokyo") }, {}, zones(), fakeExemplar);
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().code, CityDataError::Code::duplicateCity);
}

TEST(CityTables, TheSameTablesGiveTheSameBytesAndFailuresLeaveNothing)
{
    const auto tables = CityTables::build(
        { source(1850147, "Tokyo", "Asia/Tokyo"), source(2, "Osaka", "Asia/Tokyo") }, {}, zones(), fakeExemplar);
    ASSERT_TRUE(tables);
    QTemporaryDir dir;
    // Neither folder exists yet, so `writeDatabase` has to make them.
    const QString first = dir.filePath(QStringLiteral("a/cities.sqlite"));
    const QString second = dir.filePath(QStringLiteral("b/cities.sqlite"));
    ASSERT_TRUE(writeDatabase(*tables, first));
    ASSERT_TRUE(writeDatabase(*tables, second));
    EXPECT_EQ(sha256(first), sha256(second));
    ASSERT_TRUE(writeDatabase(*tables, first)) << "an existing database is replaced";
    EXPECT_EQ(sha256(first), sha256(second));
    EXPECT_EQ(QFile::permissions(first) & QFileDevice::ReadOther, QFileDevice::ReadOther);

    CityTables broken = *tables;
    // `build` refuses duplicate ids, so the finished tables are altered to make the failure happen
    // while the database is being written.
    broken.cities.append(broken.cities.front()); // the same id twice
    const auto failed = writeDatabase(broken, first);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, CityDataError::Code::databaseFailed);
    EXPECT_EQ(sha256(first), sha256(second)) << "the previous database stays";
    // Hidden files are listed too, so a leftover with a leading dot would also show.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("a"))).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("cities.sqlite") })
        << "no temporary file is left";
}
