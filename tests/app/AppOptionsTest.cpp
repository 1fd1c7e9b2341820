#include "app/AppOptions.h"

#include <gtest/gtest.h>

using korvel::AppOptions;

TEST(AppOptions, SimulatedDeviceFlagsAndOverrides)
{
    struct Case {
        QStringList args;
        bool simulated;
        QString firmware;
        std::optional<QString> volume;
    };
    const Case cases[] = {
        { {}, false, QStringLiteral("3.0.0"), std::nullopt },
        { { QStringLiteral("--simulated-device") }, true, QStringLiteral("3.0.0"), std::nullopt },
        { { QStringLiteral("--simulated-device"), QStringLiteral("--simulated-firmware=1.4") }, true,
            QStringLiteral("1.4"), std::nullopt },
        { { QStringLiteral("--simulated-volume=/tmp/v") }, true, QStringLiteral("3.0.0"), QStringLiteral("/tmp/v") },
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
        ASSERT_TRUE(parsed.has_value()) << c.args.join(u' ').toStdString();
        EXPECT_EQ(parsed->waitForPid, c.pid) << c.args.join(u' ').toStdString();
    }
}

TEST(AppOptions, UnknownOptionIsRefused)
{
    EXPECT_FALSE(AppOptions::parse({ QStringLiteral("--simulated-devise") }).has_value());
}

TEST(AppOptions, SimulatedUnansweredReplies)
{
    auto o = AppOptions::parse(
        { QStringLiteral("--simulated-unanswered=01:6"), QStringLiteral("--simulated-unanswered=0A:1") });
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->simulatedDevice);
    EXPECT_EQ(o->simulatedUnanswered, (QList<std::pair<quint8, int>> { { 0x01, 6 }, { 0x0A, 1 } }));

    for (const char* bad : { "--simulated-unanswered=01", "--simulated-unanswered=xy:1", "--simulated-unanswered=01:0",
             "--simulated-unanswered=100:1", "--simulated-unanswered=01:2:3", "--simulated-unanswered=01:-1" })
        EXPECT_FALSE(AppOptions::parse({ QString::fromLatin1(bad) }).has_value()) << bad;
}
