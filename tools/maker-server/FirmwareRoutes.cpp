/*
 * Answers the firmware service's lookups with JSON from the catalogue and streams its files, with
 * support for resumed downloads. A lookup yields an id, and the download route uses the request
 * path itself as the catalogue's key. The server's knobs can disturb a download on the way with a
 * redirect, missing validators, a shifted range, chunked transfer or an early end. What was sent
 * is noted in the request log when the body ends or is cut.
 */
#include "maker-server/FirmwareRoutes.h"

#include "maker-server/FirmwareCatalogue.h"
#include "maker-server/MakerServer.h"
#include "maker-server/ServerJSON.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>

namespace korvel::maker {

namespace {

// The most one provider call writes; a body of 600 KiB goes out as 256, 256 and 88 KiB.
constexpr std::size_t bodyChunk = 256 * 1024;

void respondFound(httplib::Response& response, const std::optional<QJsonObject>& found, const char* missing)
{
    if (found)
        respond(response, 200, *found);
    else
        respondDetail(response, 404, missing);
}

// "bytes=N-": the first byte asked for; none for any other form (answered with the whole file).
std::optional<std::uint64_t> openRangeStart(const std::string& header)
{
    const std::string prefix = "bytes=";
    // The shortest form accepted is "bytes=0-", eight characters. "bytes=0-499" and "bytes=-500"
    // fail on the last character.
    if (header.rfind(prefix, 0) != 0 || header.size() < prefix.size() + 2 || header.back() != '-')
        return std::nullopt;
    const std::string digits = header.substr(prefix.size(), header.size() - prefix.size() - 1);
    // Eighteen digits always fit into 64 bits, so the conversion below can't overflow. The digit
    // test also turns away lists such as "bytes=1-,5-".
    if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return std::nullopt;
    return std::strtoull(digits.c_str(), nullptr, 10);
}

void serveDownload(MakerServer& server, const httplib::Request& request, httplib::Response& response)
{
    const std::string& path = request.path;
    // Comes before the catalogue is asked, so a redirect also works for a path that has no file.
    if (auto target = server.knobs().takeRedirect(path)) {
        response.status = 302;
        response.set_header("Location", *target);
        return;
    }
    const auto file = server.catalogue().file(path);
    if (!file) {
        respondDetail(response, 404, "Not found.");
        return;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(file->bytes->size());
    if (!server.knobs().omitsValidators(path)) {
        response.set_header("ETag", file->etag);
        response.set_header("Last-Modified", file->lastModified);
    }
    response.set_header("Accept-Ranges", "bytes");

    // Ranges are judged here, not by the library, which would ignore If-Range.
    std::uint64_t first = 0;
    int status = 200;
    if (const auto start = openRangeStart(request.get_header_value("Range"))) {
        const std::string ifRange = request.get_header_value("If-Range");
        // Without If-Range the range is honoured as it stands. With one that no longer matches,
        // for example after touch, the answer is the whole file with 200, so a client does not
        // join parts of two versions.
        if (ifRange.empty() || ifRange == file->etag || ifRange == file->lastModified) {
            if (*start >= size) {
                response.status = 416;
                response.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            first = *start;
            status = 206;
        }
    }
    // Asked only for partial answers. A request from byte 500 is answered from 499, and one from 0
    // starts at 1. Content-Range and body both use the shifted start, so only comparing it with
    // the request reveals the shift.
    if (status == 206 && server.knobs().takeMisplacedRange(path))
        first = first > 0 ? first - 1 : 1;
    const std::uint64_t length = size - first;
    response.status = status;
    if (status == 206)
        response.set_header("Content-Range",
            "bytes " + std::to_string(first) + "-" + std::to_string(size - 1) + "/" + std::to_string(size));
    const bool chunked = server.knobs().isChunked(path);
    if (!chunked)
        response.set_header("Content-Length", std::to_string(length));
    // HEAD leaves before the cut is taken, so it can't use up one meant for the GET that follows.
    if (request.method == "HEAD")
        return;

    const auto cut = server.knobs().takeCut(path);
    // A cut beyond the end has no effect: after 5000 bytes of a 3000-byte body, the limit is 3000
    // and the transfer counts as complete.
    const std::uint64_t limit = cut ? std::min(cut->afterBytes, length) : length;
    // The provider runs after this function has returned, so it holds its own share of the bytes
    // and copies of the other values. Only the server is held by reference and must outlive the
    // transfer.
    auto bytes = file->bytes;
    auto provider
        = [&server, bytes, path, status, first, length, limit, cut](std::size_t offset, httplib::DataSink& sink) {
              const std::uint64_t sent = offset;
              // The offset counts the bytes of this response, not of the file. This branch is
              // reached in the call after the last chunk, so the log entry is made once the limit
              // has been written.
              if (sent >= limit) {
                  const bool complete = sent >= length;
                  server.requestLog().addServed({ path, status, first, sent, complete });
                  server.console("  sent " + std::to_string(sent) + " of " + std::to_string(length)
                      + " bytes from byte " + std::to_string(first) + (complete ? "" : ", then broke off"));
                  if (complete) {
                      sink.done();
                      return true;
                  }
                  if (cut && cut->stall)
                      server.knobs().stall(path);
                  // Returning false without done() makes the library abandon the response, so the
                  // client sees the connection end early.
                  return false;
              }
              const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bodyChunk, limit - sent));
              return sink.write(bytes->constData() + first + sent, n);
          };
    if (chunked)
        response.set_chunked_content_provider("application/octet-stream", std::move(provider));
    else
        response.set_content_provider("application/octet-stream", std::move(provider));
}

} // namespace

void registerFirmwareRoutes(MakerServer& server)
{
    server.route(
        "GET", "/api/firmware/latest/", [&server](const httplib::Request& request, httplib::Response& response) {
            if (request.get_param_value("device_type") != FirmwareCatalogue::product) {
                respondDetail(response, 404, "Unknown device type.");
                return;
            }
            // A missing current_version arrives as an empty string, for which the catalogue offers
            // the newest firmware of all.
            respondFound(response, server.catalogue().latestFirmware(qt(request.get_param_value("current_version"))),
                "No firmware available.");
        });
    server.route(
        "GET", "/api/language-packs/", [&server](const httplib::Request& request, httplib::Response& response) {
            // The product is not checked here as in the firmware route; the catalogue compares it,
            // so an unknown product gets the same 404 as an unknown version.
            respondFound(response,
                server.catalogue().languagePack(
                    qt(request.get_param_value("product")), qt(request.get_param_value("fw_version"))),
                "No language pack for this firmware.");
        });
    server.route("GET", "/api/language-packs-v2/latest/",
        [&server](const httplib::Request& request, httplib::Response& response) {
            respondFound(response,
                server.catalogue().languagePackV2(
                    qt(request.get_param_value("product")), qt(request.get_param_value("fw_version"))),
                "No language pack for this firmware.");
        });
    server.route(
        "GET", "/api/metadata/latest/", [&server](const httplib::Request& request, httplib::Response& response) {
            if (request.get_param_value("device_type") != FirmwareCatalogue::product) {
                respondDetail(response, 404, "Unknown device type.");
                return;
            }
            respondFound(response, server.catalogue().latestMetadata(), "No recovery data available.");
        });
    // The pattern has to fit the paths the catalogue builds. An id under the wrong kind matches it
    // but gets 404, because the whole path is the key.
    server.route("GET", R"(/api/(firmware|language-packs|language-packs-v2|metadata)/\d+/download/)",
        [&server](const httplib::Request& request, httplib::Response& response) {
            serveDownload(server, request, response);
        });
}

} // namespace korvel::maker
