#pragma once

#include "net/APIError.h"
#include "net/RequestError.h"
#include "net/TransportError.h"

#include <QString>

#include <variant>

namespace korvel {

// A download's working file could not be made, written or moved into place.
struct DownloadFileError {
    enum class Code { createFailed, writeFailed, moveFailed };
    Code code = Code::writeFailed;
    int errorNumber = 0;
    QString path;

    static DownloadFileError createFailed(int errorNumber, QString path)
    {
        return { Code::createFailed, errorNumber, std::move(path) };
    }
    static DownloadFileError writeFailed(int errorNumber, QString path)
    {
        return { Code::writeFailed, errorNumber, std::move(path) };
    }
    static DownloadFileError moveFailed(int errorNumber, QString path)
    {
        return { Code::moveFailed, errorNumber, std::move(path) };
    }

    QString description() const;
    friend bool operator==(const DownloadFileError&, const DownloadFileError&) = default;
};

// The caller cancelled the download.
struct DownloadCancelled {
    QString description() const { return QStringLiteral("The download was cancelled."); }
    friend bool operator==(const DownloadCancelled&, const DownloadCancelled&) = default;
};

// What a download fails with: an answer judged failed (APIError), no complete answer
// (TransportError, the network layer's own), its file, or the caller's cancellation.
class DownloadError {
public:
    DownloadError(APIError error)
        : m_error(std::move(error))
    {
    }
    DownloadError(TransportError error)
        : m_error(std::move(error))
    {
    }
    DownloadError(DownloadFileError error)
        : m_error(std::move(error))
    {
    }
    DownloadError(DownloadCancelled error)
        : m_error(error)
    {
    }
    // A lookup's failure (the address or the request could not be had).
    explicit DownloadError(const RequestError& error);

    static DownloadError cancelled() { return DownloadCancelled {}; }
    // A file larger than the download may be, which the server announced as `size` bytes or had
    // sent `size` of when it was cut off. Described as the invalid answer it is.
    static DownloadError tooLarge(qint64 size)
    {
        DownloadError error(APIError::invalidResponse());
        error.m_refusedSize = size;
        return error;
    }
    // tooLarge()'s size; -1 for every other failure.
    qint64 refusedSize() const { return m_refusedSize; }

    const APIError* api() const { return std::get_if<APIError>(&m_error); }
    const TransportError* transport() const { return std::get_if<TransportError>(&m_error); }
    const DownloadFileError* file() const { return std::get_if<DownloadFileError>(&m_error); }
    bool isCancelled() const { return std::holds_alternative<DownloadCancelled>(m_error); }
    bool isApi(APIError::Code code) const { return api() && api()->code == code; }

    QString description() const
    {
        return std::visit([](const auto& e) { return e.description(); }, m_error);
    }

    friend bool operator==(const DownloadError&, const DownloadError&) = default;

private:
    std::variant<APIError, TransportError, DownloadFileError, DownloadCancelled> m_error;
    qint64 m_refusedSize = -1;
};

} // namespace korvel
