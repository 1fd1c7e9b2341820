#pragma once

#include "maker-server/AccountStore.h"

#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace korvel::maker {

class MakerServer;

// The account whose session token the request's "Authorization: Token <token>" carries. Without
// the header, or with a token the server does not know, the request is answered 401 and none is
// returned.
std::optional<Account> requireSignedIn(
    MakerServer& server, const httplib::Request& request, httplib::Response& response);

// Whether the request carries an Authorization header at all.
bool carriesAuthorization(const httplib::Request& request);

} // namespace korvel::maker
