#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace korvel::maker {

using FormItems = std::vector<std::pair<std::string, std::string>>;

// Text made safe to stand in an HTML page or an attribute value.
std::string htmlEscaped(const std::string& text);
// Everything but A–Z a–z 0–9 - . _ ~ percent-encoded.
std::string percentEncoded(const std::string& text);
// The address with the items appended to its query, in their order.
std::string withQuery(const std::string& address, const FormItems& items);

// The only value of a query or form parameter; none when it is missing or given more than once.
std::optional<std::string> singleParam(const httplib::Request& request, const char* name);

// An HTML page in the style of the sign-in stand-ins.
void respondPage(httplib::Response& response, int status, const std::string& title, const std::string& bodyHtml);
// A 302 to the address.
void redirectTo(httplib::Response& response, const std::string& address, int status = 302);

// The sign-in form of a provider's stand-in page: the request's parameters carried along hidden, an
// e-mail field, Continue and Cancel. `error` shows above the form when not empty.
std::string signInForm(const std::string& action, const FormItems& hidden, const std::string& error);

} // namespace korvel::maker
