#pragma once

#include "core/Clock.h"
#include "net/LoopbackListenerError.h"
#include "net/RedirectRequest.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace korvel {

// The small HTTP listener on 127.0.0.1 that receives a browser's redirect at the end of a sign-in
// in the browser. It reads the request line of each connection, answers every readable request
// with one of two fixed pages and "Connection: close", and hands what the request decided to the
// sign-in only after the answer has gone out and the connection is closed. Several connections
// may be open at once (a browser also asks for an icon); each is served by itself. Runs on the
// GUI thread.
class LoopbackListener : public QObject {
    Q_OBJECT
public:
    enum class Page { completion, failure };

    // The answer to one request, and what it decides (none: nothing; the listener goes on).
    struct Reply {
        Page page = Page::failure;
        std::function<void()> decision;
    };
    using Judge = std::function<Reply(const RedirectRequest&)>;

    // At most this much of a request is read; a longer one is judged by its beginning.
    static constexpr qsizetype maxRequestBytes = 65536;
    // A connection must bring its request line this soon after it opens; what came by then is
    // judged as it is, and one that brought nothing is closed unanswered.
    static constexpr Nanos requestLineWait = std::chrono::seconds(2);
    // At most this many connections are open at once (a browser needs a few). Before a new one
    // beyond that is taken, what has arrived on the open ones is read (a request that came whole
    // is answered at once); then the new one takes the place of the oldest that sent bytes no
    // request can hold, else of the oldest that has sent nothing, else of the oldest whose request
    // line is still coming. While every one is being answered, the new one waits to be taken.
    static constexpr std::size_t maxConnections = 64;

    // `wanted`: the query names the judge looks at.
    LoopbackListener(QStringList wanted, Judge judge, QObject* parent = nullptr);
    ~LoopbackListener() override;

    // Listens on 127.0.0.1 on a port of the system's choice. Returns the port.
    std::expected<quint16, LoopbackListenerError> listen();
    // The port listened on; 0 when not listening.
    quint16 port() const;
    // Stops for good: later connections are refused and every open one is closed unanswered.
    void close();

    static QByteArray pageBytes(Page page);
    // The whole answer: status line, headers and page.
    static QByteArray replyBytes(Page page);

Q_SIGNALS:
    // The listener can no longer accept connections.
    void failed(const LoopbackListenerError& error);

private:
    struct Connection;

    void accept();
    void acceptLater();
    bool makeRoom();
    void readFrom(const std::shared_ptr<Connection>& connection);
    void readArrived(const std::shared_ptr<Connection>& connection);
    void judge(const std::shared_ptr<Connection>& connection);
    void sent(const std::shared_ptr<Connection>& connection);
    void drop(const std::shared_ptr<Connection>& connection);

    QStringList m_wanted;
    Judge m_judge;
    QTcpServer* m_server;
    bool m_closed = false;
    bool m_acceptQueued = false;
    std::vector<std::shared_ptr<Connection>> m_connections;
};

} // namespace korvel
