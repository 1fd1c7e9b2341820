/*
 * Runs a maker server in the test process on a local port and sends device reports and feedback
 * forms to it over HTTP. The tests then look at what came back from three sides: the HTTP answer,
 * the console lines caught by a callback, and the files under the temporary data folder. The
 * fixture makes one account and opens a session for it, so a test can post with a known token, an
 * unknown one or none. Server threads and the test share the caught console lines, which is why a
 * mutex guards them. Stored feedback is found by its number, which starts at 1 for each test
 * because the data folder is new.
 */
#include "maker-server/MakerServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>

#include <httplib.h>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

// Just the leading signature bytes belong to the picture formats; the rest is plain text. That is
// enough for the feedback route, which accepts both in the tests below.
const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "tiny jpeg";
const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + "tiny png";

// The device-report and feedback services of a server that keeps its files in a folder.
struct DeviceAndFeedbackRoutesTest : ::testing::Test {
    // The options must be complete before the server is constructed, and the server must be
    // running before a test asks for its port. The checks here are EXPECT because gtest's ASSERT
    // macros return from the function, which a constructor does not allow.
    DeviceAndFeedbackRoutesTest()
    {
        maker::MakerServer::Options options;
        options.dataDir = data.path().toStdString();
        options.passwordIterations = 1000;
        // The callback can run on a server thread while the test reads the lines, so both sides
        // take the same mutex.
        options.console = [this](const std::string& line) {
            QMutexLocker lock(&mutex);
            console.push_back(line);
        };
        server = std::make_unique<maker::MakerServer>(options);
        // Port 0 lets the system pick a free port; the helpers ask server->port() for the real
        // one, so parallel runs do not collide.
        EXPECT_TRUE(server->start(0).has_value());
        const auto account = server->accounts().create("user@example.com", "password-1", "", "");
        // This is the bare token. A request has to send it as "Token " followed by this text.
        token = server->accounts().openSession(account->id);
        accountId = account->id;
    }

    // An empty authorization leaves the header out altogether, which is how the signed-out case is
    // made. The result is false when no HTTP answer arrived, so callers assert it before they read
    // the status.
    httplib::Result postReport(const std::string& body, const std::string& authorization)
    {
        httplib::Client client("127.0.0.1", server->port());
        httplib::Headers headers;
        if (!authorization.empty())
            headers.emplace("Authorization", authorization);
        return client.Post("/api/devices/upload/", headers, body, "application/json");
    }
    httplib::Result postFeedback(const httplib::MultipartFormDataItems& form, const std::string& authorization = {})
    {
        httplib::Client client("127.0.0.1", server->port());
        httplib::Headers headers;
        if (!authorization.empty())
            headers.emplace("Authorization", authorization);
        return client.Post("/api/feedback/", headers, form);
    }
    // The order of the fields is relied on: type is at index 0 and content at index 1, and the
    // refusal test changes or erases them by position. Images go after the three text fields.
    static httplib::MultipartFormDataItems form(std::vector<httplib::MultipartFormData> images = {})
    {
        httplib::MultipartFormDataItems items { { "type", "issue", "", "" }, { "content", "It hangs.", "", "" },
            { "device_name", "QRT4410", "", "" } };
        items.insert(items.end(), images.begin(), images.end());
        return items;
    }
    // Hands back a copy made under the lock, so callers can loop over it while the server goes on
    // adding lines.
    std::vector<std::string> lines()
    {
        QMutexLocker lock(&mutex);
        return console;
    }
    // Compares whole lines, not parts of them. It looks once and does not wait, so it suits lines
    // that are written before the answer reaches the client.
    bool printed(const std::string& line)
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    // The order of these members matters, since they are destroyed from the last to the first. The
    // server goes before the console lines and the mutex its callback uses, and before the folder
    // it writes to is removed.
    QTemporaryDir data;
    QMutex mutex;
    std::vector<std::string> console;
    std::unique_ptr<maker::MakerServer> server;
    std::string token;
    std::int64_t accountId = 0;
};

} // namespace

// Posts refused reports first and one good report last, then checks that its values are in the
// stored file but not on the console.
TEST_F(DeviceAndFeedbackRoutesTest, ADeviceReportNeedsTheTokenAndIsSummedUpWithoutItsValues)
{
    // The first city has a null geoname_id and the report is still accepted, so null is a legal
    // value there. The two cities are what the summary line counts.
    const std::string report
        = R"({"device_name":"QRT4410","computer_type":"linux","computer_os":"Debian","sn":"SIM-0001","location":"Oslo",)"
          R"("configurations":{"app_version":"1.0.0","device_firmware_version":"3.0.0","storage_total_bytes":800,)"
          R"("storage_used_bytes":10,"world_time_cities":[{"geoname_id":null,"local_name":"A","english_name":"A",)"
          R"("timezone":"UTC","is_current_location":false},{"geoname_id":3143244,"local_name":"Oslo","english_name":"Oslo",)"
          R"("timezone":"Europe/Oslo","is_current_location":true}]}})";
    struct Case {
        const char* name;
        std::string body;
        std::string authorization;
        int status;
    };
    // The two 401 rows carry the good report, so the header alone can be the reason for the
    // refusal. The figure case sends "8" as a string where a number is expected.
    const Case cases[] = {
        { "no token", report, "", 401 },
        { "an unknown token", report, "Token nope", 401 },
        { "not JSON", "{", "Token " + token, 400 },
        { "configurations missing", R"({"device_name":"QRT4410","computer_type":"linux"})", "Token " + token, 400 },
        { "a figure that is not a whole number",
            R"({"device_name":"QRT4410","computer_type":"linux","configurations":)"
            R"({"app_version":"1","world_time_cities":[],"storage_total_bytes":"8"}})",
            "Token " + token, 400 },
        { "a good report", report, "Token " + token, 204 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = postReport(c.body, c.authorization);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
    }
    // The summary tells which kinds of data came in and how many cities, without any of the
    // values.
    EXPECT_TRUE(printed("device report stored: firmware, storage, 2 cities, serial number, location"));
    // "Oslo" stands in the report both as the location and as a city name, so one search covers
    // both fields.
    for (const auto& line : lines()) {
        EXPECT_EQ(line.find("SIM-0001"), std::string::npos) << line;
        EXPECT_EQ(line.find("Oslo"), std::string::npos) << line;
    }
    // The file is named after the account, not after the device or its serial number. Unlike the
    // console, it holds the values themselves.
    QFile stored(QDir(data.path()).filePath(QStringLiteral("device-reports/account-%1.json").arg(accountId)));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(stored.readAll()).object().value(QStringLiteral("sn")).toString(),
        QStringLiteral("SIM-0001"));
}

TEST_F(DeviceAndFeedbackRoutesTest, FeedbackIsCheckedAndKeptWithItsImages)
{
    // The first file name tries to climb two folders up and also holds a quote, which is a
    // delimiter in the multipart header.
    const auto answer = postFeedback(
        form({ { "images", jpeg, "../../evil\".jpg", "image/jpeg" }, { "images", png, "b.png", "image/png" } }),
        "Token " + token);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 201) << answer->body;
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(answer->body)).object();
    EXPECT_EQ(record.value(QStringLiteral("id")).toInteger(), 1);
    EXPECT_EQ(record.value(QStringLiteral("type")).toString(), QStringLiteral("issue"));
    EXPECT_EQ(record.value(QStringLiteral("content")).toString(), QStringLiteral("It hangs."));
    EXPECT_FALSE(record.value(QStringLiteral("created_at")).toString().isEmpty());
    EXPECT_TRUE(printed("feedback #1 stored: issue, 2 images"));

    // The images are kept under names of the server's own; the sent names stay text.
    const QDir folder(QDir(data.path()).filePath(QStringLiteral("feedback/1")));
    // The whole folder listing is compared, so an extra file under a sent name would fail as well.
    // The number in a name is the image's position in the form, and the ending goes with its type.
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
        (QStringList {
            QStringLiteral("feedback.json"), QStringLiteral("image-1.jpg"), QStringLiteral("image-2.png") }));
    QFile first(folder.filePath(QStringLiteral("image-1.jpg")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll().toStdString(), jpeg);
    // From feedback/1, the two steps up in the sent name lead back to the data folder, so this is
    // where the file would have landed had the name been used as a path.
    EXPECT_FALSE(QFile::exists(QDir(data.path()).filePath(QStringLiteral("evil\".jpg"))));

    // Signed out is fine; a bad token is not.
    const auto anonymous = postFeedback(form());
    // No token was sent, and the post still gets the next number: signed-in and signed-out
    // feedback share one count.
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 201);
    EXPECT_TRUE(printed("feedback #2 stored: issue, 0 images"));
}

// The sender's text fields are kept beside the record; none of them replaces the server's own.
TEST_F(DeviceAndFeedbackRoutesTest, FormFieldsCannotOverwriteTheServersRecord)
{
    struct Case {
        const char* field;
        const char* value;
    };
    // Each row names a field that the server sets itself or has already read from the form. The
    // value 1" would also break the JSON if it were pasted in unescaped.
    const Case cases[] = {
        { "id", "999" },
        { "id", "1\"" },
        { "created_at", "1999-01-01T00:00:00Z" },
        { "type", "suggestion" },
        { "content", "replaced" },
    };
    // All five posts are accepted, so the numbers run from 1 to 5. The row that sends id=999 comes
    // first and must still get 1.
    std::int64_t expectedId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        auto items = form({ { "images", jpeg, "a.jpg", "image/jpeg" } });
        items.push_back({ c.field, c.value, "", "" }); // after the real one: the last of a name would win
        // A field the server does not set itself. It shows that extra text is kept and not simply
        // dropped along with the clashing fields.
        items.push_back({ "os_version", "Debian 12", "", "" });
        const auto answer = postFeedback(items);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 201) << answer->body;
        const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromStdString(answer->body)).object();
        EXPECT_EQ(sent.value(QStringLiteral("id")).toInteger(), ++expectedId);

        QFile file(QDir(data.path()).filePath(QStringLiteral("feedback/%1/feedback.json").arg(expectedId)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_EQ(stored.value(QStringLiteral("id")).toInteger(), expectedId);
        // The time cannot be known beforehand, so the stored one is compared with the one in the
        // answer. Both must come from the same record.
        EXPECT_EQ(stored.value(QStringLiteral("created_at")), sent.value(QStringLiteral("created_at")));
        EXPECT_EQ(stored.value(QStringLiteral("type")).toString(), QStringLiteral("issue"));
        EXPECT_EQ(stored.value(QStringLiteral("content")).toString(), QStringLiteral("It hangs."));
        EXPECT_EQ(stored.value(QStringLiteral("images")).toArray().size(), 1);
        EXPECT_EQ(stored.value(QStringLiteral("os_version")).toString(), QStringLiteral("Debian 12"));
        EXPECT_EQ(stored.value(QStringLiteral("device_name")).toString(), QStringLiteral("QRT4410"));
    }
}

// A field sent twice is one value: the one the checks read is the one kept. "device_name=Desk"
// then "device_name=" used to pass the check with the first and keep the empty second.
TEST_F(DeviceAndFeedbackRoutesTest, AFieldSentTwiceIsReadAsItsFirstValueEverywhere)
{
    struct Case {
        const char* field;
        const char* first;
        const char* second;
        int status;
    };
    // The expected status follows from the first value alone. For device_name, "Desk" then empty
    // gives 201, while empty then "Desk" gives 400 although a good value was sent too.
    const Case cases[] = {
        { "device_name", "Desk", "", 201 },
        { "device_name", "", "Desk", 400 },
        { "device_name", "Desk", "Other", 201 },
        { "type", "issue", "praise", 201 },
        { "type", "praise", "issue", 400 },
        { "content", "It hangs.", " ", 201 },
        { "os_version", "Debian 12", "", 201 },
    };
    // Counts stored feedback, not posts. The second row is refused, so the third is expected as
    // number 2: a refusal must not use up a number.
    std::int64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.first + "&" + c.field + "=" + c.second);
        httplib::MultipartFormDataItems items;
        // Drops the usual field of the same name, so the two values added below are the only ones.
        // For os_version there is nothing to drop, and the form has five fields in place of four.
        for (auto& item : form()) {
            if (item.name != c.field)
                items.push_back(item);
        }
        items.push_back({ c.field, c.first, "", "" });
        items.push_back({ c.field, c.second, "", "" });
        const auto answer = postFeedback(items);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, c.status) << answer->body;
        if (c.status != 201)
            continue;
        QFile file(QDir(data.path()).filePath(QStringLiteral("feedback/%1/feedback.json").arg(++id)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_EQ(stored.value(QLatin1StringView(c.field)).toString(), QString::fromUtf8(c.first));
    }
}

TEST_F(DeviceAndFeedbackRoutesTest, FeedbackThatARealServerWouldRefuseIsRefused)
{
    // One byte more than 5 MiB, that is 5,242,881 bytes. The image case puts a JPEG signature in
    // front, so that its size and not its content is the reason for the refusal.
    const std::string large(5 * 1024 * 1024 + 1, 'x');
    struct Case {
        const char* name;
        httplib::MultipartFormDataItems form;
        std::string authorization;
        int status;
        const char* field;
    };
    // Relies on form() putting the type first.
    auto noType = form();
    noType.erase(noType.begin());
    auto blank = form();
    blank[1].content = " \n ";
    // The last column is the key that must be in the JSON answer: "detail" for a bad token,
    // otherwise the name of the field at fault. Three images are one more than the two accepted
    // above.
    const Case cases[] = {
        { "a bad token", form(), "Token nope", 401, "detail" },
        { "no type", noType, "", 400, "type" },
        { "an unknown type",
            [] {
                auto f = form();
                f[0].content = "praise";
                return f;
            }(),
            "", 400, "type" },
        { "a blank text", blank, "", 400, "content" },
        { "three images",
            form({ { "images", jpeg, "1.jpg", "image/jpeg" }, { "images", jpeg, "2.jpg", "image/jpeg" },
                { "images", jpeg, "3.jpg", "image/jpeg" } }),
            "", 400, "images" },
        { "an image over 5 MB", form({ { "images", std::string("\xFF\xD8\xFF", 3) + large, "big.jpg", "image/jpeg" } }),
            "", 400, "images" },
        { "a type that is not what the bytes are", form({ { "images", png, "a.jpg", "image/jpeg" } }), "", 400,
            "images" },
        { "not a picture", form({ { "images", "<html>", "a.png", "text/html" } }), "", 400, "images" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = postFeedback(c.form, c.authorization);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(answer->body))
                        .object()
                        .contains(QLatin1StringView(c.field)))
            << answer->body;
    }
    // The folder itself must be absent, so a refused form is turned down before anything is
    // written for it.
    EXPECT_FALSE(QDir(QDir(data.path()).filePath(QStringLiteral("feedback"))).exists());

    // The fault knobs reach the service too.
    server->knobs().script("/api/feedback/", { 503, R"({"detail":"Down."})" });
    const auto scripted = postFeedback(form());
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->status, 503);
    ASSERT_FALSE(server->requestLog().requests().empty());
    // The scripted answer took the place of the route, yet the request was logged with its three
    // text fields.
    EXPECT_EQ(server->requestLog().requests().back().parts.size(), 3u);
}
