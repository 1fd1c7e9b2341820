/*
 * Runs the city database tool as a separate process over a temporary locale folder whose ten
 * catalogues all hold the same truncated bytes, then checks the exit code, the message on standard
 * error and that no database was made.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The tool as the build runs it, with one catalogue broken: it stops with a message and writes
// nothing.
TEST(CityDbTool, ABrokenCatalogueStopsTheBuildAndWritesNothing)
{
    QTemporaryDir dir;
    for (const char* lang : { "de", "es", "fr", "it", "ja", "ko", "pt", "zh", "zh_CN", "zh_TW" }) {
        const QString folder = dir.filePath(QStringLiteral("locale/%1/LC_MESSAGES").arg(QLatin1StringView(lang)));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/geonames.mo"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is given because the bytes contain NULs; without it the array would end after
        // the four magic bytes.
        file.write(QByteArray("\xde\x12\x04\x95\0\0\0\0\xff\xff\xff\xff", 12)); // cut short
    }
    const QString output = dir.filePath(QStringLiteral("out/cities.sqlite"));
    QProcess tool;
    auto env = QProcessEnvironment::systemEnvironment();
    // Under AddressSanitizer a leak report at exit would replace the tool's own exit code, and the
    // test expects exactly 1.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KORVEL_CITYDB_TOOL),
        { QStringLiteral("--output"), output, QStringLiteral("--locale-dir"), dir.filePath(QStringLiteral("locale")) });
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains("malformed name catalogue"));
    EXPECT_FALSE(QFile::exists(output));
}
