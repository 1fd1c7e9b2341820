#include "net/ScriptedHTTPServer.h"
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"

#include "core/VirtualClock.h"
#include "net/AppNotifications.h"
#include "net/ServerConnection.h"
#include "net/ServerEnvironment.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#include <zlib.h>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

const QString loginPath = QStringLiteral("/api/accounts/login/");

struct ServerConnectionTest : ::testing::Test {
    log::Silence quiet;
    test::IsolatedSettings settings;
    VirtualClock clock;
    ScopedClock scoped { clock };
    test::LocalMakerServer production;
    test::LocalMakerServer staging;
    QNetworkAccessManager network;
    ServerConnection connection { network, { production.baseAddress(), staging.baseAddress() } };

    std::expected<ServerAnswer, RequestError> post(ServerConnection& via, const QString& path = loginPath)
    {
        return test::finish(via.postJson(path, QJsonObject { { QStringLiteral("email"), QStringLiteral("a@b.co") } }));
    }
    std::expected<ServerAnswer, RequestError> post() { return post(connection); }
};

// `bytes` packed whole as gzip (or, with windowBits 15, as zlib, which "deflate" names).
QByteArray packed(const QByteArray& bytes, int windowBits = 16 + 15)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A gzip stream without end, cheap to make: its header and a block that unpacks to 1 MiB of one
// letter, then that block again and again (each one flushed whole, so that it stands alone),
// `mebibytes` times in all.
test::ScriptedHTTPServer::Answer endlessGzip(const QByteArray& head, int mebibytes)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY);
    QByteArray letters(1 << 20, 'a');
    const auto block = [&] {
        QByteArray out(64 * 1024, Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(letters.data());
        stream.avail_in = uInt(letters.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, Z_FULL_FLUSH);
        out.truncate(out.size() - qsizetype(stream.avail_out));
        return out;
    };
    const QByteArray first = block();
    const QByteArray again = block();
    deflateEnd(&stream);
    const auto chunk
        = [](const QByteArray& piece) { return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n"; };
    auto sent = std::make_shared<int>(1);
    return { head + chunk(first), [=]() -> std::optional<QByteArray> {
                if (++*sent > mebibytes)
                    return std::nullopt;
                return chunk(again);
            } };
}

void storeEnvironment(const char* value)
{
    QSettings settings;
    if (value)
        settings.setValue(QLatin1StringView(serverEnvironmentKey), QString::fromUtf8(value));
    else
        settings.remove(QLatin1StringView(serverEnvironmentKey));
}

} // namespace

TEST_F(ServerConnectionTest, TheBaseAddressFollowsTheSettingOnEachRequest)
{
    struct Case {
        const char* stored; // null: no key
        bool toStaging;
    };
    const Case cases[] = {
        { nullptr, false },
        { "production", false },
        { "Staging", false },
        { "staging ", false },
        { "staging", true },
    };
    for (const auto& c : cases) {
        storeEnvironment(c.stored);
        production->requestLog().clear();
        staging->requestLog().clear();
        ASSERT_TRUE(post().has_value()) << (c.stored ? c.stored : "no key");
        EXPECT_EQ(production->requestLog().size(), c.toStaging ? 0u : 1u) << (c.stored ? c.stored : "no key");
        EXPECT_EQ(staging->requestLog().size(), c.toStaging ? 1u : 0u) << (c.stored ? c.stored : "no key");
    }

    // A switch in the middle of a run applies to the very next request.
    storeEnvironment(nullptr);
    staging->requestLog().clear();
    setServerEnvironment(true);
    ASSERT_TRUE(post().has_value());
    EXPECT_EQ(staging->requestLog().size(), 1u);
    setServerEnvironment(false);
    production->requestLog().clear();
    ASSERT_TRUE(post().has_value());
    EXPECT_EQ(production->requestLog().size(), 1u);
}

TEST_F(ServerConnectionTest, OnlyHttpsOrLoopbackHttpBaseAddressesAreAccepted)
{
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        { "https://api.example.com", true },
        { "https://api.example.com:8443", true },
        { "http://127.0.0.1:8000", true },
        { "http://127.10.20.30", true },
        { "http://[::1]:8000", true },
        { "", false },
        { "http://api.example.com", false },
        { "http://localhost:8000", false },
        { "http://192.168.1.2", false },
        { "https://api.example.com/", false },
        { "https://api.example.com/v2", false },
        { "https://user:secret@api.example.com", false },
        { "https://api.example.com?x=1", false },
        { "ftp://api.example.com", false },
        { "api.example.com", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerConnection::acceptedBaseAddress(QString::fromUtf8(c.address)).has_value(), c.accepted)
            << c.address;

    // A base address that is not accepted sends nothing, even when it points at a live server.
    for (const QString& base : { production.baseAddress() + QLatin1Char('/'), QString() }) {
        ServerConnection refused { network, { base, staging.baseAddress() } };
        const auto answer = post(refused);
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error(), RequestError(APIError::invalidResponse()));
        EXPECT_EQ(answer.error().description(), QStringLiteral("Invalid server response."));
    }
    EXPECT_EQ(production->requestLog().size(), 0u);
}

TEST_F(ServerConnectionTest, A426PostsAppUpgradeRequiredOnceOnTheGuiThreadAndStillFails)
{
    production->knobs().script(loginPath.toStdString(), { 426, R"({"detail":"Upgrade required."})" });
    QList<QThread*> receivedOn;
    QObject receiver;
    QObject::connect(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired, &receiver,
        [&] { receivedOn << QThread::currentThread(); });

    const auto answer = post();
    VirtualClock::drainEvents();
    ASSERT_TRUE(answer.has_value()) << "the connection hands the answer on; its client judges the status";
    EXPECT_EQ(answer->status, 426);
    EXPECT_EQ(receivedOn, QList<QThread*> { qApp->thread() });

    // Posted from another thread, it still arrives on the GUI thread.
    std::thread([] { AppNotifications::postAppUpgradeRequired(); }).join();
    VirtualClock::drainEvents();
    EXPECT_EQ(receivedOn, (QList<QThread*> { qApp->thread(), qApp->thread() }));

    // Other statuses post nothing.
    production->knobs().script(loginPath.toStdString(), { 400, "{}" });
    post();
    VirtualClock::drainEvents();
    EXPECT_EQ(receivedOn.size(), 2);
}

TEST_F(ServerConnectionTest, NoAnswerIsATransportErrorNeverAnAPIError)
{
    // A closed port.
    QString closedAddress;
    {
        test::LocalMakerServer gone;
        closedAddress = gone.baseAddress();
    }
    ServerConnection closed { network, { closedAddress, {} } };
    const auto refused = post(closed);
    ASSERT_FALSE(refused.has_value());
    ASSERT_NE(refused.error().transport(), nullptr);
    EXPECT_EQ(refused.error().transport()->code, QNetworkReply::ConnectionRefusedError);
    EXPECT_FALSE(refused.error().description().isEmpty()) << "the network layer's own text";

    // An answer held back: 59 s of waiting are not enough to give up, 60 s are.
    production->knobs().hold(loginPath.toStdString());
    auto pending = test::start(connection.postJson(loginPath, {}));
    ASSERT_TRUE(production.waitForRequests(1));
    clock.advance(59s);
    EXPECT_FALSE(pending.done());
    clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return pending.done(); }));
    ASSERT_FALSE(pending.value().has_value());
    EXPECT_EQ(pending.value().error(), RequestError(TransportError::timedOut()));
    production->knobs().release(loginPath.toStdString());
}

TEST_F(ServerConnectionTest, TheSameValueWrittenAgainStillAnnouncesTheChange)
{
    QSignalSpy changes(&AppNotifications::instance(), &AppNotifications::serverEnvironmentDidChange);
    setServerEnvironment(true);
    setServerEnvironment(true);
    VirtualClock::drainEvents();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(isStaging());
    EXPECT_EQ(QSettings().value(QLatin1StringView(serverEnvironmentKey)).toString(), QStringLiteral("staging"));
    setServerEnvironment(false);
    VirtualClock::drainEvents();
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(QSettings().value(QLatin1StringView(serverEnvironmentKey)).toString(), QStringLiteral("production"));
}

// An answer is refused as soon as it announces or brings more than the limit: the client lets go
// while the server is still sending, so that an answer without end never fills the memory. One
// just within the limit arrives whole.
TEST_F(ServerConnectionTest, AnAnswerPastTheLimitIsRefusedWhileItStreams)
{
    const std::string path = loginPath.toStdString();
    const std::string whole = R"({"detail":")" + test::noiseText(answerLimitBytes - 13) + R"("})";
    ASSERT_EQ(qint64(whole.size()), answerLimitBytes);
    struct Case {
        const char* name;
        maker::ScriptedAnswer answer;
        bool refused;
    };
    const Case cases[] = {
        { "endless chunks", test::endlessAnswer(200, R"({"token":")"), true },
        { "endless chunks of a server error", test::endlessAnswer(500, R"({"detail":")"), true },
        { "a terabyte announced", test::endlessAnswer(200, R"({"token":")", 1'000'000'000'000), true },
        { "one byte past the limit", { 400, whole + ' ' }, true },
        { "just within the limit", { 400, whole }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        production->requestLog().clear();
        production->knobs().script(path, c.answer);
        // Asked with a GET, whose buffer the network layer bounds from the start.
        const auto answer = test::finish(connection.send(
            ServerConnection::request(QUrl(production.baseAddress() + loginPath)), QByteArrayLiteral("GET")));
        if (!c.refused) {
            ASSERT_TRUE(answer.has_value()) << answer.error().description().toStdString();
            EXPECT_EQ(answer->body, QByteArray::fromStdString(whole));
            continue;
        }
        ASSERT_FALSE(answer.has_value()) << "an answer of " << answer->body.size() << " bytes was taken";
        EXPECT_EQ(answer.error(), RequestError(APIError::invalidResponse()));
    }
}

// The answer is asked for unpacked; a server that packs it all the same (gzip, a bomb among them)
// has it unpacked within the bound: a body that unpacks to more is refused as soon as it passes
// the bound, with the same text as one that came that large, and one that cannot be unpacked is no
// answer either. Within the bound a packed answer arrives as it was before it was packed.
TEST_F(ServerConnectionTest, APackedAnswerIsCountedAsItUnpacks)
{
    using Answer = test::ScriptedHTTPServer::Answer;
    const auto head = [](const QByteArray& encoding, const QByteArray& length = {}) {
        return "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nContent-Encoding: " + encoding + "\r\n"
            + (length.isEmpty() ? QByteArray("Transfer-Encoding: chunked") : "Content-Length: " + length)
            + "\r\nConnection: close\r\n\r\n";
    };
    const auto whole = [&](const QByteArray& encoding, const QByteArray& body) {
        return [=] { return Answer(head(encoding, QByteArray::number(body.size())) + body); };
    };
    const QByteArray small = R"({"non_field_errors":["Invalid email or password."]})";
    // A JSON text of exactly the bound, and one a few MiB past it.
    const QByteArray atLimit = R"({"detail":")" + QByteArray(answerLimitBytes - 13, 'a') + R"("})";
    const QByteArray pastLimit = R"({"detail":")" + QByteArray(answerLimitBytes + (3 << 20), 'a') + R"("})";
    struct Case {
        const char* name;
        std::function<Answer()> answer;
        std::optional<QByteArray> arrives; // none: refused
    };
    const Case cases[] = {
        { "gzip", whole("gzip", packed(small)), small },
        { "gzip of exactly the bound", whole("gzip", packed(atLimit)), atLimit },
        { "two gzip members", whole("gzip", packed(small.left(20)) + packed(small.mid(20))), small },
        { "deflate", whole("deflate", packed(small, 15)), small },
        { "identity", whole("identity", small), small },
        { "gzip a few MiB past the bound", whole("gzip", packed(pastLimit)), std::nullopt },
        { "deflate a few MiB past the bound", whole("deflate", packed(pastLimit, 15)), std::nullopt },
        { "gzip that unpacks to 4 GiB", [&] { return endlessGzip(head("gzip"), 4096); }, std::nullopt },
        { "gzip cut short", whole("gzip", packed(small).chopped(6)), std::nullopt },
        { "bytes that are no gzip", whole("gzip", small), std::nullopt },
        { "an encoding that cannot be unpacked", whole("br", small), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedHTTPServer server([&](const test::ScriptedHTTPServer::Request&) { return c.answer(); });
        ServerConnection scripted { network, { server.url(QString()), {} } };
        const auto answer = post(scripted);
        ASSERT_FALSE(server.requests().empty());
        EXPECT_EQ(server.requests().front().header("Accept-Encoding"), "identity");
        if (c.arrives) {
            ASSERT_TRUE(answer.has_value()) << answer.error().description().toStdString();
            EXPECT_EQ(answer->status, 400);
            EXPECT_TRUE(answer->body == *c.arrives) << answer->body.size() << " bytes arrived";
            continue;
        }
        ASSERT_FALSE(answer.has_value()) << "an answer of " << answer->body.size() << " bytes was taken";
        EXPECT_EQ(answer.error(), RequestError(APIError::invalidResponse()));
        EXPECT_EQ(answer.error().description(), QStringLiteral("Invalid server response."));
    }
}
