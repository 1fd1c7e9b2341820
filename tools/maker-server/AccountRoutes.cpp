/*
 * Registers the HTTP routes for creating an account, signing in by password or provider, and
 * resetting or changing a password. Each handler is wrapped by jsonRoute(), which parses the body
 * and hands over a fresh Form. The handler reads its members from the form, runs the checks and
 * calls rejected(), which sends the collected errors; only after that does it act on
 * server.accounts(). Handlers keep a reference to the server, which must therefore outlive its
 * routes.
 */
#include "maker-server/AccountRoutes.h"

#include "maker-server/Credentials.h"
#include "maker-server/EmailIdentity.h"
#include "maker-server/MakerServer.h"
#include "maker-server/ServerJSON.h"

#include <httplib.h>

namespace korvel::maker {

namespace {

constexpr qsizetype minimumPasswordLength = 8;

// The string members of a request body, with the errors per field collected as lists.
class Form {
public:
    explicit Form(QJsonObject body)
        : m_body(std::move(body))
    {
    }

    // A missing, null or non-string member and an empty one all yield an empty string plus an
    // error. Callers may go on reading other members, so one answer lists every bad field, but
    // must call rejected() before they use a value.
    std::string required(const char* name)
    {
        const QJsonValue value = m_body.value(QLatin1StringView(name));
        if (value.isUndefined() || value.isNull()) {
            addError(name, "This field is required.");
            return {};
        }
        if (!value.isString()) {
            addError(name, "Not a valid string.");
            return {};
        }
        // Only a truly empty string is refused; blanks count as content.
        if (value.toString().isEmpty())
            addError(name, "This field may not be blank.");
        return utf8(value.toString());
    }

    // Absence and null are fine and give an empty string, but a value of another type, such as a
    // number, is still an error.
    std::string optional(const char* name)
    {
        const QJsonValue value = m_body.value(QLatin1StringView(name));
        if (value.isUndefined() || value.isNull())
            return {};
        if (!value.isString()) {
            addError(name, "Not a valid string.");
            return {};
        }
        return utf8(value.toString());
    }

    void checkEmail(const char* name, const std::string& email)
    {
        const auto at = email.find('@');
        const bool valid = at != std::string::npos && at > 0 && email.find('@', at + 1) == std::string::npos
            && email.find('.', at) != std::string::npos && email.back() != '.'
            && email.find_first_of(" \t\r\n") == std::string::npos;
        // One error at most comes from here. An empty address is passed over because required()
        // has already reported it.
        if (email.size() > maxEmailBytes)
            addError(name, "Ensure this field has no more than 254 characters.");
        else if (!email.empty() && (!valid || !emailIdentity(email)))
            addError(name, "Enter a valid email address.");
    }

    void checkNewPassword(const char* name, const std::string& password)
    {
        // Characters as a person counts them: an emoji is one, not the two UTF-16 units it takes.
        if (!password.empty() && QString::fromStdString(password).toUcs4().size() < minimumPasswordLength)
            addError(name, "This password is too short. It must contain at least 8 characters.");
    }

    void addError(const char* name, const char* text)
    {
        // value() returns a copy, and an empty array for a field without errors, so the extended
        // list has to be put back.
        QJsonArray list = m_errors.value(QLatin1StringView(name)).toArray();
        list.append(QString::fromUtf8(text));
        m_errors.insert(QLatin1StringView(name), list);
    }

    // Answers 400 with the field errors; false when there are none.
    bool rejected(httplib::Response& response) const
    {
        // More than a query: when there are errors it writes the response, so the caller must
        // return at once on true.
        if (m_errors.isEmpty())
            return false;
        respond(response, 400, m_errors);
        return true;
    }

private:
    QJsonObject m_body;
    QJsonObject m_errors;
};

void nonFieldError(httplib::Response& response, const char* text)
{
    respond(response, 400, { { QStringLiteral("non_field_errors"), QJsonArray { QString::fromUtf8(text) } } });
}

// Runs handler with the body's form, or answers 400 when the body is no JSON object.
template <typename Handler> MakerServer::Handler jsonRoute(Handler handler)
{
    // The handler is captured by value because the returned function lives on in the server after
    // jsonRoute() has returned. The form is made anew for each request, so errors never carry over
    // from one to the next.
    return [handler](const httplib::Request& request, httplib::Response& response) {
        auto body = parseObject(request.body);
        if (!body) {
            respondDetail(response, 400, "JSON parse error.");
            return;
        }
        Form form(std::move(*body));
        handler(request, response, form);
    };
}

// The common end of password and provider sign-in: opens a session and returns its token with the
// account. The client sends that token back as "Token ..." in the Authorization header, as
// change-password expects.
void signedIn(MakerServer& server, httplib::Response& response, const Account& account)
{
    const std::string token = server.accounts().openSession(account.id);
    respond(
        response, 200, { { QStringLiteral("token"), qt(token) }, { QStringLiteral("user"), accountJson(account) } });
}

// Shared by the provider routes, which differ in the provider's name, the body member that carries
// the token and the text of the refusal. The email comes from takeIdentity(), not from the form.
void identitySignIn(MakerServer& server, const char* provider, const char* member, const char* refusal,
    httplib::Response& response, Form& form)
{
    const std::string token = form.required(member);
    if (form.rejected(response))
        return;
    const std::string email = server.takeIdentity(provider, token);
    // The address has not been through checkEmail(), so an empty one, or one without a usable
    // identity, is turned away here before any account is looked up or made.
    if (email.empty() || !emailIdentity(email)) {
        nonFieldError(response, refusal);
        return;
    }
    // The lookup comes first so that a returning user gets the existing account; one is created
    // only at the first sign-in.
    auto account = server.accounts().findByEmail(email);
    if (!account) {
        // An account made by a provider's sign-in has no password anyone knows.
        account = server.accounts().create(email, randomHex(32), "", "");
    }
    // Reached with no account only when create() failed as well, which the client cannot mend,
    // hence 500 instead of a field error.
    if (!account) {
        respondDetail(response, 500, "Server error.");
        return;
    }
    signedIn(server, response, *account);
}

} // namespace

void registerAccountRoutes(MakerServer& server)
{
    server.route("POST", "/api/accounts/register/",
        jsonRoute([&server](const httplib::Request&, httplib::Response& response, Form& form) {
            const std::string email = form.required("email");
            const std::string password = form.required("password");
            const std::string phone = form.optional("phone");
            const std::string address = form.optional("address");
            form.checkEmail("email", email);
            form.checkNewPassword("password", password);
            // All checks have run by now, so a bad email and a short password are reported
            // together. Nothing is stored before this point.
            if (form.rejected(response))
                return;
            const auto account = server.accounts().create(email, password, phone, address);
            // No lookup goes before create(): its empty result is what tells that the email is
            // taken.
            if (!account) {
                form.addError("email", "A user with this email already exists.");
                // Errors added after the first call need a second one to be sent. Its result can
                // be ignored, since an error has just been added.
                form.rejected(response);
                return;
            }
            // Registering opens no session: the answer has no token, and the client signs in
            // separately.
            respond(response, 201,
                { { QStringLiteral("message"), QStringLiteral("Account created.") },
                    { QStringLiteral("user"), accountJson(*account) } });
        }));

    server.route("POST", "/api/accounts/login/",
        jsonRoute([&server](const httplib::Request&, httplib::Response& response, Form& form) {
            const std::string email = form.required("email");
            const std::string password = form.required("password");
            // The email's form is not checked here. A malformed address simply finds no account
            // and gets the same answer as a wrong password.
            if (form.rejected(response))
                return;
            const auto account = server.accounts().authenticate(email, password);
            if (!account) {
                nonFieldError(response, "Unable to log in with provided credentials.");
                return;
            }
            signedIn(server, response, *account);
        }));

    server.route("POST", "/api/accounts/google/",
        jsonRoute([&server](const httplib::Request&, httplib::Response& response, Form& form) {
            identitySignIn(server, "google", "credential", "Invalid Google token.", response, form);
        }));

    server.route("POST", "/api/accounts/apple/",
        jsonRoute([&server](const httplib::Request&, httplib::Response& response, Form& form) {
            identitySignIn(server, "apple", "id_token", "Invalid Apple token.", response, form);
        }));

    server.route("POST", "/api/accounts/forgot-password/",
        jsonRoute([&server](const httplib::Request&, httplib::Response& response, Form& form) {
            const std::string email = form.required("email");
            form.checkEmail("email", email);
            // This refusal depends only on what was typed, so it says nothing about which accounts
            // exist.
            if (form.rejected(response))
                return;
            // The same answer whether or not the address has an account, so that nobody can probe
            // for accounts. There is no mail: the code goes to the console.
            // Over the limits no new code is made; the earlier one stays good.
            if (const auto account = server.accounts().findByEmail(email)) {
                if (const auto code = server.accounts().newResetCode(account->id))
                    server.console("reset code for " + account->email + ": " + *code);
                else
                    server.console("no new reset code for " + account->email + ": one a minute, five an hour");
            }
            respond(response, 200,
                { { QStringLiteral("message"),
                    QStringLiteral("If an account exists for this address, a reset code has been sent.") } });
        }));

    server.route("POST", "/api/accounts/reset-password/",
        jsonRoute([&server](const httplib::Request&, httplib::Response& response, Form& form) {
            const std::string email = form.required("email");
            const std::string code = form.required("code");
            const std::string password = form.required("new_password");
            form.checkNewPassword("new_password", password);
            // Comes before the code is consumed, so a new password that is too short is answered
            // without trying the code.
            if (form.rejected(response))
                return;
            const auto account = server.accounts().findByEmail(email);
            // Without an account the code is not tried at all, and an unknown email gets the same
            // message as a wrong code.
            if (!account || !server.accounts().consumeResetCode(account->id, code)) {
                nonFieldError(response, "Invalid or expired code.");
                return;
            }
            server.accounts().setPassword(account->id, password);
            // Follows the password change, and the answer carries no token, so the client has to
            // sign in with the new password.
            server.accounts().closeSessions(account->id);
            respond(response, 200, { { QStringLiteral("message"), QStringLiteral("Password has been reset.") } });
        }));

    server.route("POST", "/api/accounts/change-password/",
        jsonRoute([&server](const httplib::Request& request, httplib::Response& response, Form& form) {
            const std::string authorization = request.get_header_value("Authorization");
            // The caller is identified before the form is read, so without a valid token the
            // answer is 401 and not a list of field errors. jsonRoute() still runs earlier: a body
            // that is no JSON object gets 400 first.
            if (authorization.empty()) {
                respondDetail(response, 401, "Authentication credentials were not provided.");
                return;
            }
            const std::string prefix = "Token ";
            // The prefix must match exactly, with its capital and its blank: "Token abc" looks up
            // "abc", while "Bearer abc" or "token abc" counts as an invalid token without a
            // lookup.
            const auto account = authorization.starts_with(prefix)
                ? server.accounts().accountForToken(authorization.substr(prefix.size()))
                : std::nullopt;
            if (!account) {
                respondDetail(response, 401, "Invalid token.");
                return;
            }
            const std::string current = form.required("current_password");
            const std::string password = form.required("new_password");
            form.checkNewPassword("new_password", password);
            if (form.rejected(response))
                return;
            // Checked only after the form is found complete, so an empty current password is never
            // compared. The account is the token's own; the body cannot name another.
            if (!server.accounts().passwordMatches(account->id, current)) {
                form.addError("current_password", "Current password is incorrect.");
                form.rejected(response);
                return;
            }
            server.accounts().setPassword(account->id, password);
            respond(response, 200, { { QStringLiteral("message"), QStringLiteral("Password changed successfully.") } });
        }));
}

} // namespace korvel::maker
