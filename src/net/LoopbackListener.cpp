#include "net/LoopbackListener.h"

#include <QHostAddress>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace korvel {

struct LoopbackListener::Connection {
    enum class Stage { reading, sending, done };

    QTcpSocket* socket = nullptr;
    Stage stage = Stage::reading;
    QByteArray received;
    // Follows the bytes as they come: once it has met bytes that are not UTF-8, nothing that
    // follows can make the request one that is answered.
    QStringDecoder text { QStringDecoder::Utf8 };
    Clock::TimerId readLimit = 0;
    qint64 unsent = 0;
    std::function<void()> decision;
};

namespace {

// Whether the request line has ended: a CR LF after something other than empty lines.
bool requestLineEnded(const QByteArray& received)
{
    qsizetype start = 0;
    while (received.sliced(start).startsWith("\r\n"))
        start += 2;
    return received.indexOf("\r\n", start) >= 0;
}

} // namespace

LoopbackListener::LoopbackListener(QStringList wanted, Judge judge, QObject* parent)
    : QObject(parent)
    , m_wanted(std::move(wanted))
    , m_judge(std::move(judge))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackListener::accept);
    connect(m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
        Q_EMIT failed(LoopbackListenerError { error, m_server->errorString() });
    });
}

LoopbackListener::~LoopbackListener()
{
    close();
}

std::expected<quint16, LoopbackListenerError> LoopbackListener::listen()
{
    // The loopback address alone: a connection to any other address of the computer is refused.
    if (!m_server->listen(QHostAddress(QHostAddress::LocalHost), 0))
        return std::unexpected(LoopbackListenerError { m_server->serverError(), m_server->errorString() });
    return m_server->serverPort();
}

quint16 LoopbackListener::port() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

void LoopbackListener::close()
{
    m_closed = true;
    m_server->close();
    const auto open = std::move(m_connections);
    m_connections.clear();
    for (const auto& connection : open)
        drop(connection);
}

QByteArray LoopbackListener::pageBytes(Page page)
{
    switch (page) {
    case Page::completion:
        return QByteArrayLiteral("<html><body><script>window.close();</script><p "
                                 "style=\"font-family:sans-serif;margin:40px auto;max-width:400px\">Sign-in "
                                 "complete. You may close this tab.</p></body></html>");
    case Page::failure:
        break;
    }
    return QByteArrayLiteral(
        "<html><body><p style=\"font-family:sans-serif;margin:40px auto;max-width:400px\">Sign-in "
        "failed or was cancelled. You may close this tab and return to the app.</p></body></html>");
}

QByteArray LoopbackListener::replyBytes(Page page)
{
    const QByteArray body = pageBytes(page);
    return QByteArrayLiteral("HTTP/1.1 200 OK\r\n"
                             "Content-Type: text/html; charset=utf-8\r\n"
                             "Content-Length: ")
        + QByteArray::number(body.size())
        + QByteArrayLiteral("\r\n"
                            "Connection: close\r\n"
                            "\r\n")
        + body;
}

void LoopbackListener::accept()
{
    while (m_server->hasPendingConnections()) {
        if (m_closed) {
            QTcpSocket* socket = m_server->nextPendingConnection();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Every place is held by an answer on its way out: the connection stays in the queue and
        // is taken once one of them has gone.
        if (!makeRoom())
            return;
        QTcpSocket* socket = m_server->nextPendingConnection();
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        m_connections.push_back(connection);
        const std::weak_ptr<Connection> weak = connection;
        // The time for the request line runs from now: a connection that sends nothing, or
        // sends it slowly, does not stay open for good.
        connection->readLimit = Clock::instance().callAfter(requestLineWait, [this, weak] {
            if (const auto c = weak.lock()) {
                c->readLimit = 0;
                judge(c);
            }
        });

        connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
            if (const auto c = weak.lock())
                readFrom(c);
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, weak](qint64 written) {
            const auto c = weak.lock();
            if (!c || c->stage != Connection::Stage::sending)
                return;
            c->unsent -= written;
            if (c->unsent <= 0)
                sent(c);
        });
        // The browser went away or the connection broke: a request that has begun is judged as it
        // came; an answer being sent counts as sent, whatever became of it.
        const auto ended = [this, weak] {
            const auto c = weak.lock();
            if (!c)
                return;
            if (c->stage == Connection::Stage::reading) {
                readFrom(c);
                judge(c);
            } else if (c->stage == Connection::Stage::sending) {
                sent(c);
            }
        };
        connect(socket, &QTcpSocket::readChannelFinished, this, ended);
        connect(socket, &QTcpSocket::disconnected, this, ended);
        // A time-out is only readArrived() finding nothing yet.
        connect(socket, &QTcpSocket::errorOccurred, this, [ended](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::SocketTimeoutError)
                ended();
        });
        // A browser sends its request as soon as it has connected: in a burst of connections it
        // is read now, before later ones of the same burst are taken.
        readArrived(connection);
    }
}

void LoopbackListener::acceptLater()
{
    if (m_acceptQueued || m_closed || !m_server->hasPendingConnections())
        return;
    m_acceptQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_acceptQueued = false;
            accept();
        },
        Qt::QueuedConnection);
}

void LoopbackListener::readFrom(const std::shared_ptr<Connection>& connection)
{
    if (connection->stage != Connection::Stage::reading)
        return;
    // One receive would do for most browsers, but TCP may split even a short request line.
    const qint64 wanted = std::min(connection->socket->bytesAvailable(), maxRequestBytes - connection->received.size());
    if (wanted <= 0)
        return;
    const QByteArray bytes = connection->socket->read(wanted);
    if (bytes.isEmpty())
        return;
    connection->received += bytes;
    [[maybe_unused]] const QString decoded = connection->text(bytes);
    if (requestLineEnded(connection->received) || connection->received.size() >= maxRequestBytes)
        judge(connection);
}

// Takes in what has arrived for the connection by now, without waiting: in a burst of connections
// its readyRead may not have come yet, and until it does the connection looks silent.
void LoopbackListener::readArrived(const std::shared_ptr<Connection>& connection)
{
    readFrom(connection);
    if (connection->stage == Connection::Stage::reading)
        connection->socket->waitForReadyRead(0); // what it finds comes through readyRead
}

bool LoopbackListener::makeRoom()
{
    if (m_connections.size() < maxConnections)
        return true;
    // Whether a connection has sent nothing is known only once what arrived has been read. Reading
    // answers the requests that came whole and ends the connections that were closed.
    const auto open = m_connections;
    for (const auto& connection : open)
        readArrived(connection);
    if (m_closed)
        return false;
    if (m_connections.size() < maxConnections)
        return true;
    const auto reading = [](const auto& c) { return c->stage == Connection::Stage::reading; };
    const std::function<bool(const std::shared_ptr<Connection>&)> dropFirst[] = {
        [&](const auto& c) { return reading(c) && c->text.hasError(); },
        [&](const auto& c) { return reading(c) && c->received.isEmpty(); },
        reading,
    };
    for (const auto& candidate : dropFirst) {
        const auto oldest = std::ranges::find_if(m_connections, candidate);
        if (oldest != m_connections.end()) {
            const std::shared_ptr<Connection> dropped = *oldest;
            drop(dropped);
            return true;
        }
    }
    return false;
}

void LoopbackListener::judge(const std::shared_ptr<Connection>& connection)
{
    if (connection->stage != Connection::Stage::reading)
        return;
    if (connection->readLimit != 0) {
        Clock::instance().cancel(connection->readLimit);
        connection->readLimit = 0;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(connection->received);
    if (connection->received.isEmpty() || decoder.hasError()) {
        drop(connection);
        return;
    }

    Reply reply = m_judge(RedirectRequest::parse(text, m_wanted));
    connection->decision = std::move(reply.decision);
    connection->stage = Connection::Stage::sending;
    const QByteArray bytes = replyBytes(reply.page);
    connection->unsent = bytes.size();
    if (connection->socket->write(bytes) < 0)
        sent(connection);
}

void LoopbackListener::sent(const std::shared_ptr<Connection>& connection)
{
    if (connection->stage != Connection::Stage::sending)
        return;
    connection->stage = Connection::Stage::done;
    std::erase(m_connections, connection);
    // Whatever the browser sent beyond the request line is taken off the socket first, so that
    // closing does not turn into a reset that could cost the browser the page.
    connection->socket->readAll();
    connection->socket->close();
    connection->socket->deleteLater();
    acceptLater();
    if (auto decision = std::move(connection->decision))
        decision();
}

void LoopbackListener::drop(const std::shared_ptr<Connection>& connection)
{
    if (connection->stage == Connection::Stage::done)
        return;
    connection->stage = Connection::Stage::done;
    std::erase(m_connections, connection);
    if (connection->readLimit != 0) {
        Clock::instance().cancel(connection->readLimit);
        connection->readLimit = 0;
    }
    connection->socket->abort();
    connection->socket->deleteLater();
    acceptLater();
}

} // namespace korvel
