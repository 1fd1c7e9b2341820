#pragma once

#include "net/RedirectPolicy.h"

#include <QNetworkRequest>

#include <functional>

class QNetworkReply;

namespace korvel {

// Lets the network layer follow a reply's redirections itself, one hop at a time, each allowed
// only when RedirectPolicy would follow it; a refused hop aborts the reply after telling
// onRefused why. Set the request up with prepare() before it is sent, then guard() its reply.
struct GuardedRedirects {
    static void prepare(QNetworkRequest& request);
    static void guard(
        QNetworkReply* reply, QNetworkRequest request, std::function<void(const RedirectError&)> onRefused);
};

} // namespace korvel
