/*
 * Builds the error for a failed HTTP answer and words each kind of failure.
 */
#include "net/APIError.h"

#include "net/ServerMessage.h"

namespace korvel {

APIError APIError::httpError(int status, QString message)
{
    // The text is made readable once, here, so description() can return it unchanged.
    return { Code::httpError, status, readableServerText(std::move(message)) };
}

QString APIError::description() const
{
    switch (code) {
    case Code::httpError:
        return message;
    case Code::decodingError:
        return QStringLiteral("Failed to parse server response.");
    case Code::invalidResponse:
        break;
    }
    return QStringLiteral("Invalid server response.");
}

} // namespace korvel
