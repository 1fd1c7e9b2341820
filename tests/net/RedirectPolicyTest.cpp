#include "net/RedirectPolicy.h"

#include <gtest/gtest.h>

using namespace korvel;

namespace {

QNetworkRequest signedRequest(const char* url)
{
    QNetworkRequest request { QUrl(QString::fromLatin1(url)) };
    request.setRawHeader("Authorization", "Token secret");
    request.setRawHeader("X-App-Version", "1.0");
    request.setRawHeader("x-app-platform", "linux");
    request.setRawHeader("Range", "bytes=10-");
    return request;
}

} // namespace

TEST(RedirectPolicy, HopRule)
{
    struct Case {
        const char* from;
        const char* location;
        int hop;
        std::optional<RedirectError::Code> refused;
        bool keepsIdentity;
        const char* target;
    };
    const Case cases[] = {
        // Same origin: everything stays; relative addresses resolve against the request's.
        { "https://fw.example.com/a/1", "/b/2?sig=x", 1, {}, true, "https://fw.example.com/b/2?sig=x" },
        { "https://fw.example.com/a", "https://FW.example.com:443/c", 3, {}, true, "https://FW.example.com:443/c" },
        // Another host, another port or another scheme: a different origin loses the identity.
        { "https://fw.example.com/a", "https://cdn.example.net/f.bin", 1, {}, false, "https://cdn.example.net/f.bin" },
        { "https://fw.example.com/a", "https://fw.example.com:8443/f", 1, {}, false, "https://fw.example.com:8443/f" },
        { "http://127.0.0.1:8000/a", "https://cdn.example.net/f", 1, {}, false, "https://cdn.example.net/f" },
        // Plain http only between loopback addresses.
        { "http://127.0.0.1:8000/a", "http://127.0.0.2:9000/a", 1, {}, false, "http://127.0.0.2:9000/a" },
        { "https://fw.example.com/a", "http://fw.example.com/a", 1, RedirectError::Code::insecureHop, false, "" },
        { "https://fw.example.com/a", "http://127.0.0.1/a", 1, RedirectError::Code::insecureHop, false, "" },
        { "http://127.0.0.1:8000/a", "http://cdn.example.net/f", 1, RedirectError::Code::plainHttp, false, "" },
        { "http://127.0.0.1:8000/a", "ftp://127.0.0.1/f", 1, RedirectError::Code::invalidTarget, false, "" },
        // Ten hops are followed, the eleventh is not.
        { "https://fw.example.com/a", "/b", 10, {}, true, "https://fw.example.com/b" },
        { "https://fw.example.com/a", "/b", 11, RedirectError::Code::tooManyHops, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.location + " hop " + std::to_string(c.hop));
        const auto next = RedirectPolicy::follow(signedRequest(c.from), QUrl(QString::fromLatin1(c.location)), c.hop);
        if (c.refused) {
            ASSERT_FALSE(next.has_value());
            EXPECT_EQ(next.error().code, *c.refused);
            EXPECT_FALSE(next.error().target.contains(QStringLiteral("sig=")));
            continue;
        }
        ASSERT_TRUE(next.has_value()) << next.error().description().toStdString();
        EXPECT_EQ(next->url(), QUrl(QString::fromLatin1(c.target)));
        EXPECT_EQ(next->hasRawHeader("Authorization"), c.keepsIdentity);
        EXPECT_EQ(next->hasRawHeader("X-App-Version"), c.keepsIdentity);
        EXPECT_EQ(next->hasRawHeader("X-App-Platform"), c.keepsIdentity);
        EXPECT_EQ(next->rawHeader("Range"), QByteArray("bytes=10-")) << "other headers travel on";
    }
}

TEST(RedirectPolicy, IdentityDroppedOnceStaysDropped)
{
    auto away = RedirectPolicy::follow(
        signedRequest("https://fw.example.com/a"), QUrl(QStringLiteral("https://cdn.example.net/x")), 1);
    ASSERT_TRUE(away);
    auto back = RedirectPolicy::follow(*away, QUrl(QStringLiteral("https://fw.example.com/y")), 2);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->hasRawHeader("Authorization"));
    EXPECT_FALSE(back->hasRawHeader("X-App-Version"));
}

TEST(RedirectPolicy, LoggableAddressesLeaveOutQueriesAndUserInfo)
{
    EXPECT_EQ(RedirectPolicy::loggable(QUrl(QStringLiteral("https://u:pw@cdn.example.net/f.bin?X-Signature=abc#t"))),
        QStringLiteral("https://cdn.example.net/f.bin"));
    EXPECT_EQ(RedirectPolicy::loggable(QUrl()), QStringLiteral("?"));
}
