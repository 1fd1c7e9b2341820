// maker-server-slow-clients [--clients N] [--interval-ms MS] [--seconds S]: starts the local maker
// server in-process with its usual limits, has N clients trickle their requests in (a header
// line, then one byte every MS milliseconds; 500 and 1500 by default), and meanwhile sends normal
// requests one after another for S seconds (20 by default). Prints how long the normal requests
// took: the fewest, the median and the most milliseconds.
//
// maker-server-slow-clients --large-posts N [--post-mib M]: instead, N clients at once each post a
// body of M MiB (30 by default) to the sign-in route, sending all of it unless the server ends the
// connection first; prints the answers' statuses and the process's peak resident memory above
// its idle size (the server runs in this process; the clients send from one shared buffer).
#include "maker-server/MakerServer.h"

#include "BenchSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono;

namespace {

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, const std::string& bytes)
{
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// The answer's status line, or what went wrong.
std::string postLarge(int port, std::size_t bytes, const std::string& piece)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return "no connection";
    sendAll(fd,
        "POST /api/accounts/login/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: "
            + std::to_string(bytes) + "\r\n\r\n");
    for (std::size_t sent = 0; sent < bytes;) {
        const std::size_t n = std::min(piece.size(), bytes - sent);
        if (::send(fd, piece.data(), n, MSG_NOSIGNAL) != static_cast<ssize_t>(n))
            break; // the server has answered and closed
        sent += n;
    }
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    const auto end = answer.find("\r\n");
    return answer.empty() ? "no answer" : answer.substr(0, end);
}

int largePosts(int count, int mib)
{
    korvel::bench::PeakMemory memory;
    korvel::maker::MakerServer::Options options;
    options.passwordIterations = 1000;
    korvel::maker::MakerServer server(options);
    if (const auto started = server.start(0); !started) {
        std::fprintf(stderr, "maker-server-slow-clients: %s\n", started.error().c_str());
        return 1;
    }
    const std::string piece(1024 * 1024, 'a');
    memory.start();
    std::vector<std::string> answers(static_cast<std::size_t>(count));
    std::vector<std::thread> clients;
    const auto start = steady_clock::now();
    for (int i = 0; i < count; ++i)
        clients.emplace_back(
            [&, i] { answers[static_cast<std::size_t>(i)] = postLarge(server.port(), std::size_t(mib) << 20, piece); });
    for (std::thread& client : clients)
        client.join();
    const double ms = duration<double, std::milli>(steady_clock::now() - start).count();
    server.stop();
    std::map<std::string, int> counted;
    for (const std::string& answer : answers)
        ++counted[answer];
    std::printf("%d posts of %d MiB to the sign-in route at once, done in %.0f ms\n", count, mib, ms);
    for (const auto& [answer, n] : counted)
        std::printf("  %d × %s\n", n, answer.c_str());
    std::printf("peak RSS above idle %.1f MB (idle %.1f MB)\nload average %s\n", memory.peakAboveIdleMb(),
        double(memory.idleKb()) / 1024, qPrintable(korvel::bench::loadAverage()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int clients = 500;
    int intervalMs = 1500;
    int seconds = 20;
    int largeCount = 0;
    int postMib = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--clients")
            clients = value;
        else if (name == "--interval-ms")
            intervalMs = value;
        else if (name == "--seconds")
            seconds = value;
        else if (name == "--large-posts")
            largeCount = value;
        else if (name == "--post-mib")
            postMib = value;
        else {
            std::fprintf(stderr, "maker-server-slow-clients: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (largeCount > 0)
        return largePosts(largeCount, postMib);
    // Each slow client takes two descriptors in this one process.
    rlimit files {};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    korvel::maker::MakerServer::Options options;
    options.passwordIterations = 1000;
    korvel::maker::MakerServer server(options);
    const auto started = server.start(0);
    if (!started) {
        std::fprintf(stderr, "maker-server-slow-clients: %s\n", started.error().c_str());
        return 1;
    }

    std::vector<int> slow;
    for (int i = 0; i < clients; ++i) {
        const int fd = connectTo(server.port());
        if (fd < 0 || !sendAll(fd, "GET /api/update/linux/qrt4410/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")) {
            std::fprintf(stderr, "maker-server-slow-clients: slow client %d could not connect\n", i);
            return 1;
        }
        slow.push_back(fd);
    }
    std::atomic<bool> done { false };
    std::thread trickle([&] {
        // One byte from each in turn, spread over the interval; a client the server has closed
        // is opened again, as an attacker would.
        while (!done) {
            for (int& fd : slow) {
                if (done)
                    break;
                if (!sendAll(fd, "a")) {
                    ::close(fd);
                    fd = connectTo(server.port());
                    if (fd >= 0)
                        sendAll(fd, "GET / HTTP/1.1\r\nX-Slow: ");
                }
                std::this_thread::sleep_for(microseconds(intervalMs * 1000 / std::max(clients, 1)));
            }
        }
    });

    std::vector<double> times;
    int failed = 0;
    const auto end = steady_clock::now() + std::chrono::seconds(seconds);
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60s);
    client.set_keep_alive(false);
    while (steady_clock::now() < end) {
        const auto start = steady_clock::now();
        const auto answer = client.Get("/api/update/linux/qrt4410/");
        if (!answer)
            ++failed;
        else
            times.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
    }
    done = true;
    trickle.join();
    for (const int fd : slow) {
        if (fd >= 0)
            ::close(fd);
    }
    server.stop();

    if (times.empty()) {
        std::fprintf(stderr, "maker-server-slow-clients: no normal request was answered\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("slow clients %d, a byte each every %d ms\nnormal requests %zu, failed %d\n"
                "fewest ms %.1f\nmedian ms %.1f\nmost ms %.1f\nload average %s\n",
        clients, intervalMs, times.size(), failed, times.front(), times[times.size() / 2], times.back(),
        qPrintable(korvel::bench::loadAverage()));
    return failed == 0 ? 0 : 1;
}
