/*
 * Downloads from a local HTTP server through FileDownloader, with a virtual clock in place of the
 * real waits. A test first sets the server's knobs to cut, hold, redirect or refuse, then runs the
 * download through test::drive, or moves the clock by hand where the moment matters. Afterwards it
 * compares the files on disk, the recorded waits and the server's request log. The normal course
 * is a HEAD probe followed by a GET; a failed transfer is tried up to four times, with 2, 4 and 8
 * s in between. Knobs and log persist from one download to the next, so tests that loop over cases
 * clear or rearm them.
 */
#include "net/DownloadDriver.h"
#include "support/LocalMakerServer.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "net/FileDownloader.h"
#include "net/NetworkReachability.h"
#include "net/ServerConnection.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// The largest file these downloads take: larger than any served here.
constexpr qint64 anyFile = qint64(1) << 30;

// One flag answers both questions. The downloader is built with a reference to this object, and a
// test may change the flag between downloads.
struct FakeReachability final : NetworkReachability {
    bool connected = true;
    bool isConnected() const override { return connected; }
    bool canReach(const QUrl&) const override { return connected; }
};

// Collects the reported fractions. The callback keeps a pointer to this object, so it has to
// outlive the download. The lock allows the callback to append while a test polls, and values()
// returns a copy that later reports do not touch.
struct Progress {
    QMutex mutex;
    QList<double> fractions;
    FileDownloader::Progress callback()
    {
        return [this](double f) {
            QMutexLocker lock(&mutex);
            fractions.append(f);
        };
    }
    QList<double> values()
    {
        QMutexLocker lock(&mutex);
        return fractions;
    }
};

// Names under ".invalid" are not found, and no name server is asked: such a request is made for an
// address without a host, which the network layer fails at once with HostNotFoundError.
class OfflineNames final : public QNetworkAccessManager {
public:
    // Static, because the downloader also creates managers of its own through a factory and all of
    // them have to count together. A test sets it to zero before it starts.
    static inline std::atomic<int> gets { 0 };

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        if (!request.url().host().endsWith(QLatin1String(".invalid")))
            return QNetworkAccessManager::createRequest(op, request, data);
        // Only GETs are counted, so the HEAD of the probe does not blur the number of attempts.
        if (op == GetOperation)
            ++gets;
        QNetworkRequest nowhere(request);
        // A DNS label holds at most 63 characters. With 64 the host is invalid, and QUrl drops it.
        nowhere.setUrl(QUrl(QStringLiteral("http://%1.invalid/").arg(QString(64, QLatin1Char('a')))));
        return QNetworkAccessManager::createRequest(op, nowhere, data);
    }
};

// 3145851 bytes, an odd size: cut in half it leaves 1572925 bytes on one side and 1572926 on the
// other.
constexpr qint64 fileBody = 3 * 1024 * 1024 + 123;

class FileDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The catalogue makes up the body for the given size. The copy in bytes is what every
        // finished download is compared with.
        const qint64 id = server->catalogue().addFirmware(QStringLiteral("3.1.0"), fileBody);
        path = "/api/firmware/" + std::to_string(id) + "/download/";
        bytes = *server->catalogue().file(path)->bytes;
        destination = dir.filePath(QStringLiteral("qrt4410_fw_update_1.bin"));
    }

    QUrl url(test::LocalMakerServer& on) const { return QUrl(on.baseAddress() + QString::fromStdString(path)); }
    // A request as the firmware client sends it: the conventions' headers and a session token.
    QNetworkRequest signedRequest() { return ServerConnection::request(url(server), QStringLiteral("tok")); }

    test::Driven<std::expected<void, DownloadError>> download(
        QNetworkRequest request, FileDownloader::Progress progress = {}, CancelToken token = {})
    {
        // Cleared for each run, so that the list holds the refused statuses of the latest download
        // only.
        rejected.clear();
        return test::drive(clock,
            downloader.download(std::move(request), destination, anyFile, std::move(progress), std::move(token),
                [this](int status, const QUrl&) { rejected.push_back(status); }));
    }
    test::Driven<std::expected<void, DownloadError>> download() { return download(signedRequest()); }

    QByteArray destinationBytes() const
    {
        QFile file(destination);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The unfinished file lies in the destination's folder under a name ending in .part. No such
    // file may remain, however the download ended.
    QStringList partFiles() const { return QDir(dir.path()).entryList({ QStringLiteral("*.part") }, QDir::Files); }
    void writeOldDestination() const
    {
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an older download");
    }
    // Reads the open form of the header only: "bytes=1572925-" is 14 characters long, so 7 are
    // taken from position 6, giving 1572925. A range with an end, or one without digits, yields
    // nothing.
    static std::optional<std::uint64_t> rangeStart(const maker::LoggedRequest& request)
    {
        const QString range = QString::fromStdString(request.header("Range"));
        if (!range.startsWith(QLatin1String("bytes=")) || !range.endsWith(QLatin1Char('-')))
            return std::nullopt;
        bool ok = false;
        const auto start = range.mid(6, range.size() - 7).toULongLong(&ok);
        return ok ? std::optional(start) : std::nullopt;
    }
    // Leaves out the probe's HEAD, so the result shows just the requests for the body, in the
    // order in which they arrived.
    std::vector<maker::LoggedRequest> gets(test::LocalMakerServer& on) const
    {
        std::vector<maker::LoggedRequest> out;
        for (auto& r : on->requestLog().requests()) {
            if (r.method == "GET")
                out.push_back(r);
        }
        return out;
    }

    log::Silence quiet;
    // The clock has to exist before the object that puts it in scope, and the network and
    // reachability before the downloader that is built from them. They are destroyed in the
    // opposite order.
    VirtualClock clock;
    ScopedClock scoped { clock };
    test::LocalMakerServer server;
    QNetworkAccessManager network;
    FakeReachability reachability;
    FileDownloader downloader { network, reachability };
    QTemporaryDir dir;
    std::string path;
    QByteArray bytes;
    QString destination;
    std::vector<int> rejected;
};

} // namespace

TEST_F(FileDownloaderTest, WholeFileArrivesUnderItsNameWithRisingProgress)
{
    Progress progress;
    const auto run = download(signedRequest(), progress.callback());
    ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
    EXPECT_EQ(destinationBytes(), bytes);
    EXPECT_TRUE(partFiles().isEmpty());
    EXPECT_TRUE(run.waits.empty());
    const auto fractions = progress.values();
    ASSERT_FALSE(fractions.isEmpty());
    EXPECT_DOUBLE_EQ(fractions.last(), 1.0);
    // Together with the last value of 1.0 this shows that the fractions climb to the end without a
    // step back.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));

    const auto log = server->requestLog().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "HEAD");
    EXPECT_EQ(log[1].method, "GET");
    EXPECT_FALSE(log[1].hasHeader("Range"));
    EXPECT_EQ(log[1].header("Authorization"), "Token tok") << "the file is where the request said";
}

TEST_F(FileDownloaderTest, RedirectToAnotherHostGetsAPlainRequest)
{
    maker::MakerServer::Options options;
    // Another loopback address, so that it counts as a different host though both servers run on
    // this machine. Sharing the catalogue gives both the same file under the same path.
    options.host = "127.0.0.2";
    options.catalogue = server->options().catalogue;
    maker::MakerServer other(options);
    ASSERT_TRUE(other.start(0).has_value());
    server->knobs().redirect(path, other.baseAddress());

    const auto run = download();
    ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
    EXPECT_EQ(destinationBytes(), bytes);

    // The downloader remembers where the probe ended and sends the GET straight there, so the
    // first host sees no GET.
    const auto first = server->requestLog().requests();
    ASSERT_EQ(first.size(), 1u) << "only the probe asks the first host";
    EXPECT_EQ(first[0].method, "HEAD");
    EXPECT_EQ(first[0].header("Authorization"), "Token tok");
    const auto second = other.requestLog().requests();
    ASSERT_FALSE(second.empty());
    // The session token and the app's own headers belong to the first host, so neither the probe
    // nor the GET may carry them here.
    for (const auto& request : second) {
        SCOPED_TRACE(request.method);
        EXPECT_FALSE(request.hasHeader("Authorization"));
        EXPECT_FALSE(request.hasHeader("X-App-Version"));
        EXPECT_FALSE(request.hasHeader("X-App-Platform"));
    }
    EXPECT_EQ(second.back().method, "GET");
}

TEST_F(FileDownloaderTest, AProbeWithoutAUsableAnswerKeepsTheRequestsOwnAddressAndHeaders)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // How far to move the clock while the probe hangs; zero where the server reacts at once.
        Nanos probeStall;
    };
    const Case cases[] = {
        { "405",
            [&] {
                // Scripted once and for HEAD alone, so the GET that follows is answered as usual.
                server->knobs().script(path, { 405, "", "text/plain", 1, "HEAD" });
            },
            0s },
        { "no answer in 20 s", [&] { server->knobs().hold(path); }, FileDownloader::Limits {}.probeIdle },
        { "a refused hop", [&] { server->knobs().redirect(path, "ftp://127.0.0.1:1", 1); }, 0s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->requestLog().clear();
        c.arrange();
        auto started = test::start(downloader.download(signedRequest(), destination, anyFile));
        if (c.probeStall > 0s) {
            // The probe must have reached the server before the clock moves. The hold is lifted
            // only after its time has run out: any sooner and the probe would get an answer, any
            // later and the GET would be held too.
            ASSERT_TRUE(server.waitForRequests(1));
            clock.advance(c.probeStall);
            server->knobs().release(path);
        }
        ASSERT_TRUE(test::waitUntil([&] { return started.done(); }));
        ASSERT_TRUE(started.value().has_value()) << started.value().error().description().toStdString();
        const auto all = gets(server);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].header("Authorization"), "Token tok");
        EXPECT_TRUE(all[0].hasHeader("X-App-Version"));
        EXPECT_EQ(all[0].header("X-App-Platform"), "linux");
        EXPECT_EQ(destinationBytes(), bytes);
    }
}

TEST_F(FileDownloaderTest, ACutTransferResumesWhereItStopped)
{
    struct Case {
        const char* name;
        bool stall; // the body stops without closing: the 30 s watchdog cuts it
    };
    for (const Case& c : { Case { "closed", false }, Case { "stalled", true } }) {
        SCOPED_TRACE(c.name);
        server->requestLog().clear();
        QFile::remove(destination);
        const std::uint64_t half = bytes.size() / 2;
        // Cuts the body after 1572925 bytes, on the first attempt only.
        server->knobs().cutDownload(path, { half, c.stall, 1 });
        Progress progress;
        auto task = downloader.download(signedRequest(), destination, anyFile, progress.callback());
        test::Driven<std::expected<void, DownloadError>> run;
        if (c.stall) {
            auto started = test::start(std::move(task));
            // The stalled body stops at 1572925 of 3145851 bytes, a little under one half, so
            // waiting for 0.5 would not end. By 0.49 nearly all of what the server sends has
            // arrived.
            ASSERT_TRUE(
                test::waitUntil([&] { return !progress.values().isEmpty() && progress.values().last() >= 0.49; }));
            // The watchdog has to be set off by hand: drive() only skips waits of up to ten
            // seconds, and this one takes thirty.
            clock.advance(FileDownloader::Limits {}.transferIdle);
            run = test::drive(clock, started);
            server->knobs().release(path);
        } else {
            run = test::drive(clock, std::move(task));
        }
        ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
        EXPECT_EQ(destinationBytes(), bytes) << "byte for byte";
        EXPECT_EQ(run.waits, test::seconds({ 2 }));

        // One plain GET (the network layer may repeat it by itself within the attempt), then the
        // retry, which continues from what reached the file, at most what the server sent.
        const auto all = gets(server);
        ASSERT_GE(all.size(), 2u);
        // All but the last request belong to the first attempt, which has nothing to continue from
        // yet.
        for (std::size_t i = 0; i + 1 < all.size(); ++i)
            EXPECT_FALSE(all[i].hasHeader("Range"));
        const auto partial = rangeStart(all.back());
        ASSERT_TRUE(partial.has_value()) << all.back().header("Range");
        // The retry starts from what was written to the file, which can be less than the server
        // sent but not more.
        EXPECT_GT(*partial, 0u);
        EXPECT_LE(*partial, half);
        // The ETag ties the kept bytes to one version of the file. If it no longer matched, the
        // server would send the whole file rather than a rest that does not fit.
        EXPECT_EQ(all.back().header("If-Range"), server->catalogue().file(path)->etag);
        const auto served = server->requestLog().served();
        ASSERT_GE(served.size(), 2u);
        EXPECT_EQ(served.back().status, 206);
        EXPECT_EQ(served.back().firstByte, *partial);
        // If all 1572925 bytes were kept, the second answer starts at that offset and carries the
        // other 1572926.
        EXPECT_EQ(served.back().bytesSent, bytes.size() - *partial) << "only the rest is sent again";

        const auto fractions = progress.values();
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end())) << "progress never goes back";
        EXPECT_DOUBLE_EQ(fractions.last(), 1.0);
    }
}

TEST_F(FileDownloaderTest, ARetryThatCannotContinueStartsOver)
{
    struct Case {
        const char* name;
        std::function<void()> afterCut;
        std::vector<bool> ranged; // whether the GETs of each attempt ask for a range
        std::vector<Nanos> waits;
    };
    const Case cases[] = {
        // A new version of the file: If-Range no longer matches, the server sends it whole.
        { "changed ETag", [&] { server->catalogue().touch(path); }, { false, true }, test::seconds({ 2 }) },
        // An answer that starts elsewhere is refused and what was kept is dropped.
        { "misplaced 206", [&] { server->knobs().misplaceRange(path); }, { false, true, false },
            test::seconds({ 2, 4 }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->requestLog().clear();
        server->knobs().cutDownload(path, { std::uint64_t(bytes.size() / 2), false, 1 });
        c.afterCut();
        Progress progress;
        const auto run = download(signedRequest(), progress.callback());
        ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
        EXPECT_EQ(destinationBytes(), bytes);
        EXPECT_EQ(run.waits, c.waits);
        // The network layer may send a request once more by itself when the connection it picked
        // was closed under it; that is still the same attempt, so repeats in a row count once.
        std::vector<bool> ranged;
        // Plain, plain, ranged, plain in the log becomes { false, true, false }: the first two
        // count as one attempt, while the plain request after the ranged one is an attempt of its
        // own.
        for (const auto& request : gets(server)) {
            if (ranged.empty() || ranged.back() != request.hasHeader("Range"))
                ranged.push_back(request.hasHeader("Range"));
        }
        EXPECT_EQ(ranged, c.ranged);
        // Progress may not drop even when an attempt starts again from the first byte.
        const auto fractions = progress.values();
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    }
}

TEST_F(FileDownloaderTest, WithoutAValidatorARetryStartsFromZero)
{
    // With no validator there is nothing to put into If-Range, so the third already received
    // cannot be shown to belong to the same file and is not reused.
    server->knobs().omitValidators(path);
    server->knobs().cutDownload(path, { std::uint64_t(bytes.size() / 3), false, 1 });
    const auto run = download();
    ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
    EXPECT_EQ(destinationBytes(), bytes);
    EXPECT_EQ(run.waits, test::seconds({ 2 }));
    // (The network layer may repeat a request by itself, within one attempt.)
    for (const auto& request : gets(server)) {
        EXPECT_FALSE(request.hasHeader("Range"));
        EXPECT_FALSE(request.hasHeader("If-Range"));
    }
    // The last answer carries all 3145851 bytes, not just the two thirds that were lacking.
    EXPECT_EQ(server->requestLog().served().back().bytesSent, std::uint64_t(bytes.size()));
}

// Without the file's length the rest of it cannot be checked: a transfer cut off then is not
// continued but fetched again from zero.
TEST_F(FileDownloaderTest, WithoutAKnownLengthARetryStartsFromZero)
{
    // A chunked answer carries no Content-Length, which is how the length becomes unknown.
    server->knobs().chunkDownload(path);
    server->knobs().cutDownload(path, { std::uint64_t(bytes.size() / 3), true, 1 });
    auto started = test::start(downloader.download(signedRequest(), destination, anyFile));
    // Progress cannot tell when the stall is reached, as none is reported without a length. The
    // server's record of what it served is watched instead.
    ASSERT_TRUE(test::waitUntil([&] { return !server->requestLog().served().empty(); }));
    clock.advance(FileDownloader::Limits {}.transferIdle);
    const auto run = test::drive(clock, started);
    server->knobs().release(path);
    ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
    EXPECT_EQ(destinationBytes(), bytes);
    EXPECT_EQ(run.waits, test::seconds({ 2 }));
    for (const auto& request : gets(server)) {
        EXPECT_FALSE(request.hasHeader("Range"));
        EXPECT_FALSE(request.hasHeader("If-Range"));
    }
}

TEST_F(FileDownloaderTest, AnAnswerWithoutALengthGivesNoProgressAndCompletes)
{
    server->knobs().chunkDownload(path);
    Progress progress;
    const auto run = download(signedRequest(), progress.callback());
    ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
    EXPECT_EQ(destinationBytes(), bytes);
    // A fraction needs a total, so not even a closing 1.0 is reported.
    EXPECT_TRUE(progress.values().isEmpty());
}

TEST_F(FileDownloaderTest, FailuresThatEndTheAttemptsAtOnce)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::size_t attempts; // at least (the network layer may send a request again by itself)
        std::vector<Nanos> waits;
    };
    const Case cases[] = {
        { "no network",
            [&] {
                // The server still answers; only the flag says that there is no network. One
                // attempt is made all the same, so the flag does not prevent the first request,
                // but once the transfer is cut it rules out any retry.
                reachability.connected = false;
                server->knobs().cutDownload(path, { 1000, false, 1 });
            },
            1, {} },
        { "every attempt cut",
            [&] {
                // The previous case switched the flag off, and it has to be on for the retries to
                // take place.
                reachability.connected = true;
                // A count of 0 repeats the cut for every attempt, where 1 would spare the second.
                server->knobs().cutDownload(path, { 1000, false, 0 });
            },
            4, test::seconds({ 2, 4, 8 }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->requestLog().clear();
        c.arrange();
        const auto run = download();
        ASSERT_FALSE(run.result.has_value());
        ASSERT_TRUE(run.result.error().transport());
        EXPECT_GE(gets(server).size(), c.attempts);
        EXPECT_EQ(run.waits, c.waits);
        EXPECT_TRUE(partFiles().isEmpty());
    }
}

TEST_F(FileDownloaderTest, AnUnknownHostEndsTheDownloadAtOnce)
{
    OfflineNames probe;
    // The factory provides the further managers the downloader asks for, so their requests fail by
    // name as well.
    FileDownloader offline(probe, reachability, {}, [] { return new OfflineNames; });
    OfflineNames::gets = 0;
    const auto run = test::drive(clock,
        offline.download(QNetworkRequest(QUrl(QStringLiteral("https://firmware.invalid/api/firmware/1/download/"))),
            destination, anyFile));
    ASSERT_FALSE(run.result.has_value());
    ASSERT_TRUE(run.result.error().transport());
    // The flag still says connected here, so it is the error itself that rules out a retry: one
    // GET and no waits.
    EXPECT_EQ(run.result.error().transport()->code, QNetworkReply::HostNotFoundError);
    EXPECT_EQ(OfflineNames::gets, 1);
    EXPECT_TRUE(run.waits.empty());
    EXPECT_TRUE(partFiles().isEmpty());
}

TEST_F(FileDownloaderTest, StatusFailuresAreRetriedAndReported)
{
    // Set for GET without a limit on the count, so the probe succeeds and each attempt at the body
    // is refused.
    server->knobs().script(path, { 404, R"({"detail":"gone"})", "application/json", 0, "GET" });
    const auto run = download();
    ASSERT_FALSE(run.result.has_value());
    EXPECT_TRUE(run.result.error().isApi(APIError::Code::invalidResponse));
    // The callback hears of each refused attempt, the last one included: four statuses with three
    // waits between them.
    EXPECT_EQ(rejected, (std::vector<int> { 404, 404, 404, 404 }));
    EXPECT_EQ(run.waits, test::seconds({ 2, 4, 8 }));
    EXPECT_TRUE(partFiles().isEmpty());
}

TEST_F(FileDownloaderTest, TheDestinationIsReplacedOnlyBySuccess)
{
    writeOldDestination();
    server->knobs().script(path, { 500, "", "text/plain", 0, "GET" });
    ASSERT_FALSE(download().result.has_value());
    // The older file survives because the destination is replaced only once a download is
    // complete.
    EXPECT_EQ(destinationBytes(), QByteArray("an older download"));

    // The scripted 500 has no limit, so it would refuse the second download too.
    server->knobs().clear();
    ASSERT_TRUE(download().result.has_value());
    EXPECT_EQ(destinationBytes(), bytes);
    EXPECT_TRUE(partFiles().isEmpty());
}

TEST_F(FileDownloaderTest, CancellationEndsTheDownloadWherever)
{
    // The four moments at which a cancel has to work. For each one the case gives the most GETs
    // the server may have seen: none while the probe is still open, two when the second attempt is
    // just starting.
    enum class At { probe, transfer, wait, attemptStart };
    struct Case {
        const char* name;
        At at;
        std::size_t gets; // at most
    };
    const Case cases[] = {
        { "during the probe", At::probe, 0 },
        { "during the transfer", At::transfer, 1 },
        { "during a wait", At::wait, 1 },
        { "as an attempt starts", At::attemptStart, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->knobs().clear();
        server->requestLog().clear();
        // Put back for each case, to show that a cancelled download leaves the destination as it
        // was.
        writeOldDestination();
        CancellationSource source;
        Progress progress;
        switch (c.at) {
        case At::probe:
            server->knobs().hold(path);
            break;
        case At::transfer:
            server->knobs().cutDownload(path, { std::uint64_t(bytes.size() / 2), true, 1 });
            break;
        case At::wait:
        case At::attemptStart:
            // A single 503 fails the first attempt and so brings about the 2 s wait that both
            // cases need.
            server->knobs().script(path, { 503, "", "text/plain", 1, "GET" });
            break;
        }
        auto started = test::start(
            downloader.download(signedRequest(), destination, anyFile, progress.callback(), source.token()));
        switch (c.at) {
        case At::probe:
            ASSERT_TRUE(server.waitForRequests(1));
            source.cancel();
            break;
        case At::transfer:
            ASSERT_TRUE(
                test::waitUntil([&] { return !progress.values().isEmpty() && progress.values().last() >= 0.49; }));
            source.cancel();
            break;
        case At::wait:
            // The retry wait is recognised by its length: a next timer exactly 2 s away means that
            // the first attempt is over, as the idle watchdogs run far longer.
            ASSERT_TRUE(test::waitUntil([&] { return clock.nextDue() && *clock.nextDue() - clock.now() == 2s; }));
            // Stops one second short of the timer, so it is the cancel that ends the wait and not
            // the clock.
            clock.advance(1s);
            source.cancel();
            break;
        case At::attemptStart:
            ASSERT_TRUE(test::waitUntil([&] { return clock.nextDue() && *clock.nextDue() - clock.now() == 2s; }));
            // Set after the wait's own timer: it fires in the same instant, right after the wait ended.
            clock.callAfter(2s, [&source] { source.cancel(); });
            clock.advance(2s);
            break;
        }
        ASSERT_TRUE(test::waitUntil([&] { return started.done(); }));
        // Lets go of a probe still on hold or a stalled body, so that nothing of this case reaches
        // into the next.
        server->knobs().clear();
        ASSERT_FALSE(started.value().has_value());
        EXPECT_TRUE(started.value().error().isCancelled()) << started.value().error().description().toStdString();
        // An upper bound, because a cancel may come before or after the request has gone out.
        EXPECT_LE(gets(server).size(), c.gets);
        EXPECT_TRUE(partFiles().isEmpty());
        EXPECT_EQ(destinationBytes(), QByteArray("an older download"));
    }
}
