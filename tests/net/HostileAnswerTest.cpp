#include "net/DownloadDriver.h"
#include "net/QtMessageCapture.h"
#include "net/ScriptedHTTPServer.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "net/ContentRange.h"
#include "net/FileDownloader.h"
#include "net/NetworkReachability.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

struct AlwaysReachable final : NetworkReachability {
    bool isConnected() const override { return true; }
    bool canReach(const QUrl&) const override { return true; }
};

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

QByteArray answer(const QByteArray& statusLine, const QList<QByteArray>& headers, const QByteArray& body = {})
{
    QByteArray out = "HTTP/1.1 " + statusLine + "\r\n";
    for (const QByteArray& header : headers)
        out += header + "\r\n";
    return out + "Connection: close\r\n\r\n" + body;
}

QByteArray chunked(const QByteArray& body, qsizetype chunk)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunk) {
        const QByteArray piece = body.mid(at, chunk);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Where a "Range: bytes=N-" asks to continue; -1 without one.
qint64 rangeStart(const ScriptedHTTPServer::Request& request)
{
    const std::string range = request.header("Range");
    if (!range.starts_with("bytes=") || !range.ends_with('-'))
        return -1;
    return std::stoll(range.substr(6, range.size() - 7));
}

// The largest file the downloads here take; small, so that an endless answer reaches it at once.
constexpr qint64 hostileMaxBytes = 4 << 20;

class HostileAnswerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        destination = dir.filePath(QStringLiteral("qrt4410_fw_update_7.bin"));
    }

    Driven<std::expected<void, DownloadError>> download(const ScriptedHTTPServer& server, FileDownloader& downloader)
    {
        return drive(clock,
            downloader.download(QNetworkRequest(QUrl(server.url(QStringLiteral("/api/firmware/7/download/")))),
                destination, hostileMaxBytes));
    }
    QByteArray destinationBytes() const
    {
        QFile file(destination);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList leftovers() const { return QDir(dir.path()).entryList({ QStringLiteral("*.part") }, QDir::Files); }

    log::Silence quiet;
    VirtualClock clock;
    ScopedClock scoped { clock };
    QNetworkAccessManager network;
    AlwaysReachable reachability;
    FileDownloader downloader { network, reachability };
    QTemporaryDir dir;
    QString destination;
};

} // namespace

TEST(ContentRangeTest, OnlyTheRangeAskedForOfTheSameFileFits)
{
    using Misfit = ContentRange::Misfit;
    const ContentRange asked { 500, 1023, 1024 };
    struct Case {
        const char* header;
        qint64 announced;
        std::expected<void, Misfit> outcome;
    };
    const Case cases[] = {
        { "bytes 500-1023/1024", 524, {} },
        { " bytes 500-1023/1024 ", -1, {} },
        { "bytes 500-599/1024", 100, std::unexpected(Misfit::wrongRange) },
        { "bytes 500-1523/1024", 1024, std::unexpected(Misfit::wrongRange) },
        { "bytes 500-1023/2048", 524, std::unexpected(Misfit::wrongRange) },
        { "bytes 499-1023/1024", 525, std::unexpected(Misfit::wrongRange) },
        { "bytes 500-1023/*", 524, std::unexpected(Misfit::wrongRange) },
        { "bytes */1024", 0, std::unexpected(Misfit::wrongRange) },
        { "bytes 1023-500/1024", 524, std::unexpected(Misfit::wrongRange) },
        { "bytes 500-1023/1024, bytes 0-1/1024", 524, std::unexpected(Misfit::wrongRange) },
        { "bytes 500-1023/99999999999999999999", 524, std::unexpected(Misfit::wrongRange) },
        { "", 524, std::unexpected(Misfit::wrongRange) },
        { "bytes 500-1023/1024", 525, std::unexpected(Misfit::tooLong) },
        { "bytes 500-1023/1024", 100, std::unexpected(Misfit::tooShort) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(ContentRange::fits(c.header, c.announced, asked), c.outcome);
    }
    EXPECT_EQ(ContentRange::rest(500, 1024), asked);
}

// The first answer breaks off at a third of the file; the retry continues with "Range" and
// "If-Range" and gets a 206 that does not belong to the file, or does not say that it does (no
// validator, or another kind of one than the first answer gave). None of it may end up in the file:
// the answer is refused and the third attempt fetches the whole file from zero.
TEST_F(HostileAnswerTest, AContinuationThatDoesNotFitTheFileStartsItOver)
{
    constexpr qsizetype size = 256 * 1024;
    const QByteArray source = randomBytes(size, 1);
    const QByteArray other = randomBytes(size + 4096, 2); // another version of the file
    const QByteArray sameLength = randomBytes(size, 3); // another version of the same length
    const QByteArray etag = "ETag: \"v1\"";
    const QByteArray length = "Content-Length: " + QByteArray::number(size);
    using Rest = std::function<QByteArray(qint64 start)>; // the answer to "Range: bytes=start-"

    const auto range = [](qint64 first, qint64 last, const QByteArray& total) {
        return "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + total;
    };
    const auto lengthOf = [](qsizetype n) { return "Content-Length: " + QByteArray::number(n); };
    const QByteArray total = QByteArray::number(size);
    const QByteArray otherTotal = QByteArray::number(other.size());
    struct Case {
        const char* name;
        Rest rest;
        QByteArray validator = "ETag: \"v1\""; // what the first answer names its version by
    };
    const Case cases[] = {
        { "short: the range ends before the file does",
            [&](qint64 s) {
                return answer(
                    "206 Partial Content", { etag, range(s, s + 99, total), lengthOf(100) }, source.mid(s, 100));
            } },
        { "long: the range runs past the end of the file",
            [&](qint64 s) {
                return answer("206 Partial Content", { etag, range(s, size + 99, total), lengthOf(size + 100 - s) },
                    source.mid(s) + QByteArray(100, 'x'));
            } },
        { "long: a chunked body carries more than its range",
            [&](qint64 s) {
                return answer("206 Partial Content", { etag, range(s, size - 1, total), "Transfer-Encoding: chunked" },
                    chunked(source.mid(s) + QByteArray(1000, 'x'), 4096));
            } },
        { "spliced: no validator, and another file length",
            [&](qint64 s) {
                return answer("206 Partial Content",
                    { range(s, other.size() - 1, otherTotal), lengthOf(other.size() - s) }, other.mid(s));
            } },
        { "spliced: a chunked answer of another file length",
            [&](qint64 s) {
                return answer("206 Partial Content",
                    { range(s, other.size() - 1, otherTotal), "Transfer-Encoding: chunked" },
                    chunked(other.mid(s), 1000));
            } },
        { "spliced: another ETag",
            [&](qint64 s) {
                return answer("206 Partial Content",
                    { "ETag: \"v2\"", range(s, other.size() - 1, otherTotal), lengthOf(other.size() - s) },
                    other.mid(s));
            } },
        { "spliced: an unquoted ETag, then another",
            [&](qint64 s) {
                return answer("206 Partial Content", { "ETag: v2", range(s, size - 1, total), lengthOf(size - s) },
                    sameLength.mid(s));
            },
            "ETag: v1" },
        { "spliced: an unquoted ETag beside a date, then another ETag with the same date",
            [&](qint64 s) {
                return answer("206 Partial Content",
                    { "ETag: v2", "Last-Modified: Tue, 15 Dec 2026 10:00:00 GMT", range(s, size - 1, total),
                        lengthOf(size - s) },
                    sameLength.mid(s));
            },
            "ETag: v1\r\nLast-Modified: Tue, 15 Dec 2026 10:00:00 GMT" },
        { "spliced: a date, then another date",
            [&](qint64 s) {
                return answer("206 Partial Content",
                    { "Last-Modified: Wed, 16 Dec 2026 10:00:00 GMT", range(s, size - 1, total), lengthOf(size - s) },
                    sameLength.mid(s));
            },
            "Last-Modified: Tue, 15 Dec 2026 10:00:00 GMT" },
        { "spliced: the ETag left out",
            [&](qint64 s) {
                return answer(
                    "206 Partial Content", { range(s, size - 1, total), lengthOf(size - s) }, sameLength.mid(s));
            } },
        { "spliced: the date left out",
            [&](qint64 s) {
                return answer(
                    "206 Partial Content", { range(s, size - 1, total), lengthOf(size - s) }, sameLength.mid(s));
            },
            "Last-Modified: Tue, 15 Dec 2026 10:00:00 GMT" },
        { "spliced: an ETag in place of the date",
            [&](qint64 s) {
                return answer("206 Partial Content", { "ETag: \"v2\"", range(s, size - 1, total), lengthOf(size - s) },
                    sameLength.mid(s));
            },
            "Last-Modified: Tue, 15 Dec 2026 10:00:00 GMT" },
        { "an announced length that is not the range's",
            [&](qint64 s) {
                return answer(
                    "206 Partial Content", { etag, range(s, size - 1, total), lengthOf(100) }, source.mid(s, 100));
            } },
        { "an unknown file length",
            [&](qint64 s) {
                return answer(
                    "206 Partial Content", { etag, range(s, size - 1, "*"), lengthOf(size - s) }, source.mid(s));
            } },
        { "another place in the file",
            [&](qint64 s) {
                return answer("206 Partial Content", { etag, range(s + 1, size - 1, total), lengthOf(size - s - 1) },
                    source.mid(s + 1));
            } },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(destination);
        std::atomic<int> plainGets { 0 };
        ScriptedHTTPServer server([&](const ScriptedHTTPServer::Request& request) {
            if (request.method == "HEAD")
                return answer("200 OK", { etag, length });
            if (const qint64 start = rangeStart(request); start >= 0)
                return c.rest(start);
            if (plainGets++ == 0) // then the connection closes
                return answer("200 OK", { c.validator, length }, source.left(size / 3));
            return answer("200 OK", { c.validator, length }, source);
        });
        const auto run = download(server, downloader);
        ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
        EXPECT_EQ(destinationBytes(), source) << "byte for byte";
        EXPECT_TRUE(leftovers().isEmpty());
        EXPECT_EQ(run.waits, seconds({ 2, 4 }));

        // A plain GET, the continuation, then the whole file again (the network layer may repeat a
        // request by itself within an attempt, so repeats in a row count once).
        std::vector<bool> ranged;
        for (const auto& request : server.gets()) {
            if (ranged.empty() || ranged.back() != request.hasHeader("Range"))
                ranged.push_back(request.hasHeader("Range"));
        }
        EXPECT_EQ(ranged, (std::vector<bool> { false, true, false }));
    }
}

// A refused answer is let go of without upsetting the network layer, whose warnings nobody reads:
// nothing is aborted that it has already ended or is about to end with an error of its own.
TEST_F(HostileAnswerTest, ARefusedAnswerEndsQuietly)
{
    const QByteArray source = randomBytes(64 * 1024, 4);
    struct Case {
        const char* name;
        QByteArray answer;
    };
    const Case cases[] = {
        { "404 with a body",
            answer("404 Not Found", { "Content-Length: 18" },
                R"({"detail":"gone"})"
                "\n") },
        { "500 with a large body",
            answer("500 Internal Server Error", { "Content-Length: 1048576" }, QByteArray(1024 * 1024, 'e')) },
        { "500 cut short", answer("500 Internal Server Error", { "Content-Length: 1048576" }, QByteArray(1000, 'e')) },
        { "206 to a plain request",
            answer("206 Partial Content", { "Content-Range: bytes 0-99/65536", "Content-Length: 100" },
                source.left(100)) },
        { "a 200 that announces less than it sends",
            answer("200 OK", { "Transfer-Encoding: chunked", "Content-Length: 10" }, chunked(source, 1000)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHTTPServer server([&](const ScriptedHTTPServer::Request& request) {
            if (request.method == "HEAD")
                return answer("200 OK", { "Content-Length: 65536" });
            return c.answer;
        });
        QtMessageCapture messages;
        const auto run = download(server, downloader);
        if (run.result.has_value()) {
            EXPECT_EQ(destinationBytes(), source);
        }
        EXPECT_TRUE(messages.containing(QStringLiteral("Internal problem")).isEmpty())
            << messages.messages().join(u'\n').toStdString();
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// A weak ETag says only that two versions mean the same, not that their bytes are the same: an
// answer that gives one has no validator for a range, also beside a Last-Modified. The broken-off
// file is fetched again from its start.
TEST_F(HostileAnswerTest, AWeakETagIsNoValidatorForARange)
{
    constexpr qsizetype size = 128 * 1024;
    const QByteArray source = randomBytes(size, 5);
    const QList<QByteArray> headers { "ETag: W/\"v1\"", "Last-Modified: Tue, 15 Dec 2026 10:00:00 GMT",
        "Content-Length: " + QByteArray::number(size) };
    std::atomic<int> plainGets { 0 };
    ScriptedHTTPServer server([&](const ScriptedHTTPServer::Request& request) {
        if (request.method == "HEAD")
            return answer("200 OK", headers);
        if (const qint64 start = rangeStart(request); start >= 0) {
            const QByteArray total = QByteArray::number(size);
            return answer("206 Partial Content",
                { headers[0], headers[1],
                    "Content-Range: bytes " + QByteArray::number(start) + '-' + QByteArray::number(size - 1) + '/'
                        + total,
                    "Content-Length: " + QByteArray::number(size - start) },
                source.mid(start));
        }
        if (plainGets++ == 0)
            return answer("200 OK", headers, source.left(size / 3));
        return answer("200 OK", headers, source);
    });
    const auto run = download(server, downloader);
    ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
    EXPECT_EQ(destinationBytes(), source);
    for (const auto& request : server.gets()) {
        EXPECT_FALSE(request.hasHeader("Range")) << "continued from a weak ETag";
        EXPECT_FALSE(request.hasHeader("If-Range"));
    }
}

// An answer without end, or one that announces far more than any such file, must not fill the
// disk: it is refused before a byte past the largest file is written, the download ends without
// another attempt (the same file is as large the next time), and nothing of it stays behind.
TEST_F(HostileAnswerTest, AnAnswerLargerThanTheLargestFileEndsTheDownload)
{
    // Enough to tell a download that stopped from one that took it all, yet never a full disk
    // (without the limit, an endless answer would run until then).
    constexpr qint64 enough = 16 * hostileMaxBytes;
    const QByteArray piece = randomBytes(64 * 1024, 6);
    const auto endless = [&](bool chunkedBody) {
        auto sent = std::make_shared<qint64>(0);
        return [&piece, sent, chunkedBody]() -> std::optional<QByteArray> {
            if (*sent >= enough)
                return std::nullopt;
            *sent += piece.size();
            return chunkedBody ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece;
        };
    };
    struct Case {
        const char* name;
        std::function<ScriptedHTTPServer::Answer()> get;
    };
    const Case cases[] = {
        { "an endless chunked 200",
            [&] {
                return ScriptedHTTPServer::Answer(answer("200 OK", { "Transfer-Encoding: chunked" }), endless(true));
            } },
        { "an endless 200 without a length",
            [&] { return ScriptedHTTPServer::Answer(answer("200 OK", {}), endless(false)); } },
        { "a length of a thousand billion bytes",
            [&] {
                return ScriptedHTTPServer::Answer(
                    answer("200 OK", { "Content-Length: 1000000000000" }), endless(false));
            } },
        { "a length one past the largest file",
            [&] {
                return ScriptedHTTPServer::Answer(
                    answer("200 OK", { "Content-Length: " + QByteArray::number(hostileMaxBytes + 1) }), endless(false));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHTTPServer server([&](const ScriptedHTTPServer::Request& request) {
            if (request.method == "HEAD")
                return ScriptedHTTPServer::Answer(answer("200 OK", {}));
            return c.get();
        });
        const auto run = download(server, downloader);
        ASSERT_TRUE(run.finished);
        ASSERT_FALSE(run.result.has_value());
        EXPECT_FALSE(run.result.error().transport()) << run.result.error().description().toStdString();
        EXPECT_TRUE(run.waits.empty()) << "no further attempt";
        EXPECT_FALSE(QFile::exists(destination));
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// A file at the largest size is still taken, with or without its length announced.
TEST_F(HostileAnswerTest, AFileOfTheLargestSizeIsTaken)
{
    const QByteArray source = randomBytes(hostileMaxBytes, 7);
    for (const bool announced : { true, false }) {
        SCOPED_TRACE(announced ? "announced" : "chunked");
        QFile::remove(destination);
        ScriptedHTTPServer server([&](const ScriptedHTTPServer::Request& request) {
            if (request.method == "HEAD")
                return answer("200 OK", {});
            if (announced)
                return answer("200 OK", { "Content-Length: " + QByteArray::number(source.size()) }, source);
            return answer("200 OK", { "Transfer-Encoding: chunked" }, chunked(source, 60000));
        });
        const auto run = download(server, downloader);
        ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
        EXPECT_TRUE(destinationBytes() == source);
    }
}

// A server that sends a byte now and then keeps the idle limit quiet: the least rate ends each
// attempt as timed out within its window, where one byte every 20 s would take hours. A slow link
// that brings its share within each window finishes. The server sends a piece each time the clock
// has moved on by 20 s and the downloader has written the piece before it.
TEST_F(HostileAnswerTest, ATricklingAnswerTimesOutButASlowLinkFinishes)
{
    struct Case {
        const char* name;
        qsizetype size;
        qsizetype piece;
        bool finishes;
    };
    const Case cases[] = {
        { "a byte every 20 s", 200, 1, false },
        { "a piece just under the least rate", 210 * 1024, 21 * 1024, false },
        { "32 KiB every 20 s", 200 * 1024, 32 * 1024, true },
    };
    const FileDownloader::Limits limits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(destination);
        const QByteArray source = randomBytes(c.size, 8);
        std::atomic<int> ticks { 0 }; // pieces the test lets go
        std::atomic<int> connections { 0 };
        ScriptedHTTPServer server([&](const ScriptedHTTPServer::Request& request) {
            if (request.method == "HEAD")
                return ScriptedHTTPServer::Answer(answer("200 OK", {}));
            auto next = std::make_shared<qsizetype>(0);
            auto seen = std::make_shared<int>(ticks.load());
            const int connection = ++connections;
            return ScriptedHTTPServer::Answer(
                answer("200 OK", { "Content-Length: " + QByteArray::number(source.size()) }),
                [&, next, seen, connection]() -> std::optional<QByteArray> {
                    if (*next >= source.size() || connection != connections)
                        return std::nullopt;
                    if (ticks.load() == *seen) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        return QByteArray();
                    }
                    ++*seen;
                    const QByteArray piece = source.mid(*next, c.piece);
                    *next += piece.size();
                    return piece;
                });
        });
        const auto partSize = [&] {
            const QStringList parts = leftovers();
            return parts.isEmpty() ? qint64(-1) : QFileInfo(dir.filePath(parts.first())).size();
        };

        const Nanos began = clock.now();
        auto started
            = start(downloader.download(QNetworkRequest(QUrl(server.url(QStringLiteral("/api/firmware/7/download/")))),
                destination, hostileMaxBytes));
        int streaming = 0; // the connection whose pieces are let go
        bool connecting = true; // an attempt whose answer has not begun yet
        qint64 expected = 0; // what the part file holds once the last piece is written
        QDeadlineTimer deadline(std::chrono::seconds(60));
        while (!started.done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            VirtualClock::drainEvents();
            if (started.done())
                break;
            if (downloader.transfersUnderWay() == 0) {
                // Before the first attempt and between attempts: the retry wait passes.
                connecting = true;
                if (const auto due = clock.nextDue(); due && *due - clock.now() <= 10s)
                    clock.advance(*due - clock.now());
                continue;
            }
            if (connecting) {
                if (connections == streaming)
                    continue;
                connecting = false;
                streaming = connections;
                expected = 0;
            } else if (partSize() != expected || expected == source.size()) {
                continue; // the last piece is on its way, or the whole file is there and the answer ends
            } else {
                QCoreApplication::processEvents();
                VirtualClock::drainEvents();
                clock.advance(20s);
            }
            expected = std::min<qint64>(source.size(), expected + c.piece);
            ++ticks;
        }
        ASSERT_TRUE(started.done()) << "the download did not end";
        const auto& result = started.value();
        const Nanos took = clock.now() - began;
        if (c.finishes) {
            ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
            EXPECT_TRUE(destinationBytes() == source);
            EXPECT_EQ(connections, 1);
        } else {
            ASSERT_FALSE(result.has_value());
            ASSERT_TRUE(result.error().transport()) << result.error().description().toStdString();
            EXPECT_EQ(result.error().transport()->code, TransportError::timedOut().code);
            EXPECT_EQ(connections, limits.attempts);
            // Each attempt ends at its first window; the waits between them come on top.
            EXPECT_LE(took, limits.attempts * (limits.rateWindow + 20s) + 14s);
            EXPECT_FALSE(QFile::exists(destination));
            EXPECT_TRUE(leftovers().isEmpty());
        }
    }
}
