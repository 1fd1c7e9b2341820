#pragma once

#include "maker-server/AccountStore.h"
#include "maker-server/AppRelease.h"
#include "maker-server/BoundedHTTPServer.h"
#include "maker-server/FaultKnobs.h"
#include "maker-server/FirmwareCatalogue.h"
#include "maker-server/RequestLog.h"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace korvel::maker {

// A local stand-in for the maker's account and service server, on a loopback address only. Tests start it
// in-process on a free port; `korvel-maker-server` runs it for scripts/run.
//
// Each service registers its routes with route() from a register<Service>Routes(MakerServer&)
// function of its own file (AccountRoutes.cpp for "/api/accounts/"), called from the constructor.
// The stand-ins of Google's and Apple's sign-in pages live here too, so that a sign-in in the
// browser needs nothing outside the machine.
// Before a route runs, the request is written to requestLog(), waits while knobs() hold its path,
// and gets a scripted answer from knobs() when one is set; a path no route takes answers 404 after
// the same steps, so that knobs work on any path. The console shows method, path and status of each
// answer, never a body or a header, with control characters escaped (see console()).
class MakerServer {
public:
    struct Options {
        std::string dataDir; // empty: nothing is kept on disk
        int passwordIterations = 600000; // PBKDF2 rounds; tests lower them
        // Where console lines go; none: nowhere.
        std::function<void(const std::string&)> console;
        // The OAuth client that the Google stand-in knows; without both, its token endpoint refuses
        // every exchange.
        std::string googleClientId;
        std::string googleClientSecret;
        // The client id that the Apple stand-in knows.
        std::string appleClientId = "com.ombrix.qrt4410.mac";
        // A loopback address; a second server on 127.0.0.2 stands in for another host.
        std::string host = "127.0.0.1";
        // What the firmware service offers; none: an empty catalogue. Servers may share one.
        std::shared_ptr<FirmwareCatalogue> catalogue;
        // The time the accounts go by (reset codes' limits and expiry); none: the system's.
        AccountStore::Clock clock;
        // What one connection may take of the server.
        BoundedHTTPServer::Limits limits;
    };

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // A POST route that takes a multipart form; the parts arrive parsed, in their order. A body
    // that is not a well-formed form is answered 400 before the handler runs.
    using FormHandler = std::function<void(const httplib::Request&, const std::vector<FormPart>&, httplib::Response&)>;

    explicit MakerServer(Options options);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    // Binds the host on port (0: a free port of the system's choice) and serves on a thread of
    // its own. Returns the bound port.
    std::expected<int, std::string> start(int port = 0);
    // Stops serving; held requests are let go first. Also done by the destructor.
    void stop();

    int port() const { return m_port; }
    // "http://<host>:<port>", the base address a client is configured with.
    std::string baseAddress() const;

    // The longest body a route takes unless it names another: what the maker's server takes of a
    // request that uploads no file. A longer one is answered 413 as it arrives.
    static constexpr std::size_t defaultMaxBody = 2'621'440;

    // Adds a route for method ("GET", "POST", "PUT", "PATCH", "DELETE") and a path pattern (a
    // regular expression, as httplib takes it), taking bodies of up to maxBody bytes. Routes are
    // tried in the order they were added.
    void route(
        const std::string& method, const std::string& pattern, Handler handler, std::size_t maxBody = defaultMaxBody);
    void formRoute(const std::string& pattern, FormHandler handler, std::size_t maxBody = defaultMaxBody);

    FaultKnobs& knobs() { return m_knobs; }
    RequestLog& requestLog() { return m_log; }
    AccountStore& accounts() { return *m_accounts; }
    FirmwareCatalogue& catalogue() { return *m_options.catalogue; }
    AppRelease& appRelease() { return m_appRelease; }
    httplib::Server& http() { return *m_http; }
    const Options& options() const { return m_options; }

    // An identity token that the sign-in endpoint of provider ("google", "apple") accepts once, as
    // proof of the given e-mail address: what the provider's own sign-in would have handed the
    // application.
    std::string issueIdentityToken(const std::string& provider, const std::string& email);
    // The e-mail of a token issued for provider, used up by this call; empty when unknown.
    std::string takeIdentity(const std::string& provider, const std::string& token);

    // Writes a line to the console. Text from a request may hold anything: control characters
    // (a line break, an escape that a terminal obeys), the characters that turn a line's direction
    // or break it without being seen (U+202E, U+2028 ...) and bytes that are not UTF-8 are written
    // byte by byte as "\x" and two hexadecimal digits, and a backslash as two, so that one call is
    // one line, reading as it was composed.
    void console(const std::string& line) const;

private:
    void installHooks();
    // The steps before every route; true when they answered the request.
    bool intercept(
        const httplib::Request& request, httplib::Response& response, const std::vector<FormPart>& parts = {});
    // A scripted answer that never ends (see ScriptedAnswer::endless); what went out is logged as
    // served once the client lets go.
    void sendEndless(const std::string& path, const ScriptedAnswer& answer, httplib::Response& response);

    Options m_options;
    std::unique_ptr<AccountStore> m_accounts;
    std::unique_ptr<BoundedHTTPServer> m_http;
    AppRelease m_appRelease;
    FaultKnobs m_knobs;
    RequestLog m_log;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_identityMutex;
    std::map<std::pair<std::string, std::string>, std::string> m_identities; // (provider, token) → e-mail
    struct BodyRule {
        std::string method;
        std::regex pattern;
        std::size_t maxBody;
    };
    std::vector<BodyRule> m_bodyRules; // in the routes' order; fixed once the server runs
};

} // namespace korvel::maker
