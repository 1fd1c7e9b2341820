/*
 * Answers questions about cities from a read-only SQLite file: search by name, localized name,
 * nearest city, largest city of a time zone, and city code. The public queries go through
 * runStatement, which binds the arguments and hands each row to a lambda that collects the result.
 * If the file is missing or will not open, m_db stays unset and the queries find nothing instead
 * of failing; displayName then gives the English name.
 */
#include "worldtime/CityDatabase.h"

#include "worldtime/CityText.h"
#include "worldtime/LocationLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <cmath>

namespace korvel {

namespace {

// Every statement that yields cities reads them from these eight columns, in this order.
#define KORVEL_CITY_COLUMNS "c.id, c.name_en, c.country, c.admin1, c.lat, c.lon, c.tz, c.population"

// Exact keys come first, then larger populations. The limit counts name rows, not cities, so a
// city matched under several names uses up several of the 400.
constexpr const char* searchStatement = "SELECT n.lang, n.name, " KORVEL_CITY_COLUMNS ", (n.key = ?1) AS exact\n"
                                        "FROM names n JOIN cities c ON c.id = n.city_id\n"
                                        "WHERE n.key >= ?1 AND n.key < ?2\n"
                                        "ORDER BY exact DESC, c.population DESC\n"
                                        "LIMIT 400";
constexpr const char* displayStatement
    = "SELECT name, needs_script_convert FROM display WHERE city_id = ?1 AND lang = ?2";
constexpr const char* nearestStatement = "SELECT " KORVEL_CITY_COLUMNS " FROM cities c WHERE c.lat BETWEEN ?1 AND ?2";
constexpr const char* largestStatement
    = "SELECT " KORVEL_CITY_COLUMNS " FROM cities c WHERE c.tz = ?1 ORDER BY c.population DESC LIMIT 1";
constexpr const char* codeStatement = "SELECT code FROM city_codes WHERE city_id = ?1";

#undef KORVEL_CITY_COLUMNS

bool isNull(sqlite3_stmt* statement, int column)
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

// The text is fetched before its length, because fetching it may convert the value and change the
// byte count. A NULL column gives an empty string.
QString text(sqlite3_stmt* statement, int column)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column));
}

std::optional<QString> optionalText(sqlite3_stmt* statement, int column)
{
    if (isNull(statement, column))
        return std::nullopt;
    return text(statement, column);
}

// Reads the eight city columns starting at column first: 2 in the search, where language and name
// precede them, and 0 elsewhere. A NULL admin1 stays absent, while a NULL time zone becomes UTC.
CityRecord readCity(sqlite3_stmt* statement, int first)
{
    CityRecord city;
    city.geonameId = sqlite3_column_int64(statement, first);
    city.englishName = text(statement, first + 1);
    city.countryCode = text(statement, first + 2);
    city.admin1 = optionalText(statement, first + 3);
    city.latitude = sqlite3_column_double(statement, first + 4);
    city.longitude = sqlite3_column_double(statement, first + 5);
    city.timezoneIdentifier = optionalText(statement, first + 6).value_or(QStringLiteral("UTC"));
    city.population = sqlite3_column_int64(statement, first + 7);
    return city;
}

// Lower is better. For "zh-Hant", a "zh-Hant" row ranks 0, a "zh" row 1, an "en" row 2 and a "fr"
// row 3.
int languageRank(const QString& rowLanguage, const QString& languageCode)
{
    if (rowLanguage == languageCode)
        return 0;
    if (languageCode.startsWith(QLatin1StringView("zh")) && rowLanguage == QLatin1StringView("zh"))
        return 1;
    if (rowLanguage == QLatin1StringView("en"))
        return 2;
    return 3;
}

constexpr double pi = 3.141592653589793;
double radians(double degrees)
{
    return degrees * pi / 180;
}

// Haversine formula on a sphere of radius 6371 km, hence the diameter 12742 below. One degree of
// latitude comes to about 111.19 km.
double distanceKm(double lat0, double lon0, double lat1, double lon1)
{
    const double phi0 = radians(lat0);
    const double phi1 = radians(lat1);
    const double dPhi = radians(lat1 - lat0);
    const double dLambda = radians(lon1 - lon0);
    const double a
        = std::pow(std::sin(dPhi / 2), 2) + std::cos(phi0) * std::cos(phi1) * std::pow(std::sin(dLambda / 2), 2);
    // Rounding can push the root just above 1 for opposite points on the globe, where asin would
    // give NaN.
    return 12742 * std::asin(std::min(std::sqrt(a), 1.0));
}

} // namespace

double greatCircleDistanceKm(double latitude0, double longitude0, double latitude1, double longitude1)
{
    return distanceKm(latitude0, longitude0, latitude1, longitude1);
}

CityDatabase& CityDatabase::shared()
{
    // Never destroyed: the connection stays open until the process ends.
    static auto* instance = new CityDatabase(bundledPath());
    return *instance;
}

QString CityDatabase::bundledPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources/cities.sqlite"));
}

CityDatabase::CityDatabase(const QString& path)
{
    open(path);
}

CityDatabase::~CityDatabase()
{
    if (m_db)
        sqlite3_close(m_db);
}

void CityDatabase::open(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcLocation).noquote() << "CityDatabase: cities.sqlite missing from bundle";
        return;
    }
    sqlite3* db = nullptr;
    // Full mutex mode makes SQLite serialize calls on this connection, so threads can share it.
    const int result = sqlite3_open_v2(
        QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(result));
        qCWarning(lcLocation).noquote() << "CityDatabase: open failed:" << message;
        // SQLite usually hands back a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return;
    }
    m_db = db;
}

// Runs one statement to its end, calling rowAction for each row before returning, so lambdas may
// capture locals by reference. The row is valid only during that call. A failed prepare is logged
// and yields no rows; an error while stepping ends the loop just as the last row does.
void CityDatabase::runStatement(
    const char* sql, const QList<Argument>& arguments, const std::function<void(sqlite3_stmt*)>& rowAction) const
{
    if (!m_db)
        return;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        qCWarning(lcLocation).noquote() << "CityDatabase: prepare failed:" << QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(statement);
        return;
    }
    for (int i = 0; i < arguments.size(); ++i) {
        // SQLite numbers parameters from 1, so arguments[0] fills ?1.
        const int parameter = i + 1;
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>) {
                    const QByteArray utf8 = value.toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone before the
                    // statement is stepped.
                    sqlite3_bind_text(statement, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                } else if constexpr (std::is_same_v<T, qint64>) {
                    sqlite3_bind_int64(statement, parameter, value);
                } else {
                    sqlite3_bind_double(statement, parameter, value);
                }
            },
            arguments[i]);
    }
    while (sqlite3_step(statement) == SQLITE_ROW)
        rowAction(statement);
    sqlite3_finalize(statement);
}

// Folds the name rows into one match per city. A city's place is set by its first row, and a later
// row in a better language replaces the matched name without moving it. For "zh-Hant", an "en" row
// followed by a "zh" row keeps the first position but shows the "zh" name.
QList<CityMatch> CityDatabase::searchCities(const QString& query, const QString& languageCode, int limit) const
{
    const QString key = normalizedSearchKey(query);
    if (key.isEmpty() || limit <= 0)
        return {};
    // Every key that begins with the search key lies in [key, key + U+10FFFF).
    const QString upperBound = key + QString::fromUcs4(U"\U0010FFFF", 1);

    struct Kept {
        CityMatch match;
        int rank = 0;
    };
    QList<qint64> order;
    QHash<qint64, Kept> kept;
    runStatement(searchStatement, { key, upperBound }, [&](sqlite3_stmt* row) {
        const QString language = text(row, 0);
        CityMatch match { readCity(row, 2), text(row, 1) };
        const int rank = languageRank(language, languageCode);
        const qint64 id = match.city.geonameId;
        auto it = kept.find(id);
        if (it == kept.end()) {
            order.append(id);
            // Equal ranks keep the earlier row, which is the exact match if there is one.
            kept.insert(id, Kept { std::move(match), rank });
        } else if (rank < it->rank) {
            *it = Kept { std::move(match), rank };
        }
    });

    QList<CityMatch> results;
    // The limit is applied after folding, so it counts cities.
    for (qsizetype i = 0; i < order.size() && i < limit; ++i)
        results.append(kept.value(order[i]).match);
    return results;
}

// Falls back to the English name when there is no row for the language or its name is NULL.
QString CityDatabase::displayName(const CityRecord& city, const QString& languageCode) const
{
    std::optional<QString> name;
    runStatement(displayStatement, { city.geonameId, languageCode }, [&](sqlite3_stmt* row) {
        if (isNull(row, 0))
            return;
        const QString stored = text(row, 0);
        // A flag of 1 marks a name that has to be converted to the script asked for: traditional
        // for exactly "zh-Hant", simplified for any other code. If the conversion gives nothing,
        // the stored name is used as it is.
        if (sqlite3_column_int64(row, 1) != 1) {
            name = stored;
            return;
        }
        const auto target
            = languageCode == QLatin1StringView("zh-Hant") ? ChineseScript::traditional : ChineseScript::simplified;
        name = convertChineseScript(stored, target).value_or(stored);
    });
    return name.value_or(city.englishName);
}

// Weighs distance against size, so the result need not be the closest city. Each tenfold in
// population is worth 5 km: a city of 1,000,000 at 10 km scores 10 - 30 = -20 and beats a town of
// 1,000 at 2 km, with 2 - 15 = -13.
std::optional<CityRecord> CityDatabase::nearestCity(double latitude, double longitude, double radiusKm) const
{
    // A degree of latitude is slightly more than 111 km, so the band is a little wider than the
    // radius and loses no city: 50 km gives about 0.45 degrees. Longitude is left to the exact
    // distance check.
    const double band = radiusKm / 111;
    std::optional<CityRecord> best;
    double bestScore = 0;
    runStatement(nearestStatement, { latitude - band, latitude + band }, [&](sqlite3_stmt* row) {
        CityRecord city = readCity(row, 0);
        const double distance = distanceKm(latitude, longitude, city.latitude, city.longitude);
        // Written as a negation so that a NaN distance is dropped too.
        if (!(distance <= radiusKm))
            return;
        // Populations below 2, zero included, count as 1, which keeps the logarithm at 0 rather
        // than minus infinity.
        const double population = city.population >= 2 ? double(city.population) : 1.0;
        const double score = distance - 5 * std::log10(population);
        if (!best || score < bestScore) {
            best = std::move(city);
            bestScore = score;
        }
    });
    return best;
}

// Unlike nearestCity, this goes by distance alone and ignores population. Country codes match in
// either case, and of two cities equally far away the first row read stays.
std::optional<CityRecord> CityDatabase::nearestCityInCountry(
    double latitude, double longitude, double radiusKm, const QString& countryCode) const
{
    const double band = radiusKm / 111;
    std::optional<CityRecord> best;
    double bestDistance = 0;
    runStatement(nearestStatement, { latitude - band, latitude + band }, [&](sqlite3_stmt* row) {
        CityRecord city = readCity(row, 0);
        if (city.countryCode.compare(countryCode, Qt::CaseInsensitive) != 0)
            return;
        const double distance = distanceKm(latitude, longitude, city.latitude, city.longitude);
        if (!(distance <= radiusKm) || (best && distance >= bestDistance))
            return;
        best = std::move(city);
        bestDistance = distance;
    });
    return best;
}

// A NULL time zone never equals the argument in SQL, so cities that readCity would give UTC by
// default are not found by asking for "UTC".
std::optional<CityRecord> CityDatabase::largestCity(const QString& timezoneIdentifier) const
{
    std::optional<CityRecord> city;
    runStatement(largestStatement, { timezoneIdentifier }, [&](sqlite3_stmt* row) { city = readCity(row, 0); });
    return city;
}

std::optional<QString> CityDatabase::cityCode(qint64 geonameId) const
{
    std::optional<QString> code;
    // A NULL code and a missing row both come back as no code.
    runStatement(codeStatement, { geonameId }, [&](sqlite3_stmt* row) { code = optionalText(row, 0); });
    return code;
}

} // namespace korvel
