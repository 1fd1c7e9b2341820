/*
 * Creates the shared notifier under a lock and posts its signals through the event loop of the
 * thread it lives on.
 */
#include "net/AppNotifications.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>

namespace korvel {

namespace {
QMutex g_mutex;
QPointer<AppNotifications> g_instance;
} // namespace

AppNotifications& AppNotifications::instance()
{
    QMutexLocker lock(&g_mutex);
    // The QPointer turns null when the application object deletes its child, so a later call
    // creates a new instance.
    if (!g_instance) {
        // Lives on the GUI thread whichever thread asks first, so that delivery happens there.
        auto* created = new AppNotifications;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // The move must precede setParent: an object that has a parent cannot change threads.
            created->moveToThread(app->thread());
            created->setParent(app);
        }
        g_instance = created;
    }
    return *g_instance;
}

void AppNotifications::postAppUpgradeRequired()
{
    QMetaObject::invokeMethod(&instance(), &AppNotifications::appUpgradeRequired, Qt::QueuedConnection);
}

void AppNotifications::postServerEnvironmentDidChange()
{
    QMetaObject::invokeMethod(&instance(), &AppNotifications::serverEnvironmentDidChange, Qt::QueuedConnection);
}

} // namespace korvel
