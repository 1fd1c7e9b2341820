#include "account/BrowserSignInFixture.h"

#include "net/LoopbackListener.h"

#include <QDir>
#include <QScopeGuard>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

using Page = LoopbackListener::Page;

const QByteArray completionReply
    = QByteArrayLiteral("HTTP/1.1 200 OK\r\n"
                        "Content-Type: text/html; charset=utf-8\r\n"
                        "Content-Length: 170\r\n"
                        "Connection: close\r\n"
                        "\r\n"
                        "<html><body><script>window.close();</script><p style=\"font-family:sans-serif;margin:40px "
                        "auto;max-width:400px\">Sign-in complete. You may close this tab.</p></body></html>");
const QByteArray failureReply = QByteArrayLiteral(
    "HTTP/1.1 200 OK\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-Length: 175\r\n"
    "Connection: close\r\n"
    "\r\n"
    "<html><body><p style=\"font-family:sans-serif;margin:40px auto;max-width:400px\">Sign-in failed or was "
    "cancelled. You may close this tab and return to the app.</p></body></html>");

// The listener's steps are the same for both providers; Apple's rule (a token and the state sent
// end the sign-in) is the simplest to drive them through.
struct LoopbackListenerTest : BrowserSignInFixture {
    Started<AppleResult> startApple()
    {
        auto started = start(apple.signIn());
        EXPECT_FALSE(browser.lastOpened().isEmpty()) << "the browser was not opened";
        return started;
    }

    // The sign-in went on waiting: nothing has ended it, and its cancel still does.
    void expectStillWaiting(Started<AppleResult>& signIn, const std::string& what)
    {
        settle();
        EXPECT_FALSE(signIn.done()) << what;
        if (auto cancel = apple.activeCancelHandler())
            cancel();
        ASSERT_TRUE(waitUntil([&] { return signIn.done(); })) << what;
        EXPECT_TRUE(!signIn.value() && signIn.value().error().is(AppleWebSignInError::Code::userCancelled)) << what;
    }
};

} // namespace

TEST_F(LoopbackListenerTest, TheTwoAnswersAreExactBytes)
{
    EXPECT_EQ(LoopbackListener::pageBytes(Page::completion).size(), 170);
    EXPECT_EQ(LoopbackListener::pageBytes(Page::failure).size(), 175);
    EXPECT_EQ(LoopbackListener::replyBytes(Page::completion), completionReply);
    EXPECT_EQ(LoopbackListener::replyBytes(Page::failure), failureReply);
}

TEST_F(LoopbackListenerTest, EachRequestGetsItsPageAndDecidesByTheRule)
{
    enum class Reply { none, completion, failure };
    struct Case {
        const char* name;
        std::vector<QByteArray> writes; // "{state}" stands for the state sent; each write is its own send
        Reply reply;
        std::optional<QString> token; // none: the sign-in goes on waiting
        bool stallFor2s = false; // the request line never ends: the clock moves 2 s after the writes
    };
    const QByteArray padding(70000, 'a');
    const Case cases[] = {
        { "the token and the state sent",
            { "GET /apple/callback?id_token=tok-1&state={state} HTTP/1.1\r\nHost: x\r\n\r\n" }, Reply::completion,
            QStringLiteral("tok-1") },
        { "no state", { "GET /apple/callback?id_token=tok-1 HTTP/1.1\r\n\r\n" }, Reply::failure, std::nullopt },
        { "another state", { "GET /apple/callback?id_token=tok-1&state=0123456789abcdef:1 HTTP/1.1\r\n\r\n" },
            Reply::failure, std::nullopt },
        { "an icon", { "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" }, Reply::failure, std::nullopt },
        { "\"id_token\" without \"=\"", { "GET /cb?id_token&state={state} HTTP/1.1\r\n\r\n" }, Reply::failure,
            std::nullopt },
        { "a valueless first \"id_token\" hides a later one",
            { "GET /cb?id_token&id_token=tok-1&state={state} HTTP/1.1\r\n\r\n" }, Reply::failure, std::nullopt },
        { "an empty \"id_token\"", { "GET /cb?id_token=&state={state} HTTP/1.1\r\n\r\n" }, Reply::completion,
            QString() },
        { "the first item wins, \"+\" stays, escapes are decoded",
            { "GET /cb?id_%74oken=a+b%2Bc%26d%3De&id_token=second&state={state} HTTP/1.1\r\n\r\n" }, Reply::completion,
            QStringLiteral("a+b+c&d=e") },
        { "values only in a POST body",
            { "POST /cb HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 41\r\n\r\n"
              "id_token=tok-1&state={state}" },
            Reply::failure, std::nullopt },
        { "a one-word request line", { "/cb?id_token=tok-1&state={state}\r\n\r\n" }, Reply::failure, std::nullopt },
        { "a target that forms no address", { "GET /cb?id_token=%zz&state={state} HTTP/1.1\r\n\r\n" }, Reply::failure,
            std::nullopt },
        { "not UTF-8", { "GET /cb?id_token=\xff\xfe&state={state} HTTP/1.1\r\n\r\n" }, Reply::none, std::nullopt },
        { "empty", {}, Reply::none, std::nullopt },
        { "more than 65536 bytes", { "GET /cb?id_token=tok-1&state={state}&pad=" + padding + " HTTP/1.1\r\n\r\n" },
            Reply::completion, QStringLiteral("tok-1") },
        { "a request line split across two writes",
            { "GET /cb?id_token=tok-1&st", "ate={state} HTTP/1.1\r\nHost: x\r\n\r\n" }, Reply::completion,
            QStringLiteral("tok-1") },
        { "a request line left unfinished", { "GET /cb?id_token=tok-1&state={state}" }, Reply::completion,
            QStringLiteral("tok-1"), true },
        { "an empty line first", { "\r\nGET /cb?id_token=tok-1&state={state} HTTP/1.1\r\n\r\n" }, Reply::completion,
            QStringLiteral("tok-1") },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto signIn = startApple();
        const QByteArray state = stateSent().toUtf8();
        const std::size_t timersBefore = clock.pendingTimers();
        auto client = RawClient::connectTo(applePort());
        ASSERT_TRUE(client.has_value());
        // The listener sets its 2-second limit as it takes the connection.
        ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() > timersBefore; }));
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            QByteArray bytes = c.writes[i];
            bytes.replace("{state}", state);
            ASSERT_TRUE(client->send(bytes));
            // A piece that leaves the request line open is read and waited on, not judged.
            if (i + 1 < c.writes.size() || c.stallFor2s)
                settle();
        }
        if (c.stallFor2s) {
            settle();
            EXPECT_FALSE(signIn.done());
            clock.advance(LoopbackListener::requestLineWait);
        }
        if (c.writes.empty())
            client->finishSending();
        const QByteArray received = client->readToEnd();

        switch (c.reply) {
        case Reply::none:
            EXPECT_TRUE(received.isEmpty()) << received.toStdString();
            break;
        case Reply::completion:
            EXPECT_EQ(received, completionReply);
            break;
        case Reply::failure:
            EXPECT_EQ(received, failureReply);
            break;
        }
        if (c.token) {
            ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
            ASSERT_TRUE(signIn.value().has_value()) << signIn.value().error().description().toStdString();
            EXPECT_EQ(*signIn.value(), *c.token);
        } else {
            expectStillWaiting(signIn, c.name);
        }
    }
}

TEST_F(LoopbackListenerTest, ConnectionsAreServedSideBySide)
{
    auto signIn = startApple();
    const QByteArray state = stateSent().toUtf8();

    // The browser's real answer is still coming in while it asks for an icon on a second connection.
    const std::size_t timersBefore = clock.pendingTimers();
    auto slow = RawClient::connectTo(applePort());
    ASSERT_TRUE(slow.has_value());
    ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() > timersBefore; }));
    ASSERT_TRUE(slow->send("GET /cb?id_token=tok-2&state=" + state));
    settle();

    EXPECT_EQ(exchange(applePort(), "GET /favicon.ico HTTP/1.1\r\n\r\n"), failureReply);
    EXPECT_EQ(exchange(applePort(), "GET /cb?state=" + state + " HTTP/1.1\r\n\r\n"), failureReply);
    settle();
    EXPECT_FALSE(signIn.done());

    ASSERT_TRUE(slow->send(" HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(slow->readToEnd(), completionReply);
    ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
    EXPECT_EQ(signIn.value(), AppleResult(QStringLiteral("tok-2")));
}

TEST_F(LoopbackListenerTest, TheFinishClosesOpenConnectionsAndRefusesNewOnes)
{
    auto signIn = startApple();
    const quint16 port = applePort();
    const QByteArray state = stateSent().toUtf8();

    auto idle = RawClient::connectTo(port); // connected, nothing sent yet
    auto halfway = RawClient::connectTo(port);
    ASSERT_TRUE(idle && halfway);
    ASSERT_TRUE(halfway->send("GET /cb?id_token=other"));

    EXPECT_EQ(exchange(port, "GET /cb?id_token=tok-3&state=" + state + " HTTP/1.1\r\n\r\n"), completionReply);
    ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
    EXPECT_EQ(signIn.value(), AppleResult(QStringLiteral("tok-3")));

    EXPECT_TRUE(idle->readToEnd().isEmpty()) << "closed without an answer";
    EXPECT_TRUE(halfway->readToEnd().isEmpty()) << "closed without an answer";
    EXPECT_FALSE(RawClient::connectTo(port).has_value()) << "the port no longer takes connections";
}

TEST_F(LoopbackListenerTest, OnlyTheLoopbackAddressIsListenedOn)
{
    auto signIn = startApple();
    EXPECT_FALSE(RawClient::connectTo(applePort(), "127.0.0.2").has_value());
    EXPECT_TRUE(RawClient::connectTo(applePort(), "127.0.0.1").has_value());
    apple.activeCancelHandler()();
    ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
}

TEST_F(LoopbackListenerTest, TheSignInEndsOnceByCancelOrTimeOut)
{
    struct Case {
        const char* name;
        std::function<void(LoopbackListenerTest&)> end;
        AppleWebSignInError::Code outcome;
    };
    const Case cases[] = {
        { "cancel", [](LoopbackListenerTest& t) { t.apple.activeCancelHandler()(); },
            AppleWebSignInError::Code::userCancelled },
        { "300 seconds", [](LoopbackListenerTest& t) { t.clock.advance(300s); }, AppleWebSignInError::Code::timedOut },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto signIn = startApple();
        const quint16 port = applePort();
        const auto cancel = apple.activeCancelHandler();
        ASSERT_TRUE(cancel);

        c.end(*this);
        ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
        ASSERT_FALSE(signIn.value().has_value());
        EXPECT_TRUE(signIn.value().error().is(c.outcome));
        EXPECT_FALSE(RawClient::connectTo(port).has_value());

        // Later cancels and the time-out, when it would have come, change nothing.
        cancel();
        cancel();
        clock.advance(300s);
        settle();
        EXPECT_TRUE(signIn.value().error().is(c.outcome));
        EXPECT_TRUE(apple.activeCancelHandler()) << "an ended sign-in leaves its cancel in place";
    }
}

TEST_F(LoopbackListenerTest, TheWaitForTheBrowserLastsFiveMinutesFromTheStart)
{
    auto signIn = startApple();
    clock.advance(299s + 999ms);
    settle();
    EXPECT_FALSE(signIn.done());
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
    EXPECT_EQ(signIn.value(), AppleResult(std::unexpected(AppleSignInFailure(AppleWebSignInError::timedOut()))));
}

TEST_F(LoopbackListenerTest, TheTimeForTheRequestLineRunsFromTheConnection)
{
    struct Case {
        const char* name;
        Nanos silentFor; // after the connection, before anything is sent
        QByteArray request; // sent then, without ending the request line; empty: nothing
        std::optional<QString> token; // none: closed without an answer
    };
    const Case cases[] = {
        { "nothing sent", 0s, {}, std::nullopt },
        { "the request line begun late", 1500ms, "GET /cb?id_token=tok-4&state={state}", QStringLiteral("tok-4") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto signIn = startApple();
        const std::size_t timersBefore = clock.pendingTimers();
        auto client = RawClient::connectTo(applePort());
        ASSERT_TRUE(client.has_value());
        ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() > timersBefore; })) << "no limit as it opened";
        clock.advance(c.silentFor);
        if (!c.request.isEmpty()) {
            QByteArray request = c.request;
            ASSERT_TRUE(client->send(request.replace("{state}", stateSent().toUtf8())));
            settle();
        }
        clock.advance(LoopbackListener::requestLineWait - c.silentFor - 1ms);
        EXPECT_FALSE(client->peerClosed());
        clock.advance(1ms);
        if (c.token) {
            EXPECT_EQ(client->readToEnd(), completionReply);
            ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
            EXPECT_EQ(signIn.value(), AppleResult(*c.token));
        } else {
            EXPECT_TRUE(client->readToEnd().isEmpty());
            expectStillWaiting(signIn, c.name);
        }
    }
}

// Many connections that never send anything: the listener keeps only so many open, closing the
// oldest, and the browser's redirect that comes after them is still answered. The process may
// hold few files, as a desktop session's limit often has it: a listener that kept every idle
// connection would run out of them and stop accepting.
TEST_F(LoopbackListenerTest, AnIdleFloodNeitherHoldsTheListenerNorKeepsTheRedirectOut)
{
    constexpr int flood = 400;
    static_assert(flood > 4 * int(LoopbackListener::maxConnections));
    const auto openFiles
        = [] { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); };
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Room for the flood's own ends and the listener's share, not for two ends of every connection.
    rlimit lowered = saved;
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, rlim_t(openFiles() + flood + 200));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });

    auto signIn = startApple();
    const quint16 port = applePort();
    const QByteArray state = stateSent().toUtf8();
    std::vector<RawClient> idle;
    idle.reserve(flood);
    for (int i = 0; i < flood; ++i) {
        auto client = RawClient::connectTo(port);
        if (!client)
            break;
        idle.push_back(std::move(*client));
        if (i % 20 == 19)
            settle(); // taken a few at a time, as a flood arrives
    }
    EXPECT_EQ(int(idle.size()), flood) << "the listener stopped taking connections";
    const std::size_t kept = LoopbackListener::maxConnections;
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::all_of(idle.begin(), idle.end() - kept, [](const RawClient& c) { return c.peerClosed(); });
    })) << "the oldest idle connections stay open";

    EXPECT_EQ(exchange(port, "GET /cb?id_token=tok-5&state=" + state + " HTTP/1.1\r\n\r\n"), completionReply);
    ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
    EXPECT_EQ(signIn.value(), AppleResult(QStringLiteral("tok-5")));
    for (RawClient& client : idle)
        EXPECT_TRUE(client.readToEnd().isEmpty()) << "an idle connection got an answer";
}

namespace {

// Another program on the computer floods the listener while the browser's redirects arrive among
// its connections. The flood comes in bursts that reach the listener between two turns of its
// event loop, as a fast flood does: a burst is taken whole before any of it has been read.
struct Flood {
    const char* name;
    QByteArray sent; // what each flooding connection sends; it then stays open, silent
};

const QByteArray realRedirect = "GET /cb?id_token=tok&state=real HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

QByteArray garbageBytes()
{
    // A TLS hello on the wrong port looks like this: no text at all.
    QByteArray bytes("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
    for (int i = 0; bytes.size() < 2000; ++i)
        bytes.append(static_cast<char>((i * 73 + 41) % 256));
    return bytes;
}

// A listener that answers "state=real" with the completion page and everything else with the
// failure page, and decides nothing.
std::unique_ptr<LoopbackListener> floodListener()
{
    auto listener = std::make_unique<LoopbackListener>(
        QStringList { QStringLiteral("state") }, [](const RedirectRequest& request) -> LoopbackListener::Reply {
            return {
                request.value(QStringLiteral("state")) == QStringLiteral("real") ? Page::completion : Page::failure, {}
            };
        });
    EXPECT_TRUE(listener->listen().has_value());
    return listener;
}

} // namespace

// Floods used to keep the redirect out: a burst of connections was taken before any of them had
// been read, so the browser's had sent "nothing" and was dropped first to make room.
TEST_F(LoopbackListenerTest, FloodsDoNotKeepTheBrowsersRedirectsOut)
{
    constexpr int floodSize = 300;
    constexpr int everyNth = 15; // 20 real redirects among the flood
    constexpr int burst = 30; // fewer than the listener's queue takes before the system refuses
    static_assert(floodSize > 4 * int(LoopbackListener::maxConnections));
    const Flood floods[] = {
        { "requests with another state", "GET /cb?id_token=x&state=wrong HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" },
        { "request lines that never end", "GET /cb?id_token=x&state=wrong" },
        { "long request lines that never end", "GET /cb?pad=" + QByteArray(20000, 'a') },
        { "a request line and endless headers",
            "GET /cb?state=wrong HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + QByteArray(60000, 'b') },
        { "bytes that are no request", garbageBytes() },
        { "nothing", {} },
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.name);
        const auto listener = floodListener();
        const quint16 port = listener->port();
        std::vector<RawClient> flooding;
        std::vector<RawClient> browsers;
        for (int i = 0; i < floodSize; ++i) {
            auto client = RawClient::connectTo(port);
            ASSERT_TRUE(client.has_value()) << "connection " << i << " refused";
            const bool real = i % everyNth == everyNth / 2;
            ASSERT_TRUE(client->send(real ? realRedirect : flood.sent));
            (real ? browsers : flooding).push_back(std::move(*client));
            if (i % burst == burst - 1)
                settle();
        }
        int answered = 0;
        for (RawClient& browser : browsers)
            answered += browser.readToEnd() == completionReply ? 1 : 0;
        EXPECT_EQ(answered, int(browsers.size()));
    }
}

// The same with another program's connections made as fast as it can, from several threads side
// by side with the listener's event loop rather than in bursts between its turns.
TEST_F(LoopbackListenerTest, AFloodFromOtherThreadsLetsTheRedirectsIn)
{
    constexpr int floodSize = 300;
    constexpr int everyNth = 15;
    constexpr int threads = 10;
    const auto listener = floodListener();
    const quint16 port = listener->port();
    struct Share {
        std::vector<RawClient> flooding;
        std::vector<RawClient> browsers;
        int refused = 0;
    };
    std::vector<Share> shares(threads);
    std::atomic<int> done = 0;
    std::vector<std::thread> flood;
    for (int t = 0; t < threads; ++t) {
        flood.emplace_back([&, t] {
            Share& share = shares[t];
            for (int i = t; i < floodSize; i += threads) {
                auto client = RawClient::connectTo(port);
                if (!client) {
                    ++share.refused;
                    continue;
                }
                const bool real = i % everyNth == everyNth / 2;
                client->send(
                    real ? realRedirect : "GET /cb?id_token=x&state=wrong HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                (real ? share.browsers : share.flooding).push_back(std::move(*client));
            }
            ++done;
        });
    }
    const bool finished = waitUntil([&] { return done == threads; }, 120000);
    for (std::thread& thread : flood)
        thread.join();
    ASSERT_TRUE(finished);
    int answered = 0;
    int browsers = 0;
    for (Share& share : shares) {
        EXPECT_EQ(share.refused, 0);
        for (RawClient& browser : share.browsers) {
            ++browsers;
            answered += browser.readToEnd() == completionReply ? 1 : 0;
        }
    }
    EXPECT_EQ(browsers, 20);
    EXPECT_GE(answered, 19);
    RecordProperty("answered", answered);
}
