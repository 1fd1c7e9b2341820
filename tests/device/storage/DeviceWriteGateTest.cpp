#include "FakeSleepInhibitor.h"
#include "QtPrinters.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/storage/DeviceWriteGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

const QString Refused = QStringLiteral("[StorageAccess] write refused — storage handed back to the device");

struct GateFixture : ::testing::Test {
    VirtualClock clock;
    ScopedClock scoped { clock };
    test::FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    log::Silence quiet;
    log::Capture capture;
};

TEST_F(GateFixture, StartsOpenWithNoWriteEverMade)
{
    EXPECT_FALSE(gate.isClosed());
    EXPECT_EQ(gate.inFlight(), 0);
    EXPECT_EQ(gate.lastWriteEnd(), Nanos::min());
    EXPECT_FALSE(gate.importing());
}

TEST_F(GateFixture, WriteBracketCountsAndStampsSuccessAndFailureAlike)
{
    clock.advance(3s);
    std::int64_t seenInside = -1;
    auto ok = gate.performWrite([&] {
        seenInside = gate.inFlight();
        return 42;
    });
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, 42);
    EXPECT_EQ(seenInside, 1);
    EXPECT_EQ(gate.inFlight(), 0);
    EXPECT_EQ(gate.lastWriteEnd(), Nanos(3s));

    // The operation's own failure is handed back unchanged and still ends the bracket.
    clock.advance(2s);
    auto failed = gate.performWrite([]() -> std::expected<int, std::string> { return std::unexpected("disk full"); });
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->error(), "disk full");
    EXPECT_EQ(gate.inFlight(), 0);
    EXPECT_EQ(gate.lastWriteEnd(), Nanos(5s));

    // So does an operation that throws.
    clock.advance(1s);
    EXPECT_THROW(gate.performWrite([] { throw std::runtime_error("io"); }), std::runtime_error);
    EXPECT_EQ(gate.inFlight(), 0);
    EXPECT_EQ(gate.lastWriteEnd(), Nanos(6s));
    EXPECT_FALSE(capture.contains(Refused));
}

TEST_F(GateFixture, ClosedGateRunsNothingAndChangesNothing)
{
    gate.performWrite([] {});
    const Nanos before = gate.lastWriteEnd();
    gate.setClosed(true);
    clock.advance(1s);
    bool ran = false;
    auto result = gate.performWrite([&] { ran = true; });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), DeviceWriteGate::Closed {});
    EXPECT_EQ(result.error().description(),
        QStringLiteral("The device storage isn't available right now. Please try again."));
    EXPECT_FALSE(ran);
    EXPECT_EQ(gate.inFlight(), 0);
    EXPECT_EQ(gate.lastWriteEnd(), before);
    EXPECT_EQ(capture.count(Refused), 1);
}

TEST_F(GateFixture, WriteUnderWayWhenTheGateClosesRunsToItsEnd)
{
    clock.advance(1s);
    bool finished = false;
    auto result = gate.performWrite([&] {
        gate.setClosed(true);
        clock.advance(1s); // the write goes on for a while after the gate closed
        finished = true;
        return gate.inFlight();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(gate.inFlight(), 0);
    EXPECT_EQ(gate.lastWriteEnd(), Nanos(2s));
}

TEST_F(GateFixture, ClosingAndOpeningLogOnlyChanges)
{
    gate.setClosed(false);
    gate.setClosed(true);
    gate.setClosed(true);
    gate.setClosed(false);
    EXPECT_EQ(capture.lines(),
        QStringList({ QStringLiteral("[StorageAccess] write gate closed"),
            QStringLiteral("[StorageAccess] write gate open") }));
}

TEST_F(GateFixture, ImportHoldsOneIdleInhibitor)
{
    gate.setImporting(false); // nothing held: only the flag, which is already false
    EXPECT_TRUE(inhibitor.taken().empty());
    EXPECT_TRUE(inhibitor.released().empty());

    gate.setImporting(true);
    gate.setImporting(true);
    ASSERT_EQ(inhibitor.taken().size(), 1u);
    EXPECT_EQ(inhibitor.taken()[0].kind, SleepInhibitor::Kind::IdleBlock);
    EXPECT_EQ(inhibitor.taken()[0].why, QStringLiteral("Korvel is importing media to the device"));
    EXPECT_TRUE(gate.importing());

    gate.setImporting(false);
    EXPECT_FALSE(gate.importing());
    EXPECT_TRUE(inhibitor.held().empty());
    EXPECT_EQ(inhibitor.released().size(), 1u);
}

TEST_F(GateFixture, RefusedInhibitorLetsTheImportGoOn)
{
    inhibitor.refuse = true;
    gate.setImporting(true);
    EXPECT_TRUE(gate.importing());
    gate.setImporting(false);
    EXPECT_FALSE(gate.importing());
    EXPECT_TRUE(inhibitor.released().empty()); // nothing was held, nothing to give back
}

// Writers on many threads while the gate closes under them: once the closer has seen the in-flight
// count drop to zero, no write runs and none starts. That is the promise the storage coordinator
// relies on before it hands the volume back to the device.
TEST(DeviceWriteGateThreads, NoWriteStartsAfterCloseAndRunningOnesAreAwaited)
{
    log::Silence quiet;
    test::FakeSleepInhibitor inhibitor;
    for (int round = 0; round < 20; ++round) {
        DeviceWriteGate gate { inhibitor };
        std::atomic<bool> deviceOwns { false };
        std::atomic<bool> stop { false };
        std::atomic<int> running { 0 };
        std::atomic<int> started { 0 };
        std::atomic<int> violations { 0 };
        std::atomic<int> refusals { 0 };

        std::vector<std::thread> writers;
        for (int t = 0; t < 8; ++t) {
            writers.emplace_back([&] {
                while (!stop.load()) {
                    auto r = gate.performWrite([&] {
                        started.fetch_add(1);
                        running.fetch_add(1);
                        for (int spin = 0; spin < 50; ++spin) {
                            if (deviceOwns.load())
                                violations.fetch_add(1);
                            std::this_thread::yield();
                        }
                        running.fetch_sub(1);
                    });
                    if (!r)
                        refusals.fetch_add(1);
                }
            });
        }

        while (started.load() < 50)
            std::this_thread::yield();
        gate.setClosed(true);
        while (gate.inFlight() > 0)
            std::this_thread::yield();
        EXPECT_EQ(running.load(), 0);
        deviceOwns.store(true);
        const int startedAtHandOver = started.load();
        while (refusals.load() < 200)
            std::this_thread::yield();
        stop.store(true);
        for (auto& w : writers)
            w.join();

        EXPECT_EQ(started.load(), startedAtHandOver) << "round " << round;
        EXPECT_EQ(violations.load(), 0) << "round " << round;
        EXPECT_EQ(gate.inFlight(), 0);
    }
}

} // namespace
