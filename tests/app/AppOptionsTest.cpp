/*
 * Feeds argument lists to AppOptions::parse and checks either the options it returns or the error
 * it gives instead. Most tests are tables: each row holds the arguments and the expected outcome,
 * and the loop prints the arguments when a row fails. Rows that should parse are asserted to hold
 * a value before a field is read, since a refused list has no options to look at. Values for the
 * simulator are tested at their limits as well as for plain typing mistakes.
 */
#include "app/AppOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korvel::AppOptions;

TEST(AppOptions, SimulatedDeviceFlagsAndOverrides)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only a path: the folder is never created here, but its parent exists, which is enough for
    // the option to be taken.
    const QString volume = dir.filePath(QStringLiteral("v"));
    struct Case {
        QStringList args;
        bool simulated;
        QString firmware;
        std::optional<QString> volume;
    };
    // The last row gives no --simulated-device, yet expects it to be on: naming a volume is enough
    // to ask for the simulator. Firmware stays at 3.0.0 unless it is given.
    const Case cases[] = {
        { {}, false, QStringLiteral("3.0.0"), std::nullopt },
        { { QStringLiteral("--simulated-device") }, true, QStringLiteral("3.0.0"), std::nullopt },
        { { QStringLiteral("--simulated-device"), QStringLiteral("--simulated-firmware=1.4") }, true,
            QStringLiteral("1.4"), std::nullopt },
        { { QStringLiteral("--simulated-volume=") + volume }, true, QStringLiteral("3.0.0"), volume },
    };
    for (const auto& c : cases) {
        auto o = AppOptions::parse(c.args);
        ASSERT_TRUE(o.has_value()) << c.args.join(u' ').toStdString();
        EXPECT_EQ(o->simulatedDevice, c.simulated);
        EXPECT_EQ(o->simulatedFirmware, c.firmware);
        EXPECT_EQ(o->simulatedVolume, c.volume);
    }
}

TEST(AppOptions, WaitForPidAndLoginFlag)
{
    // The process id is an argument of its own here, not joined to the option with "=" as the
    // simulator's values are.
    auto o = AppOptions::parse(
        { QStringLiteral("--launched-at-login"), QStringLiteral("--wait-for-pid"), QStringLiteral("1234") });
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->launchedAtLogin);
    EXPECT_EQ(o->waitForPid, 1234);

    // What follows "--wait-for-pid": only a 32-bit decimal number counts, and only the first time.
    struct Case {
        QStringList args;
        std::optional<qint32> pid;
    };
    // 2147483647 is the largest qint32, so one more no longer counts. Signs are accepted, but a
    // leading space or a hexadecimal prefix is not. In the last two rows the first occurrence
    // decides even when it is unusable: "11" wins over a later "22", and "x" leaves the id empty
    // rather than letting "22" take its place.
    const Case cases[] = {
        { { QStringLiteral("--wait-for-pid") }, std::nullopt },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("12a") }, std::nullopt },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("") }, std::nullopt },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral(" 12") }, std::nullopt },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("0x10") }, std::nullopt },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("2147483648") }, std::nullopt },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("2147483647") }, 2147483647 },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("+42") }, 42 },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("-7") }, -7 },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("0") }, 0 },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("11"), QStringLiteral("--wait-for-pid"),
              QStringLiteral("22") },
            11 },
        { { QStringLiteral("--wait-for-pid"), QStringLiteral("x"), QStringLiteral("--wait-for-pid"),
              QStringLiteral("22") },
            std::nullopt },
    };
    for (const auto& c : cases) {
        auto parsed = AppOptions::parse(c.args);
        // An unusable process id does not fail the whole command line. Parsing still succeeds and
        // only waitForPid stays empty, unlike the simulator's options, where a bad value is an
        // error.
        ASSERT_TRUE(parsed.has_value()) << c.args.join(u' ').toStdString();
        EXPECT_EQ(parsed->waitForPid, c.pid) << c.args.join(u' ').toStdString();
    }
}

TEST(AppOptions, UnknownOptionIsRefused)
{
    // One letter away from --simulated-device: a misspelt option must stop the parse, not be
    // dropped in silence.
    EXPECT_FALSE(AppOptions::parse({ QStringLiteral("--simulated-devise") }).has_value());
}

TEST(AppOptions, HelpVersionAndQtsOwnOptions)
{
    // The defaults let a row stop at the last field that matters. "--version" is written as true,
    // false, true: accepted, no help, version wanted.
    struct Case {
        QStringList args;
        bool ok;
        bool help = false;
        bool version = false;
        bool simulated = false;
    };
    // Skipping Qt's options must also skip their values, or "offscreen" after "-platform" would be
    // refused as a stray word. A final "-platform" with no value is still let through.
    // "-platformx" shows that names are compared whole, not by prefix, and the last row that
    // asking for help does not excuse an unknown option.
    const Case cases[] = {
        { { QStringLiteral("--help") }, true, true },
        { { QStringLiteral("-h") }, true, true },
        { { QStringLiteral("--version") }, true, false, true },
        // Qt's options and their values are left to the application object, with one or two dashes.
        { { QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--simulated-device") }, true,
            false, false, true },
        { { QStringLiteral("--platform"), QStringLiteral("offscreen") }, true },
        { { QStringLiteral("-style=fusion"), QStringLiteral("-reverse"), QStringLiteral("-qmljsdebugger=port:1234") },
            true },
        { { QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-platform") }, true },
        // A value of Qt's is not an option of ours, and a stray word is not passed over.
        { { QStringLiteral("offscreen") }, false },
        { { QStringLiteral("-platformx"), QStringLiteral("offscreen") }, false },
        { { QStringLiteral("--help"), QStringLiteral("--no-such-option") }, false },
    };
    for (const auto& c : cases) {
        const auto o = AppOptions::parse(c.args);
        const std::string args = c.args.join(u' ').toStdString();
        ASSERT_EQ(o.has_value(), c.ok) << args;
        // A row that is rightly refused ends here, as there are no options to compare.
        if (!o)
            continue;
        EXPECT_EQ(o->showHelp, c.help) << args;
        EXPECT_EQ(o->showVersion, c.version) << args;
        EXPECT_EQ(o->simulatedDevice, c.simulated) << args;
    }
}

TEST(AppOptions, SimulatorValuesAreCheckedBeforeAnythingStarts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("file"));
    // Opening for writing creates the file, so the path exists without being a folder. The volume
    // rows need exactly that difference.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    struct Case {
        QString arg;
        // The start of the error message; empty when the option is taken.
        QString refusal;
    };
    // A version has one to three numbers, with an optional leading V. The first goes up to 255 and
    // the second up to 15, so 255.15.15 is taken while 256.0 and 3.16 are not. Empty parts, a
    // fourth part, spaces and signs are refused. For a volume, a trailing slash changes nothing:
    // "new/" is judged by its existing parent, just like "new". A path below a plain file gets the
    // message about a missing folder, because that parent is no folder.
    const Case cases[] = {
        { QStringLiteral("--simulated-firmware=3.0.0"), {} },
        { QStringLiteral("--simulated-firmware=1.4"), {} },
        { QStringLiteral("--simulated-firmware=V2"), {} },
        { QStringLiteral("--simulated-firmware=255.15.15"), {} },
        { QStringLiteral("--simulated-firmware=three"), QStringLiteral("--simulated-firmware wants a version") },
        { QStringLiteral("--simulated-firmware="), QStringLiteral("--simulated-firmware wants a version") },
        { QStringLiteral("--simulated-firmware=3.0.0.1"), QStringLiteral("--simulated-firmware wants a version") },
        { QStringLiteral("--simulated-firmware=3..0"), QStringLiteral("--simulated-firmware wants a version") },
        { QStringLiteral("--simulated-firmware= 3.0"), QStringLiteral("--simulated-firmware wants a version") },
        { QStringLiteral("--simulated-firmware=-1.0"), QStringLiteral("--simulated-firmware wants a version") },
        // Beyond what the USB descriptor can carry.
        { QStringLiteral("--simulated-firmware=256.0"), QStringLiteral("--simulated-firmware wants a version") },
        { QStringLiteral("--simulated-firmware=3.16"), QStringLiteral("--simulated-firmware wants a version") },
        // The volume: an existing folder, or a new one inside an existing folder; never a file, and
        // never a chain of folders made up on the spot.
        { QStringLiteral("--simulated-volume=") + dir.path(), {} },
        { QStringLiteral("--simulated-volume=") + dir.filePath(QStringLiteral("new")), {} },
        { QStringLiteral("--simulated-volume=") + dir.filePath(QStringLiteral("new/")), {} },
        { QStringLiteral("--simulated-volume=") + file,
            QStringLiteral("--simulated-volume: %1 is not a folder").arg(file) },
        { QStringLiteral("--simulated-volume=") + dir.filePath(QStringLiteral("missing/new")),
            QStringLiteral("--simulated-volume: the folder %1 does not exist")
                .arg(dir.filePath(QStringLiteral("missing"))) },
        { QStringLiteral("--simulated-volume=") + file + QStringLiteral("/new"),
            QStringLiteral("--simulated-volume: the folder %1 does not exist").arg(file) },
        { QStringLiteral("--simulated-volume="), QStringLiteral("--simulated-volume wants a folder") },
        { QStringLiteral("--simulated-capacity=xyz"), QStringLiteral("--simulated-capacity wants a size") },
    };
    for (const auto& c : cases) {
        const auto o = AppOptions::parse({ c.arg });
        if (c.refusal.isEmpty()) {
            // The streamed o.error() is evaluated only if the assertion fails, which is the only
            // case where there is an error to read.
            ASSERT_TRUE(o.has_value()) << c.arg.toStdString() << ": " << o.error().toStdString();
            EXPECT_TRUE(o->simulatedDevice) << c.arg.toStdString();
        } else {
            ASSERT_FALSE(o.has_value()) << c.arg.toStdString();
            // Only the beginning is compared, so the message may go on with advice or an example
            // without breaking the row.
            EXPECT_TRUE(o.error().startsWith(c.refusal)) << o.error().toStdString();
        }
    }
    // Nothing was made while checking.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(AppOptions, SimulatedCapacity)
{
    EXPECT_EQ(AppOptions::parse({}).value().simulatedCapacity, 8'000'000'000);

    struct Case {
        const char* arg;
        std::optional<qint64> bytes;
    };
    // Units are powers of 1000, not 1024: 64K is 64,000 bytes. The letter may be lower case and
    // may be followed by B. The largest qint64 is accepted as plain bytes and one more is refused.
    // In 9223372036854776T the digits alone would fit, but multiplied by 10^12 they do not, so the
    // limit has to hold for the product. Zero, signs, fractions and inner spaces are refused.
    const Case cases[] = {
        { "--simulated-capacity=8G", 8'000'000'000 },
        { "--simulated-capacity=8GB", 8'000'000'000 },
        { "--simulated-capacity=16g", 16'000'000'000 },
        { "--simulated-capacity=512M", 512'000'000 },
        { "--simulated-capacity=2T", 2'000'000'000'000 },
        { "--simulated-capacity=64K", 64'000 },
        { "--simulated-capacity=1000", 1000 },
        { "--simulated-capacity=9223372036854775807", 9223372036854775807 },
        { "--simulated-capacity=9223372036854775808", std::nullopt },
        { "--simulated-capacity=9223372036854776T", std::nullopt },
        { "--simulated-capacity=0", std::nullopt },
        { "--simulated-capacity=-8G", std::nullopt },
        { "--simulated-capacity=G", std::nullopt },
        { "--simulated-capacity=", std::nullopt },
        { "--simulated-capacity=8 G", std::nullopt },
        { "--simulated-capacity=1.5G", std::nullopt },
        { "--simulated-capacity=8X", std::nullopt },
    };
    for (const auto& c : cases) {
        const auto o = AppOptions::parse({ QString::fromLatin1(c.arg) });
        // Comparing the two has_value() results first means that c.bytes holds a number whenever o
        // does, so it can be dereferenced below.
        ASSERT_EQ(o.has_value(), c.bytes.has_value()) << c.arg;
        if (o) {
            EXPECT_EQ(o->simulatedCapacity, *c.bytes) << c.arg;
            EXPECT_TRUE(o->simulatedDevice) << c.arg;
        }
    }
}

TEST(AppOptions, SimulatedUnansweredReplies)
{
    auto o = AppOptions::parse(
        { QStringLiteral("--simulated-unanswered=01:6"), QStringLiteral("--simulated-unanswered=0A:1") });
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->simulatedDevice);
    // Each value is a hexadecimal byte, a colon and a count, so "0A:1" becomes 10 and 1. Repeating
    // the option adds an entry, in the order given, where a repeated --wait-for-pid is ignored.
    EXPECT_EQ(o->simulatedUnanswered, (QList<std::pair<quint8, int>> { { 0x01, 6 }, { 0x0A, 1 } }));

    // In turn: no count, not hexadecimal, a count of zero, 0x100 which is too large for a byte, a
    // third part, and a negative count.
    for (const char* bad : { "--simulated-unanswered=01", "--simulated-unanswered=xy:1", "--simulated-unanswered=01:0",
             "--simulated-unanswered=100:1", "--simulated-unanswered=01:2:3", "--simulated-unanswered=01:-1" })
        EXPECT_FALSE(AppOptions::parse({ QString::fromLatin1(bad) }).has_value()) << bad;
}
