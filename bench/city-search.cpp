// Measures the city database as Korvel uses it, against the same statements in the sqlite3
// command-line shell.
//
//   city-search [--db PATH] [--tool PATH] [--sqlite3 PATH] [--smoke]
//
// Open: the database opened as Korvel opens it, the first time and 20 times more.
// Search: searchCities() over every two-letter Latin prefix and the first two characters of the
// Japanese, Korean and Chinese names of the 200 largest cities, warm, each query 5 times. The shell
// runs statement 1 with the same ?1/?2 in one read-only process. Nearest city: nearestCity() with
// 25 km at 2,000 city positions shifted by 0.1°, against statement 3. Also: the database's size
// and how long korvel-citydb takes to build it (and whether it gives the same bytes).
// --smoke runs each part once on a few queries, without korvel-citydb: a check that the program
// still works, not a measurement.

#include "worldtime/CityDatabase.h"
#include "worldtime/CityText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

using namespace korvel;

namespace {

// With --smoke a single round and a single reopening take the place of these two counts.
constexpr int fullRepeats = 5;
constexpr int reopenings = 20;

struct Query {
    QString text;
    QString language;
};

// One timed run. Wall time includes any waiting, CPU time does not, so the comparisons with the
// shell rest mainly on the second. Both producers, measure() and shellTimes(), fill it in
// milliseconds.
struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

// The clock counts the calling thread alone: work handed to another thread would show up in a
// sample's wall time but not in its CPU time.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The CPU clock is read outside the two wall readings, so its own cost stays out of the wall time.
// The result of the work is dropped; callers that need one capture a variable.
Sample measure(const std::function<void()>& work)
{
    const double cpu = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return { std::chrono::duration<double, std::milli>(end - start).count(), threadCpuMs() - cpu };
}

// Nearest-rank percentile: the result is a value that was really measured, never an interpolation.
// With 20 values, p 50 gives ceil(10) - 1 = index 9 and p 99 gives ceil(19.8) - 1 = index 19, the
// maximum. The list is taken by value because it is sorted here.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = qsizetype(std::ceil(p / 100 * values.size())) - 1;
    // The clamp keeps p = 0, which would give index -1, on the smallest value.
    return values[std::clamp<qsizetype>(index, 0, values.size() - 1)];
}

void printStats(const char* what, const QList<double>& values)
{
    std::printf("  %-34s p50 %7.3f ms   p95 %7.3f ms   p99 %7.3f ms   max %7.3f ms   (%lld)\n", what,
        percentile(values, 50), percentile(values, 95), percentile(values, 99),
        values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end()), qlonglong(values.size()));
}

// Rows of a read-only query on the database, for choosing the queries.
QList<QStringList> rows(const QString& path, const char* sql, int columns)
{
    QList<QStringList> out;
    sqlite3* db = nullptr;
    // A failed open or prepare ends in an empty list, the same as a query without rows. The handle
    // is closed on both paths, since SQLite may hand one out even when opening fails, and
    // finalizing a null statement does nothing.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < columns; ++i)
                    row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
                out.append(row);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return out;
}

// Makes an SQL string literal by doubling the quotes inside: O'Fallon becomes 'O''Fallon'. The
// replacement works on a copy, so the argument stays as it was.
QString sqlText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Runs the statements in one sqlite3 shell with .timer on; the CPU time (user + sys) and the
// wall time of each, in milliseconds.
QList<Sample> shellTimes(const QString& sqlite3, const QString& db, const QStringList& statements)
{
    // The result rows go to /dev/null so that printing them to a pipe does not weigh on the times.
    // The parameter table must exist before the statements set ?1 and ?2.
    QString script = QStringLiteral(".timer on\n.output /dev/null\n.parameter init\n");
    for (const QString& s : statements)
        script += s;
    QProcess shell;
    shell.start(sqlite3, { QStringLiteral("-readonly"), db });
    if (!shell.waitForStarted())
        return {};
    shell.write(script.toUtf8());
    // Closing the input gives the shell its end of file, on which it exits; without it the
    // unlimited wait below would not return.
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    // The shell reports seconds. "real 0.003 user 0.001500 sys 0.000500" becomes 3 ms wall and 2
    // ms CPU. Samples come out in the order of the statements, which lets callers cut off a
    // warm-up round by count.
    static const QRegularExpression line(QStringLiteral("Run Time: real ([0-9.]+) user ([0-9.]+) sys ([0-9.]+)"));
    QList<Sample> samples;
    auto it = line.globalMatch(QString::fromUtf8(shell.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        samples.append({ m.captured(1).toDouble() * 1e3, (m.captured(2).toDouble() + m.captured(3).toDouble()) * 1e3 });
    }
    return samples;
}

QList<double> wall(const QList<Sample>& s)
{
    QList<double> out;
    for (const Sample& x : s)
        out.append(x.wallMs);
    return out;
}
QList<double> cpu(const QList<Sample>& s)
{
    QList<double> out;
    for (const Sample& x : s)
        out.append(x.cpuMs);
    return out;
}

// An unreadable file gives an empty array, which cannot equal the 32 bytes of a real digest. The
// whole file is read into memory at once.
QByteArray sha256(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString dbPath = QStringLiteral(KORVEL_CITY_DATABASE);
    QString tool = QStringLiteral(KORVEL_CITYDB_TOOL);
    // Empty when no shell is on the PATH; both reference comparisons are then left out and
    // Korvel's own figures are still printed.
    QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    bool smoke = false;
    QStringList args = app.arguments().mid(1);
    // The flag is taken out before the loop below, which reads the arguments as name and value
    // pairs; left in, it would shift the pairs after it.
    if (args.removeAll(QStringLiteral("--smoke")) > 0) {
        smoke = true;
        tool.clear();
    }
    // An unknown name is skipped together with its value, and a last name without a value is
    // ignored.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1StringView("--db"))
            dbPath = args[i + 1];
        else if (args[i] == QLatin1StringView("--tool"))
            tool = args[i + 1];
        else if (args[i] == QLatin1StringView("--sqlite3"))
            sqlite3 = args[i + 1];
    }
    const int repeats = smoke ? 1 : fullRepeats;

    // --- open: the first opening pays for reading the file's first pages, later ones find them
    // in the page cache.
    std::optional<CityDatabase> opened;
    // emplace() builds the object inside the timed call while the optional keeps it alive
    // afterwards: the searches below use this same connection.
    const Sample firstOpen = measure([&] { opened.emplace(dbPath); });
    CityDatabase& db = *opened;
    if (!db.isOpen()) {
        std::fprintf(stderr, "city-search: cannot open %s\n", qPrintable(dbPath));
        return 1;
    }
    std::printf("database %s: %.2f MB\n", qPrintable(dbPath), QFileInfo(dbPath).size() / 1e6);
    QList<double> reopened;
    // The object goes out of scope inside the timed call, so each figure covers opening and
    // closing. The first connection stays open meanwhile.
    for (int i = 0; i < (smoke ? 1 : reopenings); ++i)
        reopened.append(measure([&] { CityDatabase again(dbPath); }).wallMs);
    std::printf("\nopening the database (wall): first %.3f ms\n", firstOpen.wallMs);
    printStats("again", reopened);

    // --- search
    QList<Query> latin;
    // The full run makes 26 × 26 = 676 prefixes, aa to zz; the smoke run makes four: aa, ab, ba
    // and bb.
    const char lastLetter = smoke ? 'b' : 'z';
    for (char a = 'a'; a <= lastLetter; ++a) {
        for (char b = 'a'; b <= lastLetter; ++b)
            latin.append({ QString(QLatin1Char(a)) + QLatin1Char(b), QStringLiteral("en") });
    }
    QList<Query> cjk;
    const auto names = rows(dbPath,
        smoke ? "SELECT n.name, n.lang FROM names n WHERE n.lang IN ('ja', 'ko', 'zh') AND n.city_id IN "
                "(SELECT id FROM cities ORDER BY population DESC LIMIT 2) ORDER BY n.city_id, n.lang"
              : "SELECT n.name, n.lang FROM names n WHERE n.lang IN ('ja', 'ko', 'zh') AND n.city_id IN "
                "(SELECT id FROM cities ORDER BY population DESC LIMIT 200) ORDER BY n.city_id, n.lang",
        2);
    for (const QStringList& row : names) {
        // Counting code points instead of UTF-16 units keeps a character outside the Basic
        // Multilingual Plane whole when the first two are cut off. Names of one character give no
        // query.
        const QList<uint> scalars = row[0].toUcs4();
        if (scalars.size() < 2)
            continue;
        const Query q { QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()), 2),
            row[1] == QLatin1StringView("zh") ? QStringLiteral("zh-Hans") : row[1] };
        // Many names share their first two characters, and repeats would weight the percentiles
        // towards them. The same text in another language stays a query of its own.
        if (std::none_of(
                cjk.cbegin(), cjk.cend(), [&](const Query& c) { return c.text == q.text && c.language == q.language; }))
            cjk.append(q);
    }

    // Goes through the whole list once untimed, then in timed rounds, so that a query is not
    // simply repeated back to back. The full Latin list gives 676 × 5 = 3,380 samples.
    auto runSearches = [&](const QList<Query>& queries) {
        QList<Sample> samples;
        for (const Query& q : queries)
            db.searchCities(q.text, q.language, 8); // warm
        for (int r = 0; r < repeats; ++r) {
            for (const Query& q : queries)
                samples.append(measure([&] { db.searchCities(q.text, q.language, 8); }));
        }
        return samples;
    };
    auto shellSearches = [&](const QList<Query>& queries) {
        QStringList statements;
        for (int r = 0; r < repeats + 1; ++r) {
            for (const Query& q : queries) {
                // The shell is given the normalized key because its statement compares with the
                // key column directly, without Korvel's code in between.
                const QString key = normalizedSearchKey(q.text);
                // A prefix search written as a range: 1114111 is U+10FFFF, the highest code point.
                // For the key 'be' the range runs from 'be' up to 'be' followed by that character,
                // so 'berlin' is inside and 'bf' is not.
                statements.append(QStringLiteral(".parameter set ?1 %1\n.parameter set ?2 \"%1 || char(1114111)\"\n"
                                                 "SELECT n.lang, n.name, c.id, c.name_en, c.country, c.admin1, c.lat, "
                                                 "c.lon, c.tz, c.population, (n.key = ?1) AS exact\n"
                                                 "FROM names n JOIN cities c ON c.id = n.city_id\n"
                                                 "WHERE n.key >= ?1 AND n.key < ?2\n"
                                                 "ORDER BY exact DESC, c.population DESC\nLIMIT 400;\n")
                                      .arg(sqlText(key)));
            }
        }
        // The first round warms the shell up, as it does Korvel.
        return shellTimes(sqlite3, dbPath, statements).mid(queries.size());
    };

    const auto korvelLatin = runSearches(latin);
    const auto korvelCjk = runSearches(cjk);
    const auto korvelAll = korvelLatin + korvelCjk;
    std::printf("\nsearchCities, limit 8, %lld Latin and %lld CJK two-character prefixes, %d runs each (wall):\n",
        qlonglong(latin.size()), qlonglong(cjk.size()), repeats);
    printStats("Latin", wall(korvelLatin));
    printStats("Japanese, Korean, Chinese", wall(korvelCjk));
    printStats("all", wall(korvelAll));

    if (sqlite3.isEmpty()) {
        std::printf("\nno sqlite3 shell found: no reference\n");
    } else {
        // Each list runs in a shell process of its own, so each has its own warm-up round to drop.
        const auto shellAll = shellSearches(latin) + shellSearches(cjk);
        std::printf("\nthe same statement in one sqlite3 -readonly shell (user + sys CPU; wall to 1 ms):\n");
        printStats("sqlite3, CPU", cpu(shellAll));
        printStats("sqlite3, wall", wall(shellAll));
        printStats("Korvel, CPU", cpu(korvelAll));
        // The lower limit on the divisor avoids a division by zero when the shell gave no samples
        // or reported no CPU time. A ratio above 1 means that Korvel used more.
        const double ratio = percentile(cpu(korvelAll), 95) / std::max(percentile(cpu(shellAll), 95), 1e-6);
        std::printf("  Korvel / sqlite3 at p95 (CPU): %.2f\n", ratio);
    }

    // --- nearest city
    const auto positions = rows(dbPath, "SELECT lat, lon FROM cities WHERE id > 0 ORDER BY id", 2);
    QList<std::pair<double, double>> points;
    const qsizetype pointCount = smoke ? 20 : 2000;
    // Spreads the points over the table: 5,000 cities give a step of 2 and use rows 0, 2, 4 up to
    // 3,998. With fewer cities than points the division gives 0, and the minimum of 1 keeps the
    // loop moving.
    const qsizetype step = std::max<qsizetype>(1, positions.size() / pointCount);
    // At about 111 km per degree the shift is at most 11.1 km in each direction, some 15.7 km
    // together, so the city it started from stays within the 25 km asked for.
    for (qsizetype i = 0; i < positions.size() && points.size() < pointCount; i += step)
        points.append({ positions[i][0].toDouble() + 0.1, positions[i][1].toDouble() + 0.1 });
    for (const auto& [lat, lon] : points)
        db.nearestCity(lat, lon, 25); // warm
    QList<Sample> nearest;
    for (const auto& [lat, lon] : points)
        nearest.append(measure([&] { db.nearestCity(lat, lon, 25); }));
    std::printf("\nnearestCity, 25 km, %lld positions (wall):\n", qlonglong(points.size()));
    printStats("Korvel", wall(nearest));
    if (!sqlite3.isEmpty()) {
        QStringList statements;
        // Two rounds, of which the first is the shell's warm-up and is cut off below by the number
        // of points.
        for (int r = 0; r < 2; ++r) {
            for (const auto& [lat, lon] : points) {
                // The band is 25 / 111 = 0.225° to either side: for latitude 48.1 about 47.875 to
                // 48.325. Longitude does not narrow it. Seventeen significant digits carry a
                // double over to the shell without loss.
                statements.append(QStringLiteral(".parameter set ?1 %1\n.parameter set ?2 %2\n"
                                                 "SELECT c.id, c.name_en, c.country, c.admin1, c.lat, c.lon, c.tz, "
                                                 "c.population FROM cities c WHERE c.lat BETWEEN ?1 AND ?2;\n")
                                      .arg(lat - 25.0 / 111, 0, 'g', 17)
                                      .arg(lat + 25.0 / 111, 0, 'g', 17));
            }
        }
        const auto shell = shellTimes(sqlite3, dbPath, statements).mid(points.size());
        printStats("sqlite3 statement 3, CPU", cpu(shell));
        printStats("Korvel, CPU", cpu(nearest));
    }

    // --- the tool
    if (!tool.isEmpty() && QFileInfo(tool).isExecutable()) {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("cities.sqlite"));
        QProcess run;
        QElapsedTimer timer;
        // Started before the process, so its start-up counts as part of the build time; the
        // hashing comes after the reading and does not.
        timer.start();
        run.start(tool, { QStringLiteral("--output"), output });
        run.waitForFinished(-1);
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("\nkorvel-citydb: %.2f s, exit %d, same bytes as %s: %s\n", seconds, run.exitCode(),
            qPrintable(QFileInfo(dbPath).fileName()), sha256(output) == sha256(dbPath) ? "yes" : "no");
    }
    return 0;
}
