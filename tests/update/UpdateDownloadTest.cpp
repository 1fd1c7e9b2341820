/*
 * Downloads update archives over real local HTTP connections while time itself is virtual, so
 * retry pauses and timeouts pass only when a helper advances the clock. The lengths of those jumps
 * are recorded, and the retry checks compare them with the expected pauses. Some tests drive the
 * downloader directly and look at its result and the file on disk; the others go through the
 * manager and look at its state, its failure text and what reached the installer. A test that
 * loops over cases keeps one fixture throughout, so a round starts by resetting or replacing the
 * servers and records it relies on.
 */
#include "UpdateFixture.h"
#include "net/ScriptedHTTPServer.h"

#include "net/RedirectPolicy.h"
#include "update/ChunkRange.h"

#include <QFile>
#include <QMutex>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>

using namespace korvel;
using namespace std::chrono_literals;
using State = AppUpdateManager::State;

namespace {

// An archive of up to 1 MiB comes in one plain GET; a larger one comes in chunks if the server
// offers ranges. This one has 3145851 bytes, and since range ends are inclusive, its last chunk
// ends at byte 3145850.
constexpr qint64 rangedBytes = 3 * 1024 * 1024 + 123; // four chunks
// 307200 bytes is below the 1 MiB threshold, so a plain GET is used whatever the server says about
// ranges.
constexpr qint64 streamBytes = 300 * 1024; // one stream

// gtest builds a new fixture for each TEST_F, but the cases looped over inside one test share it,
// along with any server setting, log line or file left by the case before.
struct UpdateDownload : test::UpdateFixture {
    QString archivePath = dir.filePath(QStringLiteral("archive.zip"));

    // A fatal failure here keeps the test body from running, so nothing is downloaded to a path
    // under a folder that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Returns the very bytes the server was given, for comparison with what arrives. Without a
    // server argument they go to the production server.
    QByteArray serve(qint64 bytes, test::LocalMakerServer* server = nullptr)
    {
        QByteArray archive = maker::AppRelease::demoArchive(bytes);
        (server ? *server : production)->appRelease().setArchive(archive);
        return archive;
    }
    // A file that cannot be opened reads as empty. Compared with a served archive, which is not
    // empty, a missing file therefore shows up as a difference.
    QByteArray fileBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Filters the request log by path and method. The probe is a HEAD to the same path as the
    // transfer, so counting HEADs counts attempts, while the default counts transfers, ranged and
    // plain alike.
    std::vector<maker::LoggedRequest> downloads(test::LocalMakerServer& server, const std::string& method = "GET")
    {
        std::vector<maker::LoggedRequest> found;
        for (const auto& r : server->requestLog().requests()) {
            if (r.path == test::downloadPath && r.method == method)
                found.push_back(r);
        }
        return found;
    }
    // Bypasses the manager and calls the downloader with its retries, writing to archivePath. The
    // drive helper advances the virtual clock meanwhile and reports the waits next to the result;
    // check finished before reading the result.
    test::Driven<UpdateDownloader::Result> download(const QString& base, Nanos waitLimit = 10s)
    {
        const QUrl url(base + QString::fromStdString(test::downloadPath));
        return test::drive(clock, downloader->downloadWithRetry(url, archivePath, {}, {}), waitLimit);
    }
    // Runs the manager's download to its end in virtual time and gives the pauses it made.
    std::vector<Nanos> runManager(Nanos waitLimit = 10s)
    {
        std::vector<Nanos> waits;
        // The condition is polled and also does the work: each round either sees the end or makes
        // at most one clock jump. Both parts of the end test count, since the state may leave
        // downloading while a cancel token is still held.
        const bool ended = until([&] {
            const auto due = clock.nextDue();
            if (!manager->activeCancelToken() && manager->state() != State::downloading)
                return true;
            // Timers further away than waitLimit are left alone. The network runs in real time, so
            // jumping to a 30 s stall timeout while bytes are still on their way would fail a
            // healthy transfer; with the default of 10 s only nearer timers, such as the retry
            // pauses of 2, 4 and 8 s, come due.
            if (due && *due - clock.now() <= waitLimit) {
                // Noted before the jump, because afterwards the remaining time is zero.
                waits.push_back(*due - clock.now());
                clock.advance(*due - clock.now());
            }
            return false;
        });
        EXPECT_TRUE(ended) << "the download did not end";
        // Lets events that are still queued run, so that the caller sees their effects in its
        // checks.
        VirtualClock::drainEvents();
        return waits;
    }
};

} // namespace

TEST_F(UpdateDownload, TheArchiveArrivesWholeWhicheverWayItIsFetched)
{
    struct Case {
        const char* name;
        qint64 bytes;
        std::function<void(UpdateDownload&)> setUp;
        // Zero means that the archive is expected by plain GET. The number is compared with the
        // count of requests, not of distinct ranges, so a chunk fetched twice is noticed.
        std::size_t rangedGets; // on the server that finally serves
        bool fromSecondHost;
    };
    const Case cases[] = {
        { "ranged", rangedBytes, [](UpdateDownload&) {}, 4, false },
        { "exactly 1 MiB: one stream", 1024 * 1024, [](UpdateDownload&) {}, 0, false },
        { "just over 1 MiB: two chunks", 1024 * 1024 + 1, [](UpdateDownload&) {}, 2, false },
        { "no Accept-Ranges value", rangedBytes,
            [](UpdateDownload& t) { t.production->appRelease().setAcceptRanges({}); }, 0, false },
        { "Accept-Ranges in capitals", rangedBytes,
            [](UpdateDownload& t) { t.production->appRelease().setAcceptRanges("BYTES"); }, 4, false },
        { "Accept-Ranges none", rangedBytes,
            [](UpdateDownload& t) { t.production->appRelease().setAcceptRanges("none"); }, 0, false },
        { "a failed HEAD", rangedBytes,
            [](UpdateDownload& t) {
                // One 500 for the HEAD alone. A failed probe costs no attempt: the download falls
                // back to a single stream, and the case still expects no retry pause.
                t.production->knobs().script(test::downloadPath, { 500, "{}", "application/json", 1, "HEAD" });
            },
            0, false },
        { "no length", rangedBytes, [](UpdateDownload& t) { t.production->knobs().chunkDownload(test::downloadPath); },
            0, false },
        { "the probe redirected to another host: chunks go there", rangedBytes,
            [](UpdateDownload& t) { t.production->knobs().redirect(test::downloadPath, t.other->baseAddress(), 1); }, 4,
            true },
        { "redirected without ranges: the stream asks the first host", rangedBytes,
            [](UpdateDownload& t) {
                t.other->appRelease().setAcceptRanges({});
                // With 0 the redirection applies to every request, unlike the single one in the
                // case above. The probe and the stream each start at production and are sent on,
                // so the plain GET appears in both logs.
                t.production->knobs().redirect(test::downloadPath, t.other->baseAddress(), 0);
            },
            0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        production->requestLog().clear();
        production->knobs().clear();
        // Puts back what the "no length" case switches on; otherwise the cases after it would get
        // an archive without a length and never use ranges.
        production->knobs().chunkDownload(test::downloadPath, false);
        production->appRelease().setAcceptRanges("bytes");
        // Started once and kept for the remaining cases. Its log, knobs and range header are reset
        // below just as those of production are.
        if (!other) {
            other = std::make_unique<maker::MakerServer>(secondHost());
            ASSERT_TRUE(other->start(0));
        }
        other->requestLog().clear();
        other->knobs().clear();
        other->appRelease().setAcceptRanges("bytes");
        const QByteArray archive = serve(c.bytes);
        // Both hosts hold the same archive, so the bytes alone cannot tell which one served them;
        // the request logs checked below do.
        other->appRelease().setArchive(archive);
        // Has to come after the resets above, which would undo the case's settings.
        c.setUp(*this);

        const auto run = download(production.baseAddress());
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.result) << run.result.error().description().toStdString();
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both archives, megabytes of
        // them, on a mismatch.
        EXPECT_TRUE(fileBytes(archivePath) == archive) << "the archive differs";
        EXPECT_TRUE(run.waits.empty()) << "no retry: " << capture.lines().join(u'\n').toStdString();

        // Binds to the log of the host expected to serve the file. If the chunks went to the other
        // host, the counts taken from this log would be wrong.
        auto& server = c.fromSecondHost ? other->requestLog() : production->requestLog();
        std::size_t ranged = 0;
        std::size_t plain = 0;
        std::set<std::string> ranges;
        for (const auto& r : server.requests()) {
            if (r.method != "GET" || r.path != test::downloadPath)
                continue;
            (r.hasHeader("Range") ? ranged : plain) += 1;
            if (r.hasHeader("Range"))
                ranges.insert(r.header("Range"));
            // With "identity" the body is the archive's own bytes, so lengths and range positions
            // on the wire are positions in the file. The header checks apply equally to requests
            // that ended up at the second host.
            EXPECT_EQ(r.header("Accept-Encoding"), "identity");
            EXPECT_FALSE(r.hasHeader("X-App-Version"));
            EXPECT_FALSE(r.hasHeader("Authorization"));
        }
        EXPECT_EQ(ranged, c.rangedGets);
        std::set<std::string> planned;
        // For 1 MiB + 1 byte the plan has two ranges, each written as "bytes=first-last" with both
        // ends included. Cases without ranges leave the set empty, which then demands that no
        // Range header was sent.
        if (c.rangedGets > 0) {
            for (const ChunkRange& range : ChunkRange::plan(c.bytes))
                planned.insert("bytes=" + std::to_string(range.first) + "-" + std::to_string(range.last));
        }
        EXPECT_EQ(ranges, planned);
        // Ranges and a plain GET exclude each other: a ranged download that also fetched the whole
        // file fails here, and so does a stream that never asked for it.
        EXPECT_EQ(plain > 0, c.rangedGets == 0);
        if (std::string(c.name).starts_with("redirected without ranges")) {
            // At least: the network layer sends a request again once when a kept-alive connection
            // turns out closed.
            EXPECT_GE(downloads(production).size(), 1u) << "the stream starts at the requested address";
        }
    }
}

TEST_F(UpdateDownload, FaultyAnswersAreRetriedFromScratch)
{
    struct Case {
        const char* name;
        qint64 bytes;
        std::function<void(UpdateDownload&)> setUp;
        // Left empty where the text of the first failure is not checked.
        QString firstError;
    };
    using Kind = maker::RangeAnswer::Kind;
    const Case cases[] = {
        { "one chunk short", rangedBytes,
            [](UpdateDownload& t) {
                // The 1 limits the fault to one range answer. The other chunks of the first
                // attempt and all those of the second are answered properly, so a single retry is
                // enough.
                t.production->appRelease().setRangeAnswer({ Kind::shortBody, 1 });
            },
            QStringLiteral("Download failed: the transfer ended early.") },
        { "one chunk long", rangedBytes,
            [](UpdateDownload& t) {
                t.production->appRelease().setRangeAnswer({ Kind::longBody, 1 });
            },
            QStringLiteral("Download failed: the server sent more than announced.") },
        { "one chunk shifted", rangedBytes,
            [](UpdateDownload& t) { t.production->knobs().misplaceRange(test::downloadPath, 1); },
            QStringLiteral("Download failed: the server sent another part of the file than asked for.") },
        { "one chunk answered 200", rangedBytes,
            [](UpdateDownload& t) {
                t.production->appRelease().setRangeAnswer({ Kind::whole, 1 });
            },
            QStringLiteral("Expected HTTP 206 for a ranged chunk, got 200.") },
        { "a stream cut off", streamBytes,
            [](UpdateDownload& t) {
                // Cuts one answer after 1000 bytes by ending the connection. The "stalled body"
                // case of the next test sets the flag to true instead, which leaves the connection
                // open with nothing more coming.
                t.production->knobs().cutDownload(test::downloadPath, { 1000, false, 1 });
            },
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        production->knobs().clear();
        production->requestLog().clear();
        capture.clear();
        const QByteArray archive = serve(c.bytes);
        c.setUp(*this);

        const auto run = download(production.baseAddress());
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.result) << run.result.error().description().toStdString();
        EXPECT_TRUE(fileBytes(archivePath) == archive) << "the archive differs";
        // Exactly one pause of 2 s means exactly one failed attempt; a second failure would add a
        // pause of 4 s.
        EXPECT_EQ(run.waits, test::seconds({ 2 }));
        // Nothing is carried over from the failed attempt, not even what the first probe reported.
        EXPECT_EQ(downloads(production, "HEAD").size(), 2u) << "the second attempt probes again";
        if (!c.firstError.isEmpty()) {
            EXPECT_TRUE(capture.contains(QStringLiteral("[AppUpdate] download attempt 1 failed: ") + c.firstError))
                << capture.lines().join(u'\n').toStdString();
        }
        // No byte of a range was written past its end: the rest of the file is the right one.
        for (const auto& served : production->requestLog().served())
            EXPECT_LE(served.bytesSent, quint64(c.bytes));
    }
}

TEST_F(UpdateDownload, AfterFourFailedAttemptsTheStateShowsTheLastError)
{
    struct Case {
        const char* name;
        qint64 bytes;
        std::function<void(UpdateDownload&)> setUp;
        // 10 s covers the retry pauses, the longest being 8 s. The stalled body needs 30 s, or its
        // timeout would never come due and the download would not end.
        Nanos waitLimit;
        QString failure;
    };
    const Case cases[] = {
        { "200 to every range", rangedBytes,
            [](UpdateDownload& t) {
                // A count of 0 keeps the fault in force for all four attempts, where a count of 1
                // would let the second succeed.
                t.production->appRelease().setRangeAnswer({ maker::RangeAnswer::Kind::whole, 0 });
            },
            10s, QStringLiteral("Expected HTTP 206 for a ranged chunk, got 200.") },
        { "a stream answered 404", streamBytes,
            [](UpdateDownload& t) {
                t.production->knobs().script(
                    test::downloadPath, { 404, R"({"detail":"Not found."})", "application/json", 0, "GET" });
            },
            10s, QStringLiteral("Download failed: the server answered 404.") },
        { "a stalled body", streamBytes,
            [](UpdateDownload& t) {
                t.production->knobs().cutDownload(test::downloadPath, { 1000, true, 0 });
            },
            30s, AppUpdateManager::stalledText() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        production->knobs().clear();
        serve(c.bytes);
        c.setUp(*this);
        // The manager is rebuilt for each case, so a state or failure text left by the previous
        // one cannot satisfy the checks.
        make();
        manager->downloadAndInstall();
        const auto waits = runManager(c.waitLimit);
        EXPECT_EQ(manager->state(), State::failed);
        EXPECT_EQ(manager->failureText(), c.failure);
        // The token is checked as well as the state, because a token left behind would mean that a
        // download still counts as running.
        EXPECT_FALSE(manager->activeCancelToken().has_value());
        EXPECT_TRUE(installer.archives.isEmpty());
        std::vector<Nanos> pauses;
        // In the stalled case runManager also records the jumps to the stall timeout. These are
        // exactly 30 s long and are dropped here, which leaves the pauses between the attempts.
        for (Nanos w : waits) {
            if (w < 30s)
                pauses.push_back(w);
        }
        // Four attempts have three pauses between them, each twice the one before; no pause
        // follows the last failure.
        EXPECT_EQ(pauses, test::seconds({ 2, 4, 8 }));
        production->knobs().clear(); // lets stalled answers go
    }
}

TEST_F(UpdateDownload, ACompleteArchiveGoesToTheInstaller)
{
    const QByteArray archive = serve(rangedBytes);
    make();
    QSignalSpy states(manager.get(), &AppUpdateManager::stateChanged);
    manager->downloadAndInstall();
    runManager();
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(installer.archives.size(), 1);
    EXPECT_TRUE(installer.archives[0].endsWith(QStringLiteral("/qrt4410_app_update.zip")));
    // The installer is given a path inside the manager's private work folder, not one like the
    // archivePath that the direct tests write to.
    EXPECT_TRUE(workFolder->holds(installer.archives[0]));
    EXPECT_TRUE(installer.archiveBytes == archive);
    EXPECT_EQ(manager->state(), State::failed) << "the fake installer fails";
    EXPECT_EQ(manager->failureText(), QStringLiteral("Failed to extract update zip"));
    // A lower bound, since stateChanged may be emitted more often than for these three steps.
    EXPECT_GE(states.size(), 3) << "downloading, installing, failed";
}

TEST_F(UpdateDownload, CancelEndsInIdleAndStopsEveryTransfer)
{
    // The three moments have different things to stop: bodies on their way, a timer with no
    // transfer open, and a probe that has no answer yet.
    enum class When { transfer, pause, probe };
    for (When when : { When::transfer, When::pause, When::probe }) {
        SCOPED_TRACE(int(when));
        capture.clear();
        production->knobs().clear();
        production->requestLog().clear();
        // Clears what the pause case sets, so that refused ranges cannot reach a later round.
        production->appRelease().setRangeAnswer({});
        serve(rangedBytes);
        // The throttle keeps the bodies unfinished until the cancel arrives. Unthrottled, the
        // chunks could complete first and the round would test nothing.
        production->appRelease().setThrottle(when == When::transfer ? 256 * 1024 : 0);
        make();
        QList<State> after;

        if (when == When::transfer) {
            manager->downloadAndInstall();
            ASSERT_TRUE(until([&] { return manager->state() == State::downloading; }));
        } else if (when == When::pause) {
            // Four wrong answers use up exactly the four chunks of the first attempt. The second
            // attempt would then succeed, so an installed archive or a completed body would reveal
            // a cancel that was not heeded.
            production->appRelease().setRangeAnswer({ maker::RangeAnswer::Kind::whole, 4 });
            manager->downloadAndInstall();
            // The log line marks the end of the first attempt. The virtual clock stands still from
            // here on, so the pause cannot run out before the cancel.
            ASSERT_TRUE(until([&] { return capture.containsPart(QStringLiteral("download attempt 1 failed")); }));
            // The server notes a body once it has gone out, which may be after the client gave up
            // on it: the failed attempt's bodies are counted before the cancel.
            ASSERT_TRUE(
                until([&] { return production->requestLog().served().size() >= downloads(production).size(); }));
        } else {
            // The server receives the HEAD but keeps back its answer, which holds the download in
            // its probe for as long as the test needs.
            production->knobs().hold(test::downloadPath);
            manager->downloadAndInstall();
            ASSERT_TRUE(until([&] { return downloads(production, "HEAD").size() == 1; }));
        }
        // Bodies before this index went out before the cancel and may be complete; the check
        // further down starts from here.
        const std::size_t servedBefore = production->requestLog().served().size();
        manager->cancelDownload();
        // Connected after cancelDownload, so a change signalled during that call is not recorded.
        // What lands in the list can only come from later reports of the stopped download.
        QObject::connect(
            manager.get(), &AppUpdateManager::stateChanged, manager.get(), [&] { after << manager->state(); });
        // The token has to be gone as soon as cancelDownload returns, without waiting for the
        // transfers to wind down.
        EXPECT_FALSE(manager->activeCancelToken().has_value());
        // Lets the held probe be answered now, after the cancel, to see that a late answer does
        // not start the chunks.
        production->knobs().release(test::downloadPath);
        clock.advance(10s); // the pause ends; the next attempt's transfers are stopped as they start
        EXPECT_TRUE(
            until([&] { return capture.containsPart(QStringLiteral("download ended: The download was cancelled.")); }));
        EXPECT_EQ(manager->state(), State::idle);
        // The state may be announced once more as idle, but a return to downloading, or a failure
        // caused by the aborted transfers, is an error.
        EXPECT_TRUE(after.isEmpty() || after == QList<State> { State::idle }) << "no late report brought it back";

        // Every body that went out after the cancel stopped early.
        EXPECT_TRUE(until([&] {
            std::size_t gets = downloads(production).size();
            return production->requestLog().served().size() >= gets;
        }));
        const auto served = production->requestLog().served();
        for (std::size_t i = servedBefore; i < served.size(); ++i)
            EXPECT_FALSE(served[i].complete) << "body " << i << " completed after the cancel";
        // In this round nothing had gone out before the cancel, so the difference is the number of
        // chunks: four, each one cut short.
        if (when == When::transfer) {
            EXPECT_EQ(served.size() - servedBefore, 4u) << "all four chunks were stopped";
        }
        EXPECT_TRUE(installer.archives.isEmpty());
        production->appRelease().setThrottle(0);
    }
}

TEST_F(UpdateDownload, ASecondStartWhileOneRunsIsIgnored)
{
    serve(rangedBytes);
    // Slows the first download enough that it is still running when the second start is made.
    production->appRelease().setThrottle(512 * 1024);
    make();
    manager->downloadAndInstall();
    ASSERT_TRUE(until([&] { return manager->state() == State::downloading; }));
    // Emptied so that the line looked for can only come from the second call.
    capture.clear();
    manager->downloadAndInstall();
    EXPECT_TRUE(capture.contains(QStringLiteral("[AppUpdate] download already under way; ignored")));
    production->appRelease().setThrottle(0);
    runManager();
    // One probe and one archive show that the second call neither began a download of its own nor
    // queued one for later.
    EXPECT_EQ(downloads(production, "HEAD").size(), 1u);
    EXPECT_EQ(installer.archives.size(), 1);
}

// Answers that are not the archive, from a server that says whatever it likes: a plain GET takes
// only a 200 as the whole archive, and nothing larger than an archive can be is taken or left
// behind, however the size shows (the probe, the answer's length, a stream without end). Through
// the manager, which names the failure and hands nothing to the installer.
TEST_F(UpdateDownload, OnlyA200OfAnArchiveSizeIsTheArchive)
{
    // Given to the downloader as its limit below. The genuine archive has 64 KiB, so size alone
    // never rules it out.
    constexpr qint64 largest = 4 * 1024 * 1024;
    const QByteArray archive = maker::AppRelease::demoArchive(64 * 1024);
    const QByteArray length = "Content-Length: " + QByteArray::number(archive.size());
    // Writes the raw answer, so headers and body may contradict each other. As every answer closes
    // the connection, a body without a length ends where the connection does.
    const auto build = [](const QByteArray& status, const QList<QByteArray>& headers, const QByteArray& body = {}) {
        QByteArray out = "HTTP/1.1 " + status + "\r\n";
        for (const QByteArray& header : headers)
            out += header + "\r\n";
        return out + "Connection: close\r\n\r\n" + body;
    };
    // Far past the largest archive, yet an end to the test without the limit.
    const auto endless = [] {
        // Held by shared pointer because the lambda is copied into the answer, and the copies have
        // to count together. A new call to endless starts again from zero.
        auto sent = std::make_shared<qint64>(0);
        return [sent]() -> std::optional<QByteArray> {
            // 16 times 4 MiB is 64 MiB, or 1024 pieces of 65536 bytes.
            if (*sent >= 16 * largest)
                return std::nullopt;
            *sent += 65536;
            // The framing of a chunked body: the size in hex, here 10000, then the data. No
            // closing chunk of size zero is ever sent.
            return QByteArray::number(65536, 16) + "\r\n" + QByteArray(65536, 'z') + "\r\n";
        };
    };
    using Answer = test::ScriptedHTTPServer::Answer;
    // The cast comes before the shift because 10 << 40 does not fit a 32-bit int. The result is
    // 10995116277760 bytes.
    const QByteArray tenTiB = "Content-Length: " + QByteArray::number(qint64(10) << 40);
    struct Case {
        const char* name;
        QByteArray head;
        // A function rather than a stored answer, so that each GET, including those of retries,
        // gets a body that starts from the beginning.
        std::function<Answer()> get;
        QString failure;
        bool fetched; // whether the archive was asked for at all
        // A wrong status may pass, so it is tried four times; a file over the limit ends the
        // download at the first attempt.
        bool retried;
    };
    const QString tooLarge = QStringLiteral("Download failed: the file is larger than an update can be.");
    const Case cases[] = {
        { "206 to a plain GET", build("200 OK", { length }),
            [&] {
                // The range claims to be all of a 100-byte file and agrees with its own length, so
                // the status is the one thing that gives it away.
                return Answer(build("206 Partial Content",
                    { "Content-Range: bytes 0-99/" + QByteArray::number(100), "Content-Length: 100" },
                    archive.left(100)));
            },
            QStringLiteral("Download failed: the server answered 206."), true, true },
        { "204 to a plain GET", build("200 OK", {}), [&] { return Answer(build("204 No Content", {})); },
            QStringLiteral("Download failed: the server answered 204."), true, true },
        { "a probe that announces 10 TiB in ranges", build("200 OK", { tenTiB, "Accept-Ranges: bytes" }),
            [&] { return Answer(build("200 OK", { length }, archive)); }, tooLarge, false, false },
        { "a probe that announces 10 TiB", build("200 OK", { tenTiB }),
            [&] { return Answer(build("200 OK", { length }, archive)); }, tooLarge, false, false },
        { "an answer that announces 10 TiB", build("200 OK", {}),
            [&] { return Answer(build("200 OK", { tenTiB }), endless()); }, tooLarge, true, false },
        { "an endless chunked answer", build("200 OK", {}),
            [&] { return Answer(build("200 OK", { "Transfer-Encoding: chunked" }), endless()); }, tooLarge, true,
            false },
    };
    UpdateDownloader::Limits limits;
    limits.maxArchiveBytes = largest;
    // Replaces the fixture's downloader before make() builds the manager, so that the small limit
    // applies to the downloads below.
    downloader = std::make_unique<UpdateDownloader>(network, limits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedHTTPServer server([&](const test::ScriptedHTTPServer::Request& request) {
            if (request.method == "HEAD")
                return Answer(c.head);
            return c.get();
        });
        const QString base = server.url(QString());
        connection = std::make_unique<ServerConnection>(network, ServerAddresses { base, base });
        installer.archives.clear();
        make();
        manager->downloadAndInstall();
        const auto waits = runManager();
        EXPECT_EQ(manager->state(), State::failed);
        EXPECT_EQ(manager->failureText().toStdString(), c.failure.toStdString());
        EXPECT_TRUE(installer.archives.isEmpty());
        // An announced size over the limit ends the download at the probe: the server must then
        // have seen no GET at all.
        EXPECT_EQ(!server.gets().empty(), c.fetched);
        EXPECT_EQ(waits, c.retried ? test::seconds({ 2, 4, 8 }) : std::vector<Nanos> {});
        const auto path = workFolder->filePath(QStringLiteral("qrt4410_app_update.zip"));
        ASSERT_TRUE(path.has_value());
        EXPECT_FALSE(QFile::exists(*path)) << "the file made for the failed download is gone";
        // Ends the manager before this round's server, a local of the loop body, is destroyed.
        manager.reset();
    }
}

// The archive at the end of a chain of redirections (the download address, then "/redir/N" down to
// "/redir/0", then the file), fetched in one stream and in ranged chunks: every hop is followed
// once, by the rules the firmware downloads follow, up to their limit; a chain one hop longer, or a
// hop to another scheme or to plain http off this computer, is refused in both modes.
TEST_F(UpdateDownload, AChainOfRedirectionsIsFollowedInBothModes)
{
    using Request = test::ScriptedHTTPServer::Request;
    using Answer = test::ScriptedHTTPServer::Answer;
    const auto build = [](const QByteArray& status, const QList<QByteArray>& headers, const QByteArray& body = {}) {
        QByteArray out = "HTTP/1.1 " + status + "\r\n";
        for (const QByteArray& header : headers)
            out += header + "\r\n";
        return out + "Connection: close\r\n\r\n" + body;
    };
    const QByteArray filePath = "/files/archive.zip";
    struct Case {
        const char* name;
        // With 3 hops the download address leads to /redir/1, that to /redir/0, and that to the
        // file: three redirections. With 1 hop the download address leads straight to the file.
        int hops;
        bool ranged;
        QByteArray lastHop; // where /redir/0 leads; empty: the file
        QString failure; // empty: the archive arrives
    };
    // Taken from the policy itself, so the cases at the limit and one past it follow if the limit
    // changes.
    const int limit = RedirectPolicy::maxHops;
    // The %1 stands for the port, which is known only once the case's own server is running.
    const QString tooMany = QStringLiteral("Too many redirections (last to http://127.0.0.1:%1/files/archive.zip).");
    const Case cases[] = {
        { "one hop, one stream", 1, false, {}, {} },
        { "two hops, one stream", 2, false, {}, {} },
        { "two hops, in chunks", 2, true, {}, {} },
        { "five hops, one stream", 5, false, {}, {} },
        { "five hops, in chunks", 5, true, {}, {} },
        { "as many hops as allowed, in chunks", limit, true, {}, {} },
        { "one hop too many, one stream", limit + 1, false, {}, tooMany },
        { "one hop too many, in chunks", limit + 1, true, {}, tooMany },
        { "a hop to another scheme", 3, true, "ftp://127.0.0.1:1/archive.zip",
            QStringLiteral("Refused a redirection to an unusable address (ftp://127.0.0.1:1/archive.zip).") },
        { "a hop to plain http off this computer", 3, false, "http://192.0.2.1/archive.zip",
            QStringLiteral(
                "Refused a redirection to plain http outside this computer (http://192.0.2.1/archive.zip).") },
    };
    const QByteArray archive = maker::AppRelease::demoArchive(rangedBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedHTTPServer server([&](const Request& request) {
            // The same rules answer HEAD and GET, so the probe walks the chain just as a stream
            // does.
            const QByteArray target = QByteArray::fromStdString(request.target);
            // The download address is the first hop, /redir/0 the last.
            int from = -1;
            if (target == QByteArray::fromStdString(test::downloadPath))
                from = c.hops - 1;
            else if (target.startsWith("/redir/"))
                from = target.mid(7).toInt();
            // 0 is the last hop and -1, the starting value, means that the address is not part of
            // the chain; both fall through to the checks below.
            if (from > 0)
                return Answer(build("302 Found", { "Location: /redir/" + QByteArray::number(from - 1) }));
            if (from == 0)
                return Answer(build("302 Found", { "Location: " + (c.lastHop.isEmpty() ? filePath : c.lastHop) }));
            if (target != filePath)
                return Answer(build("404 Not Found", { "Content-Length: 0" }));
            QList<QByteArray> headers;
            if (c.ranged)
                headers << "Accept-Ranges: bytes";
            if (request.method == "HEAD")
                return Answer(build("200 OK", headers << "Content-Length: " + QByteArray::number(archive.size())));
            const std::string range = request.header("Range");
            if (range.empty())
                return Answer(
                    build("200 OK", headers << "Content-Length: " + QByteArray::number(archive.size()), archive));
            // For "bytes=0-99" the dash is at index 7. The number after the 6 characters of
            // "bytes=" is 0, the rest is 99, and as both ends count, the body has 99 - 0 + 1 = 100
            // bytes.
            const auto dash = range.find('-');
            const qint64 first = std::stoll(range.substr(6, dash - 6));
            const qint64 last = std::stoll(range.substr(dash + 1));
            return Answer(build("206 Partial Content",
                headers << "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                        + QByteArray::number(archive.size())
                        << "Content-Length: " + QByteArray::number(last - first + 1),
                archive.mid(first, last - first + 1)));
        });
        const QString base = server.url(QString());
        connection = std::make_unique<ServerConnection>(network, ServerAddresses { base, base });
        capture.clear();
        installer.archives.clear();
        installer.archiveBytes.clear();
        make();
        manager->downloadAndInstall();
        const auto waits = runManager();

        std::size_t plain = 0;
        std::set<std::string> ranges;
        std::map<std::string, int> asked; // GETs of each address
        for (const auto& request : server.gets()) {
            ++asked[request.target];
            // Hops are counted in asked alone; the split into ranged and plain requests concerns
            // the file at the end of the chain.
            if (request.target != filePath.toStdString())
                continue;
            if (request.hasHeader("Range"))
                ranges.insert(request.header("Range"));
            else
                ++plain;
        }
        if (!c.failure.isEmpty()) {
            // Only the text for too many hops has a placeholder; the others name fixed addresses
            // and are compared as they are.
            const QString failure = c.failure.contains(u"%1") ? c.failure.arg(server.port()) : c.failure;
            EXPECT_EQ(manager->failureText().toStdString(), failure.toStdString());
            EXPECT_TRUE(installer.archives.isEmpty());
            // A refused redirection counts as an ordinary failed attempt, so all four are made
            // before the manager gives up.
            EXPECT_EQ(waits, test::seconds({ 2, 4, 8 }));
            EXPECT_EQ(asked.count(filePath.toStdString()), 0u) << "the file was asked for past the refused hop";
            continue;
        }
        EXPECT_TRUE(waits.empty()) << "no retry: " << capture.lines().join(u'\n').toStdString();
        ASSERT_EQ(installer.archives.size(), 1) << manager->failureText().toStdString();
        EXPECT_TRUE(installer.archiveBytes == archive) << "the archive differs";
        std::set<std::string> planned;
        if (c.ranged) {
            for (const ChunkRange& range : ChunkRange::plan(archive.size()))
                planned.insert("bytes=" + std::to_string(range.first) + "-" + std::to_string(range.last));
        }
        EXPECT_EQ(ranges, planned);
        EXPECT_EQ(plain > 0, !c.ranged);
        // The stream follows the chain once; each chunk follows it from the probe's end, the file.
        for (const auto& [target, count] : asked) {
            if (target != filePath.toStdString()) {
                // Only GETs are counted, so the probe's own walk by HEAD does not show. Chunks go
                // straight to the file and must not touch a hop, hence 0; a stream asks each hop
                // once, and 2 leaves room for one repeat by the network layer.
                EXPECT_LE(count, c.ranged ? 0 : 2) << target << " asked again and again";
            }
        }
    }
}

// The probe names the archive's version; a chunk of another version, or one that does not name the
// version it is of, would splice two archives into one. The attempt fails and the next one fetches
// every chunk again.
TEST_F(UpdateDownload, AChunkThatDoesNotNameTheProbedVersionIsRetried)
{
    using Request = test::ScriptedHTTPServer::Request;
    using Answer = test::ScriptedHTTPServer::Answer;
    const QByteArray archive = maker::AppRelease::demoArchive(rangedBytes);
    // Equal length means that sizes and Content-Range look right for either release; what gives
    // the foreign chunk away is its version header.
    QByteArray newer = archive; // another release of the same length
    std::reverse(newer.begin(), newer.end());
    const std::vector<ChunkRange> plan = ChunkRange::plan(archive.size());
    const QByteArray date = "Last-Modified: Tue, 15 Dec 2026 10:00:00 GMT";
    struct Case {
        const char* name;
        QByteArray version; // how the archive is named
        QByteArray wrongName; // how the chunk of the other version is named; empty: not at all
    };
    const Case cases[] = {
        { "no ETag", "ETag: \"v1\"", {} },
        { "another ETag", "ETag: \"v1\"", "ETag: \"v2\"" },
        { "no date", date, {} },
        { "another date", date, "Last-Modified: Wed, 16 Dec 2026 10:00:00 GMT" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        // Set once the foreign chunk has been sent. It also proves at the end that the fault
        // really happened and the case did not pass untested.
        std::atomic<bool> spliced { false };
        test::ScriptedHTTPServer server([&](const Request& request) {
            const QByteArray length = "Content-Length: " + QByteArray::number(archive.size());
            QByteArray head = "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
            if (request.method == "HEAD")
                return Answer(head + c.version + "\r\n" + length + "\r\n\r\n");
            const std::string range = request.header("Range");
            if (range.empty())
                return Answer(head + c.version + "\r\n" + length + "\r\n\r\n" + archive);
            const auto dash = range.find('-');
            const qint64 first = std::stoll(range.substr(6, dash - 6));
            const qint64 last = std::stoll(range.substr(dash + 1));
            // The second chunk of the first attempt comes from the newer release.
            const bool wrong = first == plan[1].first && !spliced.exchange(true);
            const QByteArray name = wrong ? c.wrongName : c.version;
            return Answer("HTTP/1.1 206 Partial Content\r\nConnection: close\r\n"
                + (name.isEmpty() ? QByteArray() : name + "\r\n") + "Content-Range: bytes " + QByteArray::number(first)
                + '-' + QByteArray::number(last) + '/' + QByteArray::number(archive.size())
                + "\r\nContent-Length: " + QByteArray::number(last - first + 1) + "\r\n\r\n"
                + (wrong ? newer : archive).mid(first, last - first + 1));
        });
        // Without this the file of the previous case, which has the same contents, could pass for
        // this case's download.
        QFile::remove(archivePath);
        const auto run = download(server.url(QString()));
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.result) << run.result.error().description().toStdString();
        EXPECT_TRUE(fileBytes(archivePath) == archive) << "the archive differs";
        EXPECT_TRUE(spliced);
        // One pause means that the second attempt, with all chunks of the probed version, went
        // through.
        EXPECT_EQ(run.waits, test::seconds({ 2 }));
        EXPECT_TRUE(capture.contains(QStringLiteral("[AppUpdate] download attempt 1 failed: Download failed: the "
                                                    "server sent another part of the file than asked for.")))
            << capture.lines().join(u'\n').toStdString();
    }
}
