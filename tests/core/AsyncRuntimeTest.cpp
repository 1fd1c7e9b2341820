/*
 * Exercises the coroutine tools (sleeps, cancellation, reply slots and work on other threads)
 * mostly under a virtual clock that the test moves by hand. A coroutine runs up to its first real
 * wait as soon as it is called; after that, advance() moves time and fires timers, while settle()
 * lets resumed coroutines run without moving time. The tests rely on this split to tell what has
 * happened at once from what waits for a later turn. Work on real threads cannot be driven by the
 * clock, so those tests wait for the thread or turn the event loop themselves.
 */
#include "core/Blocking.h"
#include "core/Cancellation.h"
#include "core/ReplySlot.h"
#include "core/Sleep.h"
#include "core/VirtualClock.h"
#include "support/Coro.h"

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;
using korvel::test::start;

namespace {

class AsyncRuntime : public ::testing::Test {
protected:
    VirtualClock clock;
    // Declared after `clock` so that it is destroyed first, while the clock it refers to still
    // exists.
    ScopedClock scoped { clock };
};

TEST_F(AsyncRuntime, SixHundredSecondsOfWaitsRunInstantly)
{
    QElapsedTimer real;
    real.start();
    int ticks = 0;
    auto run = start([](int& ticks) -> QCoro::Task<int> {
        for (int i = 0; i < 600; ++i) {
            co_await sleepFor(1s);
            ++ticks;
        }
        co_return ticks;
    }(ticks));
    // Each sleep is set only after the one before has resumed, so advance() must let the coroutine
    // run between timers; firing only the timers known at the start would give one tick.
    clock.advance(599s);
    EXPECT_EQ(ticks, 599);
    EXPECT_FALSE(run.done());
    clock.advance(1s);
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.value(), 600);
    EXPECT_EQ(clock.now(), Nanos(600s));
    EXPECT_LT(real.elapsed(), 1000);
}

TEST_F(AsyncRuntime, TimersFireInDueOrderAndTiesInSetOrder)
{
    std::vector<std::pair<int, Nanos>> fired;
    // `id` is copied because it is a parameter of `note` and is gone when the timer fires; `fired`
    // and `clock` outlive the callbacks and are taken by reference.
    auto note = [&](int id) { return [&, id] { fired.emplace_back(id, clock.now()); }; };
    clock.callAfter(3s, note(1));
    clock.callAfter(1s, note(2));
    clock.callAfter(2s, note(3));
    clock.callAfter(1s, note(4));
    const auto cancelled = clock.callAfter(1500ms, note(5));
    clock.cancel(cancelled);
    // Stops at 2.5 s, so timer 1, due at 3 s, stays pending. The recorded times are 1 s and 2 s,
    // not 2.5 s: during a callback now() is the moment the timer was due.
    clock.advance(2500ms);
    const std::vector<std::pair<int, Nanos>> expected { { 2, 1s }, { 4, 1s }, { 3, 2s } };
    EXPECT_EQ(fired, expected);
    clock.advance(1s);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired.back(), std::make_pair(1, Nanos(3s)));
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(AsyncRuntime, TimerSetByAFiringTimerFiresInTheSameAdvance)
{
    std::vector<Nanos> fired;
    clock.callAfter(1s, [&] {
        fired.push_back(clock.now());
        clock.callAfter(1s, [&] { fired.push_back(clock.now()); });
    });
    // The inner timer counts from the outer one's due time, 1 s, and not from the end of the
    // advance, so it is due at 2 s.
    clock.advance(5s);
    EXPECT_EQ(fired, (std::vector<Nanos> { 1s, 2s }));
}

TEST_F(AsyncRuntime, CancelledSleepReturnsAtOnce)
{
    CancellationSource source;
    auto run = start(
        [](CancelToken token) -> QCoro::Task<bool> { co_return co_await sleepFor(600s, token); }(source.token()));
    clock.advance(1s);
    EXPECT_FALSE(run.done());
    source.cancel();
    // Lets the cancelled waiter run without moving time, which is why the clock still reads 1 s
    // below.
    clock.settle();
    ASSERT_TRUE(run.done());
    EXPECT_FALSE(run.value());
    EXPECT_EQ(clock.now(), Nanos(1s));
    EXPECT_EQ(clock.pendingTimers(), 0u) << "the cancelled wait must not leave its timer behind";
}

TEST_F(AsyncRuntime, SleepOnAnAlreadyCancelledTokenDoesNotWait)
{
    CancellationSource source;
    source.cancel();
    auto run = start(
        [](CancelToken token) -> QCoro::Task<bool> { co_return co_await sleepFor(10s, token); }(source.token()));
    clock.settle();
    ASSERT_TRUE(run.done());
    EXPECT_FALSE(run.value());
}

TEST_F(AsyncRuntime, FullSleepReportsCompletion)
{
    auto run = start([]() -> QCoro::Task<bool> { co_return co_await sleepFor(2s); }());
    clock.advance(1999ms);
    EXPECT_FALSE(run.done());
    clock.advance(1ms);
    ASSERT_TRUE(run.done());
    EXPECT_TRUE(run.value());
}

TEST_F(AsyncRuntime, TaskSlotRestartCancelsTheRunningTask)
{
    TaskSlot slot;
    int finishedFull = 0, stoppedEarly = 0;
    // This closure may capture, because it is a named variable that outlives both coroutines
    // started from it.
    auto loop = [&](CancelToken token) -> QCoro::Task<> {
        if (co_await sleepFor(5s, token))
            ++finishedFull;
        else
            ++stoppedEarly;
    };
    loop(slot.restart());
    clock.advance(1s);
    // The first wait would end at 5 s and the second ends at 6 s. Advancing 5 s from here reaches
    // exactly 6 s, so without the cancellation both would count as finished in full.
    loop(slot.restart());
    clock.advance(5s);
    EXPECT_EQ(stoppedEarly, 1);
    EXPECT_EQ(finishedFull, 1);
}

TEST_F(AsyncRuntime, SlotResolvedTwiceResumesItsWaiterOnce)
{
    ReplySlot<int> slot;
    int resumed = 0;
    int got = -1;
    // The slot now waits for command 7: resolve() with 8 is turned away, and resolve() with 7
    // delivers the value.
    auto ticket = slot.arm(7);
    [](ReplySlot<int>::Ticket t, int& resumed, int& got) -> QCoro::Task<> {
        got = co_await t;
        ++resumed;
    }(ticket, resumed, got);
    EXPECT_TRUE(slot.isWaiting());
    EXPECT_FALSE(slot.resolve(1, 8)) << "a reply for another command leaves the slot alone";
    EXPECT_TRUE(slot.resolve(2, 7));
    EXPECT_FALSE(slot.isWaiting()) << "the slot is emptied before the waiter runs";
    EXPECT_FALSE(slot.resolve(3));
    EXPECT_EQ(resumed, 0) << "the waiter resumes on a later turn, not inside resolve()";
    clock.settle();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(got, 2);
    clock.settle();
    EXPECT_EQ(resumed, 1);
}

TEST_F(AsyncRuntime, SlotResolvedBeforeTheAwaitDoesNotSuspend)
{
    ReplySlot<bool> slot;
    auto ticket = slot.arm();
    slot.resolve(false);
    auto run = start([](ReplySlot<bool>::Ticket t) -> QCoro::Task<bool> { co_return co_await t; }(ticket));
    // Checked without settle() or advance(): the ticket already holds its value, so the coroutine
    // must have run to its end inside start(). The value is false, so success is judged by done()
    // and not by the result.
    ASSERT_TRUE(run.done());
    EXPECT_FALSE(run.value());
}

TEST_F(AsyncRuntime, ReplyRacesATimeOut)
{
    // The pattern of every device exchange: park, start a time-out, take whichever comes first.
    ReplySlot<QString> slot;
    auto exchange = [&]() -> QCoro::Task<QString> {
        // The slot is armed before the time-out starts, so whichever side comes first has a
        // waiting ticket to resolve.
        auto ticket = slot.arm();
        CancellationSource timeout;
        [](ReplySlot<QString>& slot, CancelToken token) -> QCoro::Task<> {
            if (co_await sleepFor(2s, token))
                slot.resolve(QStringLiteral("timeout"));
        }(slot, timeout.token());
        auto result = co_await ticket;
        // Stops the losing time-out. Left running, it could resolve the slot after a later
        // exchange had armed it and end that one too early.
        timeout.cancel();
        co_return result;
    };
    auto answered = start(exchange());
    clock.advance(500ms);
    slot.resolve(QStringLiteral("reply"));
    // Goes well past the 2 s time-out, to show that it does not replace the reply already
    // delivered.
    clock.advance(5s);
    ASSERT_TRUE(answered.done());
    EXPECT_EQ(answered.value(), QStringLiteral("reply"));

    auto silent = start(exchange());
    clock.advance(1999ms);
    EXPECT_FALSE(silent.done());
    clock.advance(1ms);
    ASSERT_TRUE(silent.done());
    EXPECT_EQ(silent.value(), QStringLiteral("timeout"));
}

TEST_F(AsyncRuntime, BlockingWorkRunsOffTheGuiThreadAndResumesOnIt)
{
    QThread* gui = QThread::currentThread();
    QThread* worker = nullptr;
    QThread* resumedOn = nullptr;
    // Coroutine lambdas take what they use as parameters: captures die with the temporary closure.
    auto run = start([](QThread*& worker, QThread*& resumedOn) -> QCoro::Task<int> {
        auto work = [&worker] {
            worker = QThread::currentThread();
            return 42;
        };
        const int v = co_await runBlocking(std::move(work));
        resumedOn = QThread::currentThread();
        co_return v;
    }(worker, resumedOn));
    // The work runs on a real thread, so the test waits in real time; advancing the virtual clock
    // would not bring it to an end.
    ASSERT_TRUE(korvel::test::waitUntil([&] { return run.done(); }));
    EXPECT_EQ(run.value(), 42);
    EXPECT_NE(worker, gui);
    EXPECT_EQ(resumedOn, gui);
}

// Work that is done before it is awaited still resumes its awaiter from the event loop, never
// inside the call that started it: a manager that starts a scan in its constructor publishes the
// result to listeners that connected after construction, whichever thread got there first.
TEST_F(AsyncRuntime, FinishedWorkResumesFromTheEventLoopNotInsideTheCaller)
{
    auto awaitReady = start([]() -> QCoro::Task<int> {
        EventLoopResume<int> finished(QtFuture::makeReadyFuture(42));
        co_return co_await finished;
    }());
    // The future was ready from the start, so only the event loop turned on the next line may
    // finish the coroutine.
    EXPECT_FALSE(awaitReady.done());
    VirtualClock::drainEvents();
    ASSERT_TRUE(awaitReady.done());
    EXPECT_EQ(awaitReady.value(), 42);

    // Blocking work that has ended before anything turned the event loop.
    auto blocking = start([]() -> QCoro::Task<int> {
        auto work = [] { return 7; };
        co_return co_await runBlocking(std::move(work));
    }());
    // Blocks this thread without running its event loop: the work has ended, but its coroutine has
    // had no chance to resume.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(blocking.done());
    VirtualClock::drainEvents();
    ASSERT_TRUE(blocking.done());
    EXPECT_EQ(blocking.value(), 7);
}

} // namespace
