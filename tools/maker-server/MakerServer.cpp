/*
 * Assembles the server from its services and puts the same steps in front of each route: log the
 * request, wait while its path is held, give a scripted answer if there is one, and only then call
 * the handler. The constructor registers the services' routes, start() adds the catch-all routes,
 * binds and serves on a thread of its own, and stop() releases held requests before joining that
 * thread. A list of body limits runs parallel to the routes, so that the limit is known from
 * method and path alone. Identity tokens are kept in a map behind their own mutex, and console
 * lines are escaped before they leave.
 */
#include "maker-server/MakerServer.h"

#include "maker-server/AccountRoutes.h"
#include "maker-server/AppReleaseRoutes.h"
#include "maker-server/AppleSignInRoutes.h"
#include "maker-server/Credentials.h"
#include "maker-server/DeviceRoutes.h"
#include "maker-server/FeedbackRoutes.h"
#include "maker-server/FirmwareRoutes.h"
#include "maker-server/GoogleOAuthRoutes.h"
#include "maker-server/ServerJSON.h"

#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace korvel::maker {

namespace {

// Runs in the constructor's initialiser list, so a directory that cannot be created makes the
// construction throw. An existing directory is fine, and an empty dataDir gives an empty path.
std::string databasePath(const std::string& dataDir)
{
    if (dataDir.empty())
        return {};
    std::filesystem::create_directories(dataDir);
    return (std::filesystem::path(dataDir) / "accounts.sqlite3").string();
}

// The byte length of the UTF-8 sequence at `at`, or 0 when none starts there.
std::size_t utf8Length(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must pass a position inside the text, as this byte is read unchecked.
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80)
        return 1;
    // The payload bits of the lead byte start the code point and each continuation byte adds six:
    // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9. C0 and C1 are left out because they could only
    // begin overlong forms, F5 and above because they lie past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
    // within bounds.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Catches what the lead byte alone does not show: E0 80 80 is an overlong form of 0, ED A0 80
    // is the surrogate U+D800, and F4 90 80 80 would be U+110000.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return length;
}

// Characters that change how the rest of a line reads without being seen: the bidirectional
// marks, embeddings, overrides and isolates, and the line and paragraph separators.
bool isInvisibleLayout(std::string_view character)
{
    static constexpr std::string_view characters[] = { "\u061c", "\u200e", "\u200f", "\u2028", "\u2029", "\u202a",
        "\u202b", "\u202c", "\u202d", "\u202e", "\u2066", "\u2067", "\u2068", "\u2069" };
    return std::ranges::find(characters, character) != std::end(characters);
}

// The line with control characters (C0, DEL, C1), invisible layout characters, bytes that are not
// UTF-8 and backslashes escaped.
std::string escapedLine(const std::string& line)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size());
    const auto escape = [&](unsigned char byte) {
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    };
    for (std::size_t at = 0; at < line.size();) {
        const auto lead = static_cast<unsigned char>(line[at]);
        const std::size_t length = utf8Length(line, at);
        // Only the one byte is escaped and the scan resumes at the next, so valid text after a
        // broken lead byte survives: E2 41 becomes "\xe2A".
        if (length == 0) {
            escape(lead);
            ++at;
        } else if (lead < 0x20 || lead == 0x7F) {
            escape(lead);
            // The second byte exists, since utf8Length() has accepted the sequence. C2 9B is
            // written "\xc2\x9b", while C2 A0 and above pass unchanged.
            ++at;
        } else if (lead == 0xC2 && static_cast<unsigned char>(line[at + 1]) < 0xA0) {
            escape(lead); // U+0080 to U+009F
            escape(static_cast<unsigned char>(line[at + 1]));
            at += 2;
        } else if (isInvisibleLayout(std::string_view(line).substr(at, length))) {
            // U+202E, the bytes E2 80 AE, comes out as "\xe2\x80\xae".
            for (std::size_t i = 0; i < length; ++i)
                escape(static_cast<unsigned char>(line[at + i]));
            at += length;
        } else if (lead == '\\') {
            // Doubling keeps a backslash typed in a request apart from an escape written here.
            out += "\\\\";
            ++at;
        } else {
            out.append(line, at, length);
            at += length;
        }
    }
    return out;
}

// The raw text after the first "?", still percent-encoded; a target without one gives an empty
// string.
std::string queryOf(const std::string& target)
{
    const auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

} // namespace

// The initialisers read m_options and not the parameter, which has been moved from; this relies on
// m_options being declared before m_accounts and m_http.
MakerServer::MakerServer(Options options)
    : m_options(std::move(options))
    , m_accounts(std::make_unique<AccountStore>(
          databasePath(m_options.dataDir), m_options.passwordIterations, m_options.clock))
    , m_http(std::make_unique<BoundedHTTPServer>(m_options.limits))
{
    // As httplib routes the request: the first route of its method whose pattern takes the path.
    m_http->setBodyLimit([this](const std::string& method, const std::string& path) {
        // Read without a lock while requests arrive, so rules may only be added before serving
        // starts. A method and path that match no rule get the default limit.
        for (const BodyRule& rule : m_bodyRules) {
            if (rule.method == method && std::regex_match(path, rule.pattern))
                return rule.maxBody;
        }
        return defaultMaxBody;
    });
    // Has to be filled before anything calls catalogue(), which dereferences it.
    if (!m_options.catalogue)
        m_options.catalogue = std::make_shared<FirmwareCatalogue>();
    installHooks();
    registerAccountRoutes(*this);
    registerAppleSignInRoutes(*this);
    registerGoogleOAuthRoutes(*this);
    registerFirmwareRoutes(*this);
    registerAppReleaseRoutes(*this);
    registerDeviceRoutes(*this);
    registerFeedbackRoutes(*this);
}

MakerServer::~MakerServer()
{
    // The serving thread uses the members, and destroying a std::thread that is still joinable
    // would terminate the program.
    stop();
}

bool MakerServer::intercept(
    const httplib::Request& request, httplib::Response& response, const std::vector<FormPart>& parts)
{
    // Logged before the wait, so a test can see in the log that a request has arrived while it is
    // still held.
    LoggedRequest logged { request.method, request.path, queryOf(request.target), {},
        RequestLog::keptBody(request.body), RequestLog::keptParts(parts) };
    for (const auto& header : request.headers)
        logged.headers.emplace_back(header.first, header.second);
    m_log.add(std::move(logged));

    // The hold comes before the scripted answer is fetched, so an answer set while the request
    // waits still applies to it.
    m_knobs.waitWhileHeld(request.path);
    if (auto scripted = m_knobs.takeScripted(request.path, request.method)) {
        response.status = scripted->status;
        if (scripted->endless.empty())
            response.set_content(scripted->body, scripted->contentType.c_str());
        else
            sendEndless(request.path, *scripted, response);
        return true;
    }
    return false;
}

void MakerServer::sendEndless(const std::string& path, const ScriptedAnswer& answer, httplib::Response& response)
{
    // The body, then the endless piece over and over; at most `room` bytes at a time.
    auto send = [this, path, answer](std::size_t offset, std::size_t room, httplib::DataSink& sink) {
        // `offset` counts the bytes already sent. With a body of 10 bytes and room for 4, the
        // calls write 4, 4 and 2 bytes, and the next one turns to the endless piece.
        const bool inBody = offset < answer.body.size();
        const std::string& piece = inBody ? answer.body : answer.endless;
        const std::size_t from = inBody ? offset : 0;
        const std::size_t n = std::min(piece.size() - from, room);
        // Ends at the set limit or when a write fails because the client has gone. Returning false
        // makes httplib drop the connection, and `offset` is what had been written before this
        // call.
        if (offset >= answer.endlessUpTo || !sink.write(piece.data() + from, n)) {
            m_log.addServed({ path, answer.status, 0, offset, false });
            return false;
        }
        return true;
    };
    // With an announced length the room is what remains of it; the chunked form has no such bound
    // and passes SIZE_MAX, so the piece alone sets the size. Both providers hold their own copy of
    // the answer, because httplib calls them after the handler has returned.
    if (answer.announcedLength > 0) {
        response.set_content_provider(answer.announcedLength, answer.contentType.c_str(),
            [send](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                return send(offset, length, sink);
            });
    } else {
        response.set_chunked_content_provider(answer.contentType.c_str(),
            [send](std::size_t offset, httplib::DataSink& sink) { return send(offset, SIZE_MAX, sink); });
    }
}

void MakerServer::route(const std::string& method, const std::string& pattern, Handler handler, std::size_t maxBody)
{
    // Added in step with the httplib route, so that the first rule to match belongs to the route
    // that will run.
    m_bodyRules.push_back({ method, std::regex(pattern), maxBody });
    httplib::Server::Handler wrapped
        = [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
              if (!intercept(request, response))
                  handler(request, response);
          };
    if (method == "GET")
        m_http->Get(pattern, std::move(wrapped));
    else if (method == "POST")
        m_http->Post(pattern, std::move(wrapped));
    else if (method == "PUT")
        m_http->Put(pattern, std::move(wrapped));
    else if (method == "PATCH")
        m_http->Patch(pattern, std::move(wrapped));
    else if (method == "DELETE")
        m_http->Delete(pattern, std::move(wrapped));
    else
        throw std::invalid_argument("no such method: " + method);
}

void MakerServer::formRoute(const std::string& pattern, FormHandler handler, std::size_t maxBody)
{
    // Goes to httplib directly and not through route(), because the handler needs the content
    // reader; the rule and intercept() therefore have to be repeated here.
    m_bodyRules.push_back({ "POST", std::regex(pattern), maxBody });
    m_http->Post(pattern,
        [this, handler = std::move(handler)](
            const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
            std::vector<FormPart> parts;
            bool wellFormed = request.is_multipart_form_data();
            if (wellFormed) {
                // The first callback opens a part, the second appends to the latest one, as a
                // part's content may arrive in several pieces. Content before any part stops the
                // reading.
                wellFormed = reader(
                    [&parts](const httplib::MultipartFormData& part) {
                        parts.push_back({ part.name, part.filename, part.content_type, {} });
                        return true;
                    },
                    [&parts](const char* data, std::size_t length) {
                        if (parts.empty())
                            return false;
                        parts.back().content.append(data, length);
                        return true;
                    });
            } else {
                // The body is read and dropped, so that its bytes are not left on the connection.
                reader([](const char*, std::size_t) { return true; });
            }
            // Comes after the reading because the log wants the parts, and before the form check,
            // so a scripted answer also reaches a malformed form.
            if (intercept(request, response, parts))
                return;
            if (!wellFormed) {
                respondDetail(response, 400, "Multipart form parse error - Invalid boundary in multipart.");
                return;
            }
            handler(request, parts, response);
        });
}

void MakerServer::installHooks()
{
    // Above every route's own limit (see route()).
    m_http->set_payload_max_length(32 * 1024 * 1024);
    // A handler that throws is answered with a fixed text; what the exception says is not sent.
    m_http->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        respondDetail(response, 500, "Server error.");
    });
    // request.path leaves out the query, so codes and states passed there do not show on the
    // console.
    m_http->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        console(request.method + " " + request.path + " → " + std::to_string(response.status));
    });
}

std::expected<int, std::string> MakerServer::start(int port)
{
    if (m_thread.joinable())
        return std::unexpected(std::string("already running"));
    // Last, so that every service's routes come first.
    for (const char* method : { "GET", "POST", "PUT", "PATCH", "DELETE" })
        route(method, ".*",
            [](const httplib::Request&, httplib::Response& response) { respondDetail(response, 404, "Not found."); });
    const std::string host = m_options.host;
    if (port == 0) {
        // httplib reports a failed bind with a negative port.
        port = m_http->bind_to_any_port(host);
        if (port <= 0)
            return std::unexpected("cannot bind " + host);
    } else if (!m_http->bind_to_port(host, port)) {
        return std::unexpected("cannot bind " + host + ":" + std::to_string(port));
    }
    // Set before the thread starts, so handlers can already read it.
    m_port = port;
    m_http->widenBacklog();
    // The socket listens from here on: a client that connects before the loop runs waits in the
    // backlog.
    m_thread = std::thread([this] { m_http->listen_after_bind(); });
    // stop() only reaches a loop that runs; wait for it, so that a stop right after the start ends it.
    while (!m_http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

// The knobs go first: a handler still held there would keep the serving thread from ending, and
// join() would wait for it. A second call finds no joinable thread and does nothing more.
void MakerServer::stop()
{
    m_knobs.shutDown();
    if (m_thread.joinable()) {
        m_http->stop();
        m_thread.join();
    }
}

// Carries port 0 until start() has succeeded.
std::string MakerServer::baseAddress() const
{
    return "http://" + m_options.host + ":" + std::to_string(m_port);
}

// The provider is part of the key, so a token issued for "google" is unknown when asked for as
// "apple".
std::string MakerServer::issueIdentityToken(const std::string& provider, const std::string& email)
{
    const std::string token = provider + "-" + randomHex(24);
    std::lock_guard lock(m_identityMutex);
    m_identities[{ provider, token }] = email;
    return token;
}

std::string MakerServer::takeIdentity(const std::string& provider, const std::string& token)
{
    std::lock_guard lock(m_identityMutex);
    const auto it = m_identities.find({ provider, token });
    if (it == m_identities.end())
        return {};
    // Copied out before the erase destroys the entry; the lock covers both, so a token is given
    // out once even to simultaneous callers.
    std::string email = it->second;
    m_identities.erase(it);
    return email;
}

// Takes no lock, so the callback may be called from several request threads at once.
void MakerServer::console(const std::string& line) const
{
    if (m_options.console)
        m_options.console(escapedLine(line));
}

} // namespace korvel::maker
