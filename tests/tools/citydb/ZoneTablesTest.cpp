/*
 * Checks the parser that joins two zone lists and a file of links into one table of places and old
 * names. Inline samples stand for the three files; the first test looks up places and resolves
 * names, the second expects a malformed line to be reported with its file and line number.
 */
#include "citydb/ZoneTables.h"

#include <gtest/gtest.h>

using namespace korvel::citydb;

namespace {

// Columns are separated by tabs: country, coordinates, zone and an optional remark.
const QByteArray zoneTab = "# comment\n"
                           "FR\t+4852+00220\tEurope/Paris\n"
                           "SK\t+4809+01707\tEurope/Bratislava\n"
                           "UA\t+5026+03031\tEurope/Kyiv\tmost of Ukraine\n"
                           "US\t+394421-1045903\tAmerica/Denver\tMountain (most areas)\n";
// A row may name several countries, and the first becomes the zone's. Paris is in both lists,
// Prague only in this one.
const QByteArray zone1970Tab = "CZ,SK\t+5005+01426\tEurope/Prague\n"
                               "FR,MC\t+4852+00220\tEurope/Paris\n";
// An L line gives the target first and the old name second. Old_Kiev needs two steps to reach
// Kyiv, and the two Loop names point at each other.
const QByteArray tzdataZi = "# version 2026a\n"
                            "Z Europe/Prague 0:57:44 - LMT 1850\n"
                            "L Europe/Kyiv Europe/Kiev\n"
                            "L Europe/Kyiv Europe/Uzhgorod\n"
                            "L Europe/Kiev Europe/Old_Kiev\n"
                            "L Europe/Loop_A Europe/Loop_B\n"
                            "L Europe/Loop_B Europe/Loop_A\n";

} // namespace

TEST(ZoneTables, ListsZonesWithTheirPlacesAndFollowsLinks)
{
    const auto tables = ZoneTables::parse(zoneTab, zone1970Tab, tzdataZi);
    ASSERT_TRUE(tables) << tables.error().description().toStdString();
    // Four zones from the first list and Prague from the second; Paris counts once.
    EXPECT_EQ(tables->listed().size(), 5);
    EXPECT_EQ(tables->listed().value(QStringLiteral("Europe/Paris")),
        (ListedZone { QStringLiteral("Europe/Paris"), QStringLiteral("FR"), 48 + 52 / 60.0, 2 + 20 / 60.0 }));
    EXPECT_EQ(tables->listed().value(QStringLiteral("Europe/Prague")).countryCode, QStringLiteral("CZ"));
    const ListedZone denver = tables->listed().value(QStringLiteral("America/Denver"));
    // The longer form has seconds: +394421-1045903 is 39°44'21" north and 104°59'03" west. The
    // sign applies to the whole sum, minutes and seconds included.
    EXPECT_DOUBLE_EQ(denver.latitude, 39 + 44 / 60.0 + 21 / 3600.0);
    EXPECT_DOUBLE_EQ(denver.longitude, -(104 + 59 / 60.0 + 3 / 3600.0));

    struct Case {
        const char* zone;
        const char* resolved;
    };
    const Case cases[] = {
        { "Europe/Paris", "Europe/Paris" },
        { "Europe/Bratislava", "Europe/Bratislava" }, // listed for its country, so it stays
        { "Europe/Kiev", "Europe/Kyiv" },
        { "Europe/Uzhgorod", "Europe/Kyiv" },
        { "Europe/Old_Kiev", "Europe/Kyiv" }, // a link to a link
        { "Europe/Loop_A", "Europe/Loop_A" }, // a broken loop leaves the zone alone
        { "Mars/Olympus", "Mars/Olympus" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tables->resolve(QLatin1StringView(c.zone)), QLatin1StringView(c.resolved)) << c.zone;
}

TEST(ZoneTables, MalformedLinesStopTheBuild)
{
    struct Case {
        const char* name;
        QByteArray zoneTab;
        QByteArray tzdataZi;
        const char* message;
    };
    const Case cases[] = {
        { "missing column", "FR\t+4852+00220\n", {}, "zone.tab line 1" },
        { "bad coordinates", "FR\t4852+00220\tEurope/Paris\n", {}, "zone.tab line 1: bad coordinates" },
        { "minutes out of range", "# x\nFR\t+4872+00220\tEurope/Paris\n", {}, "zone.tab line 2: bad coordinates" },
        { "bad link", zoneTab, "L Europe/Kyiv\n", "tzdata.zi line 1: bad link" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tables = ZoneTables::parse(c.zoneTab, {}, c.tzdataZi);
        ASSERT_FALSE(tables);
        EXPECT_EQ(tables.error().code, CityDataError::Code::malformedZoneTable);
        EXPECT_EQ(tables.error().message.toStdString(), c.message);
    }
}
