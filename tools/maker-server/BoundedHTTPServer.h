#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace korvel::maker {

class RequestArrivals;

// httplib's server with limits on every connection, so that a client that sends slowly, or
// sends nothing, cannot hold the threads that answer everybody else.
//
// A request is answered only once it has arrived whole, head and body: until then one thread
// watches the bytes of every connection, however many there are, and a client that trickles its
// request in holds no thread that answers. Each whole request is answered on a thread of its own,
// up to `maxConnections` at once (more wait for one to end). A connection that sends nothing for
// `readTimeout` is closed, and so is one whose request has not arrived whole within
// `requestTimeout` of its first byte, however steadily it trickles in. An answer that the client
// does not take for `writeTimeout` ends the connection. A kept-alive connection waits
// `keepAliveTimeout` for its next request and serves at most `keepAliveRequests` requests; the
// last answer says that it closes.
//
// A body longer than its request may have (see setBodyLimit) is refused with 413 as soon as that
// shows, from its length before any of it has come or from the bytes that came, and the
// connection is closed: it is never gathered whole first.
class BoundedHTTPServer : public httplib::Server {
public:
    struct Limits {
        std::size_t maxConnections = 256;
        std::chrono::milliseconds readTimeout { 2000 };
        std::chrono::milliseconds requestTimeout { 10000 };
        std::chrono::milliseconds writeTimeout { 5000 };
        std::chrono::milliseconds keepAliveTimeout { 5000 };
        std::size_t keepAliveRequests = 100;
    };

    explicit BoundedHTTPServer(Limits limits);

    // The longest body a request may have, by its method and its path (percent escapes decoded,
    // without the query), at most the payload length httplib is given. Set before the server
    // starts; it is asked on the thread that watches the arriving requests.
    using BodyLimit = std::function<std::size_t(const std::string& method, const std::string& path)>;
    void setBodyLimit(BodyLimit limit) { m_bodyLimit = std::move(limit); }

    // After binding: lets the system queue as many new connections as it allows, rather than
    // httplib's five, so that a burst of connections does not turn others away.
    void widenBacklog();

private:
    friend class RequestArrivals;

    bool process_and_close_socket(socket_t sock) override;
    // Answers the request at the start of the stream, which holds all of it.
    bool answer(httplib::Stream& stream, bool last, bool& closed);

    Limits m_limits;
    BodyLimit m_bodyLimit;
    // Those of the running loop; none before it starts.
    std::atomic<RequestArrivals*> m_arrivals { nullptr };
};

} // namespace korvel::maker
