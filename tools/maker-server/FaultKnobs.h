#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace korvel::maker {

// An answer a test puts in place of a route's own.
struct ScriptedAnswer {
    int status = 200;
    std::string body; // any bytes, also ones that are not UTF-8
    std::string contentType = "application/json";
    int times = 1; // how many requests get it; 0: every request until cleared
    std::string method; // only requests with this method ("GET", "HEAD" ...); empty: any
    // Sent after the body again and again, until the client lets go or endlessUpTo bytes have gone
    // out in all (then the connection breaks off): as far as the client can tell, the answer never
    // ends. Empty: the body alone.
    std::string endless;
    std::uint64_t endlessUpTo = 64 * 1024 * 1024;
    // With endless: the length announced ahead (0: none, the answer comes in chunks).
    std::uint64_t announcedLength = 0;
};

// How a download's body goes wrong.
struct DownloadCut {
    std::uint64_t afterBytes = 0; // body bytes sent first
    bool stall = false; // then wait until release(path) or the server stops, instead of closing at once
    int times = 1; // how many answers; 0: every answer until cleared
};

// Faults a test switches on per path (the request's path without its query): scripted answers,
// answers held back until the test releases them, and the faults of file downloads. Safe across
// threads.
class FaultKnobs {
public:
    // The next `answer.times` requests to path get answer instead of the route's.
    void script(const std::string& path, ScriptedAnswer answer);
    // Requests to path wait before they are answered, until release(path) or the server stops.
    void hold(const std::string& path);
    void release(const std::string& path);
    // Forgets every scripted answer and download fault and releases every held path.
    void clear();

    // Download answers of path send only part of the body, then break off (or stall).
    void cutDownload(const std::string& path, DownloadCut cut);
    // Download answers of path come without a length, in chunks.
    void chunkDownload(const std::string& path, bool chunked = true);
    // Download answers of path carry neither ETag nor Last-Modified.
    void omitValidators(const std::string& path, bool omit = true);
    // The next `times` ranged answers of path start one byte before the asked position.
    void misplaceRange(const std::string& path, int times = 1);
    // Requests of path (HEAD and GET) are sent to targetBase + path with a 302; times 0: until cleared.
    void redirect(const std::string& path, std::string targetBase, int times = 0);

    // Server side: takes the scripted answer for a request, if any, counting it as used.
    std::optional<ScriptedAnswer> takeScripted(const std::string& path, const std::string& method = {});
    // Server side: waits while path is held.
    void waitWhileHeld(const std::string& path);
    // Server side: releases every waiter for good (the server is stopping).
    void shutDown();
    // Server side: the download faults of one answer, each counted as used.
    std::optional<DownloadCut> takeCut(const std::string& path);
    bool isChunked(const std::string& path);
    bool omitsValidators(const std::string& path);
    bool takeMisplacedRange(const std::string& path);
    std::optional<std::string> takeRedirect(const std::string& path);
    // Server side: waits until release(path) or the server stops (a stalled body; other requests of
    // path go on).
    void stall(const std::string& path);

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<std::string, ScriptedAnswer> m_scripted;
    std::set<std::string> m_held;
    std::set<std::string> m_stalled;
    std::map<std::string, DownloadCut> m_cuts;
    std::set<std::string> m_chunked;
    std::set<std::string> m_anonymous;
    std::map<std::string, int> m_misplaced;
    std::map<std::string, std::pair<std::string, int>> m_redirects;
    bool m_shutDown = false;
};

} // namespace korvel::maker
