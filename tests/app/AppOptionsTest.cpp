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
        {{}, false, QStringLiteral("3.0.0"), std::nullopt},
        {{QStringLiteral("--simulated-device")}, true, QStringLiteral("3.0.0"), std::nullopt},
        {{QStringLiteral("--simulated-device"), QStringLiteral("--simulated-firmware=1.4")}, true, QStringLiteral("1.4"), std::nullopt},
        {{QStringLiteral("--simulated-volume=/tmp/v")}, true, QStringLiteral("3.0.0"), QStringLiteral("/tmp/v")},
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
    auto o = AppOptions::parse({QStringLiteral("--launched-at-login"), QStringLiteral("--wait-for-pid"), QStringLiteral("1234")});
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->launchedAtLogin);
    EXPECT_EQ(o->waitForPid, 1234);
    auto bad = AppOptions::parse({QStringLiteral("--wait-for-pid"), QStringLiteral("abc")});
    ASSERT_TRUE(bad.has_value());
    EXPECT_FALSE(bad->waitForPid.has_value());
}

TEST(AppOptions, UnknownOptionIsRefused)
{
    EXPECT_FALSE(AppOptions::parse({QStringLiteral("--simulated-devise")}).has_value());
}
