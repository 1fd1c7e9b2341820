#pragma once

#include "net/RequestError.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QString>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <optional>

namespace korvel {

class JSONRecord;
class ServerConnection;
class SessionTokenStore;

// Sends one piece of feedback to "/api/feedback/" as a multipart form built in memory, by the
// server conventions. Values go as they are given: the page trims, limits and checks them. Writes
// no diagnostics: the form holds the user's own text.
class FeedbackAPIClient {
public:
    static constexpr const char* path = "/api/feedback/";

    struct FeedbackImage {
        QByteArray data;
        QString filename;
        QString mimeType;
    };

    // The server's record of the stored feedback.
    struct SubmitResult {
        qint64 id = 0;
        QString type;
        QString content;
        QString createdAt;
        static SubmitResult read(const JSONRecord& record);
    };

    struct Submission {
        QString type;
        QString content;
        QString deviceName;
        std::optional<QString> appVersion;
        std::optional<QString> osVersion;
        std::optional<QString> deviceSerialNumber;
        std::optional<QString> deviceFirmwareVersion;
        QList<FeedbackImage> images;
    };

    // Makes the boundary of one form; the default is "Boundary-" and a new upper-case UUID.
    using BoundaryMaker = std::function<QString()>;

    FeedbackAPIClient(ServerConnection& server, SessionTokenStore& tokens, BoundaryMaker boundary = {});
    virtual ~FeedbackAPIClient() = default;

    virtual QCoro::Task<std::expected<SubmitResult, RequestError>> submit(Submission submission);

    static QString newBoundary();
    // The form's bytes for the boundary.
    static QByteArray multipartBody(const Submission& submission, const QString& boundary);
    // The request for url with its headers in the order the service expects: Content-Type, the
    // version and platform, then Authorization when a token is given.
    static QNetworkRequest request(const QUrl& url, const QString& boundary, const std::optional<QString>& token);
    // A file name as it may stand between the quotes of a part header: a quote, CR and LF are
    // percent-escaped, so that no name can end the header or add one.
    static QByteArray quotedFileName(const QString& filename);
    // The feedback service's error text: a "detail" string, else the first member that is a
    // non-empty list of strings, its first element. None for anything else.
    static std::optional<QString> errorText(const QByteArray& body);
    // "Failed to submit feedback (<status>).", when the body gives no text.
    static QString fallbackText(int status);

private:
    ServerConnection& m_server;
    SessionTokenStore& m_tokens;
    BoundaryMaker m_boundary;
};

} // namespace korvel
