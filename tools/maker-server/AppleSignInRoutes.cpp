#include "maker-server/AppleSignInRoutes.h"

#include "maker-server/MakerServer.h"
#include "maker-server/ServerHTML.h"

#include <httplib.h>

#include <variant>

namespace korvel::maker {

namespace {

struct AuthorizationRequest {
    std::string redirectUri;
    std::string state;
    FormItems carried;

    // Yields either the checked request or the text of the first failed check, as "code:
    // explanation" for the refusal page. Callers must test for the string before taking the
    // request.
    static std::variant<AuthorizationRequest, std::string> read(const MakerServer& server, const httplib::Request& r)
    {
        const auto clientId = singleParam(r, "client_id");
        const auto redirectUri = singleParam(r, "redirect_uri");
        const auto responseType = singleParam(r, "response_type");
        const auto responseMode = singleParam(r, "response_mode");
        const auto state = singleParam(r, "state");
        // An empty client id is refused on its own, so it cannot match a server whose configured
        // id is empty too.
        if (!clientId || clientId->empty() || *clientId != server.options().appleClientId)
            return std::string("invalid_client: Invalid client id.");
        // Apple returns only to the addresses registered for the client: here, this server's own page.
        if (!redirectUri || *redirectUri != server.baseAddress() + appleCallbackPath)
            return std::string("invalid_request: Invalid redirect_uri.");
        if (!responseType || (*responseType != "code id_token" && *responseType != "id_token code"))
            return std::string("unsupported_response_type: Use \"code id_token\".");
        if (!responseMode || *responseMode != "form_post")
            return std::string("invalid_request: response_mode must be form_post.");
        if (!state || state->empty())
            return std::string("invalid_request: A state is required.");
        AuthorizationRequest request { *redirectUri, *state, {} };
        // These go back into the form, because its POST is read from scratch and would be refused
        // without them. The scope is carried although it is never checked, and a parameter that
        // was not sent is left out.
        for (const char* name : { "client_id", "redirect_uri", "response_type", "scope", "response_mode", "state" }) {
            if (r.has_param(name))
                request.carried.emplace_back(name, r.get_param_value(name));
        }
        return request;
    }
};

void refusePage(httplib::Response& response, const std::string& reason)
{
    respondPage(response, 400, "Sign-in error", "<p>" + htmlEscaped(reason) + "</p>");
}

void showPage(httplib::Response& response, int status, const AuthorizationRequest& request, const std::string& error)
{
    respondPage(response, status, "Sign in with Apple", signInForm(appleAuthorizationPath, request.carried, error));
}

// The port after the last ":" of the state, when it is a port number.
std::optional<int> portOfState(const std::string& state)
{
    // The last colon counts, so the state may hold others before it: "a:b:49152" gives 49152.
    const auto colon = state.rfind(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string digits = state.substr(colon + 1);
    // Five digits at most keep the number within 99999, so stoi can neither overflow nor throw.
    // "x:" and "x:+80" end here, while "x:70000" passes and fails the range check below.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int port = std::stoi(digits);
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

void registerAppleSignInRoutes(MakerServer& server)
{
    server.route("GET", appleAuthorizationPath, [&server](const httplib::Request& r, httplib::Response& response) {
        auto request = AuthorizationRequest::read(server, r);
        if (auto* reason = std::get_if<std::string>(&request)) {
            refusePage(response, *reason);
            return;
        }
        showPage(response, 200, std::get<AuthorizationRequest>(request), {});
    });

    server.route("POST", appleAuthorizationPath, [&server](const httplib::Request& r, httplib::Response& response) {
        auto read = AuthorizationRequest::read(server, r);
        if (auto* reason = std::get_if<std::string>(&read)) {
            refusePage(response, *reason);
            return;
        }
        const auto& request = std::get<AuthorizationRequest>(read);
        // Cancel posts nothing anywhere: as when the tab is closed, the application hears nothing.
        if (singleParam(r, "decision") == "cancel") {
            respondPage(response, 200, "Sign in with Apple",
                "<p>Sign-in cancelled. You may close this tab.</p><script>window.close();</script>");
            return;
        }
        // Only a rough check: an "@" somewhere and no blanks. A failure shows the form again with
        // the same carried parameters, so the user can retry.
        const auto email = singleParam(r, "email");
        if (!email || email->find('@') == std::string::npos || email->find_first_of(" \t\r\n") != std::string::npos) {
            showPage(response, 400, request, "Enter a valid e-mail address.");
            return;
        }
        // Apple's answer reaches the return address as a form post that the page sends itself.
        const std::string token = server.issueIdentityToken("apple", *email);
        // The state comes from the request, so it is escaped: a quote in it would otherwise end
        // the attribute. The button serves browsers without scripts.
        respondPage(response, 200, "Sign in with Apple",
            "<form method=\"post\" action=\"" + htmlEscaped(request.redirectUri)
                + "\">\n<input type=\"hidden\" name=\"id_token\" value=\"" + htmlEscaped(token)
                + "\">\n<input type=\"hidden\" name=\"state\" value=\"" + htmlEscaped(request.state)
                + "\">\n<noscript><button type=\"submit\">Continue</button></noscript>\n</form>\n"
                  "<script>document.forms[0].submit();</script>");
    });

    server.route("POST", appleCallbackPath, [](const httplib::Request& r, httplib::Response& response) {
        const auto idToken = singleParam(r, "id_token");
        const auto state = singleParam(r, "state");
        const auto port = state ? portOfState(*state) : std::nullopt;
        // A port exists only if the state was present, so both values can be dereferenced below.
        // The 303 makes the browser follow this POST with a GET, which is why token and state
        // travel in the query.
        if (!idToken || !port) {
            refusePage(response, "The sign-in answer is incomplete.");
            return;
        }
        // Only ever to the loopback address: the state chooses the port, never the host.
        redirectTo(response,
            withQuery("http://127.0.0.1:" + std::to_string(*port) + "/apple/callback",
                { { "id_token", *idToken }, { "state", *state } }),
            303);
    });
}

} // namespace korvel::maker
