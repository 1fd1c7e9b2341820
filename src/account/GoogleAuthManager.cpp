/*
 * Signs a user in to Google with the authorization-code flow and PKCE, and returns the ID token.
 * signIn makes a verifier, its challenge and a state, lets the loopback flow open the browser and
 * judge the redirects, then passes the code to exchange. The browser's address carries only the
 * challenge; the verifier itself first leaves in the token request, which ties the code to this
 * sign-in. The port travels with the code because both requests must name the same redirect
 * address. Network and browser are held by reference and must outlive the manager.
 */
#include "account/GoogleAuthManager.h"

#include "account/AuthorizationAddress.h"
#include "account/LoopbackSignIn.h"
#include "account/RandomHexState.h"
#include "net/HTTPTransfer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <openssl/evp.h>

namespace korvel {

namespace {

const QString codeName = QStringLiteral("code");
const QString stateName = QStringLiteral("state");
const QString errorName = QStringLiteral("error");

QString base64Url(const QByteArray& bytes)
{
    // The URL alphabet without padding, as PKCE requires: 32 bytes give 43 characters.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Google refused the code: its "error", and its "error_description" when there is one. The rest of
// the answer may carry tokens and is neither shown nor logged.
QString refusalMessage(const QByteArray& body)
{
    // A body that is not JSON gives an empty object here and so an empty message.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonValue error = answer.value(QStringLiteral("error"));
    if (!error.isString())
        return {};
    // An error "invalid_grant" with the description "Bad Request" gives "invalid_grant: Bad
    // Request".
    QString message = error.toString();
    const QJsonValue description = answer.value(QStringLiteral("error_description"));
    if (description.isString())
        message += QStringLiteral(": ") + description.toString();
    return message;
}

} // namespace

GoogleAuthManager::GoogleAuthManager(Config config, QNetworkAccessManager& network, URLOpener& browser)
    : m_config(std::move(config))
    , m_network(network)
    , m_browser(browser)
{
}

QString GoogleAuthManager::makeCodeVerifier()
{
    // 43 characters, the shortest verifier PKCE allows; fewer random bytes would make it invalid.
    return base64Url(secureRandomBytes(32));
}

QString GoogleAuthManager::makeCodeChallenge(const QString& verifier)
{
    // The hash is taken over the verifier's text, not over the random bytes behind it, because
    // Google gets that text and hashes it again to compare.
    const QByteArray text = verifier.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Ends the process: without a digest there is no valid challenge, and no weaker method is used
    // instead.
    if (EVP_Digest(text.constData(), static_cast<size_t>(text.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        qFatal("SHA-256 is not available.");
    return base64Url(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)));
}

QString GoogleAuthManager::redirectAddress(quint16 port)
{
    // Used for both the authorization address and the exchange, since Google refuses a code whose
    // redirect address differs from the one it was issued for.
    return QStringLiteral("http://127.0.0.1:%1/oauthredirect").arg(port);
}

QCoro::Task<std::expected<QString, GoogleSignInFailure>> GoogleAuthManager::signIn()
{
    using Flow = LoopbackSignIn<Code, GoogleAuthError>;
    using Page = LoopbackListener::Page;

    const QString verifier = makeCodeVerifier();
    const QString challenge = makeCodeChallenge(verifier);
    // New for each sign-in, so an answer left over from an earlier one doesn't match.
    const QString state = randomHexState(8);

    // The functions hold their own copies of challenge and state but reach the configuration
    // through this, so the manager must stay alive while the flow runs.
    Flow::Rules rules {
        .wanted = { codeName, stateName, errorName },
        .authorizationAddress = [this, challenge, state](quint16 port) -> std::optional<QUrl> {
            // Without a client ID there is no address to open, so none is returned.
            if (m_config.clientID.isEmpty())
                return std::nullopt;
            return authorizationAddress(m_config.authorizationEndpoint,
                {
                    { QStringLiteral("client_id"), m_config.clientID },
                    { QStringLiteral("redirect_uri"), redirectAddress(port) },
                    { QStringLiteral("response_type"), QStringLiteral("code") },
                    { QStringLiteral("scope"), QStringLiteral("openid email profile") },
                    { QStringLiteral("code_challenge"), challenge },
                    { QStringLiteral("code_challenge_method"), QStringLiteral("S256") },
                    { QStringLiteral("prompt"), QStringLiteral("select_account") },
                    { QStringLiteral("state"), state },
                });
        },
        // A request without the state sent is not Google's answer to this sign-in, whatever it
        // carries: it is turned away and the sign-in goes on waiting. Google's error is looked at
        // before its code.
        .judge = [state](const RedirectRequest& request, quint16 port) -> Flow::Verdict {
            // A missing state is an empty optional, which compares unequal too.
            if (request.value(stateName) != state)
                return { Page::failure, std::nullopt };
            if (const auto error = request.value(errorName)) {
                // This is how the provider reports that the user declined, so it counts as a
                // cancellation; other errors keep their code as the message.
                if (*error == QLatin1StringView("access_denied"))
                    return { Page::failure, std::unexpected(Flow::Failure(GoogleAuthError::userCancelled())) };
                return { Page::failure, std::unexpected(Flow::Failure(GoogleAuthError::tokenExchangeFailed(*error))) };
            }
            if (const auto code = request.value(codeName)) {
                // A code without a usable port can't be exchanged, as its redirect address can't
                // be named again. The browser still gets the completion page, its own part being
                // done.
                if (port == 0)
                    return { Page::completion, std::unexpected(Flow::Failure(GoogleAuthError::listenerFailed())) };
                return { Page::completion, Flow::Result(Code { *code, port }) };
            }
            // The state matches, but there is neither error nor code: no result, as for a foreign
            // request.
            return { Page::failure, std::nullopt };
        },
        .listenerFailed = GoogleAuthError::listenerFailed(),
        .invalidAuthURL = GoogleAuthError::invalidAuthURL(),
        .timedOut = GoogleAuthError::timedOut(),
        .userCancelled = GoogleAuthError::userCancelled(),
    };

    auto flow = Flow::run(std::move(rules), m_browser, m_activeCancelHandler);
    const auto answered = co_await std::move(flow);
    if (!answered)
        co_return std::unexpected(answered.error());
    // The browser part is over, so its handler is dropped before the exchange starts.
    m_activeCancelHandler = nullptr;
    // The port that came with the code gives back the very redirect address sent to the browser.
    auto exchanging = exchange(answered->code, redirectAddress(answered->port), verifier);
    co_return co_await std::move(exchanging);
}

// The strings are taken by value: the coroutine suspends during the transfer, and references could
// dangle by then.
QCoro::Task<std::expected<QString, GoogleSignInFailure>> GoogleAuthManager::exchange(
    QString code, QString redirectUri, QString verifier)
{
    // The code and the client secret travel in the clear only to a loopback stand-in.
    const QUrl endpoint(m_config.tokenEndpoint, QUrl::StrictMode);
    // Checked before the request is built, so for an address that is not accepted the secret is
    // not even revealed.
    if (!isAcceptedProviderAddress(endpoint))
        co_return std::unexpected(GoogleSignInFailure(TransportError {
            QNetworkReply::ProtocolUnknownError, QStringLiteral("The token endpoint's address is not accepted.") }));

    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The form holds the code and the client secret, so a redirect to another origin must not be
    // followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    const QByteArray body = encodedItems({
        { QStringLiteral("code"), code },
        { QStringLiteral("client_id"), m_config.clientID },
        { QStringLiteral("client_secret"), m_config.clientSecret.reveal() },
        { QStringLiteral("redirect_uri"), redirectUri },
        { QStringLiteral("grant_type"), QStringLiteral("authorization_code") },
        { QStringLiteral("code_verifier"), verifier },
    });

    auto transfer = httpTransfer(m_network, std::move(request), QByteArrayLiteral("POST"), body, tokenExchangeTimeout);
    const auto answer = co_await std::move(transfer);
    if (!answer) {
        // A transport error is passed on as it is; any other failure of the transfer becomes a
        // failed exchange without a message.
        if (const TransportError* transport = answer.error().transport())
            co_return std::unexpected(GoogleSignInFailure(*transport));
        co_return std::unexpected(GoogleSignInFailure(GoogleAuthError::tokenExchangeFailed({})));
    }
    // The status is not looked at: a refusal carries its reason in the body like any answer.
    const QJsonValue idToken = QJsonDocument::fromJson(answer->body).object().value(QStringLiteral("id_token"));
    // A body that is not JSON, or has no such string, ends up at the refusal below.
    if (idToken.isString())
        co_return idToken.toString();
    // The message stays empty when the body names no error.
    co_return std::unexpected(GoogleSignInFailure(GoogleAuthError::tokenExchangeFailed(refusalMessage(answer->body))));
}

} // namespace korvel
