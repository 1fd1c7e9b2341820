#include "net/GuardedRedirects.h"

#include <QNetworkReply>

#include <memory>

namespace korvel {

void GuardedRedirects::prepare(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(RedirectPolicy::maxHops);
}

void GuardedRedirects::guard(
    QNetworkReply* reply, QNetworkRequest request, std::function<void(const RedirectError&)> onRefused)
{
    struct Hops {
        QNetworkRequest current;
        int count = 0;
    };
    auto hops = std::make_shared<Hops>(Hops { std::move(request), 0 });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, hops, onRefused](const QUrl& target) {
        auto next = RedirectPolicy::follow(hops->current, target, ++hops->count);
        if (!next) {
            if (onRefused)
                onRefused(next.error());
            reply->abort();
            return;
        }
        hops->current = *next;
        Q_EMIT reply->redirectAllowed();
    });
}

} // namespace korvel
