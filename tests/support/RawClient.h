#pragma once

#include "support/Coro.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <optional>

namespace korvel::test {

// A plain TCP client that sends and receives bytes exactly as given, as a browser (or anything else
// on the computer) might: for the loopback listener, and for answers whose headers must be seen
// exactly as sent (httplib's client decodes escapes in header values).
class RawClient {
public:
    // None when the connection is refused.
    static std::optional<RawClient> connectTo(quint16 port, const char* host = "127.0.0.1")
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return std::nullopt;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        ::inet_pton(AF_INET, host, &address.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return std::nullopt;
        }
        // Each send goes out as written, so that a split request really arrives in pieces.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const timeval limit { 20, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        return RawClient(fd);
    }

    RawClient(RawClient&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    RawClient& operator=(RawClient&&) = delete;
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool send(const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n
                = ::send(m_fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Whether the peer has closed the connection (or reset it) with nothing left unread before the
    // close; does not block.
    bool peerClosed() const
    {
        pollfd state { m_fd, POLLIN | POLLRDHUP, 0 };
        if (::poll(&state, 1, 0) <= 0)
            return false;
        char byte = 0;
        const ssize_t n = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    // Ends this side's sending, as a client that has said all it will.
    void finishSending() { ::shutdown(m_fd, SHUT_WR); }

    // Everything the peer sends until it closes the connection (empty: closed without a reply).
    // Blocks: for a peer on another thread.
    QByteArray receiveAll()
    {
        QByteArray received;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
        return received;
    }

    // The same, for a peer on the GUI thread (the loopback listener), which keeps running meanwhile.
    QByteArray readToEnd()
    {
        auto reading = std::async(std::launch::async, [this] { return receiveAll(); });
        waitUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return reading.get();
    }

private:
    explicit RawClient(int fd)
        : m_fd(fd)
    {
    }
    int m_fd = -1;
};

} // namespace korvel::test
