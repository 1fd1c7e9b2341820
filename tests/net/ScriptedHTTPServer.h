#pragma once

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvel::test {

// A small HTTP server on 127.0.0.1 that answers each request with whatever bytes a script gives,
// exactly as given (broken, cut or lying answers included), then closes the connection. An answer
// may go on after its first bytes: a body without end, or one that trickles. Each connection is
// served on a thread of its own, so it runs beside the GUI thread and the download thread alike.
class ScriptedHTTPServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;

        // The first value of a header (name compared without case); empty when absent.
        std::string header(std::string_view name) const
        {
            for (const auto& [key, value] : headers) {
                if (equalNoCase(key, name))
                    return value;
            }
            return {};
        }
        bool hasHeader(std::string_view name) const
        {
            for (const auto& header : headers) {
                if (equalNoCase(header.first, name))
                    return true;
            }
            return false;
        }
    };
    // The bytes sent back for a request: status line, headers and body, as they should go out;
    // then, when `more` is given, whatever it gives each time it is called, until it gives nothing
    // (std::nullopt), the client has gone or the server stops. An empty piece sends nothing this
    // time; `more` should then have waited a little.
    struct Answer {
        QByteArray bytes;
        std::function<std::optional<QByteArray>()> more;

        Answer(QByteArray first = {}, std::function<std::optional<QByteArray>()> then = {})
            : bytes(std::move(first))
            , more(std::move(then))
        {
        }
    };
    using Script = std::function<Answer(const Request&)>;

    explicit ScriptedHTTPServer(Script script)
        : m_script(std::move(script))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = 0;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        socklen_t size = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_fd, 64) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~ScriptedHTTPServer()
    {
        m_stopping = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_active == 0; });
        if (m_fd >= 0)
            ::close(m_fd);
    }

    ScriptedHTTPServer(const ScriptedHTTPServer&) = delete;
    ScriptedHTTPServer& operator=(const ScriptedHTTPServer&) = delete;

    quint16 port() const { return m_port; }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

    std::vector<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<Request> gets() const
    {
        std::vector<Request> out;
        for (auto& request : requests()) {
            if (request.method == "GET")
                out.push_back(request);
        }
        return out;
    }

private:
    static bool equalNoCase(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    }

    void acceptLoop()
    {
        while (!m_stopping) {
            pollfd waiting { m_fd, POLLIN, 0 };
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::lock_guard lock(m_mutex);
            ++m_active;
            std::thread([this, client] {
                serve(client);
                std::lock_guard done(m_mutex);
                if (--m_active == 0)
                    m_idle.notify_all();
            }).detach();
        }
    }

    // Reads one request head (bounded in size and time), answers it and closes.
    void serve(int client)
    {
        std::string head;
        char buffer[4096];
        for (int rounds = 0;
             rounds < 250 && !m_stopping && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536;
             ++rounds) {
            pollfd waiting { client, POLLIN, 0 };
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            head.append(buffer, static_cast<size_t>(n));
        }
        if (head.find("\r\n\r\n") != std::string::npos) {
            Request request = parse(head);
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            const Answer answer = m_script(request);
            bool open = sendAll(client, answer.bytes);
            while (open && answer.more && !m_stopping) {
                const std::optional<QByteArray> piece = answer.more();
                if (!piece)
                    break;
                open = piece->isEmpty() ? !hasGone(client) : sendAll(client, *piece);
            }
        }
        // An orderly close: whatever the client still sends is read first, so that the end of the
        // answer is not lost to a reset.
        ::shutdown(client, SHUT_WR);
        for (int rounds = 0; rounds < 50 && !m_stopping; ++rounds) {
            pollfd waiting { client, POLLIN, 0 };
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            if (::recv(client, buffer, sizeof buffer, 0) <= 0)
                break;
        }
        ::close(client);
    }

    // Sends all of bytes; false when the client has gone or the server stops first. A client that
    // reads nothing for now holds it up, but not the server's end.
    bool sendAll(int client, const QByteArray& bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            if (m_stopping)
                return false;
            const ssize_t n = ::send(client, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
                MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd writable { client, POLLOUT, 0 };
                ::poll(&writable, 1, 20);
                continue;
            }
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Whether the client has closed its end (or the connection broke).
    static bool hasGone(int client)
    {
        pollfd waiting { client, POLLIN | POLLRDHUP, 0 };
        if (::poll(&waiting, 1, 0) <= 0)
            return false;
        if (waiting.revents & (POLLRDHUP | POLLHUP | POLLERR))
            return true;
        char byte;
        return ::recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    static Request parse(const std::string& head)
    {
        Request request;
        std::size_t line = 0;
        std::size_t end = head.find("\r\n");
        const std::string first = head.substr(0, end);
        const auto space = first.find(' ');
        request.method = first.substr(0, space);
        if (space != std::string::npos)
            request.target = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
        line = end + 2;
        while ((end = head.find("\r\n", line)) != std::string::npos && end > line) {
            const std::string text = head.substr(line, end - line);
            const auto colon = text.find(':');
            if (colon != std::string::npos) {
                std::string value = text.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                request.headers.emplace_back(text.substr(0, colon), value);
            }
            line = end + 2;
        }
        return request;
    }

    Script m_script;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_active = 0; // connections being served
    std::vector<Request> m_requests;
};

} // namespace korvel::test
