/*
 * Sends feedback forms through FeedbackAPIClient to a local server and compares the bytes built,
 * the request received and the result handed back. The fixture supplies the server, the connection
 * and the token store; the client gets a fixed boundary, so that a whole body can be written out
 * in advance. Where a test needs a certain answer it scripts one for /api/feedback/ before
 * submitting, waits with finish(), then reads the newest entry of the request log. The log and the
 * stored token carry over between submissions within a test, so the order of the steps matters.
 */
#include "AccountFixture.h"

#include "account/FeedbackAPIClient.h"
#include "net/AppNotifications.h"

#include <QSignalSpy>

namespace korvel::test {
namespace {

const QString fixedBoundary = QStringLiteral("Boundary-0F2C9A14-5B6E-4D7A-8C3B-1E2F3A4B5C6D");
// Both samples hold zero bytes, and the second a CR LF pair, so image data handled as text or
// split into lines would not arrive unchanged.
const QByteArray tinyJpeg = QByteArray::fromHex("ffd8ffe000104a4649460001ffd9");
const QByteArray tinyPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

struct FeedbackAPIClientTest : AccountFixture {
    // The third argument supplies the boundary. Without it the client makes its own, as the last
    // test here does.
    FeedbackAPIClient feedback { connection, tokens, [] { return fixedBoundary; } };

    // Leaves the optional fields unset. Tests take a copy and change only what they are about.
    static FeedbackAPIClient::Submission twoImages()
    {
        return { .type = QStringLiteral("issue"),
            .content = QStringLiteral("Screen stays dark"),
            .deviceName = QStringLiteral("QRT4410"),
            .images = { { tinyJpeg, QStringLiteral("a.jpg"), QStringLiteral("image/jpeg") },
                { tinyPng, QStringLiteral("b.png"), QStringLiteral("image/png") } } };
    }

    maker::LoggedRequest lastRequest()
    {
        const auto requests = server->requestLog().requests();
        EXPECT_FALSE(requests.empty());
        // An empty log has already failed the expectation above; the blank request only keeps
        // back() from being called on an empty list.
        return requests.empty() ? maker::LoggedRequest {} : requests.back();
    }
};

// One text field as it must stand on the wire. It ends with its own line break, so fields can be
// joined directly, with the closing line last.
QByteArray textPart(const char* name, const char* value)
{
    return "--" + fixedBoundary.toUtf8() + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value
        + "\r\n";
}

TEST_F(FeedbackAPIClientTest, TheFormIsBuiltByteForByteAndArrivesAsSent)
{
    const QByteArray images = "--" + fixedBoundary.toUtf8()
        + "\r\nContent-Disposition: form-data; name=\"images\"; filename=\"a.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
        + tinyJpeg + "\r\n--" + fixedBoundary.toUtf8()
        + "\r\nContent-Disposition: form-data; name=\"images\"; filename=\"b.png\"\r\nContent-Type: image/png\r\n\r\n"
        + tinyPng + "\r\n";
    // The two dashes after the boundary mark the end of the form; a boundary line without them
    // would announce another part.
    const QByteArray closing = "--" + fixedBoundary.toUtf8() + "--\r\n";

    struct Case {
        const char* name;
        FeedbackAPIClient::Submission submission;
        QByteArray golden;
    };
    FeedbackAPIClient::Submission withOptionals = twoImages();
    withOptionals.appVersion = QStringLiteral("1.0.0");
    withOptionals.osVersion = QString(); // empty: left out like an absent one
    withOptionals.deviceSerialNumber = QStringLiteral("SIM-0001");
    withOptionals.deviceFirmwareVersion = QStringLiteral("3.0.0");
    // Copied after the optional fields are set, so the versions and serial number carry over. The
    // cleared content must still be sent as an empty part, because it is a required field, while
    // an empty optional field is dropped.
    FeedbackAPIClient::Submission noImages = withOptionals;
    noImages.images.clear();
    noImages.content.clear();
    noImages.osVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    // The expected order is type, content, device_name, app_version, os_version, device_sn,
    // device_fw_version and then the images, whatever order the submission was filled in.
    const Case cases[] = {
        { "optional fields absent", twoImages(),
            textPart("type", "issue") + textPart("content", "Screen stays dark") + textPart("device_name", "QRT4410")
                + images + closing },
        { "optional fields present, an empty one left out", withOptionals,
            textPart("type", "issue") + textPart("content", "Screen stays dark") + textPart("device_name", "QRT4410")
                + textPart("app_version", "1.0.0") + textPart("device_sn", "SIM-0001")
                + textPart("device_fw_version", "3.0.0") + images + closing },
        { "no images and an empty text", noImages,
            textPart("type", "issue") + textPart("content", "") + textPart("device_name", "QRT4410")
                + textPart("app_version", "1.0.0") + textPart("os_version", "Debian GNU/Linux 12 (bookworm)")
                + textPart("device_sn", "SIM-0001") + textPart("device_fw_version", "3.0.0") + closing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FeedbackAPIClient::multipartBody(c.submission, fixedBoundary), c.golden);

        // The server parses the same parts, in the same order, from what it received.
        server->requestLog().clear();
        server->knobs().script("/api/feedback/", { 201, R"({"id":1,"type":"issue","content":"","created_at":"now"})" });
        const auto sent = finish(feedback.submit(c.submission));
        ASSERT_TRUE(sent.has_value()) << sent.error().description().toStdString();
        const auto request = lastRequest();
        EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=" + fixedBoundary.toStdString());
        std::vector<std::string> names;
        QByteArray rebuilt;
        for (const auto& part : request.parts) {
            names.push_back(part.name);
            // Only image parts carry a file name, so this picks out the text fields and writes
            // them again in the order received.
            if (part.filename.empty())
                rebuilt += textPart(part.name.c_str(), part.content.c_str());
        }
        // Text fields precede the images and the closing line, so the rebuilt text must equal the
        // start of the expected body.
        EXPECT_EQ(rebuilt, c.golden.left(rebuilt.size()));
        const auto imageParts = std::count(names.begin(), names.end(), "images");
        // Stops the test here on a wrong count, since the index below relies on that many image
        // parts being present.
        ASSERT_EQ(imageParts, c.submission.images.size());
        for (qsizetype i = 0; i < c.submission.images.size(); ++i) {
            // Images come last, so they are counted from the end. With three text fields and two
            // images there are five parts, and the images sit at 5 - 2 + 0 = 3 and at 4.
            const auto& part = request.parts[request.parts.size() - c.submission.images.size() + i];
            EXPECT_EQ(QByteArray::fromStdString(part.content), c.submission.images[i].data);
            EXPECT_EQ(QString::fromStdString(part.filename), c.submission.images[i].filename);
            EXPECT_EQ(QString::fromStdString(part.contentType), c.submission.images[i].mimeType);
        }
    }
}

TEST_F(FeedbackAPIClientTest, FileNamesCannotBreakThePartHeaders)
{
    auto submission = twoImages();
    // The quote would end the quoted file name, and the line breaks would end the header and then
    // the header block. They must become %22, %0D and %0A, while colons, slashes and spaces stay
    // as they are.
    submission.images[0].filename = QStringLiteral("a\".jpg\r\nContent-Type: text/html\r\n\r\nx.jpg");
    const QByteArray body = FeedbackAPIClient::multipartBody(submission, fixedBoundary);
    EXPECT_TRUE(body.contains("filename=\"a%22.jpg%0D%0AContent-Type: text/html%0D%0A%0D%0Ax.jpg\"\r\n"));

    const auto sent = finish(feedback.submit(submission));
    ASSERT_TRUE(sent.has_value()) << sent.error().description().toStdString();
    const auto request = lastRequest();
    // Three text fields and two images. Index 3 is the first image, which must keep its own
    // content type and not the one written in its file name.
    ASSERT_EQ(request.parts.size(), 5u);
    EXPECT_EQ(request.parts[3].filename, "a%22.jpg%0D%0AContent-Type: text/html%0D%0A%0D%0Ax.jpg");
    EXPECT_EQ(request.parts[3].contentType, "image/jpeg");
}

TEST_F(FeedbackAPIClientTest, TheTokenGoesOnlyWhenOneIsStoredAndHeadersKeepTheirOrder)
{
    // No token has been saved yet, so this submission must go out anonymously and still succeed.
    auto sent = finish(feedback.submit(twoImages()));
    ASSERT_TRUE(sent.has_value()) << sent.error().description().toStdString();
    EXPECT_FALSE(lastRequest().hasHeader("Authorization"));

    registerAccount(QStringLiteral("feedback@example.com"), QStringLiteral("password-1"));
    const auto account = server->accounts().findByEmail("feedback@example.com");
    // The session is opened directly on the server, without a sign-in through the client. Saving
    // has to finish before the next submit, which reads the token from the store.
    const QString token = QString::fromStdString(server->accounts().openSession(account->id));
    finish(tokens.save(token));
    sent = finish(feedback.submit(twoImages()));
    ASSERT_TRUE(sent.has_value()) << sent.error().description().toStdString();
    EXPECT_EQ(QString::fromStdString(lastRequest().header("Authorization")), QStringLiteral("Token ") + token);
    EXPECT_EQ(sent->type, QStringLiteral("issue"));
    EXPECT_EQ(sent->content, QStringLiteral("Screen stays dark"));

    // Only builds a request, without sending it, because the order of headers is checked on the
    // client's side. Authorization comes last, after the app's headers.
    const auto request = FeedbackAPIClient::request(
        QUrl(QStringLiteral("http://127.0.0.1:1/api/feedback/")), fixedBoundary, QStringLiteral("t"));
    EXPECT_EQ(request.rawHeaderList(),
        (QList<QByteArray> { "Content-Type", "X-App-Version", "X-App-Platform", "Authorization" }));
}

TEST_F(FeedbackAPIClientTest, FailedAnswersGiveTheServiceErrorText)
{
    struct Case {
        int status;
        std::string body;
        std::string contentType;
        std::optional<APIError> error;
    };
    // A detail text is used as it stands, and a list under a field name gives its first entry. A
    // plain text under another key, or a body that is not JSON, gives the general sentence with
    // the status, as in "(413)". A 201 lacking created_at is a decoding error, not a success.
    const Case cases[] = {
        { 400, R"({"detail":"Too many submissions."})", "application/json",
            APIError::httpError(400, QStringLiteral("Too many submissions.")) },
        { 400, R"({"images":["Upload a valid image.","Second."]})", "application/json",
            APIError::httpError(400, QStringLiteral("Upload a valid image.")) },
        { 400, R"({"error":"Not taken."})", "application/json",
            APIError::httpError(400, QStringLiteral("Failed to submit feedback (400).")) },
        { 413, "<html><body>Request Entity Too Large</body></html>", "text/html",
            APIError::httpError(413, QStringLiteral("Failed to submit feedback (413).")) },
        { 426, R"({"detail":"Please update Korvel."})", "application/json",
            APIError::httpError(426, QStringLiteral("Please update Korvel.")) },
        { 201, R"({"id":7,"type":"issue","content":"x"})", "application/json", APIError::decodingError() },
        { 201, R"({"id":7,"type":"issue","content":"x","created_at":"2026-06-15T12:00:00Z"})", "application/json",
            std::nullopt },
    };
    // Set up before the loop so that it counts over all rows; only the 426 answer may raise the
    // signal.
    QSignalSpy upgrades(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server->knobs().script("/api/feedback/", { c.status, c.body, c.contentType });
        const auto sent = finish(feedback.submit(twoImages()));
        if (!c.error) {
            ASSERT_TRUE(sent.has_value());
            EXPECT_EQ(sent->id, 7);
            // The time is handed on as the text received, not converted.
            EXPECT_EQ(sent->createdAt, QStringLiteral("2026-06-15T12:00:00Z"));
            continue;
        }
        ASSERT_FALSE(sent.has_value());
        ASSERT_TRUE(sent.error().api());
        EXPECT_EQ(sent.error().api()->code, c.error->code);
        EXPECT_EQ(sent.error().description(), c.error->description());
    }
    // Lets events still queued run first, so that a late signal is counted too.
    VirtualClock::drainEvents();
    EXPECT_EQ(upgrades.count(), 1);
    // The client writes no diagnostics: the form holds the user's own words.
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(FeedbackAPIClientTest, EachFormHasABoundaryOfItsOwn)
{
    // Built without a boundary source, so the client's own default is under test.
    FeedbackAPIClient client { connection, tokens };
    finish(client.submit(twoImages()));
    finish(client.submit(twoImages()));
    const auto requests = server->requestLog().requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string first = requests[0].header("Content-Type");
    EXPECT_NE(first, requests[1].header("Content-Type"));
    // Takes what follows "boundary=" in the header. The pattern below wants upper-case hex digits
    // in groups of 8, 4, 4, 4 and 12.
    const QString boundary = QString::fromStdString(first).section(QStringLiteral("boundary="), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Boundary-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(boundary)
                    .hasMatch())
        << boundary.toStdString();
}

} // namespace
} // namespace korvel::test
