#pragma once

#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QThread>

#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace korvel::test {

// systemd-logind's Manager as far as Korvel uses it: Inhibit hands out the write end of a pipe and
// keeps the read end, which reports a hang-up once every copy of the lock is closed.
class FakeLogindManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Lock {
        QString what, who, why, mode;
        int readEnd = -1;
    };

    ~FakeLogindManager() override
    {
        for (const auto& l : m_locks)
            ::close(l.readEnd);
    }

    std::vector<Lock> locks() const
    {
        std::lock_guard lock(m_mutex);
        return m_locks;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        QDBusUnixFileDescriptor handed(fds[1]); // duplicates it
        ::close(fds[1]);
        std::lock_guard lock(m_mutex);
        m_locks.push_back({ what, who, why, mode, fds[0] });
        return handed;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Lock> m_locks;
};

// A fake logind on a private bus, under its real name and path. It answers on a thread of its own,
// so that a client blocking the test's thread on a call still gets its reply.
class FakeLogind {
public:
    explicit FakeLogind(PrivateBus& bus)
    {
        if (!bus.isUp())
            return;
        m_service = bus.connect(QStringLiteral("fake-logind"));
        m_manager->moveToThread(&m_thread);
        m_thread.start();
        m_up = m_service.registerService(QStringLiteral("org.freedesktop.login1"))
            && m_service.registerObject(path(), m_manager, QDBusConnection::ExportAllSlots);
    }
    ~FakeLogind()
    {
        m_service.unregisterObject(path());
        m_thread.quit();
        m_thread.wait();
        delete m_manager;
    }
    FakeLogind(const FakeLogind&) = delete;
    FakeLogind& operator=(const FakeLogind&) = delete;

    bool isUp() const { return m_up; }
    std::vector<FakeLogindManager::Lock> locks() const { return m_manager->locks(); }

    // True while some holder keeps the i-th lock open.
    bool held(std::size_t i) const
    {
        pollfd p { locks().at(i).readEnd, POLLIN, 0 };
        return ::poll(&p, 1, 0) == 0;
    }

    bool prepareForSleep(bool sleeping) { return emitSignal(QStringLiteral("PrepareForSleep"), sleeping); }
    bool prepareForShutdown(bool starting) { return emitSignal(QStringLiteral("PrepareForShutdown"), starting); }

private:
    static QString path() { return QStringLiteral("/org/freedesktop/login1"); }

    bool emitSignal(const QString& name, bool value)
    {
        auto message = QDBusMessage::createSignal(path(), QStringLiteral("org.freedesktop.login1.Manager"), name);
        message << value;
        return m_service.send(message);
    }

    QDBusConnection m_service { QString() };
    QThread m_thread;
    FakeLogindManager* m_manager = new FakeLogindManager;
    bool m_up = false;
};

} // namespace korvel::test
