/*
 * Turns an upload failure into text: a fixed sentence for a bad answer, the stored transport
 * message unchanged otherwise.
 */
#include "account/DeviceUploadError.h"

namespace korvel {

QString DeviceUploadError::description() const
{
    switch (code) {
    case Code::badServerResponse:
        return QStringLiteral("The server returned a bad response.");
    case Code::transportFailure:
        return message;
    }
    return {};
}

} // namespace korvel
