/*
 * Parses tzdata's text tables into two maps, one of listed zones with country and coordinates, one
 * of links from an old name to its target. load() reads the three files and passes their contents
 * to parse(), which fills the listed zones through addTable() and then collects the links.
 * resolve() later follows the links until it meets a listed zone. The first unreadable file or
 * malformed line ends the work with an error that names it.
 */
#include "citydb/ZoneTables.h"

#include <QFile>
#include <QList>

namespace korvel::citydb {

namespace {

std::expected<QByteArray, CityDataError> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(CityDataError::unreadableFile(path, file.errorString()));
    return file.readAll();
}

// Degrees from [D]DD, MM and optional SS digits.
std::optional<double> degrees(QByteArrayView digits, int degreeDigits)
{
    // Latitudes have 4 or 6 digits, longitudes 5 or 7. The length alone tells whether seconds are
    // present.
    if (digits.size() != degreeDigits + 2 && digits.size() != degreeDigits + 4)
        return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    // Every character is known to be a digit by now, so toInt() cannot fail. "0022015" with three
    // degree digits gives 2 + 20/60 + 15/3600 = 2.3375.
    auto number = [&](qsizetype from, qsizetype n) { return digits.sliced(from, n).toInt(); };
    const int d = number(0, degreeDigits);
    const int m = number(degreeDigits, 2);
    const int s = digits.size() == degreeDigits + 4 ? number(degreeDigits + 2, 2) : 0;
    if (m > 59 || s > 59)
        return std::nullopt;
    return d + m / 60.0 + s / 3600.0;
}

// Adds the zones of one table; `countries` is the column of country codes (one, or a comma list).
std::expected<void, CityDataError> addTable(
    QMap<QString, ListedZone>& listed, const QByteArray& contents, const QString& name)
{
    int lineNumber = 0;
    for (const QByteArray& line : contents.split('\n')) {
        // Counted before blank and comment lines are skipped, so that errors give the real line of
        // the file.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        const auto where = QStringLiteral("%1 line %2").arg(name).arg(lineNumber);
        // Columns are country codes, coordinates and zone identifier; further columns are ignored.
        if (fields.size() < 3 || fields[0].isEmpty() || fields[2].isEmpty())
            return std::unexpected(CityDataError::malformedZoneTable(where));
        const auto coordinates = parseIso6709(fields[1]);
        if (!coordinates)
            return std::unexpected(CityDataError::malformedZoneTable(where + QStringLiteral(": bad coordinates")));
        const QString id = QString::fromUtf8(fields[2]);
        // An identifier already present keeps its earlier entry, so the order in which parse()
        // adds the tables decides which one wins.
        if (listed.contains(id))
            continue;
        listed.insert(id,
            ListedZone {
                id, QString::fromUtf8(fields[0].split(',').front()), coordinates->first, coordinates->second });
    }
    return {};
}

} // namespace

std::optional<std::pair<double, double>> parseIso6709(const QByteArray& text)
{
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    // Starts behind the latitude's sign and stops at the longitude's. In "+4852+00220" split
    // becomes 5, which leaves "4852" and "00220", about 48.867 and 2.333 degrees.
    qsizetype split = 1;
    while (split < text.size() && text[split] != '+' && text[split] != '-')
        ++split;
    if (split == text.size())
        return std::nullopt;
    const auto latitude = degrees(QByteArrayView(text).sliced(1, split - 1), 2);
    const auto longitude = degrees(QByteArrayView(text).sliced(split + 1), 3);
    // The values are still without sign here, so one upper limit serves both directions.
    if (!latitude || !longitude || *latitude > 90 || *longitude > 180)
        return std::nullopt;
    // The sign is taken from the text, not from the degrees, so "-0030" correctly gives -0.5
    // although its degrees are zero.
    return std::pair { text[0] == '-' ? -*latitude : *latitude, text[split] == '-' ? -*longitude : *longitude };
}

std::expected<ZoneTables, CityDataError> ZoneTables::load(const QString& zoneinfoDir)
{
    const auto zoneTab = readFile(zoneinfoDir + QStringLiteral("/zone.tab"));
    if (!zoneTab)
        return std::unexpected(zoneTab.error());
    const auto zone1970Tab = readFile(zoneinfoDir + QStringLiteral("/zone1970.tab"));
    if (!zone1970Tab)
        return std::unexpected(zone1970Tab.error());
    const auto tzdataZi = readFile(zoneinfoDir + QStringLiteral("/tzdata.zi"));
    if (!tzdataZi)
        return std::unexpected(tzdataZi.error());
    return parse(*zoneTab, *zone1970Tab, *tzdataZi);
}

std::expected<ZoneTables, CityDataError> ZoneTables::parse(
    const QByteArray& zoneTab, const QByteArray& zone1970Tab, const QByteArray& tzdataZi)
{
    ZoneTables tables;
    // zone.tab must go first: addTable() leaves existing entries alone, and zone1970.tab only
    // fills in what is lacking.
    if (auto added = addTable(tables.m_listed, zoneTab, QStringLiteral("zone.tab")); !added)
        return std::unexpected(added.error());
    if (auto added = addTable(tables.m_listed, zone1970Tab, QStringLiteral("zone1970.tab")); !added)
        return std::unexpected(added.error());
    int lineNumber = 0;
    for (const QByteArray& line : tzdataZi.split('\n')) {
        ++lineNumber;
        if (!line.startsWith("L "))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3 || fields[1].isEmpty() || fields[2].isEmpty())
            return std::unexpected(
                CityDataError::malformedZoneTable(QStringLiteral("tzdata.zi line %1: bad link").arg(lineNumber)));
        // A link line reads "L target name", so the fields are swapped to make the name the key:
        // "L Asia/Kolkata Asia/Calcutta" stores Asia/Calcutta → Asia/Kolkata. A later link of the
        // same name replaces the earlier one.
        tables.m_links.insert(QString::fromUtf8(fields[2]), QString::fromUtf8(fields[1]));
    }
    return tables;
}

QString ZoneTables::resolve(const QString& zone) const
{
    QString current = zone;
    // Links lead to zones, but a chain (or a loop in a broken file) must not run away.
    for (int hop = 0; hop < 8 && !isListed(current); ++hop) {
        const auto it = m_links.constFind(current);
        if (it == m_links.cend())
            break;
        current = *it;
    }
    // A chain that ends, or runs out of hops, at an unlisted name gives back the original zone,
    // not the point reached.
    return isListed(current) ? current : zone;
}

} // namespace korvel::citydb
