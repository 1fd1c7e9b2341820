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

#include <chrono>
#include <memory>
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
