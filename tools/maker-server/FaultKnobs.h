#pragma once

#include <condition_variable>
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
};

// Faults a test switches on per path (the request's path without its query): scripted answers and
// answers held back until the test releases them. Safe across threads.
class FaultKnobs {
public:
    // The next `answer.times` requests to path get answer instead of the route's.
    void script(const std::string& path, ScriptedAnswer answer);
    // Requests to path wait before they are answered, until release(path) or the server stops.
    void hold(const std::string& path);
    void release(const std::string& path);
    // Forgets every scripted answer and releases every held path.
    void clear();

    // Server side: takes the scripted answer for path, if any, counting it as used.
    std::optional<ScriptedAnswer> takeScripted(const std::string& path);
    // Server side: waits while path is held.
    void waitWhileHeld(const std::string& path);
    // Server side: releases every waiter for good (the server is stopping).
    void shutDown();

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<std::string, ScriptedAnswer> m_scripted;
    std::set<std::string> m_held;
    bool m_shutDown = false;
};

} // namespace korvel::maker
