#include "platform/linux/LinuxTrayHostWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPointer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace korvel {

namespace {
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

QNativeInterface::QX11Application* x11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}
} // namespace

LinuxTrayHostWatch::LinuxTrayHostWatch(QDBusConnection bus, QObject* parent)
    : TrayHostWatch(parent)
    , m_bus(std::move(bus))
{
}

LinuxTrayHostWatch::~LinuxTrayHostWatch()
{
    if (m_poll)
        Clock::instance().cancel(*m_poll);
}

void LinuxTrayHostWatch::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_bus.isConnected()) {
        // The usual case, a panel that is up, is answered before start() returns, so that the
        // icon shows with the window; Qt's own tray asks the same question the same way.
        const QDBusMessage reply = m_bus.call(hostQuestion(), QDBus::Block, 2000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool()) {
            found();
            return;
        }
        // Otherwise: a watcher that starts later, or a host (the panel) registering with a
        // watcher that is already there.
        m_names = new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_names, &QDBusServiceWatcher::serviceRegistered, this, &LinuxTrayHostWatch::askWatcher);
        m_bus.connect(watcherService, watcherPath, watcherInterface, QStringLiteral("StatusNotifierHostRegistered"),
            this, SLOT(askWatcher()));
        // It may have come up between the question and the subscriptions.
        askWatcher();
    }
    pollX11();
}

QDBusMessage LinuxTrayHostWatch::hostQuestion()
{
    auto message = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    return message;
}

void LinuxTrayHostWatch::askWatcher()
{
    if (m_found)
        return;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(hostQuestion(), 5000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // No watcher yet, or one without a host: the bus tells when that changes.
        if (!reply.isError() && reply.value().variant().toBool())
            found();
    });
}

void LinuxTrayHostWatch::pollX11()
{
    m_poll.reset();
    if (m_found || !x11())
        return;
    if (x11TrayOwned()) {
        found();
        return;
    }
    QPointer<LinuxTrayHostWatch> self(this);
    m_poll = Clock::instance().callAfter(x11PollInterval, [self] {
        if (self)
            self->pollX11();
    });
}

bool LinuxTrayHostWatch::x11TrayOwned()
{
    xcb_connection_t* connection = x11() ? x11()->connection() : nullptr;
    if (!connection)
        return false;
    // The tray of the screen the display name picks (":0.1" is screen 1), as Qt's own tray uses.
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    const auto atomCookie = xcb_intern_atom(connection, 1, name.size(), name.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    // Only if it exists: an atom nobody has made cannot name an owned selection.
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const auto ownerCookie = xcb_get_selection_owner(connection, atom->atom);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void LinuxTrayHostWatch::found()
{
    if (m_found)
        return;
    m_found = true;
    if (m_poll) {
        Clock::instance().cancel(*m_poll);
        m_poll.reset();
    }
    // The subscriptions stay until the watch goes: later notices are ignored.
    Q_EMIT hostAppeared();
}

} // namespace korvel
