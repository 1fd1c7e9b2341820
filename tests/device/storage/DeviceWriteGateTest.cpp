#include "FakeSleepInhibitor.h"
#include "QtPrinters.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/storage/DeviceWriteGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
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
    EXPECT_EQ(inhibitor.taken()[0].kind, SleepInhibitor::Kind::idleBlock);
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

// An inhibitor whose system answer takes as long as the test wants: inhibit() waits until answer().
class SlowInhibitor final : public SleepInhibitor {
public:
    Id inhibit(Kind, const QString&) override
    {
        std::unique_lock lock(m_mutex);
        const Id id = m_next++;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_answered >= id; });
        m_held.insert(id);
        return id;
    }
    void release(Id id) override
    {
        std::lock_guard lock(m_mutex);
        m_held.erase(id);
        m_released.push_back(id);
    }

    // Blocks until n inhibit() calls have come in.
    void waitForCalls(Id n)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_next > n; });
    }
    // Lets every call up to id return.
    void answer(Id id)
    {
        std::lock_guard lock(m_mutex);
        m_answered = std::max(m_answered, id);
        m_changed.notify_all();
    }
    std::set<Id> held() const
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    std::vector<Id> released() const
    {
        std::lock_guard lock(m_mutex);
        return m_released;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Id m_next = 1;
    Id m_answered = 0;
    std::set<Id> m_held;
    std::vector<Id> m_released;
};

// Runs work on another thread; true when it ended before the bound (a wait on the gate's lock
// would keep it from ending at all while the inhibitor is unanswered).
bool endsWhileTheSystemIsSilent(const std::function<void()>& work, std::future<void>& running)
{
    running = std::async(std::launch::async, work);
    return running.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

// While logind has not answered the import's inhibitor request, writers, the coordinator's reads
// and the gate's other setters go on; an import that ends meanwhile gives the late assertion back.
TEST(DeviceWriteGateInhibitor, NothingWaitsForTheSystemsAnswer)
{
    log::Silence quiet;
    SlowInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };

    std::thread importStarts([&] { gate.setImporting(true); });
    inhibitor.waitForCalls(1);
    std::future<void> others;
    int written = 0;
    const bool proceeded = endsWhileTheSystemIsSilent(
        [&] {
            auto w = gate.performWrite([] { return 7; });
            written = w ? *w : 0;
            gate.setClosed(true);
            gate.setClosed(false);
            EXPECT_TRUE(gate.importing()); // the flag changed before the system was asked
            EXPECT_EQ(gate.inFlight(), 0);
        },
        others);
    inhibitor.answer(1);
    importStarts.join();
    others.wait();
    EXPECT_TRUE(proceeded);
    EXPECT_EQ(written, 7);
    EXPECT_EQ(inhibitor.held(), std::set<SleepInhibitor::Id> { 1 });

    // Ends, starts again and ends again while the second request is unanswered: nothing stays held.
    gate.setImporting(false);
    EXPECT_EQ(inhibitor.released(), std::vector<SleepInhibitor::Id> { 1 });
    std::thread restarts([&] { gate.setImporting(true); });
    inhibitor.waitForCalls(2);
    std::future<void> ends;
    EXPECT_TRUE(endsWhileTheSystemIsSilent([&] { gate.setImporting(false); }, ends));
    inhibitor.answer(2);
    restarts.join();
    ends.wait();
    EXPECT_FALSE(gate.importing());
    EXPECT_TRUE(inhibitor.held().empty());
    EXPECT_EQ(inhibitor.released(), (std::vector<SleepInhibitor::Id> { 1, 2 }));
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
