/*
 * Builds the readable sentence for a file failure and narrows a RequestError to one of the
 * alternatives that DownloadError can hold.
 */
#include "net/DownloadError.h"

#include <system_error>

namespace korvel {

QString DownloadFileError::description() const
{
    const QString reason = QString::fromStdString(std::generic_category().message(errorNumber));
    switch (code) {
    case Code::createFailed:
        return QStringLiteral("Could not create the download file “%1”: %2.").arg(path, reason);
    case Code::writeFailed:
        return QStringLiteral("Could not write the download file “%1”: %2.").arg(path, reason);
    // Leaves the switch for the return below, so a value outside the enumeration gets a sentence
    // too.
    case Code::moveFailed:
        break;
    }
    return QStringLiteral("Could not move the download into place as “%1”: %2.").arg(path, reason);
}

// An error that holds neither alternative keeps the decoding error set here.
DownloadError::DownloadError(const RequestError& error)
    : m_error(APIError::decodingError())
{
    if (const APIError* api = error.api())
        m_error = *api;
    else if (const TransportError* transport = error.transport())
        m_error = *transport;
}

} // namespace korvel
