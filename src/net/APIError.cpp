#include "net/APIError.h"

namespace korvel {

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
