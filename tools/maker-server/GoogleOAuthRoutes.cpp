/*
 * Plays both halves of an OAuth sign-in with PKCE. The GET handler checks the query and shows a
 * form; the POST handler checks the same parameters again, takes an e-mail address and redirects
 * with a one-time code; the token handler trades that code for an identity token. The only state
 * the handlers share is the table of issued codes, filled by the form's POST and emptied by the
 * exchange. The e-mail typed into the form travels inside the grant and ends up bound to the
 * identity token.
 */
#include "maker-server/GoogleOAuthRoutes.h"

#include "maker-server/Credentials.h"
#include "maker-server/MakerServer.h"
#include "maker-server/ServerHTML.h"
#include "maker-server/ServerJSON.h"

#include <QByteArray>

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <regex>

namespace korvel::maker {

namespace {

// What a code was issued for; the token endpoint gives it out once, to the same client, redirect
// address and verifier.
struct IssuedCode {
    std::string clientId;
    std::string redirectUri;
    std::string challenge;
    std::string email;
};

// Handlers run on the HTTP server's worker threads, so both methods lock the mutex around the map.
struct Codes {
    std::mutex mutex;
    std::map<std::string, IssuedCode> issued;

    std::string issue(IssuedCode grant)
    {
        const std::string code = "4/" + randomHex(24);
        std::lock_guard lock(mutex);
        issued.emplace(code, std::move(grant));
        return code;
    }
    // The grant of a code, which is used up by this call, whatever becomes of the exchange.
    std::optional<IssuedCode> take(const std::string& code)
    {
        // Lookup and removal happen under one lock, so two exchanges racing with the same code
        // cannot both get the grant.
        std::lock_guard lock(mutex);
        const auto it = issued.find(code);
        if (it == issued.end())
            return std::nullopt;
        IssuedCode grant = std::move(it->second);
        issued.erase(it);
        return grant;
    }
};

// The parameters of an authorisation request, checked as Google checks them before it shows its page.
struct AuthorizationRequest {
    std::string clientId;
    std::string redirectUri;
    std::string challenge;
    std::optional<std::string> state;
    FormItems carried; // every parameter, to carry through the page's form

    static std::variant<AuthorizationRequest, std::string> read(const MakerServer& server, const httplib::Request& r)
    {
        static const std::regex loopback(R"(http://(127\.0\.0\.1|\[::1\]|localhost):([0-9]{1,5})(/[^#]*)?)");
        // A SHA-256 digest is 32 bytes, which unpadded base64url writes as 43 characters, the
        // shortest length taken here.
        static const std::regex challengeShape(R"([A-Za-z0-9._~-]{43,128})");
        AuthorizationRequest request;
        const auto clientId = singleParam(r, "client_id");
        const auto redirectUri = singleParam(r, "redirect_uri");
        const auto responseType = singleParam(r, "response_type");
        const auto scope = singleParam(r, "scope");
        const auto challenge = singleParam(r, "code_challenge");
        const auto method = singleParam(r, "code_challenge_method");
        // The emptiness test matters when no client id is configured: an empty client_id would
        // then equal the option.
        if (!clientId || *clientId != server.options().googleClientId || clientId->empty())
            return std::string("invalid_client: The OAuth client was not found.");
        std::smatch match;
        // At most five digits reach stoi, so it cannot overflow; the range test then refuses 0 and
        // values such as 99999 that the pattern lets through.
        if (!redirectUri || !std::regex_match(*redirectUri, match, loopback) || std::stoi(match[2].str()) < 1
            || std::stoi(match[2].str()) > 65535)
            return std::string("invalid_request: redirect_uri must be a loopback address of this computer.");
        if (!responseType || *responseType != "code")
            return std::string("unsupported_response_type: Only \"code\" is supported.");
        // The added spaces make this a whole-word search: "email openid" becomes " email openid "
        // and passes, "openidx" does not.
        if (!scope || (" " + *scope + " ").find(" openid ") == std::string::npos)
            return std::string("invalid_scope: The scope must include \"openid\".");
        if (!challenge || !method || *method != "S256" || !std::regex_match(*challenge, challengeShape))
            return std::string("invalid_request: A code_challenge with the method S256 is required.");
        request.clientId = *clientId;
        request.redirectUri = *redirectUri;
        request.challenge = *challenge;
        if (r.has_param("state"))
            request.state = r.get_param_value("state");
        // The form's POST goes through read() again, so each parameter that read() requires must
        // be listed here, or the second check would refuse the request. "prompt" and "state" are
        // carried unchecked.
        for (const char* name : { "client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                 "code_challenge_method", "prompt", "state" }) {
            if (r.has_param(name))
                request.carried.emplace_back(name, r.get_param_value(name));
        }
        return request;
    }

    // Takes the items by value to append the client's state, which goes back with a code and with
    // an error alike, and only if the client sent one.
    void redirectWith(httplib::Response& response, FormItems items) const
    {
        if (state)
            items.emplace_back("state", *state);
        redirectTo(response, withQuery(redirectUri, items));
    }
};

// Failures of read() are shown here and not sent to the redirect address, which may itself be what
// failed the check.
void refusePage(httplib::Response& response, const std::string& reason)
{
    respondPage(response, 400, "Sign-in error", "<p>" + htmlEscaped(reason) + "</p>");
}

void showPage(httplib::Response& response, int status, const AuthorizationRequest& request, const std::string& error)
{
    respondPage(response, status, "Sign in with Google", signInForm(googleAuthorizationPath, request.carried, error));
}

void tokenError(httplib::Response& response, int status, const char* error, const char* description)
{
    respond(response, status,
        { { QStringLiteral("error"), QString::fromUtf8(error) },
            { QStringLiteral("error_description"), QString::fromUtf8(description) } });
}

// Derives the S256 challenge from a verifier. The padding has to go, because the result is
// compared as a string with a challenge whose accepted shape has no "=".
std::string base64UrlOfSha256(const std::string& text)
{
    const std::string digest = sha256(text);
    return QByteArray(digest.data(), static_cast<qsizetype>(digest.size()))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

} // namespace

void registerGoogleOAuthRoutes(MakerServer& server)
{
    // Shared by two handlers that outlive this function; the mutex makes Codes itself uncopyable.
    auto codes = std::make_shared<Codes>();

    server.route("GET", googleAuthorizationPath, [&server](const httplib::Request& r, httplib::Response& response) {
        auto request = AuthorizationRequest::read(server, r);
        if (auto* reason = std::get_if<std::string>(&request)) {
            refusePage(response, *reason);
            return;
        }
        showPage(response, 200, std::get<AuthorizationRequest>(request), {});
    });

    server.route(
        "POST", googleAuthorizationPath, [&server, codes](const httplib::Request& r, httplib::Response& response) {
            // Nothing is remembered from the GET, so the posted parameters are checked from
            // scratch.
            auto read = AuthorizationRequest::read(server, r);
            if (auto* reason = std::get_if<std::string>(&read)) {
                refusePage(response, *reason);
                return;
            }
            const auto& request = std::get<AuthorizationRequest>(read);
            // Tested before the e-mail, so that cancelling works with the field empty. Any other
            // decision, or none, counts as going on.
            if (singleParam(r, "decision") == "cancel") {
                request.redirectWith(response, { { "error", "access_denied" } });
                return;
            }
            const auto email = singleParam(r, "email");
            // Only a rough check: "a@b" passes, "a b@c" does not. The page comes back with the
            // carried parameters, so the user can try again.
            if (!email || email->find('@') == std::string::npos
                || email->find_first_of(" \t\r\n") != std::string::npos) {
                showPage(response, 400, request, "Enter a valid e-mail address.");
                return;
            }
            const std::string code = codes->issue({ request.clientId, request.redirectUri, request.challenge, *email });
            request.redirectWith(response, { { "code", code } });
        });

    server.route("POST", googleTokenPath, [&server, codes](const httplib::Request& r, httplib::Response& response) {
        // A prefix test, so that a "; charset=UTF-8" after the type is accepted.
        if (r.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
            tokenError(response, 400, "invalid_request", "The body must be a form.");
            return;
        }
        const auto grantType = singleParam(r, "grant_type");
        const auto code = singleParam(r, "code");
        const auto clientId = singleParam(r, "client_id");
        const auto clientSecret = singleParam(r, "client_secret");
        const auto redirectUri = singleParam(r, "redirect_uri");
        const auto verifier = singleParam(r, "code_verifier");
        // The secret and the verifier are left out here because a missing one has its own answer
        // further down.
        if (!grantType || !code || !clientId || !redirectUri) {
            tokenError(response, 400, "invalid_request", "Missing or repeated parameter.");
            return;
        }
        if (*grantType != "authorization_code") {
            tokenError(response, 400, "unsupported_grant_type", "Invalid grant_type.");
            return;
        }
        // The client is checked before the code is taken, so a wrong secret does not use the code
        // up.
        const auto& options = server.options();
        if (options.googleClientId.empty() || options.googleClientSecret.empty() || *clientId != options.googleClientId
            || !clientSecret || !sameSecret(*clientSecret, options.googleClientSecret)) {
            tokenError(response, 401, "invalid_client", "Unauthorized");
            return;
        }
        // From here on the code is spent: after a wrong verifier, a second try with the right one
        // gets "Malformed auth code."
        const auto grant = codes->take(*code);
        if (!grant || grant->clientId != *clientId) {
            tokenError(response, 400, "invalid_grant", "Malformed auth code.");
            return;
        }
        // Compared as exact text, so a trailing slash on one side alone is a mismatch.
        if (grant->redirectUri != *redirectUri) {
            tokenError(response, 400, "redirect_uri_mismatch", "Bad Request");
            return;
        }
        if (!verifier) {
            tokenError(response, 400, "invalid_grant", "Missing code verifier.");
            return;
        }
        if (base64UrlOfSha256(*verifier) != grant->challenge) {
            tokenError(response, 400, "invalid_grant", "Invalid code verifier.");
            return;
        }
        // The identity token is recorded under "google", where takeIdentity() finds it once; the
        // access token is not recorded here.
        respond(response, 200,
            { { QStringLiteral("id_token"), qt(server.issueIdentityToken("google", grant->email)) },
                { QStringLiteral("access_token"), qt("ya29." + randomHex(24)) } });
    });
}

} // namespace korvel::maker
