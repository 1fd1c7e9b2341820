#pragma once

#include "core/Clock.h"
#include "net/RequestError.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <QCoro/QCoroTask>

#include <expected>

class QNetworkAccessManager;

namespace korvel {

// The whole answer to one HTTP request.
struct HTTPAnswer {
    int status = 0;
    QByteArray body;
};

// The most an answer's body may carry. The server's answers are records of a few kilobytes; one
// that announces or sends more is refused while it streams, before it can fill the memory.
inline constexpr qint64 answerLimitBytes = 4 * 1024 * 1024;

// What a transfer's time-out limits: the whole exchange, or each wait for the next sign of the
// answer (its headers, each piece of its body).
enum class TransferTimeout { whole, idle };

// Sends the request once and waits for the whole answer, for at most `timeout` on the application
// clock (then the transfer is aborted and a TransportError reports the time-out). The answer is
// asked for unpacked; one packed all the same is unpacked as it streams. An answer with an HTTP
// status is returned whatever its status; no answer is a TransportError; an answer without a
// status, with a body past answerLimitBytes (as it came or once unpacked), or packed in a way that
// cannot be read, is invalidResponse. Runs on the GUI thread.
QCoro::Task<std::expected<HTTPAnswer, RequestError>> httpTransfer(QNetworkAccessManager& network,
    QNetworkRequest request, QByteArray verb, QByteArray body, Nanos timeout,
    TransferTimeout kind = TransferTimeout::whole);

} // namespace korvel
