#include "app/SingleInstance.h"

#include "core/Files.h"
#include "core/Log.h"
#include "core/Sleep.h"
#include "platform/linux/LinuxProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

using namespace std::chrono_literals;

namespace korvel {

namespace {

constexpr auto kSocketName = "instance";
constexpr auto kLockName = "instance.lock";
constexpr qsizetype kMaxMessage = 128;

void logLine(const QString& text)
{
    log::tagged("SingleInstance", text);
}

QByteArray messageFor(qint64 pid)
{
    return QByteArray(SingleInstance::notificationName) + ' ' + QByteArray::number(pid) + '\n';
}

// The runtime folder must be ours alone: the socket in it carries no other protection.
bool isPrivateDirectory(const QByteArray& path)
{
    const QString name = QFile::decodeName(path);
    const auto st = files::status(name, files::Links::refuse);
    if (!st || st->kind != files::Kind::folder || st->owner != files::effectiveUser())
        return false;
    if ((st->permissions & 077) != 0 && files::setPermissions(name, 0700))
        return false;
    return true;
}

} // namespace

SingleInstance::Environment SingleInstance::Environment::system()
{
    Environment env;
    // The runtime folder as the session gives it; nothing in the shared /tmp stands in for it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        env.socketDirectory = runtime + QStringLiteral("/korvel");
    env.fallbackDirectory
        = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/single-instance");
    env.ownPid = getpid();
    env.processRunning = &LinuxProcesses::isRunning;
    env.executableOf = &LinuxProcesses::executableOf;
    env.switchedOff = qEnvironmentVariableIsSet("XCTestConfigurationFilePath")
        || qEnvironmentVariableIsSet("XCTestSessionIdentifier");
    return env;
}

SingleInstance::SingleInstance(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
    , m_directory(m_env.socketDirectory)
{
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file, so the next copy starts without finding a stale one.
    if (m_server)
        m_server->close();
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

QString SingleInstance::socketPath() const
{
    return m_directory + u'/' + QLatin1StringView(kSocketName);
}

QCoro::Task<SingleInstance::Outcome> SingleInstance::enforce(std::optional<qint32> waitForPid, bool startedAtLogin)
{
    QPointer<SingleInstance> self(this);
    if (m_env.switchedOff)
        co_return Outcome::proceed;

    co_await waitForPreviousInstance(waitForPid);
    if (!self)
        co_return Outcome::proceed;

    if (!chooseDirectory())
        co_return Outcome::proceed;

    // The look-up and the start of listening happen under one lock, so that two copies started
    // together cannot both find nothing and both run.
    const int lockFd = co_await lockFolder();
    if (!self || lockFd < 0) {
        if (lockFd >= 0)
            files::Handle::close(lockFd);
        co_return Outcome::proceed;
    }
    const auto running = findRunningCopy();
    if (!running)
        listen();
    files::Handle::close(lockFd);
    if (!running)
        co_return Outcome::proceed;

    if (!startedAtLogin) {
        // Fire and forget: the running copy shows its window when it reads this.
        const QByteArray message = messageFor(running->pid);
        LinuxProcesses::sendWithoutWaiting(running->fd, message);
    }

    const bool exited = co_await waitForRunningCopy(running->pid, running->fd);
    files::Handle::close(running->fd);
    if (!self)
        co_return Outcome::proceed;
    if (exited) {
        logLine(QStringLiteral("running copy (pid %1) exited — continuing launch").arg(running->pid));
        // This copy takes over the socket the old one left, under the lock as above. No further
        // copy is looked for: one that took the socket over meanwhile keeps it.
        const int takeOverFd = co_await lockFolder();
        if (!self || takeOverFd < 0) {
            if (takeOverFd >= 0)
                files::Handle::close(takeOverFd);
            co_return Outcome::proceed;
        }
        if (const auto other = findRunningCopy()) {
            files::Handle::close(other->fd);
            logLine(QStringLiteral("pid %1 listens on %2 — this copy does not")
                        .arg(other->pid)
                        .arg(log::outside(socketPath())));
        } else {
            listen();
        }
        files::Handle::close(takeOverFd);
        co_return Outcome::proceed;
    }
    QString path = m_env.executableOf ? m_env.executableOf(running->pid) : QString();
    if (path.isEmpty())
        path = QStringLiteral("?");
    logLine(QStringLiteral("already running (pid %1, %2) — %3")
                .arg(running->pid)
                .arg(log::outside(path),
                    startedAtLogin ? QStringLiteral("login launch, quitting quietly")
                                   : QStringLiteral("showed its window, quitting")));
    co_return Outcome::quit;
}

QCoro::Task<bool> SingleInstance::waitForRunningCopy(qint64 pid, int fd)
{
    // As waitForExit(), reading meanwhile what the running copy says of itself. A copy that says
    // nothing (an older one) is given the 3 s; one that is quitting is waited for until it has
    // ended, however long its quit takes, and once it has closed the connection for as long again
    // as a relaunch waits for its predecessor.
    const auto running = m_env.processRunning;
    Clock& clock = Clock::instance();
    Nanos deadline = clock.now() + 3s;
    QByteArray said;
    bool connected = true;
    bool quitting = false;
    for (;;) {
        if (!running(pid))
            co_return true;
        while (connected) {
            const auto got = LinuxProcesses::receiveWithoutWaiting(fd, kMaxMessage);
            if (!got) {
                connected = false;
                break;
            }
            if (got->isEmpty())
                break;
            said += *got;
            qsizetype end;
            while ((end = said.indexOf('\n')) >= 0) {
                const QByteArray line = said.left(end);
                said.remove(0, end + 1);
                if (line == "quitting" && !quitting) {
                    quitting = true;
                    logLine(QStringLiteral("running copy (pid %1) is quitting — waiting for it to end").arg(pid));
                } else if (line == "running" && quitting) {
                    quitting = false;
                    deadline = clock.now() + 3s;
                    logLine(QStringLiteral("running copy (pid %1) no longer quitting").arg(pid));
                }
            }
            // Nothing this side understands is ever that long.
            if (said.size() > kMaxMessage)
                connected = false;
        }
        if (quitting && connected)
            deadline = clock.now() + 30s;
        if (clock.now() >= deadline)
            co_return false;
        co_await sleepFor(200ms, {}, clock);
    }
}

void SingleInstance::setQuitting(bool quitting)
{
    if (quitting == m_quitting)
        return;
    m_quitting = quitting;
    if (quitting)
        return;
    // The quit was called off: the copies waiting for this one's end go, and the window they asked
    // for shows.
    bool asked = false;
    for (const auto& [socket, askedForWindow] : std::exchange(m_waitingCopies, {})) {
        if (!socket)
            continue;
        asked = asked || askedForWindow;
        socket->write("running\n");
        socket->disconnectFromServer();
    }
    if (asked)
        Q_EMIT showMainWindowRequested();
}

QCoro::Task<int> SingleInstance::lockFolder()
{
    QPointer<SingleInstance> self(this);
    const QString lockPath = m_directory + u'/' + QLatin1StringView(kLockName);
    auto lockFile = files::open(lockPath,
        { .access = files::Access::readWrite,
            .create = files::Create::ifMissing,
            .links = files::Links::refuse,
            .permissions = 0600 });
    if (!lockFile) {
        logLine(QStringLiteral("cannot open %1: %2")
                    .arg(log::outside(lockPath), QString::fromLocal8Bit(std::strerror(lockFile.error().value()))));
        co_return -1;
    }
    const int fd = lockFile->release();
    for (;;) {
        const auto attempt = LinuxFileLock::tryLockExclusive(fd);
        if (attempt == LinuxFileLock::Attempt::locked)
            break;
        if (attempt == LinuxFileLock::Attempt::unsupported)
            break; // a file system without locks: go on unlocked rather than never start
        co_await sleepFor(50ms);
        if (!self) {
            files::Handle::close(fd);
            co_return -1;
        }
    }
    co_return fd;
}

QCoro::Task<> SingleInstance::waitForPreviousInstance(std::optional<qint32> pid)
{
    if (!pid || *pid < 1 || *pid == m_env.ownPid)
        co_return;
    QPointer<SingleInstance> self(this);
    const bool exited = co_await waitForExit(*pid, 30s);
    if (!self)
        co_return;
    if (exited)
        logLine(QStringLiteral("relaunched — previous pid %1 has exited").arg(*pid));
    else
        logLine(QStringLiteral("relaunched — previous pid %1 still running after 30 s").arg(*pid));
}

QCoro::Task<bool> SingleInstance::waitForExit(qint64 pid, Nanos timeout)
{
    // The test and the wait go through the application clock, so that tests run the 30 s of a
    // relaunch at once; the environment is copied because the caller may go away meanwhile.
    const auto running = m_env.processRunning;
    Clock& clock = Clock::instance();
    const Nanos deadline = clock.now() + timeout;
    for (;;) {
        if (!running(pid))
            co_return true;
        if (clock.now() >= deadline)
            co_return false;
        co_await sleepFor(200ms, {}, clock);
    }
}

bool SingleInstance::chooseDirectory()
{
    const std::pair<QString, bool> candidates[]
        = { { m_env.socketDirectory, false }, { m_env.fallbackDirectory, true } };
    for (const auto& [directory, createParents] : candidates) {
        if (!directory.isEmpty() && prepareDirectory(directory, createParents)) {
            m_directory = directory;
            return true;
        }
    }
    logLine(QStringLiteral("no private folder for the instance socket — check skipped"));
    return false;
}

bool SingleInstance::prepareDirectory(const QString& directory, bool createParents)
{
    const QString shown = log::outside(directory);
    if (QFile::encodeName(directory + u'/' + QLatin1StringView(kSocketName)).size()
        >= LinuxProcesses::localSocketPathLimit()) {
        logLine(QStringLiteral("%1 is too long a path for the instance socket — not used").arg(shown));
        return false;
    }
    if (createParents)
        QDir().mkpath(QFileInfo(directory).absolutePath());
    const QByteArray dir = QFile::encodeName(directory);
    if (const auto error = files::makeFolder(directory, 0700); error && error != std::errc::file_exists) {
        logLine(
            QStringLiteral("cannot create %1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(error.value()))));
        return false;
    }
    if (!isPrivateDirectory(dir)) {
        logLine(QStringLiteral("%1 is not a private folder of this user — not used").arg(shown));
        return false;
    }
    return true;
}

std::optional<SingleInstance::RunningCopy> SingleInstance::findRunningCopy() const
{
    // No listener (no file, or a stale one from a copy that was killed) refuses at once.
    const auto connected = LinuxProcesses::connectLocalSocket(QFile::encodeName(socketPath()));
    if (!connected)
        return std::nullopt;
    const int fd = *connected;
    const auto peer = LinuxProcesses::localSocketPeer(fd);
    const bool isCopy = peer && peer->uid == LinuxProcesses::currentUser() && peer->pid != m_env.ownPid
        && m_env.processRunning(peer->pid);
    if (!isCopy) {
        files::Handle::close(fd);
        return std::nullopt;
    }
    return RunningCopy { peer->pid, fd };
}

void SingleInstance::listen()
{
    // Only reached under the lock with nobody answering on the socket: what is there is stale.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(socketPath()))
        logLine(QStringLiteral("cannot listen on %1: %2")
                    .arg(log::outside(socketPath()), log::outside(m_server->errorString())));
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto peer = LinuxProcesses::localSocketPeer(static_cast<int>(socket->socketDescriptor()));
        if (!peer || peer->uid != LinuxProcesses::currentUser()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->write(m_quitting ? "quitting\n" : "running\n");
        if (m_quitting) {
            m_waitingCopies.removeIf([](const auto& waiting) { return !waiting.first; });
            m_waitingCopies.append({ socket, false });
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxMessage)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxMessage + 1);
    // Accepted only when it names this process: a message meant for another copy changes nothing.
    const bool asked = line == messageFor(m_env.ownPid);
    // A copy that waits for this one's quit keeps its connection until the quit is called off or
    // this copy has ended; its window is shown only in the first case.
    for (auto& [waiting, askedForWindow] : m_waitingCopies) {
        if (waiting == socket) {
            askedForWindow = askedForWindow || asked;
            return;
        }
    }
    socket->disconnectFromServer();
    if (asked)
        Q_EMIT showMainWindowRequested();
}

} // namespace korvel
