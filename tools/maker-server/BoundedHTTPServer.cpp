#include "maker-server/BoundedHTTPServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace korvel::maker {

namespace {

using Clock = std::chrono::steady_clock;
using Limits = BoundedHTTPServer::Limits;

// The head of a request (its request line and headers) is at most this long; one that has not
// ended by then is answered as it came (httplib refuses it) and the connection is closed.
constexpr std::size_t maxHeadBytes = 64 * 1024;

// Runs each job on a thread of its own, starting threads as jobs come, up to a limit; threads stay
// for later jobs. Owns the watch over the arriving requests, which hands it the whole ones.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t limit)
        : m_limit(std::max<std::size_t>(limit, 1))
    {
    }
    ~ConnectionThreads() override { shutdown(); }

    std::unique_ptr<RequestArrivals> arrivals;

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

    void shutdown() override;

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

enum class Progress {
    coming,
    whole,
    asItCame, // httplib refuses it as it is, without waiting for more
    tooLarge, // its body is longer than the request may have: refused with 413 as it is
};

// Set on the thread that answers while it answers a request refused for its body.
thread_local bool refusingBody = false;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path of a request target as httplib routes it: without the query, percent escapes decoded.
std::string routedPath(std::string_view target)
{
    target = target.substr(0, target.find('?'));
    std::string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size() && hexValue(target[i + 1]) >= 0 && hexValue(target[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(target[i + 1]) * 16 + hexValue(target[i + 2]));
            i += 2;
        } else {
            path += target[i];
        }
    }
    return path;
}

bool sameText(std::string_view a, const char* b)
{
    return a.size() == std::strlen(b) && ::strncasecmp(a.data(), b, a.size()) == 0;
}

// Follows a request as its bytes arrive, by the rules httplib reads it with, and tells when all
// of it is there. The request line and the header lines end in CR LF (a header line that does not
// is passed over) and an empty line ends the head. POST, PUT, PATCH and PRI have a body, and
// DELETE when it gives a length. The body comes in chunks when the first Transfer-Encoding says
// "chunked": a size line, that many bytes and an empty line, until a size of 0 and one more line
// (a line other than an empty one after a chunk's bytes ends the body there). Else it is as long
// as the first Content-Length says, else it lasts until the client stops sending. Each byte is
// looked at once, however the request trickles in.
class RequestReader {
public:
    // `maxBody` bounds every body; `limit`, when given, tells the bound of each request.
    Progress read(const std::string& bytes, std::size_t maxBody, const BoundedHTTPServer::BodyLimit& limit)
    {
        for (;;) {
            switch (m_step) {
            case Step::requestLine: {
                const auto line = nextLine(bytes);
                if (!line)
                    return bytes.size() > maxHeadBytes ? Progress::asItCame : Progress::coming;
                if (!line->ends_with("\r\n"))
                    return Progress::asItCame;
                const std::size_t space = line->find(' ');
                m_method = std::string(line->substr(0, space));
                if (space != std::string_view::npos) {
                    const std::string_view rest = line->substr(space + 1);
                    m_path = routedPath(rest.substr(0, rest.find_first_of(" \r\n")));
                }
                m_step = Step::header;
                break;
            }
            case Step::header: {
                const auto line = nextLine(bytes);
                if (!line)
                    return bytes.size() > maxHeadBytes ? Progress::asItCame : Progress::coming;
                if (*line == "\r\n") {
                    m_maxBody = limit ? std::min(maxBody, limit(m_method, m_path)) : maxBody;
                    if (startBody())
                        return Progress::tooLarge;
                } else {
                    readHeader(*line);
                }
                break;
            }
            case Step::body:
                return bytes.size() - m_bodyStart >= m_length ? Progress::whole : Progress::coming;
            case Step::untilClose:
                return bytes.size() - m_bodyStart > m_maxBody ? Progress::tooLarge : Progress::coming;
            case Step::chunkSize: {
                const auto line = nextLine(bytes);
                if (!line)
                    return chunksIncomplete(bytes);
                const std::string text(*line); // strtoul must stop at the line's end
                char* digitsEnd = nullptr;
                const unsigned long size = std::strtoul(text.c_str(), &digitsEnd, 16);
                if (digitsEnd == text.c_str() || size == ULONG_MAX)
                    return Progress::asItCame;
                if (size == 0) {
                    m_step = Step::lastLine;
                    break;
                }
                m_length = size;
                m_chunked += size;
                if (m_chunked > m_maxBody)
                    return Progress::tooLarge;
                m_step = Step::chunkData;
                break;
            }
            case Step::chunkData:
                if (bytes.size() - m_at < m_length)
                    return Progress::coming;
                m_at += m_length;
                m_searched = m_at;
                m_step = Step::chunkEnd;
                break;
            case Step::chunkEnd: {
                const auto line = nextLine(bytes);
                if (!line)
                    return chunksIncomplete(bytes);
                m_step = *line == "\r\n" ? Step::chunkSize : Step::done;
                break;
            }
            case Step::lastLine:
                if (!nextLine(bytes))
                    return chunksIncomplete(bytes);
                m_step = Step::done;
                break;
            case Step::done:
                return Progress::whole;
            }
        }
    }

private:
    enum class Step { requestLine, header, body, untilClose, chunkSize, chunkData, chunkEnd, lastLine, done };

    // The next line, up to its LF; none while it has not ended.
    std::optional<std::string_view> nextLine(const std::string& bytes)
    {
        const auto end = bytes.find('\n', std::max(m_at, m_searched));
        if (end == std::string::npos) {
            m_searched = bytes.size();
            return std::nullopt;
        }
        const std::string_view line(bytes.data() + m_at, end + 1 - m_at);
        m_at = end + 1;
        m_searched = m_at;
        return line;
    }

    void readHeader(std::string_view line)
    {
        if (!line.ends_with("\r\n"))
            return;
        line.remove_suffix(2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            return;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        const std::string_view name = line.substr(0, colon);
        if (value.empty())
            return;
        if (!m_contentLength && sameText(name, "Content-Length"))
            m_contentLength = std::string(value);
        else if (!m_transferEncoding && sameText(name, "Transfer-Encoding"))
            m_transferEncoding = std::string(value);
    }

    // True when the body is known to be too long already.
    bool startBody()
    {
        m_bodyStart = m_at;
        const bool hasBody = m_method == "POST" || m_method == "PUT" || m_method == "PATCH" || m_method == "PRI"
            || (m_method == "DELETE" && m_contentLength);
        if (!hasBody) {
            m_step = Step::done;
        } else if (m_transferEncoding && sameText(*m_transferEncoding, "chunked")) {
            m_step = Step::chunkSize;
        } else if (!m_contentLength) {
            m_step = Step::untilClose;
        } else {
            m_length = std::strtoull(m_contentLength->c_str(), nullptr, 10);
            // Longer than allowed: refused before its body comes.
            if (m_length > m_maxBody)
                return true;
            m_step = Step::body;
        }
        return false;
    }

    // The framing adds a little to the body's own bytes.
    Progress chunksIncomplete(const std::string& bytes) const
    {
        return bytes.size() - m_bodyStart > m_maxBody + maxHeadBytes ? Progress::tooLarge : Progress::coming;
    }

    Step m_step = Step::requestLine;
    std::size_t m_at = 0; // the first byte not read yet
    std::size_t m_searched = 0; // how far the end of the line at m_at has been looked for
    std::string m_method;
    std::string m_path;
    std::size_t m_maxBody = 0; // of this request
    std::optional<std::string> m_contentLength;
    std::optional<std::string> m_transferEncoding;
    std::size_t m_bodyStart = 0;
    unsigned long long m_length = 0; // of the body, or of the chunk being read
    unsigned long long m_chunked = 0; // the chunks' bytes so far
};

// One connection: the bytes that have come and no answer has read yet, and its time limits. It
// passes between the watch, while its next request arrives, and a thread that answers.
struct Arrival {
    explicit Arrival(int socket)
        : fd(socket)
    {
    }
    ~Arrival()
    {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    Arrival(const Arrival&) = delete;
    Arrival& operator=(const Arrival&) = delete;

    const int fd;
    std::string bytes;
    RequestReader reader; // of the request at the start of `bytes`
    std::size_t answered = 0; // requests answered on the connection
    Clock::time_point quietUntil; // it must send (more) by then
    Clock::time_point wholeBy = Clock::time_point::max(); // the request it has begun
    bool ended = false; // the client has sent all it will
    bool cut = false; // the request is answered as it came, whole or not, and the connection closed
    bool tooLarge = false; // its body is refused
};

// Waits in short steps for the socket, so that a server that stops is noticed.
bool waitFor(int fd, short events, Clock::time_point deadline, const std::atomic<socket_t>& listening)
{
    for (;;) {
        if (listening == INVALID_SOCKET)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry { fd, events, 0 };
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (ready > 0)
            return true; // also a hang-up or an error: the next call on the socket tells which
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// What httplib reads a request from: the bytes that have arrived, all of them there already, and
// nothing after them; the answer goes to the socket.
class ArrivedStream final : public httplib::Stream {
public:
    ArrivedStream(Arrival& arrival, const Limits& limits, const std::atomic<socket_t>& listening)
        : m_arrival(arrival)
        , m_limits(limits)
        , m_listening(listening)
    {
    }

    // How much of the bytes the request took.
    std::size_t taken() const { return m_taken; }

    bool is_readable() const override { return m_taken < m_arrival.bytes.size(); }

    bool is_writable() const override
    {
        return waitFor(m_arrival.fd, POLLOUT, Clock::now() + m_limits.writeTimeout, m_listening);
    }

    ssize_t read(char* data, size_t size) override
    {
        const std::size_t taken = std::min(size, m_arrival.bytes.size() - m_taken);
        std::memcpy(data, m_arrival.bytes.data() + m_taken, taken);
        m_taken += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* data, size_t size) override
    {
        if (!is_writable())
            return -1;
        for (;;) {
            const ssize_t sent = ::send(m_arrival.fd, data, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            return sent;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return m_arrival.fd; }

private:
    void address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_storage storage {};
        socklen_t length = sizeof storage;
        ip.clear();
        port = 0;
        if (query(m_arrival.fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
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

    Arrival& m_arrival;
    const Limits& m_limits;
    const std::atomic<socket_t>& m_listening;
    std::size_t m_taken = 0;
};

} // namespace

// The one thread that watches every connection while its request arrives, and hands each whole
// request to a thread that answers it.
class RequestArrivals {
public:
    RequestArrivals(BoundedHTTPServer& server, httplib::TaskQueue& answering)
        : m_server(server)
        , m_answering(answering)
    {
        if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe2");
        m_thread = std::thread([this] { watch(); });
    }

    ~RequestArrivals()
    {
        stop();
        m_server.m_arrivals = nullptr;
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    // A connection just accepted: its request must begin within the read time-out.
    void add(int fd)
    {
        auto arrival = std::make_shared<Arrival>(fd);
        arrival->quietUntil = Clock::now() + m_server.m_limits.readTimeout;
        hand(std::move(arrival));
    }

    // Ends the watch; the connections it watches are closed, and so is any handed to it later.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
            m_stopped = true;
        }
        wake();
        m_thread.join();
        std::lock_guard lock(m_mutex);
        m_handed.clear();
    }

private:
    void hand(std::shared_ptr<Arrival> arrival)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
            m_handed.push_back(std::move(arrival));
        }
        wake();
    }

    void wake()
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1); // full: a wake is due anyway
    }

    // On a thread that answers: the request, then the connection back to the watch for the next
    // one, unless it ends here.
    void answer(const std::shared_ptr<Arrival>& arrival)
    {
        const Limits& limits = m_server.m_limits;
        const bool last = arrival->ended || arrival->cut
            || arrival->answered + 1 >= std::max<std::size_t>(limits.keepAliveRequests, 1);
        ArrivedStream stream(*arrival, limits, m_server.svr_sock_);
        bool closed = false;
        refusingBody = arrival->tooLarge;
        const bool answered = m_server.answer(stream, last, closed);
        refusingBody = false;
        if (!answered || closed || last)
            return;
        arrival->bytes.erase(0, stream.taken());
        arrival->reader = {};
        ++arrival->answered;
        const auto now = Clock::now();
        arrival->quietUntil = now + limits.keepAliveTimeout;
        // Bytes of the next request that came early count from now.
        arrival->wholeBy = arrival->bytes.empty() ? Clock::time_point::max() : now + limits.requestTimeout;
        hand(arrival);
    }

    // Whether the connection is done with the watch: its request has gone to be answered, or it
    // has been closed.
    bool judge(const std::shared_ptr<Arrival>& arrival)
    {
        switch (arrival->reader.read(arrival->bytes, m_server.payload_max_length_, m_server.m_bodyLimit)) {
        case Progress::coming:
            if (!arrival->ended)
                return false;
            if (arrival->bytes.empty())
                return true;
            arrival->cut = true; // what came before the client stopped is all there is
            break;
        case Progress::whole:
            break;
        case Progress::asItCame:
            arrival->cut = true;
            break;
        case Progress::tooLarge:
            // Answered now, from what has come; the rest is not waited for.
            arrival->cut = true;
            arrival->tooLarge = true;
            break;
        }
        m_answering.enqueue([this, arrival] { answer(arrival); });
        return true;
    }

    // Takes what has come on the connection; false when it broke.
    bool receive(Arrival& arrival, char* buffer, std::size_t size)
    {
        const ssize_t got = ::recv(arrival.fd, buffer, size, MSG_DONTWAIT);
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (got == 0) {
            arrival.ended = true;
            return true;
        }
        const auto now = Clock::now();
        if (arrival.wholeBy == Clock::time_point::max())
            arrival.wholeBy = now + m_server.m_limits.requestTimeout;
        arrival.quietUntil = now + m_server.m_limits.readTimeout;
        arrival.bytes.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    void watch()
    {
        std::vector<std::shared_ptr<Arrival>> watched;
        std::vector<pollfd> entries;
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            std::vector<std::shared_ptr<Arrival>> handed;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopped)
                    return;
                handed.swap(m_handed);
            }
            // A connection back from an answer may hold its next request already.
            for (auto& arrival : handed) {
                if (arrival->bytes.empty() || !judge(arrival))
                    watched.push_back(std::move(arrival));
            }
            handed.clear(); // what went to be answered is the answer's alone: it closes when done

            auto now = Clock::now();
            std::erase_if(watched, [&](const auto& a) { return now >= std::min(a->quietUntil, a->wholeBy); });
            auto next = Clock::time_point::max();
            entries.assign(1, pollfd { m_wake[0], POLLIN, 0 });
            for (const auto& arrival : watched) {
                next = std::min({ next, arrival->quietUntil, arrival->wholeBy });
                entries.push_back(pollfd { arrival->fd, POLLIN, 0 });
            }
            int timeout = -1;
            if (next != Clock::time_point::max())
                timeout = static_cast<int>(std::clamp<long long>(
                    std::chrono::ceil<std::chrono::milliseconds>(next - now).count(), 0, INT_MAX));
            if (::poll(entries.data(), entries.size(), timeout) < 0 && errno != EINTR)
                return;

            char drained[64];
            while (::read(m_wake[0], drained, sizeof drained) > 0) { }
            std::vector<std::shared_ptr<Arrival>> still;
            still.reserve(watched.size());
            for (std::size_t i = 0; i < watched.size(); ++i) {
                auto& arrival = watched[i];
                if (entries[i + 1].revents != 0) {
                    if (!receive(*arrival, buffer.data(), buffer.size()) || judge(arrival))
                        continue;
                }
                still.push_back(std::move(arrival));
            }
            watched.swap(still);
        }
    }

    BoundedHTTPServer& m_server;
    httplib::TaskQueue& m_answering;
    int m_wake[2] = { -1, -1 };
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Arrival>> m_handed;
    bool m_stopped = false;
    std::thread m_thread;
};

void ConnectionThreads::shutdown()
{
    // The watch first: it hands requests on to the threads.
    if (arrivals)
        arrivals->stop();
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

BoundedHTTPServer::BoundedHTTPServer(Limits limits)
    : m_limits(limits)
{
    // httplib also gives the accepted sockets these as their own time-outs.
    set_read_timeout(m_limits.readTimeout);
    set_write_timeout(m_limits.writeTimeout);
    set_keep_alive_timeout(
        std::max<time_t>(1, std::chrono::ceil<std::chrono::seconds>(m_limits.keepAliveTimeout).count()));
    set_keep_alive_max_count(std::max<std::size_t>(m_limits.keepAliveRequests, 1));
    // A body refused as it arrived is answered before any route reads it.
    set_pre_routing_handler([](const httplib::Request&, httplib::Response& response) {
        if (!refusingBody)
            return HandlerResponse::Unhandled;
        response.status = 413;
        response.set_content(R"({"detail":"Request body is too large."})", "application/json");
        return HandlerResponse::Handled;
    });
    new_task_queue = [this] {
        auto* threads = new ConnectionThreads(m_limits.maxConnections);
        threads->arrivals = std::make_unique<RequestArrivals>(*this, *threads);
        m_arrivals = threads->arrivals.get();
        return threads;
    };
}

void BoundedHTTPServer::widenBacklog()
{
    const socket_t listening = svr_sock_;
    if (listening != INVALID_SOCKET)
        ::listen(listening, SOMAXCONN);
}

bool BoundedHTTPServer::process_and_close_socket(socket_t sock)
{
    // The loop's own threads run this, after the watch has started and before it stops.
    if (RequestArrivals* arrivals = m_arrivals.load()) {
        arrivals->add(sock);
        return true;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return false;
}

bool BoundedHTTPServer::answer(httplib::Stream& stream, bool last, bool& closed)
{
    return process_request(stream, last, closed, [](httplib::Request&) {});
}

} // namespace korvel::maker
