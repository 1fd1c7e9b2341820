// maker-server-slow-clients [--clients N] [--interval-ms MS] [--seconds S]: starts the local maker
// server in-process with its usual limits, has N clients trickle their requests in (a header
// line, then one byte every MS milliseconds; 500 and 1500 by default), and meanwhile sends normal
// requests one after another for S seconds (20 by default). Prints how long the normal requests
// took: the fewest, the median and the most milliseconds.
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

} // namespace

int main(int argc, char** argv)
{
    int clients = 500;
    int intervalMs = 1500;
    int seconds = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--clients")
            clients = value;
        else if (name == "--interval-ms")
            intervalMs = value;
        else if (name == "--seconds")
            seconds = value;
        else {
            std::fprintf(stderr, "maker-server-slow-clients: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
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
