// Builds cities.sqlite, the application's city database, from Debian's packages: the GeoNames
// cities compiled into libgeonames, their names in the interface languages from libgeonames-common's
// catalogues, and tzdata's zone tables. Run by the build; the same inputs give the same bytes.
//
//   korvel-citydb --output FILE [--locale-dir /usr/share/locale] [--zoneinfo /usr/share/zoneinfo]

#include "citydb/CityTables.h"
#include "citydb/ExemplarCity.h"
#include "citydb/MoCatalog.h"
#include "citydb/SourceCity.h"
#include "citydb/ZoneTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

using namespace korvel::citydb;

namespace {

// Gives back the exit code 1, so that main() can report and leave in one statement. Messages go to
// stderr and the closing summary to stdout.
int fail(const QString& message)
{
    std::fprintf(stderr, "korvel-citydb: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// Loads all inputs and builds the tables in memory before writeDatabase() is called, so an error
// up to that point leaves the output path untouched.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString output;
    QString localeDir = QStringLiteral("/usr/share/locale");
    QString zoneinfoDir = QStringLiteral("/usr/share/zoneinfo");
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option that stands last without its value matches none of the branches and ends in
        // the usage message. When an option is repeated, the last value counts.
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1StringView("--output") && hasValue)
            output = args[++i];
        else if (arg == QLatin1StringView("--locale-dir") && hasValue)
            localeDir = args[++i];
        else if (arg == QLatin1StringView("--zoneinfo") && hasValue)
            zoneinfoDir = args[++i];
        else
            return fail(QStringLiteral("usage: korvel-citydb --output FILE [--locale-dir DIR] [--zoneinfo DIR]"));
    }
    // Catches both a missing option and one given an empty value.
    if (output.isEmpty())
        return fail(QStringLiteral("no --output given"));

    QElapsedTimer timer;
    timer.start();
    const auto sources = SourceCity::readAll();
    if (!sources)
        return fail(sources.error().description());
    const auto zones = ZoneTables::load(zoneinfoDir);
    if (!zones)
        return fail(zones.error().description());
    CityTables::Catalogues catalogues;
    // The folder names are the keys that build() looks the catalogues up by, so they must stay the
    // ones CityTables::Catalogues names.
    for (const char* folder : { "de", "es", "fr", "it", "ja", "ko", "pt", "zh", "zh_CN", "zh_TW" }) {
        const QString path = QStringLiteral("%1/%2/LC_MESSAGES/geonames.mo").arg(localeDir, QLatin1StringView(folder));
        auto catalogue = MoCatalog::load(path);
        // build() can do without a catalogue, but here one that is absent or malformed stops the
        // run, so an incomplete installation does not quietly yield a database with fewer names.
        if (!catalogue)
            return fail(catalogue.error().description());
        catalogues.insert(QLatin1StringView(folder), std::move(*catalogue));
    }
    // exemplarCity() is passed in as a function, which keeps ICU out of the interface of build().
    const auto tables = CityTables::build(*sources, catalogues, *zones, exemplarCity);
    if (!tables)
        return fail(tables.error().description());
    if (auto written = writeDatabase(*tables, output); !written)
        return fail(written.error().description());

    // The size is read from the finished file, so this has to follow writeDatabase(). The casts to
    // qlonglong match the %lld formats.
    std::printf("korvel-citydb: %s: %lld cities (%d for zones without one), %lld names, %lld display names, "
                "%lld bytes, %.2f s\n",
        qPrintable(QFileInfo(output).fileName()), qlonglong(tables->cities.size()), tables->zoneCities,
        qlonglong(tables->names.size()), qlonglong(tables->display.size()), qlonglong(QFileInfo(output).size()),
        timer.elapsed() / 1000.0);
    return 0;
}
