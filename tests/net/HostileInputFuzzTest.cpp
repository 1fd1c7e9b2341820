#include "net/ScriptedHTTPServer.h"
#include "support/Coro.h"
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"
#include "support/RawClient.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "net/FileDownloader.h"
#include "net/LoopbackListener.h"
#include "net/NetworkReachability.h"
#include "net/RedirectPolicy.h"
#include "net/ServerConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <random>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

// Random, broken and truncated input against the places that read HTTP from outside: the
// downloader and the server's API answers (answers), and the sign-in listener (requests). Bounded in count and in time;
// each run continues the sequence of the one before, and a failure names its seed.

namespace {

struct FuzzReachability final : NetworkReachability {
    bool isConnected() const override { return true; }
    bool canReach(const QUrl&) const override { return true; }
};

// Where each repetition of a test (--gtest_repeat) picks up. KORVEL_FUZZ_SEED starts the sequence
// at a seed that a failure named.
std::uint32_t nextSeed(std::uint32_t& counter)
{
    bool given = false;
    const std::uint32_t first = qEnvironmentVariable("KORVEL_FUZZ_SEED").toUInt(&given);
    return (given ? first : 0x6b6f7276u) + counter++;
}

// The largest file the fuzzed downloads take: a few times the largest file, so that an endless answer
// reaches it soon.
constexpr qint64 fuzzMaxBytes = 1 << 20;

// Answers that a server might give for one file: the true file, whole or from a range, cut off
// anywhere; ranges and lengths that lie; another version of the file, named as such or not named at
// all; status lines, headers and bytes of no meaning; bodies without end. The file's version is
// named by a quoted ETag, by an unquoted one as some servers do, or by its date alone. In some runs
// the file is at the end of a chain of redirections, which may be longer than any download follows.
// Every answer that the downloader could take as complete and consistent carries the file's true
// bytes, so whatever it accepts must be the file.
class AnswerFuzzer {
public:
    AnswerFuzzer(std::uint32_t seed, QByteArray file)
        : m_random(seed)
        , m_file(std::move(file))
        , m_other(randomBytes(m_file.size() + 1 + qsizetype(pick(4096))))
        , m_sameLength(randomBytes(m_file.size()))
        , m_naming(pick(3))
        , m_etag(versionName(m_naming, 1))
        , m_otherETag(versionName(m_naming, 2))
        , m_hops(chance(3) ? 1 + int(pick(std::uint64_t(RedirectPolicy::maxHops) + 1)) : 0)
    {
    }

    const QByteArray& file() const { return m_file; }
    // What was answered, one line per GET.
    std::string told()
    {
        std::lock_guard lock(m_mutex);
        std::string out = m_hops > 0 ? "the file behind " + std::to_string(m_hops) + " redirections\n" : std::string();
        for (const auto& line : m_told)
            out += line + '\n';
        return out;
    }

    ScriptedHTTPServer::Answer answer(const ScriptedHTTPServer::Request& request)
    {
        std::lock_guard lock(m_mutex);
        if (m_hops > 0 && request.target != fileTarget) {
            // The address asked for, then /redir/N down to /redir/0, then the file.
            int from = m_hops - 1;
            if (request.target.starts_with("/redir/"))
                from = std::stoi(request.target.substr(7));
            const QByteArray to = from > 0 ? "/redir/" + number(from - 1) : QByteArray(fileTarget);
            return build("302 Found", { "Location: " + to }, {});
        }
        if (request.method == "HEAD") {
            QByteArray bytes = head();
            m_told.push_back("HEAD: " + bytes.left(60).toStdString());
            return bytes;
        }
        qint64 start = -1;
        const std::string range = request.header("Range");
        if (range.starts_with("bytes=") && range.ends_with('-'))
            start = std::stoll(range.substr(6, range.size() - 7));
        std::uint64_t kind = pick(12);
        // Break-offs of the whole file and answers to a continuation come often, so that most runs
        // continue a file, and some try to splice another version into it.
        const bool breakOff = start < 0 && chance(4);
        if (breakOff)
            kind = 0;
        else if (start >= 0 && chance(3))
            kind = 5;
        if (kind == 11)
            return endless(start);
        QByteArray bytes = get(kind, start);
        // Cut anywhere, except the whole file without a length: a body that the connection ends
        // cannot tell a cut from its end, and the network layer takes a chunked body that the
        // connection ends between two chunks for complete (with a length, or a range, the
        // downloader sees what is missing).
        const bool cut = breakOff || (kind != 1 && kind != 2 && chance(4));
        if (cut)
            bytes = bytes.left(qsizetype(pick(std::uint64_t(bytes.size()) + 1)));
        m_told.push_back("GET " + std::string(range) + ": kind " + std::to_string(kind) + (cut ? " cut" : "") + " "
            + bytes.left(bytes.indexOf("\r\n\r\n")).replace("\r\n", " | ").toStdString());
        return bytes;
    }

private:
    static constexpr const char* fileTarget = "/files/pack.zip";

    // How a version of the file is named: by a quoted ETag, an unquoted one, or its date.
    static QByteArray versionName(std::uint64_t naming, int version)
    {
        switch (naming) {
        case 0:
            return "ETag: \"v" + QByteArray::number(version) + '"';
        case 1:
            return "ETag: v" + QByteArray::number(version);
        default:
            return "Last-Modified: Tue, " + QByteArray::number(14 + version) + " Dec 2026 10:00:00 GMT";
        }
    }

    // A body that does not end: it sends the file over and over (as far as a test may ever need).
    ScriptedHTTPServer::Answer endless(qint64 start)
    {
        const bool chunkedBody = chance(2);
        QByteArray head;
        switch (pick(3)) {
        case 0:
            head = build("200 OK", { m_etag, chunkedBody ? "Transfer-Encoding: chunked" : "X-Nothing: 1" }, {});
            break;
        case 1: // a length far past the file
            head = build("200 OK", { m_etag, "Content-Length: 1000000000000" }, {});
            break;
        default: { // the rest of the file asked for, without end
            const qint64 size = m_file.size();
            const qint64 first = start >= 0 && start < size ? start : 0;
            head = build("206 Partial Content",
                { m_etag, contentRange(first, size - 1, number(size)),
                    chunkedBody ? "Transfer-Encoding: chunked" : "X-Nothing: 1" },
                {});
        }
        }
        m_told.push_back(
            "GET " + std::to_string(start) + ": endless " + QByteArray(head).replace("\r\n", " | ").toStdString());
        const QByteArray piece = m_file.isEmpty() ? QByteArray(4096, 'e') : m_file;
        auto sent = std::make_shared<qint64>(0);
        return { head, [piece, sent, chunkedBody]() -> std::optional<QByteArray> {
                    if (*sent > 16 * fuzzMaxBytes)
                        return std::nullopt;
                    *sent += piece.size();
                    return chunkedBody ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece;
                } };
    }

    std::uint64_t pick(std::uint64_t bound) { return bound == 0 ? 0 : m_random() % bound; }
    bool chance(int oneIn) { return pick(std::uint64_t(oneIn)) == 0; }
    QByteArray randomBytes(qsizetype size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = static_cast<char>(pick(256));
        return bytes;
    }
    QByteArray number(qint64 value) { return QByteArray::number(value); }
    QByteArray length(qint64 value) { return "Content-Length: " + number(value); }
    QByteArray chunked(const QByteArray& body)
    {
        QByteArray out;
        for (qsizetype at = 0; at < body.size();) {
            const qsizetype size = 1 + qsizetype(pick(20000));
            const QByteArray piece = body.mid(at, size);
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            at += piece.size();
        }
        return out + "0\r\n\r\n";
    }
    static QByteArray build(const QByteArray& status, const QList<QByteArray>& headers, const QByteArray& body)
    {
        QByteArray out = "HTTP/1.1 " + status + "\r\n";
        for (const QByteArray& header : headers)
            out += header + "\r\n";
        return out + "Connection: close\r\n\r\n" + body;
    }
    QByteArray contentRange(qint64 first, qint64 last, const QByteArray& total)
    {
        return "Content-Range: bytes " + number(first) + '-' + number(last) + '/' + total;
    }
    // A number near `value`: the same, one off, or anything.
    qint64 near(qint64 value)
    {
        switch (pick(4)) {
        case 0:
            return value - 1;
        case 1:
            return value + 1 + qint64(pick(100));
        case 2:
            return qint64(pick(std::uint64_t(m_file.size()) * 2 + 2));
        default:
            return value;
        }
    }

    QByteArray head()
    {
        switch (pick(4)) {
        case 0:
            return build("404 Not Found", {}, {});
        case 1:
            return randomBytes(qsizetype(pick(200)));
        default:
            return build("200 OK", { m_etag, length(m_file.size()) }, {});
        }
    }

    QByteArray get(std::uint64_t kind, qint64 start)
    {
        const qint64 size = m_file.size();
        switch (kind) {
        case 0: // the whole file, its length announced
            return build("200 OK", { m_etag, length(size) }, m_file);
        case 1: // the whole file in chunks
            return build("200 OK", { m_etag, "Transfer-Encoding: chunked" }, chunked(m_file));
        case 2: // the whole file, ended by the close
            return build("200 OK", { m_etag }, m_file);
        case 3: { // the rest of the file as asked, or as if asked
            const qint64 first = start >= 0 && start < size ? start : qint64(pick(std::uint64_t(size)));
            const QByteArray body = m_file.mid(first);
            if (chance(2))
                return build("206 Partial Content",
                    { m_etag, contentRange(first, size - 1, number(size)), length(body.size()) }, body);
            return build("206 Partial Content",
                { m_etag, contentRange(first, size - 1, number(size)), "Transfer-Encoding: chunked" }, chunked(body));
        }
        case 4: { // a range whose numbers may lie; its body matches no file when they do
            const qint64 first = near(std::max<qint64>(start, 0));
            const qint64 last = near(size - 1);
            const qint64 total = near(size);
            const QByteArray body
                = first >= 0 && first < size ? m_file.mid(first, std::max<qint64>(last - first + 1, 0)) : QByteArray();
            return build("206 Partial Content",
                { chance(2) ? QByteArray(m_etag) : QByteArray("X-Nothing: 1"),
                    contentRange(first, last, chance(5) ? QByteArray("*") : number(total)), length(near(body.size())) },
                body + (chance(3) ? randomBytes(qsizetype(pick(300))) : QByteArray()));
        }
        case 5: { // another version of the file, with its own length or the file's, named or not
            // Of the same length and not named, it can be told from the file only by what it leaves
            // out: the name of the file's version.
            const bool sameLength = chance(2);
            const QByteArray& other = sameLength ? m_sameLength : m_other;
            const qint64 first = std::clamp<qint64>(start, 0, std::max<qint64>(other.size() - 1, 0));
            const QByteArray body = other.mid(first);
            const QByteArray named = chance(2) ? m_otherETag : QByteArray("X-Nothing: 1");
            const QByteArray range = contentRange(first, other.size() - 1, number(other.size()));
            if (chance(2))
                return build("206 Partial Content", { named, range, length(body.size()) }, body);
            return build("206 Partial Content", { named, range, "Transfer-Encoding: chunked" }, chunked(body));
        }
        case 6: // the file with a length that promises more than comes
            return build("200 OK", { m_etag, length(size + 1 + qint64(pick(1000))) }, m_file);
        case 7: { // a status of no use, with a body
            static const QByteArray statuses[] = { "204 No Content", "304 Not Modified", "403 Forbidden",
                "416 Range Not Satisfiable", "500 Internal Server Error", "302 Found", "999 What", "1 X", "200" };
            const QByteArray& status = statuses[pick(std::size(statuses))];
            if (status.startsWith("200"))
                return build(status, { length(size + 1) }, m_file); // and cut below, or short
            return build(status, { length(100), "Location: http://127.0.0.1:1/elsewhere" }, randomBytes(100));
        }
        case 8: // bytes of no meaning
            return randomBytes(qsizetype(pick(2000)));
        case 9: { // headers of no meaning
            QList<QByteArray> headers;
            for (int i = int(pick(6)); i > 0; --i)
                headers.append(randomBytes(qsizetype(pick(40))).replace('\n', ' ').replace('\r', ' '));
            return build("206 Partial Content", headers, randomBytes(qsizetype(pick(500))));
        }
        default: { // chunk sizes that cannot be read, in an answer whose range says how much must come
            const qint64 first = start >= 0 && start < size ? start : 0;
            static const QByteArray sizes[] = { "ffffffffffffffff", "zz", "-1", "" };
            return build("206 Partial Content",
                { m_etag, contentRange(first, size - 1, number(size)), "Transfer-Encoding: chunked" },
                sizes[pick(std::size(sizes))] + "\r\n" + m_file.mid(first) + "\r\n0\r\n\r\n");
        }
        }
    }

    std::mutex m_mutex;
    std::mt19937 m_random;
    QByteArray m_file;
    QByteArray m_other;
    QByteArray m_sameLength; // another version of the file, of its length
    std::uint64_t m_naming = 0;
    QByteArray m_etag; // the file's version, named (by an ETag or a date)
    QByteArray m_otherETag; // another version, named the same way
    int m_hops = 0; // redirections before the file; 0: none
    std::vector<std::string> m_told;
};

// Runs a download to its end. The waits between attempts pass at once. The network layer leaves
// some broken answers hanging (a chunked body cut off mid-chunk) until the transfer's idle limit
// ends them: when nothing new has reached the server for a while, the clock moves to that limit.
template <typename T> void runToEnd(VirtualClock& clock, const ScriptedHTTPServer& server, Started<T>& started)
{
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    QDeadlineTimer quiet(std::chrono::milliseconds(1500));
    std::size_t served = 0;
    while (!started.done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        VirtualClock::drainEvents();
        const auto due = clock.nextDue();
        if (started.done() || !due)
            continue;
        if (const std::size_t now = server.requests().size(); now != served) {
            served = now;
            quiet.setRemainingTime(std::chrono::milliseconds(1500));
        }
        if (*due - clock.now() <= std::chrono::seconds(10) || quiet.hasExpired()) {
            clock.advance(*due - clock.now());
            quiet.setRemainingTime(std::chrono::milliseconds(1500));
        }
    }
}

} // namespace

TEST(HostileInputFuzzTest, TheDownloaderAcceptsOnlyTheTrueFile)
{
    static std::uint32_t counter = 0;
    log::Silence quiet;
    VirtualClock clock;
    ScopedClock scoped { clock };
    QNetworkAccessManager network;
    FuzzReachability reachability;
    FileDownloader downloader(network, reachability);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString destination = dir.filePath(QStringLiteral("qrt4410_lang_pack_3.zip"));

    const QDeadlineTimer budget(std::chrono::seconds(25));
    int accepted = 0;
    int runs = 0;
    for (; runs < 40 && !budget.hasExpired(); ++runs) {
        const std::uint32_t seed = nextSeed(counter);
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 sizes(seed);
        QByteArray file(qsizetype(sizes() % (192 * 1024)), Qt::Uninitialized);
        for (char& byte : file)
            byte = static_cast<char>(sizes());
        AnswerFuzzer fuzzer(seed, file);
        ScriptedHTTPServer server([&](const ScriptedHTTPServer::Request& r) { return fuzzer.answer(r); });
        QFile::remove(destination);

        auto started = start(
            downloader.download(QNetworkRequest(QUrl(server.url(QStringLiteral("/api/language-packs/3/download/")))),
                destination, fuzzMaxBytes));
        runToEnd(clock, server, started);
        ASSERT_TRUE(started.done()) << fuzzer.told();
        if (started.value().has_value()) {
            ++accepted;
            QFile written(destination);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            qsizetype differs = 0;
            while (differs < std::min(bytes.size(), file.size()) && bytes[differs] == file[differs])
                ++differs;
            ASSERT_TRUE(bytes == file) << "a file that differs from the source was accepted (" << bytes.size() << " of "
                                       << file.size() << " bytes, the first difference at " << differs << ")\n"
                                       << fuzzer.told();
        } else {
            EXPECT_FALSE(QFile::exists(destination));
        }
        EXPECT_TRUE(QDir(dir.path()).entryList({ QStringLiteral("*.part") }, QDir::Files).isEmpty());
    }
    EXPECT_GT(runs, 0);
    RecordProperty("runs", runs);
    RecordProperty("accepted", accepted);
}

TEST(HostileInputFuzzTest, TheListenerAnswersRandomRequestsAndStillTakesTheRedirect)
{
    static std::uint32_t counter = 0;
    VirtualClock clock;
    ScopedClock scoped { clock };
    const std::uint32_t seed = nextSeed(counter);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](std::uint64_t bound) { return bound == 0 ? 0 : random() % bound; };

    QStringList decided;
    LoopbackListener listener({ QStringLiteral("id_token"), QStringLiteral("state") },
        [&](const RedirectRequest& request) -> LoopbackListener::Reply {
            const auto token = request.value(QStringLiteral("id_token"));
            if (!token || request.value(QStringLiteral("state")) != QStringLiteral("s3cret"))
                return { LoopbackListener::Page::failure, {} };
            return { LoopbackListener::Page::completion, [&decided, t = *token] { decided.append(t); } };
        });
    const auto port = listener.listen();
    ASSERT_TRUE(port.has_value());

    const QByteArray valid = "GET /cb?id_token=t0&state=s3cret HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const QByteArray pages[] = { LoopbackListener::replyBytes(LoopbackListener::Page::completion),
        LoopbackListener::replyBytes(LoopbackListener::Page::failure) };
    const QDeadlineTimer budget(std::chrono::seconds(20));
    std::vector<RawClient> silent; // connections that never send: the listener's own limits close them
    int requests = 0;
    for (; requests < 150 && !budget.hasExpired(); ++requests) {
        QByteArray request;
        switch (pick(5)) {
        case 0: // bytes of no meaning
            request.resize(qsizetype(pick(3000)));
            for (char& byte : request)
                byte = static_cast<char>(pick(256));
            break;
        case 1: { // the redirect, with bytes changed
            request = valid;
            for (int i = int(pick(8)); i >= 0; --i)
                request[qsizetype(pick(std::uint64_t(request.size())))] = static_cast<char>(pick(256));
            break;
        }
        case 2: // the redirect, cut anywhere
            request = valid.left(qsizetype(pick(std::uint64_t(valid.size()))));
            break;
        case 3: // a long target
            request = "GET /cb?" + QByteArray(qsizetype(pick(80000)), 'a') + "&id_token=x HTTP/1.1\r\n\r\n";
            break;
        default: // many empty lines, then a request line of odd pieces
            request = QByteArray(qsizetype(pick(200)), '\n') + "GET\t/?state=s3cret&id_token \r\n";
            break;
        }
        if (pick(10) == 0) {
            if (auto client = RawClient::connectTo(*port))
                silent.push_back(std::move(*client));
            continue;
        }
        auto client = RawClient::connectTo(*port);
        ASSERT_TRUE(client.has_value()) << "request " << requests;
        client->send(request);
        // A request line that never ends is judged, as it came, when its time is up.
        clock.advance(LoopbackListener::requestLineWait);
        const QByteArray received = client->readToEnd();
        EXPECT_TRUE(received.isEmpty() || received == pages[0] || received == pages[1])
            << "request " << requests << ": " << received.left(200).toStdString();
    }
    clock.advance(LoopbackListener::requestLineWait);
    for (RawClient& client : silent)
        EXPECT_TRUE(client.readToEnd().isEmpty());

    auto browser = RawClient::connectTo(*port);
    ASSERT_TRUE(browser.has_value());
    browser->send("GET /cb?id_token=the-one&state=s3cret HTTP/1.1\r\n\r\n");
    EXPECT_EQ(browser->readToEnd(), pages[0]);
    ASSERT_TRUE(waitUntil([&] { return !decided.isEmpty() && decided.last() == QStringLiteral("the-one"); }));
    RecordProperty("requests", requests);
}

// Answers of the server's API of any status, size and form: within the limit an answer arrives
// byte for byte, whatever it holds; one that announces or brings more (also without end) is refused
// while it streams.
TEST(HostileInputFuzzTest, AnAPIAnswerArrivesWholeOrIsRefusedPastTheLimit)
{
    static std::uint32_t counter = 0;
    log::Silence quiet;
    IsolatedSettings settings;
    VirtualClock clock;
    ScopedClock scoped { clock };
    LocalMakerServer server;
    QNetworkAccessManager network;
    ServerConnection connection { network, { server.baseAddress(), {} } };
    const std::string path = "/api/accounts/login/";
    constexpr auto limit = std::uint64_t(answerLimitBytes);

    const QDeadlineTimer budget(std::chrono::seconds(12));
    int runs = 0;
    int refused = 0;
    for (; runs < 20 && !budget.hasExpired(); ++runs) {
        const std::uint32_t seed = nextSeed(counter);
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&](std::uint64_t bound) { return bound == 0 ? 0 : random() % bound; };
        // No 401: the network layer reads such an answer for its own sign-in, and hands over one
        // buffer of its body at most.
        static const int statuses[] = { 200, 201, 400, 404, 426, 500, 502 };
        const std::uint64_t kind = pick(4);
        const int status = statuses[pick(std::size(statuses))];
        std::string opening(pick(2000), '\0');
        for (char& byte : opening)
            byte = static_cast<char>(pick(256));

        maker::ScriptedAnswer answer { status, opening };
        std::optional<std::string> expected; // none: refused
        std::string told = "status " + std::to_string(status) + ", ";
        switch (kind) {
        case 0: { // a whole body near or far from the limit
            const std::uint64_t size = pick(2) ? limit - 2 + pick(5) : opening.size() + pick(2 * limit);
            answer.body += noiseText(size - opening.size(), seed);
            if (pick(2))
                answer.contentType = "application/octet-stream";
            if (size <= limit)
                expected = answer.body;
            told += "a body of " + std::to_string(size) + " bytes as " + answer.contentType;
            break;
        }
        case 1: // without end, in chunks
            answer = endlessAnswer(status, opening);
            told += "chunks without end";
            break;
        case 2: { // without end under a length, which may itself be within the limit
            const std::uint64_t announced
                = pick(3) ? limit + 1 + pick(std::uint64_t(1) << (pick(40) + 1)) : 1 + pick(limit);
            answer = endlessAnswer(status, opening, announced);
            if (announced <= limit) {
                std::string body = opening;
                while (body.size() < announced)
                    body += answer.endless;
                expected = body.substr(0, announced);
            }
            told += "without end under a length of " + std::to_string(announced);
            break;
        }
        default: // a few bytes of anything
            expected = opening;
            told += "a body of " + std::to_string(opening.size()) + " random bytes";
            break;
        }
        SCOPED_TRACE(told);
        server->requestLog().clear();
        server->knobs().script(path, answer);
        const bool posted = pick(2) == 0;
        SCOPED_TRACE(posted ? "asked with a POST" : "asked with a GET");
        const auto got = finish(
            connection.send(ServerConnection::request(QUrl(server.baseAddress() + QString::fromStdString(path))),
                posted ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET"),
                posted ? QByteArrayLiteral("{}") : QByteArray()));
        if (expected) {
            ASSERT_TRUE(got.has_value()) << got.error().description().toStdString();
            EXPECT_EQ(got->status, status);
            ASSERT_TRUE(got->body == QByteArray::fromStdString(*expected))
                << got->body.size() << " bytes arrived of " << expected->size();
            continue;
        }
        ++refused;
        ASSERT_FALSE(got.has_value()) << "an answer of " << got->body.size() << " bytes was taken";
        EXPECT_EQ(got.error(), RequestError(APIError::invalidResponse()));
    }
    EXPECT_GT(runs, 0);
    RecordProperty("runs", runs);
    RecordProperty("refused", refused);
}
