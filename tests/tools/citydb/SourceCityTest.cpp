/*
 * Checks how one GVariant record becomes a `SourceCity`, and which records are refused. The
 * records are built with GLib in the shape the parser expects, or with one thing wrong, and each
 * refusal is compared by code and full message.
 */
#include "citydb/SourceCity.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace korvel::citydb;

namespace {

struct VariantDeleter {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using Variant = std::unique_ptr<GVariant, VariantDeleter>;

// The format is seven strings, an unsigned 32-bit population and two doubles. `g_variant_new`
// takes variable arguments, so each must have exactly the type its letter names. It returns a
// floating reference, which `g_variant_ref_sink` turns into the one that the deleter releases.
Variant record(const char* id, const char* name, const char* zone, double lat, double lon)
{
    return Variant(g_variant_ref_sink(g_variant_new(
        "(sssssssudd)", id, name, "11", "Île-de-France", "FR", "France", zone, guint32(2138551), lat, lon)));
}

} // namespace

TEST(SourceCity, ReadsAWellFormedRecord)
{
    // The record is released at the end of this statement, so the city is compared after its
    // source is gone.
    const auto city = SourceCity::fromRecord(record("2988507", "Paris", "Europe/Paris", 48.85341, 2.3488).get(), 0);
    ASSERT_TRUE(city) << city.error().description().toStdString();
    EXPECT_EQ(*city,
        (SourceCity { 2988507, QStringLiteral("Paris"), QStringLiteral("11"), QStringLiteral("Île-de-France"),
            QStringLiteral("FR"), QStringLiteral("France"), QStringLiteral("Europe/Paris"), 2138551, 48.85341,
            2.3488 }));
}

TEST(SourceCity, RefusesRecordsOfAnotherShapeOrWithBadValues)
{
    struct Case {
        const char* name;
        Variant variant;
        const char* message;
    };
    // A name of only a space counts as no name. NaN compares false with every bound, so a test for
    // values beyond the limits would let it through; it has to fail a test for values within them.
    Case cases[] = {
        { "another type", Variant(g_variant_ref_sink(g_variant_new("(ssu)", "1", "Paris", guint32(1)))),
            "record 7: type (ssu)" },
        { "id with letters", record("29x", "Paris", "Europe/Paris", 1, 2), "record 7: id \"29x\"" },
        { "negative id", record("-5", "Paris", "Europe/Paris", 1, 2), "record 7: id \"-5\"" },
        { "empty id", record("", "Paris", "Europe/Paris", 1, 2), "record 7: id \"\"" },
        { "no name", record("5", " ", "Europe/Paris", 1, 2), "record 7: city 5 has no name" },
        { "no zone", record("5", "Paris", "", 1, 2), "record 7: city 5 has no zone" },
        { "latitude beyond a pole", record("5", "Paris", "Europe/Paris", 91, 2),
            "record 7: city 5 lies outside the globe" },
        { "no number", record("5", "Paris", "Europe/Paris", 1, std::nan("")),
            "record 7: city 5 lies outside the globe" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the record's position, which opens each message.
        const auto city = SourceCity::fromRecord(c.variant.get(), 7);
        ASSERT_FALSE(city);
        EXPECT_EQ(city.error().code, CityDataError::Code::malformedRecord);
        EXPECT_EQ(city.error().message.toStdString(), c.message);
    }
    EXPECT_FALSE(SourceCity::fromRecord(nullptr, 3));
}
