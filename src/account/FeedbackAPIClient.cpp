/*
 * Builds a multipart form from a submission, posts it and turns the answer into a typed result or
 * a RequestError. submit drives the rest: it resolves the address, makes one boundary, waits for
 * the token, then builds headers and body around that same boundary. The helpers that shape the
 * request and read error bodies are static and keep no state. The server and the token store are
 * held by reference, so both must outlive the client and any submit still running.
 */
#include "account/FeedbackAPIClient.h"

#include "account/SessionTokenStore.h"
#include "net/JSONRecord.h"
#include "net/ServerConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace korvel {

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");

// The empty line ends the part's headers, and the CRLF after the value belongs to the next
// delimiter, not to the value. The name goes in unescaped, so callers pass plain literals.
void appendTextPart(QByteArray& body, const QByteArray& delimiter, const char* name, const QString& value)
{
    body += delimiter + crlf;
    body += QByteArrayLiteral("Content-Disposition: form-data; name=\"") + name + '"' + crlf;
    body += crlf;
    body += value.toUtf8() + crlf;
}

void appendOptionalPart(
    QByteArray& body, const QByteArray& delimiter, const char* name, const std::optional<QString>& value)
{
    // Absent and empty count as the same: the part is left out, so the server sees no field rather
    // than an empty one.
    if (value && !value->isEmpty())
        appendTextPart(body, delimiter, name, *value);
}

} // namespace

// Returns plain values and can't report a bad field itself; the caller has to ask the record's
// ok() afterwards, before using the result.
FeedbackAPIClient::SubmitResult FeedbackAPIClient::SubmitResult::read(const JSONRecord& record)
{
    return { record.integer(QStringLiteral("id")), record.string(QStringLiteral("type")),
        record.string(QStringLiteral("content")), record.string(QStringLiteral("created_at")) };
}

// An empty maker is replaced by newBoundary, so m_boundary can be called without a check.
FeedbackAPIClient::FeedbackAPIClient(ServerConnection& server, SessionTokenStore& tokens, BoundaryMaker boundary)
    : m_server(server)
    , m_tokens(tokens)
    , m_boundary(boundary ? std::move(boundary) : BoundaryMaker(&FeedbackAPIClient::newBoundary))
{
}

QString FeedbackAPIClient::newBoundary()
{
    // 9 characters of prefix and 36 of UUID make 45, within the 70 that multipart allows for a
    // boundary.
    return QStringLiteral("Boundary-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray FeedbackAPIClient::quotedFileName(const QString& filename)
{
    // Escaping after the conversion is sound: in UTF-8 these three bytes never occur inside a
    // longer sequence. A name such as a"b.png becomes a%22b.png.
    QByteArray name = filename.toUtf8();
    name.replace('"', "%22");
    name.replace('\r', "%0D");
    name.replace('\n', "%0A");
    return name;
}

QByteArray FeedbackAPIClient::multipartBody(const Submission& submission, const QString& boundary)
{
    // Delimiters in the body carry two dashes more than the boundary named in the Content-Type
    // header: boundary B gives "--B" before each part and "--B--" at the end.
    const QByteArray delimiter = "--" + boundary.toUtf8();
    QByteArray body;
    qsizetype imageBytes = 0;
    for (const FeedbackImage& image : submission.images)
        imageBytes += image.data.size();
    // Room for the images plus some for text and part headers, so that appending doesn't copy
    // large images again and again. Longer text only makes the buffer grow.
    body.reserve(imageBytes + 2048);

    // These three parts are sent even when empty, unlike the optional ones after them.
    appendTextPart(body, delimiter, "type", submission.type);
    appendTextPart(body, delimiter, "content", submission.content);
    appendTextPart(body, delimiter, "device_name", submission.deviceName);
    appendOptionalPart(body, delimiter, "app_version", submission.appVersion);
    appendOptionalPart(body, delimiter, "os_version", submission.osVersion);
    appendOptionalPart(body, delimiter, "device_sn", submission.deviceSerialNumber);
    appendOptionalPart(body, delimiter, "device_fw_version", submission.deviceFirmwareVersion);
    // The images share one field name and go out as repeated parts, in list order.
    for (const FeedbackImage& image : submission.images) {
        body += delimiter + crlf;
        body += QByteArrayLiteral("Content-Disposition: form-data; name=\"images\"; filename=\"")
            + quotedFileName(image.filename) + '"' + crlf;
        body += QByteArrayLiteral("Content-Type: ") + image.mimeType.toUtf8() + crlf;
        body += crlf;
        body += image.data + crlf;
    }
    body += delimiter + "--" + crlf;
    return body;
}

QNetworkRequest FeedbackAPIClient::request(
    const QUrl& url, const QString& boundary, const std::optional<QString>& token)
{
    // Built only to be copied from: raw headers keep the order in which they are set, and
    // Content-Type has to come first. Just the raw headers and the redirect policy are carried
    // over, so any other setting added to the conventions must be copied here too.
    const QNetworkRequest conventions = ServerConnection::request(url, token);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary.toUtf8());
    for (const QByteArray& name : conventions.rawHeaderList())
        request.setRawHeader(name, conventions.rawHeader(name));
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, conventions.attribute(QNetworkRequest::RedirectPolicyAttribute));
    return request;
}

std::optional<QString> FeedbackAPIClient::errorText(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue detail = object.value(QStringLiteral("detail"));
    if (detail.isString())
        return detail.toString();
    // QJsonObject iterates in key order, not in the order of the body:
    // {"type":["x"],"content":["y"]} gives "y".
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it->isArray())
            continue;
        const QJsonArray list = it->toArray();
        // all_of is true for an empty list, and first() needs an element, hence the check for
        // emptiness.
        const bool allStrings = !list.isEmpty()
            && std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isString(); });
        if (allStrings)
            return list.first().toString();
    }
    return std::nullopt;
}

QString FeedbackAPIClient::fallbackText(int status)
{
    return QStringLiteral("Failed to submit feedback (%1).").arg(status);
}

QCoro::Task<std::expected<FeedbackAPIClient::SubmitResult, RequestError>> FeedbackAPIClient::submit(
    Submission submission)
{
    // Checked before anything else, so a missing address costs neither a token nor a form.
    const auto url = m_server.address(QLatin1StringView(path));
    if (!url)
        co_return std::unexpected(RequestError(url.error()));
    // Made once and used for both header and body; the server can't split the form if the two
    // differ.
    const QString boundary = m_boundary();
    auto reading = m_tokens.currentToken();
    const std::optional<QString> token = co_await std::move(reading);
    QNetworkRequest post = request(*url, boundary, token);
    QByteArray body = multipartBody(submission, boundary);
    submission.images.clear(); // the form holds the bytes now; don't keep them twice

    auto sending = m_server.send(std::move(post), QByteArrayLiteral("POST"), std::move(body));
    const auto answer = co_await std::move(sending);
    if (!answer)
        co_return std::unexpected(answer.error());
    // Any status below 400 goes on to be parsed, so an unexpected one with no JSON record in its
    // body ends as a decoding error.
    if (answer->status >= 400) {
        const auto text = errorText(answer->body);
        co_return std::unexpected(
            RequestError(APIError::httpError(answer->status, text.value_or(fallbackText(answer->status)))));
    }
    const auto record = JSONRecord::parse(answer->body);
    if (!record)
        co_return std::unexpected(RequestError(APIError::decodingError(record.error())));
    SubmitResult result = SubmitResult::read(*record);
    if (!record->ok())
        co_return std::unexpected(RequestError(APIError::decodingError(record->failure())));
    co_return result;
}

} // namespace korvel
