#include "support/Coro.h"

#include "maker-server/MakerServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// A client connection on 127.0.0.1 that sends exactly what it is told, when it is told.
class Connection {
public:
    // receiveBuffer > 0: a small receive buffer, for a client that reads slowly.
    explicit Connection(int port, int receiveBuffer = 0)
        : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Connection() { ::close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return m_connected; }

    bool send(const std::string& bytes)
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Waits up to `limit` for the server: true once it has closed its side, with what it sent
    // before added to `received`.
    bool closedWithin(std::chrono::milliseconds limit, std::string* received = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd entry { m_fd, POLLIN, 0 };
            if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[64 * 1024];
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return true;
            if (received)
                received->append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Says that this side has sent all it will.
    void finishSending() { ::shutdown(m_fd, SHUT_WR); }

    // True while the server keeps the connection open and has sent nothing.
    bool openAndQuiet() const
    {
        char byte = 0;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

private:
    int m_fd;
    bool m_connected = false;
};

std::unique_ptr<maker::MakerServer> startServer(const maker::BoundedHTTPServer::Limits& limits)
{
    maker::MakerServer::Options options;
    options.passwordIterations = 1000;
    options.limits = limits;
    auto server = std::make_unique<maker::MakerServer>(options);
    EXPECT_TRUE(server->start(0).has_value());
    return server;
}

const std::string slowHead = "GET /api/update/linux/qrt4410/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: 1\r\n";

} // namespace

// A hundred clients that send a header line now and then used to take every thread of the
// server, and every other request waited behind them.
TEST(SlowClients, ANormalRequestIsAnsweredWhileSlowClientsHoldTheirConnections)
{
    // Time-outs far beyond the test: the slow clients stay connected for the whole of it.
    maker::BoundedHTTPServer::Limits limits;
    limits.readTimeout = 120s;
    limits.requestTimeout = 120s;
    const auto server = startServer(limits);

    std::vector<std::unique_ptr<Connection>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<Connection>(server->port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(slowHead));
    }
    // Each has been taken in and is being read: a request of their own shows in the log only
    // once its head is whole, so a normal request stands behind all of them.
    // Behind them it would wait for their time-outs, four times the client's own: an answer at
    // all shows it did not. How fast it comes is recorded, not judged: on a busy machine a
    // hundred connections take a second or more to go through.
    const auto started = std::chrono::steady_clock::now();
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(30s);
    const auto answer = client.Get("/api/update/linux/qrt4410/");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 404);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    ::testing::Test::RecordProperty("normal_request_ms", static_cast<int>(milliseconds));
    for (const auto& connection : slow)
        EXPECT_TRUE(connection->openAndQuiet()) << "the slow clients were not dropped to make room";
}

// Clients that trickle their requests in used to hold the threads that answer: with more of them
// than threads, a normal request waited for their time limits. Here the limits are far beyond the
// test and there are ten times as many slow clients as threads.
TEST(SlowClients, TricklingClientsHoldNoThreadThatAnswers)
{
    maker::BoundedHTTPServer::Limits limits;
    limits.maxConnections = 4;
    limits.readTimeout = 120s;
    limits.requestTimeout = 120s;
    const auto server = startServer(limits);

    struct Slow {
        const char* name;
        std::string sent;
    };
    const Slow kinds[] = {
        { "a head that does not end", slowHead },
        { "a body that does not end",
            "POST /api/accounts/login/ HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\n{\"email\":" },
        { "chunks that do not end",
            "POST /api/accounts/login/ HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n{\"em" },
        { "a body until the end of a connection that does not end",
            "PUT /api/accounts/login/ HTTP/1.1\r\nHost: a\r\n\r\n{\"email\":" },
    };
    std::vector<std::unique_ptr<Connection>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<Connection>(server->port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(kinds[i % std::size(kinds)].sent));
    }
    for (int round = 0; round < 3; ++round) {
        for (const auto& connection : slow)
            ASSERT_TRUE(connection->send("a"));
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(20s);
        const auto answer = client.Get("/api/update/linux/qrt4410/");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 404);
    }
    for (const auto& connection : slow)
        EXPECT_TRUE(connection->openAndQuiet()) << "a slow client was dropped or answered early";
}

// Every shape of request is answered once it is whole, and only then, however its bytes come:
// here one by one.
TEST(SlowClients, RequestsAreAnsweredOnceWholeHoweverTheirBytesCome)
{
    const auto server = startServer({});
    struct Case {
        const char* name;
        std::string request;
        std::vector<std::string> bodies; // as the routes received them, one per request
        bool finishSending = false; // the client says it has sent all
    };
    const std::string close = "Connection: close\r\n";
    const Case cases[] = {
        { "a body of a given length",
            "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 11\r\n" + close + "\r\nhello world", { "hello world" } },
        { "the first of two lengths",
            "POST /echo HTTP/1.1\r\nContent-Length: 5\r\ncontent-length: 11\r\n" + close + "\r\nhello", { "hello" } },
        { "chunks",
            "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n" + close
                + "\r\n5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n",
            { "hello world" } },
        { "chunks rather than a length",
            "POST /echo HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: Chunked\r\n" + close
                + "\r\n5\r\nhello\r\n0\r\n\r\n",
            { "hello" } },
        { "a body until the client stops", "PUT /echo HTTP/1.1\r\nHost: a\r\n\r\nhello world", { "hello world" },
            true },
        { "no body for a DELETE without a length", "DELETE /echo HTTP/1.1\r\n" + close + "\r\n", { "" } },
        { "a header line without its CR is passed over",
            "POST /echo HTTP/1.1\r\nContent-Length: 99\nContent-Length: 2\r\n" + close + "\r\nhi", { "hi" } },
        { "two requests in a row",
            "POST /echo HTTP/1.1\r\nContent-Length: 3\r\n\r\noneGET /echo HTTP/1.1\r\n" + close + "\r\n",
            { "one", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->requestLog().clear();
        Connection connection(server->port());
        ASSERT_TRUE(connection.connected());
        for (const char byte : c.request)
            ASSERT_TRUE(connection.send(std::string(1, byte)));
        if (c.finishSending)
            connection.finishSending();
        std::string received;
        EXPECT_TRUE(connection.closedWithin(20s, &received));
        std::size_t answers = 0;
        for (auto at = received.find("HTTP/1.1 404"); at != std::string::npos;
             at = received.find("HTTP/1.1 404", at + 1))
            ++answers;
        EXPECT_EQ(answers, c.bodies.size()) << received;
        const auto requests = server->requestLog().requests();
        ASSERT_EQ(requests.size(), c.bodies.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            EXPECT_EQ(requests[i].body, c.bodies[i]);
    }

    // A head that does not end is refused once it is longer than any real one, not kept growing.
    Connection endless(server->port());
    ASSERT_TRUE(endless.connected());
    ASSERT_TRUE(endless.send("GET /" + std::string(70 * 1024, 'a')));
    std::string received;
    EXPECT_TRUE(endless.closedWithin(20s, &received));
    EXPECT_TRUE(received.starts_with("HTTP/1.1 414")) << received.substr(0, 100);
}

// What each kind of misbehaving client gets: the connection closed, without holding a thread
// for longer than the limits allow.
TEST(SlowClients, IdleTricklingAndNonReadingClientsAreDropped)
{
    maker::BoundedHTTPServer::Limits limits;
    limits.readTimeout = 300ms;
    limits.requestTimeout = 1s;
    limits.writeTimeout = 300ms;
    limits.keepAliveTimeout = 300ms;
    limits.keepAliveRequests = 3;
    const auto server = startServer(limits);
    // Larger than what the sockets of both sides can buffer.
    server->appRelease().offer(maker::AppRelease::Offer { .version = QStringLiteral("1.1.0") });
    server->appRelease().setArchive(maker::AppRelease::demoArchive(16 * 1024 * 1024));

    struct Case {
        const char* name;
        std::function<void(Connection&)> act;
        bool readsNothing = false; // reads only once the server has given up on it
    };
    const Case cases[] = {
        { "sends nothing", [](Connection&) {} },
        { "stops in the middle of the head", [](Connection& c) { ASSERT_TRUE(c.send(slowHead)); } },
        { "announces a body it never sends",
            [](Connection& c) {
                ASSERT_TRUE(c.send("POST /api/accounts/login/ HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\n"
                                   "Content-Length: 100\r\n\r\n{\"email\":"));
            } },
        { "trickles a header faster than the read time-out",
            [](Connection& c) {
                ASSERT_TRUE(c.send(slowHead + "X-Long: "));
                // Only the request's own time limit can end this: a byte every 100 ms, for at
                // most ten seconds.
                for (int i = 0; i < 100; ++i) {
                    if (!c.send("a") || c.closedWithin(100ms))
                        return;
                }
            } },
        { "asks for a large answer and never reads it",
            [](Connection& c) {
                ASSERT_TRUE(c.send("GET /api/update/linux/qrt4410/download/ HTTP/1.1\r\nHost: a\r\n\r\n"));
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection(server->port(), 4096);
        ASSERT_TRUE(connection.connected());
        c.act(connection);
        if (c.readsNothing) {
            ASSERT_TRUE(test::waitUntil([&] { return !server->requestLog().served().empty(); }))
                << "the server still waits to write";
        }
        std::string received;
        EXPECT_TRUE(connection.closedWithin(20s, &received)) << "still open";
        EXPECT_LT(received.size(), 16u * 1024 * 1024);
    }
    const auto served = server->requestLog().served();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_FALSE(served.front().complete);

    // Requests on one connection: at most three, the third answer says so.
    Connection keptAlive(server->port());
    std::string requests;
    for (int i = 0; i < 5; ++i)
        requests += "GET /api/update/linux/qrt4410/ HTTP/1.1\r\nHost: a\r\n\r\n";
    ASSERT_TRUE(keptAlive.send(requests));
    std::string received;
    EXPECT_TRUE(keptAlive.closedWithin(20s, &received));
    std::size_t answers = 0;
    for (auto at = received.find("HTTP/1.1 200"); at != std::string::npos; at = received.find("HTTP/1.1 200", at + 1))
        ++answers;
    EXPECT_EQ(answers, 3u);
    EXPECT_NE(received.rfind("Connection: close"), std::string::npos);

    // A kept-alive connection that rests longer than allowed is closed; the server answers on.
    Connection resting(server->port());
    ASSERT_TRUE(resting.send("GET /api/update/linux/qrt4410/ HTTP/1.1\r\nHost: a\r\n\r\n"));
    received.clear();
    EXPECT_TRUE(resting.closedWithin(20s, &received));
    EXPECT_TRUE(received.starts_with("HTTP/1.1 200")) << received.substr(0, 100);
    httplib::Client client("127.0.0.1", server->port());
    const auto answer = client.Get("/api/update/linux/qrt4410/");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

// Ten clients posting 30 MiB each to the sign-in route took the server to 816 MB: every body was
// gathered whole before it was refused. A body past what its route takes is refused with 413 as
// soon as that shows, from its length before any of it has come or from the bytes so far.
TEST(SlowClients, BodiesPastWhatTheirRouteTakesAreRefusedAsTheyArrive)
{
    maker::MakerServer::Options options;
    options.passwordIterations = 1000;
    std::mutex consoleMutex;
    std::vector<std::string> console;
    options.console = [&](const std::string& line) {
        std::lock_guard lock(consoleMutex);
        console.push_back(line);
    };
    maker::MakerServer server(options);
    ASSERT_TRUE(server.start(0).has_value());

    constexpr std::size_t signInMax = maker::MakerServer::defaultMaxBody;
    constexpr std::size_t formMax = 11 * 1024 * 1024; // two images of 5 MiB and the form's text
    const std::string form = "Content-Type: multipart/form-data; boundary=b\r\n";
    const auto head = [](const std::string& path, const std::string& headers) {
        return "POST " + path + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n" + headers + "\r\n";
    };
    const auto length = [](std::size_t bytes) { return "Content-Length: " + std::to_string(bytes) + "\r\n"; };
    struct Case {
        const char* name;
        std::string head;
        std::size_t bodyBytes; // sent after the head, as far as the server takes them
        bool chunked = false;
        int status = 413;
    };
    const Case cases[] = {
        { "a length past the sign-in route's, nothing of it sent", head("/api/accounts/login/", length(30 << 20)), 0 },
        { "one byte past it", head("/api/accounts/login/", length(signInMax + 1)), 0 },
        { "the path in escapes", head("/api/accounts/logi%6E/", length(signInMax + 1)), 0 },
        { "chunks past it", head("/api/accounts/login/", "Transfer-Encoding: chunked\r\n"), signInMax + 65536, true },
        { "a body to the end of the connection past it", head("/api/accounts/login/", ""), signInMax + 65536 },
        { "a form past the feedback route's", head("/api/feedback/", form + length(formMax + 1)), 0 },
        // The feedback route takes its images: a form of 8 MiB is read whole and judged.
        { "a large form within it", head("/api/feedback/", form + length(8 << 20)), 8 << 20, false, 400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection(server.port());
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(c.head));
        // Once the server has refused, what is still sent may meet a closed connection.
        const std::string piece(64 * 1024, 'x');
        for (std::size_t sent = 0; sent < c.bodyBytes;) {
            const std::size_t n = std::min(piece.size(), c.bodyBytes - sent);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", n);
            const std::string bytes = c.chunked ? size + piece.substr(0, n) + "\r\n" : piece.substr(0, n);
            if (!connection.send(bytes))
                break;
            sent += n;
        }
        std::string received;
        EXPECT_TRUE(connection.closedWithin(20s, &received)) << "still open";
        EXPECT_TRUE(received.starts_with("HTTP/1.1 " + std::to_string(c.status))) << received.substr(0, 200);
    }
    // The refusal is in the console as any answer.
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(consoleMutex);
        return console.size() >= std::size(cases);
    }));
    std::lock_guard lock(consoleMutex);
    EXPECT_EQ(std::count(console.begin(), console.end(), "POST /api/accounts/login/ → 413"), 5);
    EXPECT_EQ(std::count(console.begin(), console.end(), "POST /api/feedback/ → 413"), 1);
}
