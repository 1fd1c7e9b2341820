#include "maker-server/BoundedHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvel::maker {

namespace {

using Clock = std::chrono::steady_clock;
using Limits = BoundedHTTPServer::Limits;

// Runs each connection on a thread of its own, starting threads as connections come, up to a
// limit; threads stay for later connections.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t limit)
        : m_limit(std::max<std::size_t>(limit, 1))
    {
    }
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Every idle thread takes one job; a job left over gets a new thread.
        if (m_jobs.size() > m_idle && m_threads.size() < m_limit)
            m_threads.emplace_back([this] { work(); });
        else
            m_ready.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_shutDown = true;
        }
        m_ready.notify_all();
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_ready.wait(lock, [this] { return !m_jobs.empty() || m_shutDown; });
            --m_idle;
            if (m_jobs.empty())
                return;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;
    bool m_shutDown = false;
};

// One connection's bytes, with the limits applied to every wait. Kept for the whole connection,
// so that bytes of a next request that came early are not lost.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int fd, const Limits& limits, const std::atomic<socket_t>& listening)
        : m_fd(fd)
        , m_limits(limits)
        , m_listening(listening)
    {
    }

    // Waits up to `limit` for the first byte of the next request, then starts its time.
    bool awaitRequest(std::chrono::milliseconds limit)
    {
        if (m_offset == m_filled && !waitFor(POLLIN, Clock::now() + limit))
            return false;
        m_requestDeadline = Clock::now() + m_limits.requestTimeout;
        return true;
    }

    bool is_readable() const override
    {
        return m_offset < m_filled || waitFor(POLLIN, std::min(Clock::now() + m_limits.readTimeout, m_requestDeadline));
    }

    bool is_writable() const override { return waitFor(POLLOUT, Clock::now() + m_limits.writeTimeout); }

    ssize_t read(char* data, size_t size) override
    {
        if (m_offset == m_filled) {
            if (!is_readable())
                return -1;
            const ssize_t got = receive(m_buffer, sizeof m_buffer);
            if (got <= 0)
                return got;
            m_offset = 0;
            m_filled = static_cast<std::size_t>(got);
        }
        const std::size_t taken = std::min(size, m_filled - m_offset);
        std::memcpy(data, m_buffer + m_offset, taken);
        m_offset += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* data, size_t size) override
    {
        if (!is_writable())
            return -1;
        for (;;) {
            const ssize_t sent = ::send(m_fd, data, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            return sent;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return m_fd; }

private:
    ssize_t receive(char* data, size_t size) const
    {
        for (;;) {
            const ssize_t got = ::recv(m_fd, data, size, 0);
            if (got < 0 && errno == EINTR)
                continue;
            return got;
        }
    }

    // Waits in short steps, so that a server that stops is noticed.
    bool waitFor(short events, Clock::time_point deadline) const
    {
        for (;;) {
            if (m_listening == INVALID_SOCKET)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd entry { m_fd, events, 0 };
            const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
            if (ready > 0)
                return true; // also a hang-up or an error: the next call on the socket tells which
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    void address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_storage storage {};
        socklen_t length = sizeof storage;
        ip.clear();
        port = 0;
        if (query(m_fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (storage.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    const int m_fd;
    const Limits& m_limits;
    const std::atomic<socket_t>& m_listening;
    Clock::time_point m_requestDeadline = Clock::time_point::max();
    char m_buffer[16 * 1024];
    std::size_t m_offset = 0;
    std::size_t m_filled = 0;
};

} // namespace

BoundedHTTPServer::BoundedHTTPServer(Limits limits)
    : m_limits(limits)
{
    // httplib also gives the accepted sockets these as their own time-outs.
    set_read_timeout(m_limits.readTimeout);
    set_write_timeout(m_limits.writeTimeout);
    set_keep_alive_timeout(
        std::max<time_t>(1, std::chrono::ceil<std::chrono::seconds>(m_limits.keepAliveTimeout).count()));
    set_keep_alive_max_count(std::max<std::size_t>(m_limits.keepAliveRequests, 1));
    const std::size_t maxConnections = m_limits.maxConnections;
    new_task_queue = [maxConnections] { return new ConnectionThreads(maxConnections); };
}

void BoundedHTTPServer::widenBacklog()
{
    const socket_t listening = svr_sock_;
    if (listening != INVALID_SOCKET)
        ::listen(listening, SOMAXCONN);
}

bool BoundedHTTPServer::process_and_close_socket(socket_t sock)
{
    ConnectionStream stream(sock, m_limits, svr_sock_);
    bool served = false;
    const std::size_t most = std::max<std::size_t>(m_limits.keepAliveRequests, 1);
    for (std::size_t count = 0; count < most; ++count) {
        // A new connection must start its request as soon as any read would; a kept-alive one
        // may rest in between.
        if (!stream.awaitRequest(count == 0 ? m_limits.readTimeout : m_limits.keepAliveTimeout))
            break;
        bool closed = false;
        served = process_request(stream, count + 1 == most, closed, [](httplib::Request&) {});
        if (!served || closed)
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

} // namespace korvel::maker
