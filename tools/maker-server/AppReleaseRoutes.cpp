/*
 * Serves the update offer, the release archive and a few fixed web pages. A download passes
 * through serveArchive(), which settles redirect, range, status and headers first and then leaves
 * a provider to send the body in blocks. Faults come from the release settings and the server's
 * knobs; those that are taken are used up by the request, so the order of the checks decides which
 * request gets them. The provider logs what was sent when an answer ends, whether complete or cut
 * off.
 */
#include "maker-server/AppReleaseRoutes.h"

#include "maker-server/MakerServer.h"
#include "maker-server/ServerHTML.h"
#include "maker-server/ServerJSON.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

namespace korvel::maker {

namespace {

// Upper bound of one provider call, and so also the step in which throttling and cuts are applied.
constexpr std::size_t bodyBlock = 64 * 1024;
const std::string releasePath = "/api/update/linux/qrt4410/";
const std::string downloadPath = releasePath + "download/";

// Both ends are inclusive, as in the header, so the length is last - first + 1.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

// "bytes=a-b" or "bytes=a-" within a file of `size` bytes (the end clamped to the file); none for
// anything else, which gets the whole file.
std::optional<ByteRange> requestedRange(const std::string& header, std::uint64_t size)
{
    // Eighteen digits always fit 64 bits, so std::stoull cannot overflow. Suffix ranges such as
    // "bytes=-500" and lists of ranges do not match and get the whole file.
    static const std::regex pattern(R"(^bytes=(\d{1,18})-(\d{0,18})$)");
    std::smatch match;
    if (!std::regex_match(header, match, pattern))
        return std::nullopt;
    const std::uint64_t first = std::stoull(match[1].str());
    const std::uint64_t last = match[2].length() > 0 ? std::stoull(match[2].str()) : size - 1;
    // The check for size 0 also covers the wrapped size - 1 above. For 1000 bytes, "bytes=900-"
    // and "bytes=900-5000" both give 900 to 999, while "bytes=1000-" gives none.
    if (size == 0 || first > last || first >= size)
        return std::nullopt;
    return ByteRange { first, std::min(last, size - 1) };
}

void serveArchive(MakerServer& server, const httplib::Request& request, httplib::Response& response)
{
    AppRelease& release = server.appRelease();
    FaultKnobs& knobs = server.knobs();
    const std::string& path = request.path;
    if (auto target = knobs.takeRedirect(path)) {
        response.status = 302;
        response.set_header("Location", *target);
        return;
    }
    // The provider captures this pointer, which keeps the bytes alive and unchanged if
    // setArchive() is called during the download.
    const auto bytes = release.archive();
    const std::uint64_t size = static_cast<std::uint64_t>(bytes->size());
    if (size == 0) {
        respondDetail(response, 404, "No release available.");
        return;
    }
    // Set even when empty: the library announces "bytes" itself where the header is missing.
    response.set_header("Accept-Ranges", release.acceptRanges());

    // Ranges are judged here: the library would slice the body itself, and the faults could not
    // be made.
    int status = 200;
    std::uint64_t first = 0;
    std::uint64_t length = size;
    const auto range = requestedRange(request.get_header_value("Range"), size);
    // A HEAD request is answered with the full size and must not use up a range answer meant for a
    // download.
    if (range && request.method != "HEAD") {
        // What Content-Range claims and how many bytes follow are kept apart so that they can
        // disagree. For 100-199 the header names 100 bytes, while shortBody sends 99 and longBody
        // 101.
        ByteRange named = *range;
        std::uint64_t sent = range->last - range->first + 1;
        const RangeAnswer::Kind kind = release.takeRangeAnswer();
        if (kind == RangeAnswer::Kind::whole) {
            named = { 0, size - 1 };
            sent = size;
        } else {
            if (kind == RangeAnswer::Kind::shortBody)
                sent -= 1;
            else if (kind == RangeAnswer::Kind::longBody)
                sent += 1;
            status = 206;
            // Moves the range by one byte, towards the start where possible: 100-199 becomes
            // 99-198, and 0-99 becomes 1-100. The body starts at the moved position too, so it
            // agrees with its header but not with the request.
            if (knobs.takeMisplacedRange(path)) {
                const bool down = named.first > 0;
                named.first = down ? named.first - 1 : named.first + 1;
                named.last = down ? named.last - 1 : std::min(named.last + 1, size - 1);
            }
            response.set_header("Content-Range",
                "bytes " + std::to_string(named.first) + "-" + std::to_string(named.last) + "/" + std::to_string(size));
        }
        first = named.first;
        length = sent;
    }
    response.status = status;
    const bool chunked = knobs.isChunked(path);
    // Gives the intended length even if a cut follows, so the client can tell that the body ended
    // early.
    if (!chunked)
        response.set_header("Content-Length", std::to_string(length));
    if (request.method == "HEAD")
        return;

    // Taken only after HEAD has returned, so that a cut is kept for an answer with a body.
    const auto cut = knobs.takeCut(path);
    const std::uint64_t limit = cut ? std::min(cut->afterBytes, length) : length;
    const std::uint64_t rate = release.throttle();
    // Shared because the lambda's own captures are const and it may be copied; the time is set at
    // the first block, not when the headers are prepared.
    const auto started = std::make_shared<std::chrono::steady_clock::time_point>();
    // The library calls this repeatedly, with offset being the body bytes already sent, until
    // done() is called or false is returned. The server is captured by reference and must outlive
    // the transfer.
    auto provider = [&server, bytes, size, path, status, first, length, limit, cut, rate, started](
                        std::size_t offset, httplib::DataSink& sink) {
        const std::uint64_t sent = offset;
        if (sent == 0)
            *started = std::chrono::steady_clock::now();
        if (sent >= limit) {
            const bool complete = sent >= length;
            server.requestLog().addServed({ path, status, first, sent, complete });
            if (complete) {
                sink.done();
                return true;
            }
            // An incomplete answer here means limit < length, which only a cut can cause, so cut
            // has a value. Returning false makes the library drop the connection without finishing
            // the body.
            if (cut->stall)
                server.knobs().stall(path);
            return false;
        }
        if (rate > 0) {
            // Paced from the answer's start, so that the connection averages the rate.
            const auto due = *started + std::chrono::microseconds(sent * 1000000 / rate);
            std::this_thread::sleep_until(due);
        }
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bodyBlock, limit - sent));
        // Past the file's end (a long answer at the end of the file) the bytes are made up.
        std::string block(n, 'X');
        // With 1000 bytes and a long answer to 900-999, n is 101 and available is 100, so the last
        // byte stays 'X' instead of being read past the array.
        const std::uint64_t available = first + sent < size ? std::min<std::uint64_t>(n, size - first - sent) : 0;
        std::copy_n(bytes->constData() + first + sent, available, block.begin());
        if (!sink.write(block.data(), n)) {
            // The write failed, typically because the client has gone; the log counts only the
            // bytes before this block.
            server.requestLog().addServed({ path, status, first, sent, false });
            return false;
        }
        return true;
    };
    if (chunked)
        response.set_chunked_content_provider("application/zip", std::move(provider));
    else
        response.set_content_provider("application/zip", std::move(provider));
}

} // namespace

void registerAppReleaseRoutes(MakerServer& server)
{
    // The offer is read on each request, so a change applies to the next one without registering
    // again. The handlers refer to the server and must not outlive it.
    server.route("GET", releasePath, [&server](const httplib::Request&, httplib::Response& response) {
        if (const auto offer = server.appRelease().offerJson())
            respond(response, 200, *offer);
        else
            respondDetail(response, 404, "No release available.");
    });
    server.route("GET", downloadPath, [&server](const httplib::Request& request, httplib::Response& response) {
        serveArchive(server, request, response);
    });
    // The web pages Korvel opens in the browser: the installer's download page and the maker's
    // terms and privacy policy, as stand-ins.
    server.route("GET", "/downloads/linux/qrt4410/download/", [](const httplib::Request&, httplib::Response& response) {
        respondPage(response, 200, "Korvel for Linux",
            "<p>The installer of the current Korvel would download here.</p>"
            "<p><a href=\"/api/update/linux/qrt4410/download/\">The current release archive</a></p>");
    });
    server.route("GET", "/pages/end-user-license-agreement", [](const httplib::Request&, httplib::Response& response) {
        respondPage(response, 200, "Terms of Use", "<p>The maker's terms of use would be here.</p>");
    });
    server.route("GET", "/pages/privacy-policy", [](const httplib::Request&, httplib::Response& response) {
        respondPage(response, 200, "Privacy Policy", "<p>The maker's privacy policy would be here.</p>");
    });
}

} // namespace korvel::maker
