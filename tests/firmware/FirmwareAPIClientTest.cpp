/*
 * Runs the firmware API client against a local server whose answers are scripted or taken from a
 * catalogue. The tests check both ends: the requests the server logged, and the values, errors,
 * notifications and log lines the client produced. Lookups are run to completion by a helper,
 * while timeouts and retry waits are stepped through on a virtual clock. Scripted answers and a
 * stored token last beyond a single call, so the order of steps within a test matters.
 */
#include "FirmwareClientFixture.h"
#include "net/DownloadDriver.h"
#include "net/ScriptedHTTPServer.h"

#include "net/AppNotifications.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

const std::string latestPath = "/api/firmware/latest/";

// Drops the success value so that lookups with different result types fit one function signature
// in the case tables. An empty optional means the lookup succeeded, so callers assert that a
// failure is present before they dereference it.
template <typename T> std::optional<RequestError> failureOf(const std::expected<T, RequestError>& result)
{
    // The second branch names the optional type explicitly, which gives nullopt a type to convert
    // to in the conditional.
    return result ? std::nullopt : std::optional<RequestError>(result.error());
}

class FirmwareAPIClientTest : public test::FirmwareClientFixture {
protected:
    // A fatal assertion here keeps the test body from running without a usable temporary folder.
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    // Takes the task by value and moves it on, because a QCoro task cannot be copied.
    template <typename T> T finish(QCoro::Task<T> task) { return test::finish(std::move(task)); }
    void storeToken(const QString& token) { test::finish(tokens.save(token)); }
    // Needs at least one logged request, since back() on an empty list is undefined. The result is
    // a copy, so later requests do not change it.
    maker::LoggedRequest lastRequest() { return server->requestLog().requests().back(); }
    QString baseAddress() { return server.baseAddress(); }
};

} // namespace

TEST_F(FirmwareAPIClientTest, LookupsSendTheirPathsQueriesAndHeaders)
{
    server->catalogue().addFirmware(QStringLiteral("3.1.0"), 64);
    struct Case {
        const char* name;
        // Returns void so that lookups of different result types share one table; this test
        // compares what was sent and ignores what came back.
        std::function<void()> call;
        std::string path;
        std::string query;
    };
    // A missing and an empty version both leave current_version out, whereas the language pack
    // lookup keeps an empty fw_version in its query. Reserved characters are percent-encoded
    // within the values: "a+b&c" becomes a%2Bb%26c, so the ampersand cannot start a new parameter,
    // and the space in "1 2" becomes %20.
    const Case cases[] = {
        { "latest, no version", [&] { finish(client.latestFirmware(std::nullopt)); }, latestPath,
            "device_type=QRT4410" },
        { "latest, empty version", [&] { finish(client.latestFirmware(QString())); }, latestPath,
            "device_type=QRT4410" },
        { "latest, a version", [&] { finish(client.latestFirmware(QStringLiteral("3.0.0"))); }, latestPath,
            "device_type=QRT4410&current_version=3.0.0" },
        { "pack, empty version", [&] { finish(client.languagePack(QStringLiteral("QRT4410"), QString())); },
            "/api/language-packs/", "product=QRT4410&fw_version=" },
        { "pack v2", [&] { finish(client.languagePackV2(QStringLiteral("QRT4410"), QStringLiteral("3.1.0"))); },
            "/api/language-packs-v2/latest/", "product=QRT4410&fw_version=3.1.0" },
        { "pack v2, reserved characters",
            [&] { finish(client.languagePackV2(QStringLiteral("a+b&c"), QStringLiteral("1 2"))); },
            "/api/language-packs-v2/latest/", "product=a%2Bb%26c&fw_version=1%202" },
        { "metadata", [&] { finish(client.latestMetadata()); }, "/api/metadata/latest/", "device_type=QRT4410" },
        { "reachability", [&] { finish(client.isServerReachable()); }, "/api/metadata/latest/", "device_type=QRT4410" },
    };
    // The signed-out pass has to come first, because the token stored for the second pass stays
    // for the rest of the test.
    for (bool signedIn : { false, true }) {
        if (signedIn)
            storeToken(QStringLiteral("s3cret"));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (signedIn ? ", signed in" : ""));
            c.call();
            const auto request = lastRequest();
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.path, c.path);
            EXPECT_EQ(request.query, c.query);
            EXPECT_EQ(request.header("X-App-Platform"), "linux");
            EXPECT_TRUE(request.hasHeader("X-App-Version"));
            // Checks both directions: the header must be absent without a token, not merely empty.
            EXPECT_EQ(request.hasHeader("Authorization"), signedIn);
            if (signedIn) {
                EXPECT_EQ(request.header("Authorization"), "Token s3cret");
            }
        }
    }
    // The request line holds the full address including the query, so it also shows the parameters
    // that were sent.
    EXPECT_TRUE(lines.contains(QStringLiteral("[FirmwareAPI] languagePackV2 request: ") + baseAddress()
        + QStringLiteral("/api/language-packs-v2/latest/?product=QRT4410&fw_version=3.1.0")));
}

TEST_F(FirmwareAPIClientTest, AFailedLookupTakesDetailOnlyFromAnObjectOfTexts)
{
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        std::function<std::optional<RequestError>()> call;
        QString text;
    };
    const auto latest = [&] { return failureOf(finish(client.latestFirmware(QStringLiteral("3.0.0")))); };
    const auto pack
        = [&] { return failureOf(finish(client.languagePack(QStringLiteral("QRT4410"), QStringLiteral("1.4")))); };
    const auto packV2
        = [&] { return failureOf(finish(client.languagePackV2(QStringLiteral("QRT4410"), QStringLiteral("3.0")))); };
    const auto metadata = [&] { return failureOf(finish(client.latestMetadata())); };
    // The server's detail text is used just when the body is an object whose members are all
    // texts. One number beside it, as in "code":7, makes the whole body unusable, and the
    // operation's own text with the status, such as "(404)", takes its place. Lists, HTML and an
    // empty body fall back the same way.
    const Case cases[] = {
        { "detail", latestPath, R"({"detail":"No firmware for you."})", latest,
            QStringLiteral("No firmware for you.") },
        { "detail and a number", latestPath, R"({"detail":"No firmware for you.","code":7})", latest,
            QStringLiteral("Failed to fetch firmware info (404).") },
        { "texts without detail", latestPath, R"({"error":"nope"})", latest,
            QStringLiteral("Failed to fetch firmware info (404).") },
        { "not JSON", latestPath, "<html>gone</html>", latest, QStringLiteral("Failed to fetch firmware info (404).") },
        { "pack", "/api/language-packs/", R"({"detail":["a list"]})", pack,
            QStringLiteral("Failed to fetch language pack (404).") },
        { "pack v2", "/api/language-packs-v2/latest/", "[]", packV2,
            QStringLiteral("Failed to fetch language pack (404).") },
        { "metadata", "/api/metadata/latest/", "", metadata,
            QStringLiteral("Failed to fetch recovery metadata (404).") },
        { "metadata detail", "/api/metadata/latest/", R"({"detail":"Down for maintenance"})", metadata,
            QStringLiteral("Down for maintenance") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->knobs().script(c.path, { 404, c.body });
        const auto failure = c.call();
        ASSERT_TRUE(failure.has_value());
        // Compares the whole error, so the status 404 must survive even where the server's text
        // replaces the general one.
        EXPECT_EQ(*failure, RequestError(APIError::httpError(404, c.text)));
        EXPECT_EQ(failure->description(), c.text);
    }
}

TEST_F(FirmwareAPIClientTest, RecordsDecodeStrictlyWithEachOperationsError)
{
    // Success answers whose records miss a member or carry the wrong type.
    server->knobs().script(latestPath, { 200, R"({"id":4,"filename":"f.bin"})" });
    // The record lacks its version, which is required. This lookup reports the general decoding
    // error and does not say which member was at fault.
    const auto latest = finish(client.latestFirmware(QStringLiteral("3.0.0")));
    ASSERT_FALSE(latest.has_value());
    EXPECT_TRUE(latest.error().isApi(APIError::Code::decodingError));
    EXPECT_EQ(latest.error().description(), QStringLiteral("Failed to parse server response."));

    // Here size is a text instead of a number; it must be rejected rather than converted or read
    // as zero.
    server->knobs().script("/api/language-packs-v2/latest/",
        { 200, R"({"id":1,"product":"QRT4410","pack_version":"2","size":"big","sha256":"ab"})" });
    EXPECT_TRUE(finish(client.languagePackV2(QStringLiteral("QRT4410"), QStringLiteral("3")))
                    .error()
                    .isApi(APIError::Code::decodingError));

    server->knobs().script(
        "/api/metadata/latest/", { 200, R"({"id":2,"device_type":"QRT4410","version":"3.1.0","filename":"r.zip"})" });
    // Unlike the two lookups above, this one passes on the decoder's own error, whose description
    // names the missing member.
    const auto metadata = finish(client.latestMetadata());
    ASSERT_FALSE(metadata.has_value());
    ASSERT_TRUE(metadata.error().decoder()) << "the decoder's own error";
    EXPECT_TRUE(metadata.error().description().contains(QStringLiteral("created_at")));

    server->knobs().script(
        "/api/language-packs/", { 200, R"({"id":1,"product":"QRT4410","fw_version":"1.4","files":[{"id":3}]})" });
    // The description must carry the path into the list: files[0].language_code points to the
    // first file, not just to the list.
    const auto pack = finish(client.languagePack(QStringLiteral("QRT4410"), QStringLiteral("1.4")));
    ASSERT_FALSE(pack.has_value());
    ASSERT_TRUE(pack.error().decoder());
    EXPECT_TRUE(pack.error().description().contains(QStringLiteral("files[0].language_code")));
}

TEST_F(FirmwareAPIClientTest, OptionalMembersAndEmptyLists)
{
    struct Case {
        const char* body;
        std::optional<QString> checksum;
    };
    // A null checksum and an absent one give the same empty optional. The third body also has an
    // unknown member, which must be ignored: strict decoding covers known members only.
    for (const Case& c : { Case { R"({"id":9,"version":"3.1.0","checksum":null})", std::nullopt },
             Case { R"({"id":9,"version":"3.1.0"})", std::nullopt },
             Case { R"({"id":9,"version":"3.1.0","checksum":"1f3a","extra":[1]})", QStringLiteral("1f3a") } }) {
        SCOPED_TRACE(c.body);
        server->knobs().script(latestPath, { 200, c.body });
        const auto info = finish(client.latestFirmware(QStringLiteral("3.0.0")));
        ASSERT_TRUE(info.has_value()) << info.error().description().toStdString();
        EXPECT_EQ(info->id, 9);
        EXPECT_EQ(info->version, QStringLiteral("3.1.0"));
        EXPECT_EQ(info->checksum, c.checksum);
        EXPECT_EQ(info->filename, std::nullopt);
    }

    server->knobs().script(
        "/api/language-packs/", { 200, R"({"id":1,"product":"QRT4410","fw_version":"1.4","files":[]})" });
    const auto pack = finish(client.languagePack(QStringLiteral("QRT4410"), QStringLiteral("1.4")));
    ASSERT_TRUE(pack.has_value());
    // An empty list is a valid pack without files, not a record with a missing member.
    EXPECT_TRUE(pack->files.isEmpty());
}

TEST_F(FirmwareAPIClientTest, TheCataloguesAnswersDecode)
{
    auto& catalogue = server->catalogue();
    catalogue.addFirmware(QStringLiteral("3.1.0"), 1000);
    // The false leaves this firmware without a checksum, so the two answers below cover a record
    // with one and a record without.
    catalogue.addFirmware(QStringLiteral("1.5"), 1000, false);
    catalogue.addLanguagePack(QStringLiteral("1.5"), { { QStringLiteral("en"), QByteArray(100, 'e') } });
    catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2.4"), { { QStringLiteral("a/b.txt"), "x" } });
    catalogue.addMetadata(QStringLiteral("3.1.0"), { { QStringLiteral("update.bin"), "u" } });

    const auto forThree = finish(client.latestFirmware(QStringLiteral("3.0.0")));
    ASSERT_TRUE(forThree.has_value());
    EXPECT_EQ(forThree->version, QStringLiteral("3.1.0"));
    EXPECT_TRUE(forThree->checksum.has_value());
    const auto forOne = finish(client.latestFirmware(QStringLiteral("1.4")));
    ASSERT_TRUE(forOne.has_value());
    // Asking from 1.4 yields 1.5 although 3.1.0 is also in the catalogue: the answer depends on
    // the version sent, not on the highest entry.
    EXPECT_EQ(forOne->version, QStringLiteral("1.5"));
    EXPECT_FALSE(forOne->checksum.has_value());

    const auto pack = finish(client.languagePack(QStringLiteral("QRT4410"), QStringLiteral("1.5")));
    ASSERT_TRUE(pack.has_value());
    ASSERT_EQ(pack->files.size(), 1);
    EXPECT_EQ(pack->files[0].filename, QStringLiteral("en.bin"));
    const auto packV2 = finish(client.languagePackV2(QStringLiteral("QRT4410"), QStringLiteral("3.1.0")));
    ASSERT_TRUE(packV2.has_value());
    // A SHA-256 digest has 32 bytes, written as 64 hexadecimal digits.
    EXPECT_EQ(packV2->sha256.size(), 64);
    const auto metadata = finish(client.latestMetadata());
    ASSERT_TRUE(metadata.has_value());
    EXPECT_EQ(metadata->deviceType, QStringLiteral("QRT4410"));

    // The catalogue has no pack for this version, so its answer is a real 404 rather than a
    // scripted one.
    EXPECT_TRUE(
        finish(client.languagePack(QStringLiteral("QRT4410"), QStringLiteral("9.9"))).error().isHttpStatus(404));
}

TEST_F(FirmwareAPIClientTest, UpgradeRequiredAndLines)
{
    // Created before the lookup, because a spy records only signals emitted after its
    // construction.
    QSignalSpy upgrades(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired);
    server->knobs().script("/api/language-packs-v2/latest/", { 426, R"({"detail":"Update Korvel."})" });
    const auto v2 = finish(client.languagePackV2(QStringLiteral("QRT4410"), QStringLiteral("3.1.0")));
    ASSERT_FALSE(v2.has_value());
    EXPECT_TRUE(v2.error().isHttpStatus(426));
    // Waits for the first notification, then drains the remaining events before counting exactly
    // one. Counting straight away could miss a duplicate still in the queue.
    EXPECT_TRUE(test::waitUntil([&] { return upgrades.size() >= 1; }));
    VirtualClock::drainEvents();
    EXPECT_EQ(upgrades.size(), 1);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("[FirmwareAPI] languagePackV2 response (HTTP 426): {\"detail\":\"Update Korvel.\"}")));

    // The bytes 0xff and 0xfe do not occur in valid UTF-8, so the log shows a placeholder instead
    // of the body.
    server->knobs().script(latestPath, { 200, std::string("{\"id\":1,\"version\":\"\xff\xfe\"}") });
    finish(client.latestFirmware(QStringLiteral("3.0.0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[FirmwareAPI] latestFirmware response: <non-utf8>")));
    // 0xc3 opens a two-byte sequence, but 0x28 is no continuation byte. The placeholder has to
    // appear for an error answer too, and this operation's line carries no status.
    server->knobs().script("/api/metadata/latest/", { 500, std::string("\xc3\x28") });
    finish(client.latestMetadata());
    EXPECT_TRUE(lines.contains(QStringLiteral("[FirmwareAPI] latestMetadata response: <non-utf8>")));
}

// A lookup answer without end, chunked or under a length of a terabyte, is refused while it
// streams: each lookup fails as an answer of no use, and the server could send little of it.
TEST_F(FirmwareAPIClientTest, AnAnswerWithoutEndIsRefusedWhileItStreams)
{
    const auto product = QStringLiteral("QRT4410");
    const auto version = QStringLiteral("3.1.0");
    struct Lookup {
        const char* path;
        std::function<std::optional<RequestError>()> call;
    };
    const Lookup lookups[] = {
        { "/api/language-packs-v2/latest/",
            [&] { return failureOf(finish(client.languagePackV2(product, version))); } },
        { "/api/language-packs/", [&] { return failureOf(finish(client.languagePack(product, version))); } },
        { "/api/firmware/latest/", [&] { return failureOf(finish(client.latestFirmware(version))); } },
        { "/api/metadata/latest/", [&] { return failureOf(finish(client.latestMetadata())); } },
    };
    // Zero selects the chunked form, which announces no length, so a limit based on Content-Length
    // alone would not stop it. The other value announces a terabyte up front.
    for (const std::uint64_t announced : { std::uint64_t(0), std::uint64_t(1'000'000'000'000) }) {
        for (const Lookup& lookup : lookups) {
            SCOPED_TRACE(std::string(lookup.path) + (announced ? ", a terabyte announced" : ", chunked"));
            server->requestLog().clear();
            // The body begins as plausible JSON and then stays inside an open string, so no
            // complete record arrives for the decoder.
            server->knobs().script(lookup.path, test::endlessAnswer(200, R"({"id":1,"product":")", announced));
            const auto failure = lookup.call();
            ASSERT_TRUE(failure.has_value());
            // The error is invalidResponse, although the server answered with status 200: neither
            // a decoding error nor an HTTP one.
            EXPECT_EQ(*failure, RequestError(APIError::invalidResponse()));
        }
    }
    // A refused answer is logged with -1 in place of its status and with nothing after the colon.
    EXPECT_TRUE(lines.contains(QStringLiteral("[FirmwareAPI] languagePackV2 response (HTTP -1): ")));
}

TEST_F(FirmwareAPIClientTest, ReachabilityProbe)
{
    QSignalSpy upgrades(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired);
    const std::string probePath = "/api/metadata/latest/";
    // An HTTP answer of whatever status here counts as reachable, including 503. The 426 is in the
    // list because a normal lookup would post the upgrade notification for it.
    for (int status : { 503, 426, 404 }) {
        SCOPED_TRACE(status);
        lines.clear();
        server->knobs().script(probePath, { status, "{}" });
        EXPECT_TRUE(finish(client.isServerReachable()));
        EXPECT_TRUE(lines.lines().isEmpty()) << "no line for an answer";
    }
    // Drained before the count, so that a notification still in the queue would show up and fail
    // the check.
    VirtualClock::drainEvents();
    EXPECT_EQ(upgrades.size(), 0) << "a probe posts nothing";

    // No answer within 10 s of virtual time.
    server->knobs().hold(probePath);
    // Started without waiting for the result, since the clock has to be moved while the server
    // withholds its answer.
    auto started = test::start(client.isServerReachable());
    ASSERT_TRUE(server.waitForRequests(server->requestLog().size() + 1));
    // One millisecond short of the limit, at 9.999 s, the probe must still be pending; the next
    // millisecond completes the 10 s and ends it.
    clock.advance(10s - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(started.done());
    clock.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return started.done(); }));
    EXPECT_FALSE(started.value());
    EXPECT_TRUE(lines.contains(QStringLiteral("[FirmwareAPI] server not reachable: The request timed out.")));
    server->knobs().release(probePath);

    // Nobody listens.
    QTcpServer closed;
    // Listening briefly obtains a free local port from the system. The port is read before
    // closing, since a server that is not listening reports port 0.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ServerConnection nowhere { network, { QStringLiteral("http://127.0.0.1:%1").arg(port), {} } };
    FirmwareAPIClient offline { nowhere, tokens, downloader, folder };
    lines.clear();
    EXPECT_FALSE(finish(offline.isServerReachable()));
    // Matches just the start of the line, because the rest is the error text of the failed
    // connection.
    EXPECT_TRUE(lines.containsPart(QStringLiteral("[FirmwareAPI] server not reachable: ")));
}

TEST_F(FirmwareAPIClientTest, DownloadsLandInTheRunsWorkFolder)
{
    auto& catalogue = server->catalogue();
    struct Case {
        const char* name;
        qint64 id;
        // Returns the task without running it, so the loop can start each kind of download with
        // its own id.
        std::function<FirmwareAPIClient::Download(qint64)> call;
        QString fileName;
    };
    // The ids given out by the catalogue are kept, because they appear both in the download path
    // and in the expected file name: id 5 would give qrt4410_fw_update_5.bin.
    const qint64 firmware = catalogue.addFirmware(QStringLiteral("3.1.0"), 5000);
    const qint64 pack
        = catalogue.addLanguagePack(QStringLiteral("1.5"), { { QStringLiteral("en"), QByteArray(10, 'e') } });
    const qint64 packV2
        = catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2"), { { QStringLiteral("x"), "y" } });
    const qint64 metadata = catalogue.addMetadata(QStringLiteral("3.1.0"), { { QStringLiteral("update.bin"), "u" } });
    const Case cases[] = {
        { "firmware", firmware, [&](qint64 id) { return client.downloadFirmware(id); },
            QStringLiteral("qrt4410_fw_update_%1.bin").arg(firmware) },
        { "pack", pack, [&](qint64 id) { return client.downloadLanguagePack(id); },
            QStringLiteral("qrt4410_lang_pack_%1.zip").arg(pack) },
        { "pack v2", packV2, [&](qint64 id) { return client.downloadLanguagePackV2(id); },
            QStringLiteral("qrt4410_lang_pack_v2_%1.zip").arg(packV2) },
        { "recovery", metadata, [&](qint64 id) { return client.downloadMetadata(id); },
            QStringLiteral("qrt4410_recovery_%1.zip").arg(metadata) },
    };
    const QString folderPath = *folder.runFolder() + QStringLiteral("/firmware/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = finish(c.call(c.id));
        ASSERT_TRUE(path.has_value()) << path.error().description().toStdString();
        // All four kinds share one folder below the run folder, so the differing name prefixes
        // keep equal ids from colliding.
        EXPECT_EQ(*path, folderPath + c.fileName);
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Looks up the expected bytes by the path of the last logged request, so the stored file
        // is compared with exactly what that request served.
        EXPECT_EQ(file.readAll(), *server->catalogue().file(server->requestLog().requests().back().path)->bytes);
        // Masks out the read bits of group and others; a zero result means that neither may read
        // the file.
        EXPECT_EQ(QFile::permissions(*path) & (QFile::ReadGroup | QFile::ReadOther), 0) << "the owner's only";
    }
}

TEST_F(FirmwareAPIClientTest, RefusedDownloadAnswersAreLoggedAndRetried)
{
    const qint64 id = server->catalogue().addFirmware(QStringLiteral("3.1.0"), 5000);
    const std::string path = "/api/firmware/" + std::to_string(id) + "/download/";
    // Keeps %1 open for the status, which is filled in for each pass of the loop.
    const QString line
        = QStringLiteral("[FirmwareAPI] download failed: HTTP %1 for ") + baseAddress() + QString::fromStdString(path);
    for (int status : { 404, 426 }) {
        SCOPED_TRACE(status);
        lines.clear();
        // Made anew for each status, so its count starts at zero and the 404 pass cannot affect
        // the 426 one.
        QSignalSpy upgrades(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired);
        server->knobs().script(path, { status, "{}", "application/json", 4, "GET" });
        const auto run = test::drive(clock, client.downloadFirmware(id));
        ASSERT_FALSE(run.result.has_value());
        EXPECT_TRUE(run.result.error().isApi(APIError::Code::invalidResponse));
        // A first attempt and three retries, with the wait doubling from 2 s to 8 s. Four attempts
        // mean four log lines, and the final error is invalidResponse rather than the HTTP status.
        EXPECT_EQ(run.waits, test::seconds({ 2, 4, 8 }));
        EXPECT_EQ(lines.count(line.arg(status)), 4);
        VirtualClock::drainEvents();
        // Each attempt answered with 426 posts its own notification, so four are expected here,
        // while a 404 posts none.
        EXPECT_EQ(upgrades.size(), status == 426 ? 4 : 0);
    }
}

// Each kind of file has its largest size. A server that announces more (here a thousand billion
// bytes, or one byte past the largest) is refused before a byte is written, with no further
// attempt and nothing left in the download folder; the largest size itself is still taken up.
TEST_F(FirmwareAPIClientTest, AnAnswerLargerThanAFileOfItsKindIsRefusedUnwritten)
{
    const QByteArray some(64 * 1024, 'x');
    // The handler reads this for each request, so one server can announce a different length in
    // every pass. Being atomic, it can be changed here even if the handler runs on another thread.
    std::atomic<qint64> announced { 0 };
    test::ScriptedHTTPServer hostile([&](const test::ScriptedHTTPServer::Request&) {
        // Some of the body, then the connection closes.
        return QByteArray("HTTP/1.1 200 OK\r\nContent-Length: ") + QByteArray::number(announced.load())
            + "\r\nConnection: close\r\n\r\n" + some;
    });
    ServerConnection toHostile { network, { hostile.url(QString()), {} } };
    FirmwareAPIClient hostileClient { toHostile, tokens, downloader, folder };

    using Call = std::function<FirmwareAPIClient::Download()>;
    struct Case {
        const char* name;
        Call call;
        qint64 largest;
    };
    const Case cases[] = {
        { "firmware", [&] { return hostileClient.downloadFirmware(7); }, FirmwareAPIClient::maxFirmwareBytes },
        { "language pack", [&] { return hostileClient.downloadLanguagePack(7); },
            FirmwareAPIClient::maxLanguagePackBytes },
        { "language pack v2", [&] { return hostileClient.downloadLanguagePackV2(7); },
            FirmwareAPIClient::maxLanguagePackBytes },
        { "recovery data", [&] { return hostileClient.downloadMetadata(7); }, FirmwareAPIClient::maxRecoveryDataBytes },
    };
    for (const Case& c : cases) {
        // The first value lies far beyond the limit; the other two sit on either side of it. The
        // comparison must therefore be "greater than", as a file of exactly the largest size is
        // still accepted.
        for (const qint64 length : { qint64(1000000000000), c.largest + 1, c.largest }) {
            SCOPED_TRACE(std::string(c.name) + ", announcing " + std::to_string(length));
            announced = length;
            // Drives the clock through the retry waits and records them, which lets the checks
            // below tell a final refusal from a retried failure.
            const auto run = test::drive(clock, c.call());
            ASSERT_TRUE(run.finished);
            ASSERT_FALSE(run.result.has_value());
            if (length > c.largest) {
                EXPECT_TRUE(run.result.error().isApi(APIError::Code::invalidResponse))
                    << run.result.error().description().toStdString();
                // The error code matches the one for a refused status in the test above, but that
                // one was retried. An oversized answer has to end the download at once.
                EXPECT_TRUE(run.waits.empty()) << "no further attempt";
            } else {
                // The length is accepted, but the connection closes after 64 KiB, well short of
                // it. That is a transport failure, so the usual three retries follow.
                EXPECT_TRUE(run.result.error().transport()) << "taken up, and cut short";
                EXPECT_EQ(run.waits, test::seconds({ 2, 4, 8 }));
            }
            const auto runFolder = folder.runFolder();
            ASSERT_TRUE(runFolder.has_value());
            // Hidden files are listed as well, so a leftover partial file whose name starts with a
            // dot would be noticed. A folder that does not exist also gives an empty list.
            EXPECT_TRUE(QDir(*runFolder + QStringLiteral("/firmware")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }
}
