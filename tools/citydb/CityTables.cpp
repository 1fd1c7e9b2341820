/*
 * Merges source cities, name catalogues and zone tables into sorted row lists, and writes those
 * lists to an SQLite file. build() works in memory: it first takes the source cities and notes
 * their zones, then makes a city for each listed zone that got none. The two collectors drop
 * repeats and put the rows in primary key order. writeDatabase() fills a temporary file through
 * Database and renames it over the target only once everything has succeeded. The first error ends
 * either function and is returned to the caller.
 */
#include "citydb/CityTables.h"

#include "worldtime/CityText.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace korvel::citydb {

namespace {

// The catalogues whose names go in under the interface language of the same code.
const QStringList plainLanguages { QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"),
    QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("pt") };

// This serves both as a catalogue folder and as a language tag in the names table. The display
// table gets only the two script tags below.
const QString zh = QStringLiteral("zh");
const QString zhHans = QStringLiteral("zh-Hans");
const QString zhHant = QStringLiteral("zh-Hant");

// Gives nothing when the folder has no catalogue, the catalogue has no entry for the id, or the
// entry is blank. Trimming serves only the blank test: the name itself is returned with its
// spaces.
std::optional<QString> catalogueName(const CityTables::Catalogues& catalogues, const QString& folder, qint64 id)
{
    const auto it = catalogues.constFind(folder);
    if (it == catalogues.cend())
        return std::nullopt;
    // Catalogue keys are the id in decimal digits, so id 1234 is looked up as "1234".
    auto name = it->value(QByteArray::number(id));
    if (name && name->trimmed().isEmpty())
        return std::nullopt;
    return name;
}

// Collects names without repeats; a name whose key is empty could never be found and is left out.
class NameCollector {
public:
    void add(qint64 cityId, const QString& lang, const QString& name)
    {
        const QString key = normalizedSearchKey(name);
        if (key.isEmpty())
            return;
        // Only a row equal in all four parts is a repeat. One city can therefore hold several
        // names in one language, such as a converted Chinese name and a different one from a
        // script's own catalogue.
        m_rows.insert({ key.toUtf8(), cityId, lang.toUtf8(), name.toUtf8() });
    }

    // In the order of the table's primary key (key, city_id, lang, name), compared as SQLite
    // compares text: by UTF-8 bytes.
    QList<NameRow> rows() const
    {
        QList<NameRow> rows;
        rows.reserve(qsizetype(m_rows.size()));
        for (const auto& [key, cityId, lang, name] : m_rows)
            rows.append({ cityId, QString::fromUtf8(lang), QString::fromUtf8(name), QString::fromUtf8(key) });
        return rows;
    }

private:
    // The order of the tuple's parts is the sort order of rows(), so it must stay in step with the
    // primary key of the names table.
    std::set<std::tuple<QByteArray, qint64, QByteArray, QByteArray>> m_rows;
};

// Holds one shown name per city and language; the first one added wins. The map's key matches the
// primary key (city_id, lang) of the display table, so rows() comes out in that order and cannot
// break its uniqueness.
class DisplayCollector {
public:
    void add(qint64 cityId, const QString& lang, const QString& name, bool needsScriptConvert)
    {
        m_rows.try_emplace({ cityId, lang.toUtf8() }, DisplayRow { cityId, lang, name, needsScriptConvert });
    }
    QList<DisplayRow> rows() const
    {
        QList<DisplayRow> rows;
        for (const auto& [key, row] : m_rows)
            rows.append(row);
        return rows;
    }

private:
    std::map<std::pair<qint64, QByteArray>, DisplayRow> m_rows;
};

} // namespace

const QStringList& CityTables::interfaceLanguages()
{
    // Filled on the first call, and it copies the two script constants above, so those must be
    // initialised by then.
    static const QStringList languages { QStringLiteral("en"), zhHant, zhHans, QStringLiteral("ja"),
        QStringLiteral("ko"), QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it"),
        QStringLiteral("pt") };
    return languages;
}

// Gives a zone without a source city an id that depends on its name alone, so it is the same in
// every run. The result is always negative and cannot meet a positive GeoNames id: a cut hash of 0
// gives -1, and the largest, 2^47 - 1, gives -2^47.
qint64 CityTables::zoneCityId(const QString& zone)
{
    // FNV-1a of the name, cut to 47 bits.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : zone.toUtf8()) {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise be widened
        // with ones in all the upper bits and change the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return -qint64(hash & 0x7FFFFFFFFFFFull) - 1;
}

std::expected<CityTables, CityDataError> CityTables::build(const QList<SourceCity>& sources,
    const Catalogues& catalogues, const ZoneTables& zones, const ExemplarNames& exemplarNames)
{
    // Sorted by id, so the negative ids of zone cities come before positive source ids in the
    // finished list.
    std::map<qint64, CityRow> cities;
    NameCollector names;
    DisplayCollector display;
    QSet<QString> zonesWithCities;

    for (const SourceCity& source : sources) {
        const QString zone = zones.resolve(source.zone);
        // An empty admin1 name becomes no value at all, which ends up as NULL in the database.
        const CityRow row { source.geonameId, source.name, source.countryCode,
            source.admin1Name.isEmpty() ? std::nullopt : std::optional(source.admin1Name), source.latitude,
            source.longitude, zone, source.population };
        // A repeated id stops the build, since nothing here could tell which of the two records to
        // keep.
        if (!cities.try_emplace(source.geonameId, row).second)
            return std::unexpected(
                CityDataError::duplicateCity(QStringLiteral("GeoNames id %1").arg(source.geonameId)));
        // The resolved zone is noted, not the source's own spelling, because it is compared with
        // the ids from zones.listed() below.
        zonesWithCities.insert(zone);
        const qint64 id = source.geonameId;

        names.add(id, QStringLiteral("en"), source.name);
        display.add(id, QStringLiteral("en"), source.name, false);
        for (const QString& lang : plainLanguages) {
            // A city that a catalogue lacks simply gets no row for that language, neither for
            // search nor for display.
            if (const auto name = catalogueName(catalogues, lang, id)) {
                names.add(id, lang, *name);
                display.add(id, lang, *name, false);
            }
        }

        // The Chinese catalogue mixes both scripts: it counts as "zh" and, converted, as each script.
        const auto chinese = catalogueName(catalogues, zh, id);
        if (chinese) {
            names.add(id, zh, *chinese);
            // If the conversion gives nothing, the unconverted name is entered under the script's
            // tag instead.
            names.add(id, zhHans, convertChineseScript(*chinese, ChineseScript::simplified).value_or(*chinese));
            names.add(id, zhHant, convertChineseScript(*chinese, ChineseScript::traditional).value_or(*chinese));
        }
        const std::pair<QString, QString> scripts[]
            = { { QStringLiteral("zh_CN"), zhHans }, { QStringLiteral("zh_TW"), zhHant } };
        // A name from the script's own catalogue is preferred for display. Otherwise the mixed
        // name is stored unconverted and flagged. For example, a city with zh and zh_CN entries
        // but no zh_TW shows the zh_CN name for zh-Hans with flag false, and the zh name for
        // zh-Hant with flag true.
        for (const auto& [folder, lang] : scripts) {
            if (const auto name = catalogueName(catalogues, folder, id)) {
                names.add(id, lang, *name);
                display.add(id, lang, *name, false);
            } else if (chinese) {
                display.add(id, lang, *chinese, true);
            }
        }
    }

    CityTables tables;
    // This pass must follow the loop over all sources, because only then is the set of zones with
    // cities complete.
    for (const ListedZone& zone : zones.listed()) {
        if (zonesWithCities.contains(zone.id))
            continue;
        const qint64 id = zoneCityId(zone.id);
        const QString english = exemplarNames(zone.id, QStringLiteral("en"));
        // The insertion fails when two zone names share a cut hash, or when the same zone is
        // listed twice.
        if (!cities
                 .try_emplace(id,
                     CityRow { id, english, zone.countryCode, std::nullopt, zone.latitude, zone.longitude, zone.id, 0 })
                 .second)
            return std::unexpected(
                CityDataError::duplicateCity(QStringLiteral("the id of %1's city is taken").arg(zone.id)));
        // Unlike a source city, a zone city gets a display row in every interface language.
        for (const QString& lang : interfaceLanguages()) {
            const QString name = lang == QLatin1StringView("en") ? english : exemplarNames(zone.id, lang);
            names.add(id, lang, name);
            display.add(id, lang, name, false);
        }
        ++tables.zoneCities;
    }

    // Moving the rows out is fine because the map is not used again.
    for (auto& [id, row] : cities)
        tables.cities.append(std::move(row));
    tables.names = names.rows();
    tables.display = display.rows();
    return tables;
}

namespace {

// Owns one SQLite connection. Call open() first, then exec() and insert(), then close(). The
// destructor closes the connection when an error cuts that short, but only close() reports whether
// closing worked.
class Database {
public:
    ~Database()
    {
        if (m_db)
            sqlite3_close(m_db);
    }

    std::expected<void, CityDataError> open(const QString& path)
    {
        // Without the create flag the file must already exist. An empty file will do, as SQLite
        // treats it as an empty database.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return failure(QStringLiteral("open"));
        return {};
    }

    std::expected<void, CityDataError> exec(const char* sql)
    {
        // The error names the statement only up to its first bracket: "CREATE TABLE cities (id
        // ..." is reported as "CREATE TABLE cities".
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return failure(QString::fromUtf8(sql).section(QLatin1Char('('), 0, 0).trimmed());
        return {};
    }

    // Runs one prepared statement per row; bind fills in the row's values.
    template <typename Row, typename Bind>
    std::expected<void, CityDataError> insert(const char* sql, const QList<Row>& rows, Bind bind)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return failure(QString::fromUtf8(sql));
        for (const Row& row : rows) {
            bind(statement, row);
            if (sqlite3_step(statement) != SQLITE_DONE) {
                // The error is read before finalizing, while the connection still describes the
                // failed step. The statement must then be finalized, as sqlite3_close() refuses a
                // connection with open statements.
                auto error = failure(QString::fromUtf8(sql));
                sqlite3_finalize(statement);
                return error;
            }
            sqlite3_reset(statement);
            // A reset keeps the bound values. Without this, a city with no admin1 would inherit
            // that of the row before it.
            sqlite3_clear_bindings(statement);
        }
        sqlite3_finalize(statement);
        return {};
    }

    std::expected<void, CityDataError> close()
    {
        const int result = sqlite3_close(m_db);
        // Cleared so that the destructor does not close the connection a second time. The message
        // below therefore comes from the result code and not from the connection.
        m_db = nullptr;
        if (result != SQLITE_OK)
            return std::unexpected(CityDataError::databaseFailed(QString::fromUtf8(sqlite3_errstr(result))));
        return {};
    }

private:
    std::unexpected<CityDataError> failure(const QString& what) const
    {
        return std::unexpected(
            CityDataError::databaseFailed(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

    sqlite3* m_db = nullptr;
};

void bindText(sqlite3_stmt* statement, int parameter, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
    // function returns.
    sqlite3_bind_text(statement, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The order counts: the page size must be set before the first table is created, and the rows go
// in as one transaction, which spares a commit per row. The connection is closed at the end, so
// the file is complete when the caller renames it.
std::expected<void, CityDataError> fill(Database& db, const CityTables& tables)
{
    // A fresh file that only this run writes: no journal is needed, and a failure discards it.
    for (const char* sql : { "PRAGMA page_size = 4096", "PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF",
             "CREATE TABLE cities (id INTEGER PRIMARY KEY, name_en TEXT NOT NULL, country TEXT NOT NULL, "
             "admin1 TEXT, lat REAL NOT NULL, lon REAL NOT NULL, tz TEXT NOT NULL, population INTEGER NOT NULL)",
             "CREATE TABLE names (city_id INTEGER NOT NULL, lang TEXT NOT NULL, name TEXT NOT NULL, "
             "key TEXT NOT NULL, PRIMARY KEY (key, city_id, lang, name)) WITHOUT ROWID",
             "CREATE TABLE display (city_id INTEGER NOT NULL, lang TEXT NOT NULL, name TEXT NOT NULL, "
             "needs_script_convert INTEGER NOT NULL, PRIMARY KEY (city_id, lang)) WITHOUT ROWID",
             "CREATE TABLE city_codes (city_id INTEGER PRIMARY KEY, code TEXT NOT NULL)", "BEGIN" }) {
        if (auto done = db.exec(sql); !done)
            return done;
    }
    auto cities = db.insert("INSERT INTO cities VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", tables.cities,
        [](sqlite3_stmt* s, const CityRow& row) {
            sqlite3_bind_int64(s, 1, row.id);
            bindText(s, 2, row.nameEn);
            bindText(s, 3, row.country);
            // A parameter left unbound is stored as NULL, which this column allows.
            if (row.admin1)
                bindText(s, 4, *row.admin1);
            sqlite3_bind_double(s, 5, row.latitude);
            sqlite3_bind_double(s, 6, row.longitude);
            bindText(s, 7, row.zone);
            sqlite3_bind_int64(s, 8, row.population);
        });
    if (!cities)
        return cities;
    // The primary key covers all four columns, so a repeated row would fail here; the collector
    // has already removed those.
    auto names
        = db.insert("INSERT INTO names VALUES (?1, ?2, ?3, ?4)", tables.names, [](sqlite3_stmt* s, const NameRow& row) {
              sqlite3_bind_int64(s, 1, row.cityId);
              bindText(s, 2, row.lang);
              bindText(s, 3, row.name);
              bindText(s, 4, row.key);
          });
    if (!names)
        return names;
    auto display = db.insert(
        "INSERT INTO display VALUES (?1, ?2, ?3, ?4)", tables.display, [](sqlite3_stmt* s, const DisplayRow& row) {
            sqlite3_bind_int64(s, 1, row.cityId);
            bindText(s, 2, row.lang);
            bindText(s, 3, row.name);
            sqlite3_bind_int(s, 4, row.needsScriptConvert ? 1 : 0);
        });
    if (!display)
        return display;
    // The indexes are built once from the finished rows, not updated at each insert. ANALYZE comes
    // last so that its statistics cover them too.
    for (const char* sql : { "COMMIT", "CREATE INDEX cities_lat ON cities (lat)",
             "CREATE INDEX cities_tz_population ON cities (tz, population)", "ANALYZE" }) {
        if (auto done = db.exec(sql); !done)
            return done;
    }
    return db.close();
}

} // namespace

std::expected<void, CityDataError> writeDatabase(const CityTables& tables, const QString& path)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return std::unexpected(
            CityDataError::databaseFailed(target.absolutePath() + QStringLiteral(": cannot create")));
    // The temporary file sits beside the target, which keeps the rename within one directory. It
    // removes itself on every early return below.
    QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return std::unexpected(CityDataError::databaseFailed(temporary.errorString()));
    // Closing keeps the file and its name, and SQLite then opens it by that name.
    temporary.close();

    // Declared after the temporary file and so destroyed before it: on failure the connection
    // closes first, then the file is deleted.
    Database db;
    if (auto opened = db.open(temporary.fileName()); !opened)
        return opened;
    if (auto filled = fill(db, tables); !filled)
        return filled;
    // Readable by everyone, like any other installed resource (temporary files start private).
    QFile::setPermissions(temporary.fileName(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() replaces the old file in one step: a reader sees the old database or the new one.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return std::unexpected(CityDataError::databaseFailed(path + QStringLiteral(": cannot replace")));
    // The file now lives under the target's name, so there is no temporary file left to remove.
    temporary.setAutoRemove(false);
    return {};
}

} // namespace korvel::citydb
