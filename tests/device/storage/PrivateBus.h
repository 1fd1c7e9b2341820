#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <csignal>
#include <sys/types.h>

namespace korvel::test {

// A D-Bus daemon of the test's own, so that system services can be faked under their real names
// without a system bus.
class PrivateBus {
public:
    PrivateBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--print-pid=1") });
        if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
            return;
        const QStringList lines
            = QString::fromLocal8Bit(daemon.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return;
        m_address = lines[0].trimmed();
        m_pid = lines[1].trimmed().toLongLong();
    }
    ~PrivateBus()
    {
        for (const auto& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        if (m_pid > 0)
            ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isUp() const { return !m_address.isEmpty() && m_pid > 0; }

    // A new connection to the bus under a name of its own.
    QDBusConnection connect(const QString& name)
    {
        const QString unique = name + QString::number(m_pid);
        m_connections << unique;
        return QDBusConnection::connectToBus(m_address, unique);
    }

private:
    QString m_address;
    qint64 m_pid = 0;
    QStringList m_connections;
};

} // namespace korvel::test
