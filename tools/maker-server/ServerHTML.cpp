/*
 * Builds the HTML pages, redirects and encoded addresses that the server's handlers answer with.
 * Text passes through one of two encoders, chosen by where it lands: htmlEscaped for markup and
 * attribute values, percentEncoded for query strings. signInForm returns a fragment that can be
 * handed to respondPage as its body, and withQuery yields an address that can be handed to
 * redirectTo. The functions share no state; the two responders write only into the response they
 * are given.
 */
#include "maker-server/ServerHTML.h"

#include <httplib.h>

namespace korvel::maker {

// Works in one pass over the input, so the ampersands it writes are not escaped again. Text that
// is already escaped does change: "&lt;" becomes "&amp;lt;", so escape exactly once. Bytes of
// multi-byte UTF-8 characters fall to the default case and pass unchanged.
std::string htmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Encodes byte by byte, so "é" in UTF-8 (C3 A9) becomes "%C3%A9" and a space becomes "%20", not
// "+".
std::string percentEncoded(const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned: where char is signed, a byte such as 0xC3 would be
    // negative and c >> 4 would index before the hex table.
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string withQuery(const std::string& address, const FormItems& items)
{
    std::string out = address;
    // An address that already has a query is continued with "&"; otherwise the first item opens
    // one. "/cb" with code "a b" and state "x" gives "/cb?code=a%20b&state=x". Without items the
    // address comes back unchanged.
    char separator = address.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : items) {
        out += separator;
        out += percentEncoded(name) + '=' + percentEncoded(value);
        separator = '&';
    }
    return out;
}

// A parameter that is present but blank, as in "email=", yields an empty string rather than none,
// so callers can tell the two apart.
std::optional<std::string> singleParam(const httplib::Request& request, const char* name)
{
    if (request.get_param_value_count(name) != 1)
        return std::nullopt;
    return request.get_param_value(name);
}

// The title is escaped here, but bodyHtml goes in as markup: the caller must already have escaped
// any text inside it.
void respondPage(httplib::Response& response, int status, const std::string& title, const std::string& bodyHtml)
{
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content("<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title)
            + "</title></head>\n<body style=\"font-family:sans-serif;margin:40px auto;max-width:420px\">\n<h1>"
            + htmlEscaped(title) + "</h1>\n" + bodyHtml + "\n</body></html>\n",
        "text/html; charset=utf-8");
}

// The address goes into the header as given, so values placed in it need encoding beforehand, as
// withQuery does.
void redirectTo(httplib::Response& response, const std::string& address, int status)
{
    response.status = status;
    response.set_header("Location", address);
    response.set_header("Cache-Control", "no-store");
}

// The action, the hidden names and values and the error are all escaped here, so callers pass
// plain text. The browser undoes the escaping when it reads the attributes and posts the original
// values back.
std::string signInForm(const std::string& action, const FormItems& hidden, const std::string& error)
{
    std::string html = "<p>A local stand-in, run by the local maker server: nothing leaves this computer. Any "
                       "e-mail address signs in as that address.</p>\n";
    if (!error.empty())
        html += "<p style=\"color:#b00020\">" + htmlEscaped(error) + "</p>\n";
    html += "<form method=\"post\" action=\"" + htmlEscaped(action) + "\">\n";
    for (const auto& [name, value] : hidden)
        html += "<input type=\"hidden\" name=\"" + htmlEscaped(name) + "\" value=\"" + htmlEscaped(value) + "\">\n";
    // Both buttons submit the field "decision", which tells the handler which one was pressed.
    // Cancel needs formnovalidate because the required e-mail field would otherwise block the
    // submission while empty.
    html += "<p><label>E-mail <input type=\"email\" name=\"email\" required autofocus></label></p>\n"
            "<p><button type=\"submit\" name=\"decision\" value=\"continue\">Continue</button>\n"
            "<button type=\"submit\" name=\"decision\" value=\"cancel\" formnovalidate>Cancel</button></p>\n"
            "</form>";
    return html;
}

} // namespace korvel::maker
