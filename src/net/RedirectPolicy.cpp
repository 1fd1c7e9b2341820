/*
 * Judges one redirection hop at a time. follow resolves the target against the address just
 * requested, passes it through the refusals in a fixed order, and only then copies the request and
 * strips the identifying headers if the origin changed. Errors carry the target in its loggable
 * form. Passing the request returned for one hop as the start of the next is what keeps dropped
 * headers gone.
 */
#include "net/RedirectPolicy.h"

#include <QHostAddress>

namespace korvel {

namespace {

bool isLoopback(const QUrl& url)
{
    if (url.host().compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name gives a null QHostAddress, which is not loopback; names are not looked up.
    return QHostAddress(url.host()).isLoopback();
}

int effectivePort(const QUrl& url)
{
    // An https address without a port and one with :443 both give 443, so they can share an
    // origin.
    return url.port(url.scheme() == QLatin1StringView("https") ? 443 : 80);
}

} // namespace

QString RedirectError::description() const
{
    switch (code) {
    case Code::tooManyHops:
        return QStringLiteral("Too many redirections (last to %1).").arg(target);
    case Code::insecureHop:
        return QStringLiteral("Refused a redirection from https to plain http (%1).").arg(target);
    case Code::plainHttp:
        return QStringLiteral("Refused a redirection to plain http outside this computer (%1).").arg(target);
    case Code::invalidTarget:
        break;
    }
    return QStringLiteral("Refused a redirection to an unusable address (%1).").arg(target);
}

bool RedirectPolicy::isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool RedirectPolicy::sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

QString RedirectPolicy::loggable(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return QStringLiteral("?");
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

std::expected<QNetworkRequest, RedirectError> RedirectPolicy::follow(
    const QNetworkRequest& from, const QUrl& location, int hop)
{
    const QUrl source = from.url();
    const QUrl target = source.resolved(location);
    const QString shown = loggable(target);
    // Hop 10 is still followed and hop 11 refused. This test comes first, so an overlong chain is
    // reported as such even when its target is also unusable.
    if (hop > maxHops)
        return std::unexpected(RedirectError::tooManyHops(shown));
    if (!target.isValid() || target.host().isEmpty())
        return std::unexpected(RedirectError::invalidTarget(shown));
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1StringView("http")) {
        // Tested before the loopback rule, so a step down from https is refused even between two
        // loopback addresses.
        if (source.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0)
            return std::unexpected(RedirectError::insecureHop(shown));
        if (!isLoopback(source) || !isLoopback(target))
            return std::unexpected(RedirectError::plainHttp(shown));
    } else if (scheme != QLatin1StringView("https")) {
        return std::unexpected(RedirectError::invalidTarget(shown));
    }

    QNetworkRequest next = from;
    next.setUrl(target);
    if (!sameOrigin(source, target)) {
        // A null value makes setRawHeader remove the header instead of sending it empty.
        next.setRawHeader("Authorization", {});
        for (const QByteArray& name : from.rawHeaderList()) {
            // Header names ignore case, so the name is lowered before the comparison and
            // "x-app-version" is dropped like "X-App-Version".
            if (name.toLower().startsWith("x-app-"))
                next.setRawHeader(name, {});
        }
    }
    return next;
}

} // namespace korvel
