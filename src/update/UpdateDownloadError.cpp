/*
 * Gives download failures their code and text. Faults in the server's answer share
 * resourceUnavailable and differ only in their text, so callers cannot tell them apart by code.
 */
#include "update/UpdateDownloadError.h"

#include <cstring>

namespace korvel {

// The word in what follows "Could not", so it must be a bare verb: "write" gives "Could not write
// the update file: ...". Both arguments are filled in by one arg call, so a "%2" inside what would
// stay as it is.
UpdateDownloadError UpdateDownloadError::file(int errorNumber, const QString& what)
{
    return { Code::file,
        QStringLiteral("Could not %1 the update file: %2.")
            .arg(what, QString::fromLocal8Bit(std::strerror(errorNumber))) };
}

UpdateDownloadError UpdateDownloadError::notPartialContent(int status)
{
    // A negative status also reads as "no status".
    const QString got = status > 0 ? QString::number(status) : QStringLiteral("no status");
    return resourceUnavailable(QStringLiteral("Expected HTTP 206 for a ranged chunk, got %1.").arg(got));
}

UpdateDownloadError UpdateDownloadError::wrongRange()
{
    return resourceUnavailable(
        QStringLiteral("Download failed: the server sent another part of the file than asked for."));
}

UpdateDownloadError UpdateDownloadError::tooLong()
{
    return resourceUnavailable(QStringLiteral("Download failed: the server sent more than announced."));
}

UpdateDownloadError UpdateDownloadError::endedEarly()
{
    return resourceUnavailable(QStringLiteral("Download failed: the transfer ended early."));
}

UpdateDownloadError UpdateDownloadError::refused(int status)
{
    return resourceUnavailable(QStringLiteral("Download failed: the server answered %1.").arg(status));
}

// Has a code of its own so that the retry loop can stop on it, unlike the length faults above.
UpdateDownloadError UpdateDownloadError::tooLarge()
{
    return { Code::tooLarge, QStringLiteral("Download failed: the file is larger than an update can be.") };
}

} // namespace korvel
