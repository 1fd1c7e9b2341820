/*
 * Checks the reader of compiled gettext catalogues against bytes built by `makeMo`. One test reads
 * valid catalogues in both byte orders; the other damages a valid one at known offsets and expects
 * an exact error for each kind of damage.
 */
#include "citydb/MoCatalog.h"

#include "tools/citydb/MoFile.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace korvel::citydb;
using korvel::test::makeMo;

TEST(MoCatalog, ReadsMessagesInEitherByteOrder)
{
    // Plural forms are joined by a NUL inside one string, hence the explicit lengths 8 and 10.
    // Both key and value are cut at the first NUL, so "one" finds "eins".
    const QList<std::pair<QByteArray, QByteArray>> entries { { "", "Content-Type: text/plain; charset=UTF-8\n" },
        { "1850147", "Tokio" }, { "2657896", "Z\xc3\xbcrich" },
        { QByteArray("one\0many", 8), QByteArray("eins\0viele", 10) } };
    for (const bool bigEndian : { false, true }) {
        SCOPED_TRACE(bigEndian);
        const auto catalogue = MoCatalog::parse(makeMo(entries, bigEndian), QStringLiteral("de.mo"));
        ASSERT_TRUE(catalogue) << catalogue.error().description().toStdString();
        EXPECT_EQ(catalogue->value("1850147"), QStringLiteral("Tokio"));
        EXPECT_EQ(catalogue->value("2657896"), QStringLiteral("Zürich"));
        EXPECT_EQ(catalogue->value("one"), QStringLiteral("eins")) << "the first form of a plural";
        EXPECT_EQ(catalogue->value("404"), std::nullopt);
    }
}

TEST(MoCatalog, MalformedFilesAreRefusedWithoutReadingPastTheEnd)
{
    const QByteArray good = makeMo({ { "1", "One" }, { "2", "Two" } });
    // Overwrites four bytes of a copy. Offset 4 is the revision, 8 the entry count, 12 the start
    // of the originals table; 28 and 32 are the first original's length and offset.
    auto patched = [&](int at, quint32 value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + at);
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // The good file has 72 bytes, its strings starting at 60. With the count patched, entry 2
    // takes its translation record from offset 60, where string bytes read as a length of 3276849.
    // A length of 0xFFFFFFFF added to offset 60 wraps to 59 in 32 bits, so a bounds check in that
    // width would accept it.
    const Case cases[] = {
        { "empty", QByteArray(), "x.mo: not a gettext catalogue" },
        { "other magic", QByteArray("\x00\x01\x02\x03", 4) + good.mid(4), "x.mo: not a gettext catalogue" },
        { "header cut short", good.left(14), "x.mo: header cut short" },
        { "unknown revision", patched(4, 0x20000), "x.mo: unknown revision 131072" },
        { "more entries than the file holds", patched(8, 0xFFFFFFFF), "x.mo: entry 2 lies outside the file" },
        { "table beyond the end", patched(12, 0xFFFFFFF0), "x.mo: entry 0 lies outside the file" },
        { "string beyond the end", patched(28 + 4, 0x7FFFFFFF), "x.mo: entry 0 lies outside the file" },
        { "length runs past the end", patched(28, 0xFFFFFFFF), "x.mo: entry 0 lies outside the file" },
        { "no terminating NUL", good.left(good.size() - 1), "x.mo: entry 1 lies outside the file" },
        { "not UTF-8", makeMo({ { "1", "\xff\xfe" } }), "x.mo: entry 0 is not UTF-8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto catalogue = MoCatalog::parse(c.bytes, QStringLiteral("x.mo"));
        ASSERT_FALSE(catalogue);
        EXPECT_EQ(catalogue.error().code, CityDataError::Code::malformedCatalogue);
        EXPECT_EQ(catalogue.error().message.toStdString(), c.message);
    }
    // A file that cannot be opened has a code of its own, apart from malformed content.
    const auto missing = MoCatalog::load(QStringLiteral("/nonexistent/geonames.mo"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, CityDataError::Code::unreadableFile);
}
