/*
 * Plays several copies of the program inside one process, as SingleInstance objects that meet at a
 * socket in a temporary folder. Process ids, process ends and time are faked through the
 * Environment and a virtual clock, but the sockets are real, so tests both advance the clock and
 * let the event loop run. Typically a first copy finishes enforce() and listens, a second one
 * starts, and the test checks the second's outcome, the captured log lines and whether the first
 * was asked to show its window.
 */
#include "app/SingleInstance.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "support/Coro.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// Processes the tests pretend exist, with the virtual time at which each one ends.
struct FakeProcesses {
    // Not owned. A test that runs on a clock of its own has to point this at it, or the end times
    // are measured against the wrong clock.
    VirtualClock* clock = nullptr;
    std::map<qint64, Nanos> endsAt; // Nanos::max(): never ends
    std::set<qint64> checked;

    // A pid missing from endsAt counts as ended. The end itself is exclusive: with an end of 5 s
    // the process runs at 4.9 s and is gone at 5 s, and with 0 s it is gone from the start. Each
    // question is recorded, so a test can also show that none was asked.
    bool running(qint64 pid)
    {
        checked.insert(pid);
        auto it = endsAt.find(pid);
        return it != endsAt.end() && clock->now() < it->second;
    }
};

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstance::Environment env(qint64 pid)
    {
        SingleInstance::Environment e;
        e.socketDirectory = runtime.path() + QStringLiteral("/korvel");
        e.ownPid = pid;
        // The test process's real pid stands for the running copy, whose end a test plays by
        // clearing runningCopyAlive. The lambda reads the fixture when it is called, so such a
        // change also reaches copies that already exist.
        e.processRunning = [this](qint64 p) { return p == getpid() ? runningCopyAlive : processes.running(p); };
        e.executableOf = [](qint64) { return QStringLiteral("/opt/korvel/korvel"); };
        return e;
    }

    // Runs the check of a copy to its end on the virtual clock.
    SingleInstance::Outcome enforce(SingleInstance& copy, std::optional<qint32> waitForPid, bool atLogin)
    {
        // A check still pending after 60 virtual seconds is recorded as a failure, and proceed is
        // returned because an unfinished run has no value to read. A caller that expects proceed
        // therefore still fails, through the line below.
        auto run = test::start(copy.enforce(waitForPid, atLogin));
        EXPECT_TRUE(clock.advanceUntil([&] { return run.done(); }, 60s));
        return run.done() ? run.value() : SingleInstance::Outcome::proceed;
    }

    QTemporaryDir runtime;
    // Declared before scoped and processes, which refer to it, so that it is destroyed after them.
    VirtualClock clock;
    ScopedClock scoped { clock };
    FakeProcesses processes { &clock, {}, {} };
    bool runningCopyAlive = true;
    log::Silence silence;
    log::Capture capture;
};

} // namespace

TEST_F(SingleInstanceTest, WaitForPidTable)
{
    // Also appears as a pid in the table, for the case of a copy told to wait for itself.
    const qint64 self = 500;
    processes.endsAt = { { 600, 0s }, { 601, 5s }, { 602, Nanos::max() } };
    struct Case {
        std::optional<qint32> pid;
        QString line; // empty: no wait and no line
        Nanos waited;
    };
    const Case cases[] = {
        { std::nullopt, {}, 0s },
        { 0, {}, 0s },
        { -601, {}, 0s },
        { 500, {}, 0s }, // this process itself
        { 600, QStringLiteral("[SingleInstance] relaunched — previous pid 600 has exited"), 0s },
        { 601, QStringLiteral("[SingleInstance] relaunched — previous pid 601 has exited"), 5s },
        { 602, QStringLiteral("[SingleInstance] relaunched — previous pid 602 still running after 30 s"), 30s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pid ? *c.pid : -1);
        // A fresh clock makes each case start at 0 s, so now() is directly the time waited.
        VirtualClock caseClock;
        ScopedClock caseScope { caseClock };
        processes.clock = &caseClock;
        processes.checked.clear();
        capture.clear();
        SingleInstance copy(env(self));
        auto run = test::start(copy.waitForPreviousInstance(c.pid));
        // The limit lies above the 30 s after which the wait for pid 602 gives up.
        ASSERT_TRUE(caseClock.advanceUntil([&] { return run.done(); }, 40s, 100ms));
        if (c.line.isEmpty()) {
            EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join(u'\n').toStdString();
            // No pid, zero, a negative one and the copy's own are turned down before anything asks
            // whether the process runs.
            EXPECT_TRUE(processes.checked.empty());
        } else {
            EXPECT_EQ(capture.lines(), QStringList { c.line });
        }
        // Polled every 200 ms: it notices the end within one poll.
        EXPECT_GE(caseClock.now(), c.waited);
        // The margin is a little more than one poll. For pid 601, which ends at 5 s, the wait has
        // to finish from 5 s up to just under 5.3 s.
        EXPECT_LT(caseClock.now(), c.waited + 300ms);
    }
    // The last case's clock has gone out of scope, so the pointer must not stay on it.
    processes.clock = &clock;
}

TEST_F(SingleInstanceTest, SecondCopyShowsTheFirstsWindowAndQuits)
{
    SingleInstance first(env(getpid()));
    ASSERT_EQ(enforce(first, std::nullopt, false), SingleInstance::Outcome::proceed);
    ASSERT_TRUE(first.isListening());
    QFileInfo dir(runtime.path() + QStringLiteral("/korvel"));
    // The mask tests that the group cannot list the folder and that others can neither list, enter
    // nor change it.
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther | QFile::WriteOther), 0);
    QSignalSpy shown(&first, &SingleInstance::showMainWindowRequested);

    SingleInstance second(env(777));
    auto run = test::start(second.enforce(std::nullopt, false));
    // The request travels over a real socket, so this waits in real time while the virtual clock
    // stands still. It arrives before the 3 s wait is over, not after it.
    ASSERT_TRUE(test::waitUntil([&] { return shown.count() == 1; }));
    EXPECT_FALSE(run.done()); // it gives the running copy 3 s to end
    // The two steps bracket the limit: at 2.9 s the check is still pending, at 3.1 s it has ended.
    clock.advance(2900ms);
    EXPECT_FALSE(run.done());
    clock.advance(200ms);
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.value(), SingleInstance::Outcome::quit);
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[SingleInstance] already running (pid %1, /opt/korvel/korvel) — showed its window, quitting")
            .arg(getpid())));
}

TEST_F(SingleInstanceTest, CopyStartedAtLoginQuitsQuietly)
{
    SingleInstance first(env(getpid()));
    ASSERT_EQ(enforce(first, std::nullopt, false), SingleInstance::Outcome::proceed);
    QSignalSpy shown(&first, &SingleInstance::showMainWindowRequested);

    SingleInstance second(env(777));
    // With atLogin set the copy still gives the running one its 3 s, but it sends no request to
    // show the window.
    EXPECT_EQ(enforce(second, std::nullopt, true), SingleInstance::Outcome::quit);
    test::waitUntil([] { return false; }, 100); // give a stray message time to arrive
    EXPECT_EQ(shown.count(), 0);
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[SingleInstance] already running (pid %1, /opt/korvel/korvel) — login launch, quitting quietly")
            .arg(getpid())));
}

TEST_F(SingleInstanceTest, RunningCopyThatEndsWithinThreeSecondsIsReplaced)
{
    // Held by pointer so that the test can destroy it midway, as a quitting copy would close its
    // socket.
    auto first = std::make_unique<SingleInstance>(env(getpid()));
    ASSERT_EQ(enforce(*first, std::nullopt, false), SingleInstance::Outcome::proceed);

    SingleInstance second(env(777));
    auto run = test::start(second.enforce(std::nullopt, true));
    clock.advance(1s);
    // The socket and the process both go before the clock moves again, so the second copy's next
    // look finds neither.
    first.reset(); // it was quitting
    runningCopyAlive = false;
    ASSERT_TRUE(clock.advanceUntil([&] { return run.done(); }, 3s));
    EXPECT_EQ(run.value(), SingleInstance::Outcome::proceed);
    // Proceeding is not enough: the replacement must also listen, or later copies would not find
    // it.
    EXPECT_TRUE(second.isListening());
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[SingleInstance] running copy (pid %1) exited — continuing launch").arg(getpid())));
}

// A copy that starts while the running one is quitting waits past the 3 s for as long as the quit
// takes. When the running copy ends, the new one starts in its place; when its quit is called off
// (the user cancelled it), it says so and shows its window as asked, and the new one ends 3 s later.
TEST_F(SingleInstanceTest, ACopyThatMeetsAQuittingOneWaitsForItsEndOrItsCallingOff)
{
    for (const bool calledOff : { false, true }) {
        SCOPED_TRACE(calledOff ? "called off" : "ended");
        VirtualClock caseClock;
        ScopedClock caseScope { caseClock };
        runningCopyAlive = true;
        capture.clear();
        auto first = std::make_unique<SingleInstance>(env(getpid()));
        // The fixture's enforce() advances the member clock, which is not the one in force here,
        // so this run is driven by hand on caseClock.
        auto firstRun = test::start(first->enforce(std::nullopt, false));
        ASSERT_TRUE(caseClock.advanceUntil([&] { return firstRun.done(); }, 1s));
        QSignalSpy shown(first.get(), &SingleInstance::showMainWindowRequested);
        first->setQuitting(true);

        SingleInstance second(env(777));
        auto run = test::start(second.enforce(std::nullopt, false));
        // Socket traffic needs the event loop and the second copy's wait needs virtual time, so
        // each round gives both a chance to move on.
        ASSERT_TRUE(test::waitUntil([&] {
            caseClock.advance(200ms);
            return capture.containsPart(QStringLiteral("is quitting — waiting for it to end"));
        }));
        // Twenty times the usual 3 s, to show that the limit does not apply while the other copy
        // is quitting.
        caseClock.advance(60s);
        EXPECT_FALSE(run.done());
        EXPECT_EQ(shown.count(), 0) << "a quitting copy shows no window";

        if (calledOff) {
            first->setQuitting(false);
            ASSERT_TRUE(test::waitUntil([&] { return shown.count() == 1; }));
            ASSERT_TRUE(test::waitUntil([&] {
                caseClock.advance(100ms);
                return capture.containsPart(QStringLiteral("no longer quitting"));
            }));
            // The line may have been logged slightly before this reading, so the 3 s may already
            // be running. That is why the lower bound below is 2.8 s.
            const Nanos since = caseClock.now();
            ASSERT_TRUE(caseClock.advanceUntil([&] { return run.done(); }, 4s));
            EXPECT_GE(caseClock.now() - since, 2800ms);
            EXPECT_EQ(run.value(), SingleInstance::Outcome::quit);
            EXPECT_TRUE(capture.containsPart(QStringLiteral("showed its window, quitting")));
            EXPECT_FALSE(second.isListening());
        } else {
            first.reset();
            runningCopyAlive = false;
            // One second is enough: the end has to be noticed by polling, not after another full
            // wait.
            ASSERT_TRUE(caseClock.advanceUntil([&] { return run.done(); }, 1s));
            EXPECT_EQ(run.value(), SingleInstance::Outcome::proceed);
            EXPECT_TRUE(second.isListening());
            EXPECT_TRUE(capture.containsPart(QStringLiteral("exited — continuing launch")));
        }
    }
}

// Once the running copy has exited the check is over: this copy starts, and a copy that took the
// socket over meanwhile keeps it (it is neither asked to show its window nor waited for).
TEST_F(SingleInstanceTest, CheckEndsWhenTheRunningCopyHasExited)
{
    auto first = std::make_unique<SingleInstance>(env(getpid()));
    ASSERT_EQ(enforce(*first, std::nullopt, false), SingleInstance::Outcome::proceed);

    // Every copy of this test shares one real process id: the first one's end shows as a single
    // "gone" answer to the second one's wait.
    bool firstEnds = false;
    auto e = env(600);
    e.processRunning = [&](qint64 pid) {
        if (pid != getpid())
            return false;
        // Answers "gone" once and then resets itself. With firstEnds true the first question gets
        // false, and the next one gets true again, because by then the same pid stands for the
        // third copy.
        return !std::exchange(firstEnds, false);
    };
    SingleInstance second(e);
    auto run = test::start(second.enforce(std::nullopt, false));
    // Uses up one of the 3 s, so the second copy is in the middle of its wait when the first one
    // goes.
    clock.advance(1s);
    first.reset();
    SingleInstance third(env(700)); // started while the second one waits, finds nobody
    ASSERT_EQ(enforce(third, std::nullopt, false), SingleInstance::Outcome::proceed);
    ASSERT_TRUE(third.isListening());
    QSignalSpy shown(&third, &SingleInstance::showMainWindowRequested);

    // Set only now that the third copy listens. Earlier, the second would have ended its check
    // before anybody had taken the socket over.
    firstEnds = true;
    ASSERT_TRUE(clock.advanceUntil([&] { return run.done(); }, 1s));
    EXPECT_EQ(run.value(), SingleInstance::Outcome::proceed);
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[SingleInstance] running copy (pid %1) exited — continuing launch").arg(getpid())));
    // A check that went on after the "gone" answer would meet the third copy's socket and log
    // this.
    EXPECT_FALSE(capture.containsPart(QStringLiteral("already running")));
    // The second copy runs without a socket of its own: taking the path would cut the third one
    // off from later copies.
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(third.isListening());
    EXPECT_TRUE(QFile::exists(third.socketPath()));
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(shown.count(), 0);
}

TEST_F(SingleInstanceTest, StaleSocketOfAKilledCopyDoesNotBlockTheStart)
{
    // A socket file whose listener is gone, as a killed copy leaves it.
    ASSERT_TRUE(QDir().mkpath(runtime.path() + QStringLiteral("/korvel")));
    ::chmod(QFile::encodeName(runtime.path() + QStringLiteral("/korvel")).constData(), 0700);
    // Has to be the path SingleInstance itself uses, its folder plus "/instance", or the start
    // would never meet the stale file.
    const QByteArray path = QFile::encodeName(runtime.path() + QStringLiteral("/korvel/instance"));
    {
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        // The terminator is not copied; the zeroed addr supplies it.
        std::memcpy(addr.sun_path, path.constData(), path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::listen(fd, 1), 0);
        ::close(fd);
    }
    // Closing a Unix socket does not remove its file. The name stays taken although nobody answers
    // there, and a plain bind to it would fail.
    ASSERT_TRUE(QFile::exists(QFile::decodeName(path)));

    SingleInstance copy(env(getpid()));
    EXPECT_EQ(enforce(copy, std::nullopt, false), SingleInstance::Outcome::proceed);
    EXPECT_TRUE(copy.isListening());
    // A dead socket is recognised at once, with none of the 3 s spent.
    EXPECT_EQ(clock.now(), 0s);
}

// A valid message is the name, a space, the receiver's own pid and a newline. The wrong ones are
// sent first and the valid one last, so a final count of one shows that none of the others got
// through.
TEST_F(SingleInstanceTest, ReceiverAcceptsOnlyItsOwnProcessId)
{
    SingleInstance first(env(getpid()));
    ASSERT_EQ(enforce(first, std::nullopt, false), SingleInstance::Outcome::proceed);
    QSignalSpy shown(&first, &SingleInstance::showMainWindowRequested);

    // The pid with a plus sign would pass a comparison of numbers, so the text itself has to
    // match. The 4096 bytes of x hold neither a name nor a newline.
    const QByteArray messages[] = {
        "com.ombrix.qrt4410.showMainWindow " + QByteArray::number(getpid() + 1) + "\n", // another copy
        "com.ombrix.qrt4410.showMainWindow\n", // no object
        "com.ombrix.qrt4410.showMainWindow +" + QByteArray::number(getpid()) + "\n", // not its text
        "other.name " + QByteArray::number(getpid()) + "\n", QByteArray(4096, 'x'),
        "com.ombrix.qrt4410.showMainWindow " + QByteArray::number(getpid()) + "\n", // the one that counts
    };
    for (const auto& m : messages) {
        QLocalSocket client;
        client.connectToServer(first.socketPath());
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(m);
        client.flush();
        // Keeps the client alive until the receiver has dealt with it. The result is not checked:
        // a connection left open just costs the 300 ms.
        test::waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState || shown.count() > 0; }, 300);
    }
    ASSERT_TRUE(test::waitUntil([&] { return shown.count() >= 1; }));
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstanceTest, TestRunnerVariablesSwitchTheCheckOff)
{
    SingleInstance first(env(getpid()));
    ASSERT_EQ(enforce(first, std::nullopt, false), SingleInstance::Outcome::proceed);

    auto e = env(777);
    e.switchedOff = true;
    // Never ends, so a relaunch wait that did run would show as 30 s on the clock.
    processes.endsAt = { { 600, Nanos::max() } };
    SingleInstance second(e);
    EXPECT_EQ(enforce(second, 600, false), SingleInstance::Outcome::proceed);
    EXPECT_EQ(clock.now(), 0s); // neither the relaunch wait nor the 3 s wait
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(processes.checked.empty());
}

// The runtime folder cannot hold the socket: the check moves to the user's private fallback folder
// (created 0700, parents included) and still finds a running copy there; only when that folder is
// unusable too is the check skipped.
TEST_F(SingleInstanceTest, UnusableRuntimeFolderFallsBackToAPrivateFolderOfTheUser)
{
    // Target of the planted links. It is shared by all cases and has to stay empty throughout.
    QTemporaryDir elsewhere;
    struct Case {
        const char* name;
        std::function<QString(const QString& base)> runtimeFolder; // makes the runtime folder's state
        bool fallbackSquatted = false;
    };
    const Case cases[] = {
        { "no runtime folder", [](const QString&) { return QString(); } },
        { "runtime folder missing", [](const QString& base) { return base + QStringLiteral("/gone/korvel"); } },
        { "a file in its place",
            [](const QString& base) {
                QFile file(base + QStringLiteral("/korvel"));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                return file.fileName();
            } },
        { "a link to a folder elsewhere",
            [&](const QString& base) {
                EXPECT_TRUE(QFile::link(elsewhere.path(), base + QStringLiteral("/korvel")));
                return base + QStringLiteral("/korvel");
            } },
        { "socket path too long",
            [](const QString& base) {
                // The slash, the 100 letters and "/korvel/instance" make 117 bytes even without
                // the base path, more than the 108 that sun_path holds on Linux. The folder can be
                // created, but a socket in it cannot be bound.
                const QString deep = base + u'/' + QString(100, u'r');
                EXPECT_TRUE(QDir().mkpath(deep));
                return deep + QStringLiteral("/korvel");
            } },
        { "fallback squatted as well", [](const QString& base) { return base + QStringLiteral("/gone/korvel"); },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        capture.clear();
        auto e = env(getpid());
        // The call also creates the case's files on disk, so it has to come before the copy is
        // made.
        e.socketDirectory = c.runtimeFolder(base.path());
        e.fallbackDirectory = base.path() + QStringLiteral("/cache/korvel/single-instance");
        if (c.fallbackSquatted) {
            // Only the parent is a real folder; the last part of the path is the link.
            ASSERT_TRUE(QDir().mkpath(base.path() + QStringLiteral("/cache/korvel")));
            ASSERT_TRUE(QFile::link(elsewhere.path(), e.fallbackDirectory));
        }
        SingleInstance first(e);
        ASSERT_EQ(enforce(first, std::nullopt, false), SingleInstance::Outcome::proceed);
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing is made through a squatter's link";
        if (c.fallbackSquatted) {
            EXPECT_FALSE(first.isListening());
            EXPECT_TRUE(capture.contains(
                QStringLiteral("[SingleInstance] no private folder for the instance socket — check skipped")));
            continue;
        }
        ASSERT_TRUE(first.isListening());
        EXPECT_EQ(first.socketPath(), e.fallbackDirectory + QStringLiteral("/instance"));
        struct stat st { };
        // lstat does not follow links, so a link to a folder would fail the check below instead of
        // passing as its target.
        ASSERT_EQ(::lstat(QFile::encodeName(e.fallbackDirectory).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());

        // The check is on: a second copy with the same folders finds the first.
        auto second = env(777);
        second.socketDirectory = e.socketDirectory;
        second.fallbackDirectory = e.fallbackDirectory;
        SingleInstance copy(second);
        EXPECT_EQ(enforce(copy, std::nullopt, true), SingleInstance::Outcome::quit);
    }
}

// "--wait-for-pid" aside, the system's folders: the runtime folder only as the session names it,
// never a stand-in in the shared /tmp; the fallback under the user's cache folder.
TEST(SingleInstanceEnvironment, FoldersComeFromTheSession)
{
    // The environment belongs to the whole test process, so both values are put back at the end.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    struct Case {
        std::optional<QByteArray> runtime;
        QString socketDirectory;
    };
    const Case cases[] = {
        { std::nullopt, QString() },
        { QByteArray("run/user/1000"), QString() }, // relative: not a runtime folder
        { QByteArray("/run/user/1000"), QStringLiteral("/run/user/1000/korvel") },
    };
    for (const auto& c : cases) {
        if (c.runtime)
            qputenv("XDG_RUNTIME_DIR", *c.runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        const auto e = SingleInstance::Environment::system();
        EXPECT_EQ(e.socketDirectory, c.socketDirectory);
        // The added slash keeps a sibling folder whose name merely starts the same from matching.
        EXPECT_TRUE(e.fallbackDirectory.startsWith(cache.path() + u'/')) << e.fallbackDirectory.toStdString();
    }
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing, so isNull() restores either state.
    savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);
    savedCache.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", savedCache);
}
