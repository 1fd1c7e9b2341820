/*
 * Accepts a feedback form with text fields and optional images, and stores it under a new number.
 * Every field and image is checked before a number is taken, so a refused form leaves neither a
 * gap in the numbering nor files behind. With a data folder set, each feedback gets a subfolder
 * named after its number, and those names are read at registration to continue the count. Without
 * one, the feedback is numbered and answered but not written anywhere.
 */
#include "maker-server/FeedbackRoutes.h"

#include "maker-server/MakerServer.h"
#include "maker-server/ServerJSON.h"
#include "maker-server/SignedInAccount.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace korvel::maker {

namespace {

// Together with the image size below this gives a form limit of 2 times 5 MiB plus 1 MiB, which is
// 11 MiB.
constexpr std::size_t maxImages = 2;
constexpr std::size_t maxImageBytes = 5 * 1024 * 1024;
// Compared with QString's size, which counts UTF-16 units: a character outside the basic plane,
// such as most emoji, counts as two.
constexpr qsizetype maxContentLength = 5000;
// The form: its two images, and its text fields with the form's own framing well within the rest.
constexpr std::size_t maxFormBytes = maxImages * maxImageBytes + 1024 * 1024;

// Shared by all requests to the route. The mutex guards lastId, the number given out most
// recently; the first feedback in an empty store gets 1.
struct Store {
    std::mutex mutex;
    std::int64_t lastId = 0;
};

bool startsWith(const std::string& bytes, std::string_view magic)
{
    // The length is checked first, so that std::equal does not read past the end of a short
    // upload.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The stored file's extension for an image whose bytes are what its type says; empty otherwise.
std::string imageExtension(const FormPart& part)
{
    // The declared type and the leading bytes must agree: PNG data sent as "image/jpeg" gets no
    // extension and is refused. The bytes after the signature are not examined.
    if (part.contentType == "image/jpeg" && startsWith(part.content, "\xFF\xD8\xFF"))
        return ".jpg";
    if (part.contentType == "image/png" && startsWith(part.content, "\x89PNG\r\n\x1A\n"))
        return ".png";
    return {};
}

void respondFieldError(httplib::Response& response, const char* field, const QString& text)
{
    respond(response, 400, { { QLatin1StringView(field), QJsonArray { text } } });
}

// The first value of a text field; none when the form has no such field.
const FormPart* textField(const std::vector<FormPart>& parts, const std::string& name)
{
    for (const FormPart& part : parts) {
        // A part with a file name is an upload, not text, even if its name matches. The returned
        // pointer refers into parts and is valid only as long as that vector is unchanged.
        if (part.name == name && part.filename.empty())
            return &part;
    }
    return nullptr;
}

// Ids go on from the feedback already in the data folder.
std::int64_t lastStoredId(const std::string& dataDir)
{
    std::int64_t last = 0;
    std::error_code error;
    const auto folder = std::filesystem::path(dataDir) / "feedback";
    // With the error code, a folder that does not exist yet gives an empty loop instead of an
    // exception, and the count starts from 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Other names are skipped. At most 17 digits are accepted, which fits a 64-bit integer, so
        // stoll cannot overflow. Names are compared as numbers: "9" and "12" give 12, where a text
        // comparison would give "9".
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit) && name.size() < 18)
            last = std::max<std::int64_t>(last, std::stoll(name));
    }
    return last;
}

} // namespace

void registerFeedbackRoutes(MakerServer& server)
{
    auto store = std::make_shared<Store>();
    // Done before the route is registered, so no request can take a number that is already in use
    // on disk.
    if (!server.options().dataDir.empty())
        store->lastId = lastStoredId(server.options().dataDir);

    server.formRoute(
        "/api/feedback/",
        [&server, store](
            const httplib::Request& request, const std::vector<FormPart>& parts, httplib::Response& response) {
            // Feedback may come from somebody signed out; a token that is sent must be good.
            if (carriesAuthorization(request) && !requireSignedIn(server, request, response))
                return;

            const FormPart* type = textField(parts, "type");
            const FormPart* content = textField(parts, "content");
            const FormPart* deviceName = textField(parts, "device_name");
            // A missing type is refused like an unknown one, with empty quotes in the message.
            if (!type || (type->content != "suggestion" && type->content != "issue" && type->content != "other")) {
                respondFieldError(response, "type",
                    QStringLiteral("\"%1\" is not a valid choice.").arg(type ? qt(type->content) : QString()));
                return;
            }
            // A missing field becomes empty text and gets the same answer as a blank one. Trimming
            // serves this test alone; the text is stored with its outer spaces.
            const QString text = content ? qt(content->content) : QString();
            if (text.trimmed().isEmpty()) {
                respondFieldError(response, "content", QStringLiteral("This field may not be blank."));
                return;
            }
            if (text.size() > maxContentLength) {
                respondFieldError(response, "content",
                    QStringLiteral("Ensure this field has no more than %1 characters.").arg(maxContentLength));
                return;
            }
            if (!deviceName || deviceName->content.empty()) {
                respondFieldError(response, "device_name", QStringLiteral("This field is required."));
                return;
            }

            // Holds pointers into parts, so images of several megabytes are not copied; the string
            // beside each is the extension for its stored file.
            std::vector<std::pair<const FormPart*, std::string>> images;
            for (const FormPart& part : parts) {
                if (part.name != "images")
                    continue;
                // Tested before the part is added, so it is the third image that is refused. Forms
                // without images pass, as the loop then finds nothing.
                if (images.size() == maxImages) {
                    respondFieldError(response, "images",
                        QStringLiteral("Ensure this field has no more than %1 elements.").arg(maxImages));
                    return;
                }
                // The limit itself is allowed: 5242880 bytes pass, one more does not.
                if (part.content.size() > maxImageBytes) {
                    respondFieldError(response, "images", QStringLiteral("Each image must be 5 MB or smaller."));
                    return;
                }
                const std::string extension = imageExtension(part);
                if (extension.empty()) {
                    respondFieldError(response, "images", QStringLiteral("Upload a valid JPEG or PNG image."));
                    return;
                }
                images.emplace_back(&part, extension);
            }

            const QString createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
            // This is what the client gets back, once the id is added. The stored version starts
            // from the sender's fields and holds more, such as the device name and the image list.
            QJsonObject record { { QStringLiteral("type"), qt(type->content) }, { QStringLiteral("content"), text },
                { QStringLiteral("created_at"), createdAt } };
            std::int64_t id = 0;
            {
                // Held while the files are written as well, so feedback is stored one at a time
                // and in the order of its numbers.
                std::lock_guard lock(store->mutex);
                // Incremented before use: after 12 the next feedback is 13.
                id = ++store->lastId;
                record.insert(QStringLiteral("id"), static_cast<qint64>(id));
                if (!server.options().dataDir.empty()) {
                    // The sender's other text fields are kept beside the server's own, which win:
                    // a field named "id" or "created_at" changes nothing of the record. A field sent
                    // twice is kept with its first value, the one checked above.
                    QJsonObject stored;
                    for (const FormPart& part : parts) {
                        if (part.filename.empty() && !stored.contains(qt(part.name)))
                            stored.insert(qt(part.name), qt(part.content));
                    }
                    // Inserting an existing key replaces its value, which is why the server's
                    // fields must come after the sender's.
                    for (auto it = record.begin(); it != record.end(); ++it)
                        stored.insert(it.key(), it.value());
                    // Files get names of the server's own; the sender's names are kept as text only.
                    QJsonArray files;
                    // The folder is named by the bare number, the form lastStoredId looks for at
                    // the next start.
                    const auto folder
                        = std::filesystem::path(server.options().dataDir) / "feedback" / std::to_string(id);
                    std::filesystem::create_directories(folder);
                    for (std::size_t i = 0; i < images.size(); ++i) {
                        // Numbered from 1 in the order sent, for example "image-1.png" and
                        // "image-2.jpg". No part of the path comes from the sender.
                        const std::string name = "image-" + std::to_string(i + 1) + images[i].second;
                        // Binary mode keeps platforms such as Windows from changing line-feed
                        // bytes inside the image.
                        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << images[i].first->content;
                        files.append(QJsonObject { { QStringLiteral("file"), qt(name) },
                            { QStringLiteral("sent_name"), qt(images[i].first->filename) } });
                    }
                    // Comes last because it must replace any text stored under "images": a part of
                    // that name without a file name was also taken by the text loop above.
                    stored.insert(QStringLiteral("images"), files);
                    std::ofstream(folder / "feedback.json", std::ios::trunc)
                        << QJsonDocument(stored).toJson(QJsonDocument::Indented).toStdString();
                }
            }
            // Logged after the lock is released, and with the type and image count alone, so the
            // sender's words stay out of the console.
            server.console("feedback #" + std::to_string(id) + " stored: " + type->content + ", "
                + std::to_string(images.size()) + (images.size() == 1 ? " image" : " images"));
            respond(response, 201, record);
        },
        maxFormBytes);
}

} // namespace korvel::maker
