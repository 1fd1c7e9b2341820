#include "firmware/run/DeviceRecoveryRun.h"
#include "firmware/run/FirmwareUpdateRun.h"

#include "support/Coro.h"

#include "core/VirtualClock.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

class ShownRecovery final : public DeviceRecoveryRun::Sink {
public:
    void showProgress(std::optional<double> p) override { shown = p; }
    void showPhase(const QString&) override { }
    void showDualModeRecovery() override { }
    void showRetryPrompt(const std::optional<QString>&) override { }
    std::optional<double> shown;
};

} // namespace

TEST(FirmwareDevicePathTest, DualModeOrFirmwareThreeTakesTheDualModePath)
{
    using Path = PreparedFirmwareUpdate::Path;
    const struct {
        bool dualMode;
        std::optional<QString> version;
        Path path;
    } cases[] = {
        { false, std::nullopt, Path::legacyOta },
        { false, QStringLiteral("V2.9"), Path::legacyOta },
        { false, QStringLiteral("V3.0.0"), Path::dualMode },
        { true, std::nullopt, Path::dualMode },
        { true, QStringLiteral("V2.9"), Path::dualMode },
        { true, QStringLiteral("V3.0.0"), Path::dualMode },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareUpdateRun::devicePathFor(c.dualMode, c.version), c.path)
            << c.dualMode << " " << c.version.value_or(QStringLiteral("none")).toStdString();
}

// The recovery card creeps towards its limit while a long step reports nothing, and stops when
// the card goes.
TEST(RecoveryProgressTest, CreepsBelowTheLimitAndStopsWithTheCard)
{
    VirtualClock clock;
    ScopedClock scoped { clock };
    ShownRecovery sink;
    DeviceRecoveryRun run({}, sink);
    run.setProgress(0.3);
    CancellationSource source;
    auto creeping = test::start(run.creepProgress(source.token()));
    clock.advance(500ms);
    EXPECT_NEAR(*sink.shown, 0.3464, 1e-9);
    for (int i = 0; i < 200; ++i)
        clock.advance(500ms);
    EXPECT_LT(*sink.shown, DeviceRecoveryRun::creepLimit);
    source.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return creeping.done(); }));

    // A cleared card ends the creep at its next tick.
    run.setProgress(0.5);
    CancellationSource other;
    auto second = test::start(run.creepProgress(other.token()));
    run.setProgress(std::nullopt);
    clock.advance(500ms);
    ASSERT_TRUE(test::waitUntil([&] { return second.done(); }));
    EXPECT_FALSE(sink.shown.has_value());
}
