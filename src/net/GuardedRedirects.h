#pragma once

#include "net/RedirectPolicy.h"

#include <QNetworkRequest>

#include <expected>
#include <optional>

class QNetworkReply;

namespace korvel {

// Follows a request's redirections by hand, one reply per hop, each hop only when RedirectPolicy
// allows it. (The network layer's own following of redirections that the caller approves sends the
// next request once more for every hop approved before, so that from the second hop on it asks the
// same address several times and their answers mix in one reply.) Set the request up with
// prepare() before it is sent; once its reply's headers are in, next() tells whether it was a
// redirection and what to send instead.
struct GuardedRedirects {
    // The network layer hands every redirection back as the answer.
    static void prepare(QNetworkRequest& request);

    // The status of reply's answer redirects to its "Location": the request for hop number `hop`
    // (1 for the first) from `sent` to there, or why that hop is refused. std::nullopt when the
    // answer is no redirection, or one without a "Location", and so the answer itself.
    static std::optional<std::expected<QNetworkRequest, RedirectError>> next(
        const QNetworkReply& reply, const QNetworkRequest& sent, int hop);
};

} // namespace korvel
