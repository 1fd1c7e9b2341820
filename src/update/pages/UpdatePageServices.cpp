/*
 * Holds the objects and callbacks the update pages need and decides which addresses may reach the
 * browser. isOpenable is the one rule for that: linkAddress applies it when building an address
 * and open applies it again before passing one on. Optional callbacks may be empty, and the calls
 * here check for that.
 */
#include "UpdatePageServices.h"

#include "core/Log.h"
#include "net/URLOpener.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <cmath>

namespace korvel {

UpdatePageServices::UpdatePageServices(Objects objects, QObject* parent)
    : QObject(parent)
    , m_objects(std::move(objects))
{
    Q_ASSERT(m_objects.updates);
    // After this the callback is set, so bundleVersion() can call it unchecked. An empty
    // application version counts as none.
    if (!m_objects.bundleVersion) {
        m_objects.bundleVersion = []() -> std::optional<QString> {
            const QString version = QCoreApplication::applicationVersion();
            return version.isEmpty() ? std::nullopt : std::optional(version);
        };
    }
}

std::optional<QString> UpdatePageServices::bundleVersion() const
{
    return m_objects.bundleVersion();
}

bool UpdatePageServices::isOpenable(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    return url.scheme() == u"http" && QHostAddress(url.host()).isLoopback();
}

QUrl UpdatePageServices::linkAddress(const QString& base, const QString& path)
{
    QUrl url(base.trimmed(), QUrl::StrictMode);
    // A base with its own path is refused, since setPath would silently replace it.
    if (!isOpenable(url) || (!url.path().isEmpty() && url.path() != u"/") || url.hasQuery() || url.hasFragment())
        return {};
    url.setPath(path);
    return url;
}

int UpdatePageServices::percentOf(double fraction)
{
    // Converting NaN or infinity to int is undefined, so they give 0; 1.7 is capped to 100.
    if (!std::isfinite(fraction) || fraction <= 0)
        return 0;
    return static_cast<int>(std::min(fraction, 1.0) * 100);
}

void UpdatePageServices::open(const QUrl& url) const
{
    if (!isOpenable(url)) {
        log::tagged("About", QStringLiteral("not opened: %1").arg(log::outside(url.toDisplayString())));
        return;
    }
    if (m_objects.browser)
        m_objects.browser->open(url);
}

bool UpdatePageServices::relaunch() const
{
    return m_objects.relaunch && m_objects.relaunch();
}

void UpdatePageServices::quit() const
{
    if (m_objects.quit)
        m_objects.quit();
}

} // namespace korvel
