#include "firmware/run/DeviceRecoveryRun.h"
#include "firmware/run/FirmwareUpdateRun.h"

#include "support/Coro.h"

#include "core/VirtualClock.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <thread>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

class ShownRecovery final : public DeviceRecoveryRun::Sink {
public:
    void showProgress(std::optional<double> p) override { shown = p; }
    void showPhase(const QString& p) override { phase = p; }
    void showDualModeRecovery() override { }
    void showRetryPrompt(const std::optional<QString>&) override { }
    std::optional<double> shown;
    QString phase;
};

class ShownUpdate final : public FirmwareUpdateRun::Sink {
public:
    void showProgress(std::optional<double> p) override { shown = p; }
    void showPhase(const QString& p) override { phase = p; }
    void showTapPrompt(bool) override { }
    std::optional<double> shown;
    QString phase;
};

// Waits until what was queued to the GUI thread before this call has run.
void drainQueuedCalls()
{
    bool drained = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&drained] { drained = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(test::waitUntil([&] { return drained; }));
}

// A run's copy reports come from the thread pool: each reaches the sink on the GUI thread as the
// phase "text (done/total)" and the progress base + span × done / total; end() ends the copy's
// phase, after which a report changes nothing.
template <typename Run, typename Sink>
void expectCopyReports(Run& run, Sink& sink, const std::function<void(int, int)>& report, double base, double span,
    const std::function<void()>& end)
{
    const struct {
        int done;
        int total;
        const char* phase;
        double progress;
    } cases[] = {
        { 0, 4, "Copying files to device... (0/4)", base },
        { 1, 4, "Copying files to device... (1/4)", base + span / 4 },
        { 4, 4, "Copying files to device... (4/4)", base + span },
        { 2, 0, "Copying files to device... (2/0)", base + span * 2 }, // no files counted: never a division by 0
    };
    for (const auto& c : cases) {
        std::thread copier([&] { report(c.done, c.total); });
        copier.join();
        drainQueuedCalls();
        EXPECT_EQ(sink.phase, QString::fromUtf8(c.phase));
        ASSERT_TRUE(sink.shown.has_value());
        EXPECT_NEAR(*sink.shown, c.progress, 1e-12) << c.phase;
    }
    end();
    const QString phase = sink.phase;
    const auto shown = sink.shown;
    report(3, 4);
    drainQueuedCalls();
    EXPECT_EQ(sink.phase, phase);
    EXPECT_EQ(sink.shown, shown);
    EXPECT_EQ(run.progress(), shown);
}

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

TEST(RecoveryProgressTest, CopyReportsReachTheCardFromAnotherThreadUntilTheCardGoes)
{
    ShownRecovery sink;
    DeviceRecoveryRun run({}, sink);
    run.setProgress(0.5);
    const auto report = run.copyReporter(QStringLiteral("Copying files to device..."));
    expectCopyReports(run, sink, report, 0.9, 0.09, [&] { run.setProgress(std::nullopt); });
}

TEST(UpdateProgressTest, CopyReportsReachTheBarFromAnotherThreadUntilTheirPhaseEnds)
{
    ShownUpdate sink;
    FirmwareUpdateRun run({}, sink);
    run.setProgress(0.7);
    const auto report = run.copyProgressReporter(QStringLiteral("Copying files to device..."));
    // The bar stays: only the copy's phase ends.
    expectCopyReports(run, sink, report, 0.72, 0.23, [&] { run.endProgressReports(); });
}
