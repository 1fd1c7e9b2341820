#pragma once

#include <QString>

namespace korvel {

// Why one attempt of an update download failed. The retry loop ends at once on `cancelled` and
// `tooLarge` and tries again on everything else; after the last attempt the manager shows `timedOut` as the
// stalled text and every other code by its description.
struct UpdateDownloadError {
    enum class Code {
        cancelled, // the user cancelled the download
        timedOut, // no data for the inactivity limit, or the whole transfer took too long
        resourceUnavailable, // an answer the download cannot use (status, range, length)
        tooLarge, // an archive larger than any release can be
        transport, // the network layer's own failure
        file, // the archive file could not be made, sized or written
    };

    Code code = Code::transport;
    QString message;

    static UpdateDownloadError cancelled()
    {
        return { Code::cancelled, QStringLiteral("The download was cancelled.") };
    }
    static UpdateDownloadError timedOut() { return { Code::timedOut, QStringLiteral("The request timed out.") }; }
    static UpdateDownloadError resourceUnavailable(QString text)
    {
        return { Code::resourceUnavailable, std::move(text) };
    }
    static UpdateDownloadError transport(QString text) { return { Code::transport, std::move(text) }; }
    // errorNumber: the system's error number; what: the step, such as "write".
    static UpdateDownloadError file(int errorNumber, const QString& what);

    // "Expected HTTP 206 for a ranged chunk, got <status>." (status 0: "no status").
    static UpdateDownloadError notPartialContent(int status);
    // A 206 whose Content-Range is not the one asked for.
    static UpdateDownloadError wrongRange();
    // A body longer than the range or the length announced.
    static UpdateDownloadError tooLong();
    // A body that ended before the range or the length announced.
    static UpdateDownloadError endedEarly();
    // A single stream answered with another status than 200.
    static UpdateDownloadError refused(int status);
    // The probe or the answer announced, or the stream brought, more than the largest archive.
    static UpdateDownloadError tooLarge();

    QString description() const { return message; }

    friend bool operator==(const UpdateDownloadError&, const UpdateDownloadError&) = default;
};

} // namespace korvel
