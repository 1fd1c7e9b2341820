/*
 * Resolves a request's Authorization header to an account through the server's account store,
 * answering 401 itself when that fails.
 */
#include "maker-server/SignedInAccount.h"

#include "maker-server/MakerServer.h"
#include "maker-server/ServerJSON.h"

#include <httplib.h>

namespace korvel::maker {

bool carriesAuthorization(const httplib::Request& request)
{
    return request.has_header("Authorization");
}

// On none the response is already filled in, so the caller should just return.
std::optional<Account> requireSignedIn(
    MakerServer& server, const httplib::Request& request, httplib::Response& response)
{
    const std::string authorization = request.get_header_value("Authorization");
    if (authorization.empty()) {
        respondDetail(response, 401, "Authentication credentials were not provided.");
        return std::nullopt;
    }
    const std::string prefix = "Token ";
    // "Token abc" looks up "abc"; "Bearer abc" skips the lookup and gets "Invalid token."
    auto account = authorization.starts_with(prefix)
        ? server.accounts().accountForToken(authorization.substr(prefix.size()))
        : std::nullopt;
    if (!account)
        respondDetail(response, 401, "Invalid token.");
    return account;
}

} // namespace korvel::maker
