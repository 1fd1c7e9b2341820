/*
 * Keeps the faults a test has switched on, by request path, and hands them to the threads that
 * answer. One mutex guards all the tables, and one condition variable wakes both held requests and
 * stalled bodies. The take methods use up a counted fault as they read it, so it disappears after
 * its last use, while the plain queries leave their setting in place.
 */
#include "maker-server/FaultKnobs.h"

namespace korvel::maker {

// Replaces an earlier script for the same path, along with whatever uses it had left; scripts do
// not queue up.
void FaultKnobs::script(const std::string& path, ScriptedAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_scripted[path] = std::move(answer);
}

void FaultKnobs::hold(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_held.insert(path);
}

// Lets go of requests waiting in waitWhileHeld and of bodies waiting in stall, as both sets lose
// the path.
void FaultKnobs::release(const std::string& path)
{
    {
        std::lock_guard lock(m_mutex);
        m_held.erase(path);
        m_stalled.erase(path);
    }
    // Waiters for different paths share this condition variable, so all are woken and each checks
    // its own path again. Notifying after the unlock spares them from waking into a locked mutex.
    m_released.notify_all();
}

// Does not reset m_shutDown: after a shutdown, waits keep returning at once.
void FaultKnobs::clear()
{
    {
        std::lock_guard lock(m_mutex);
        m_scripted.clear();
        m_held.clear();
        m_stalled.clear();
        m_cuts.clear();
        m_chunked.clear();
        m_anonymous.clear();
        m_misplaced.clear();
        m_redirects.clear();
    }
    m_released.notify_all();
}

std::optional<ScriptedAnswer> FaultKnobs::takeScripted(const std::string& path, const std::string& method)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_scripted.find(path);
    // A request with another method leaves the script and its count untouched.
    if (it == m_scripted.end() || (!it->second.method.empty() && it->second.method != method))
        return std::nullopt;
    // Copied before the count drops, because the erase below destroys the entry.
    ScriptedAnswer answer = it->second;
    // With times 2, the first use leaves 1 and the second reaches 0 and erases the entry. A count
    // that starts at 0 skips the decrement and so stays until cleared.
    if (it->second.times > 0 && --it->second.times == 0)
        m_scripted.erase(it);
    return answer;
}

void FaultKnobs::waitWhileHeld(const std::string& path)
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so a path that is not held passes straight through.
    m_released.wait(lock, [&] { return m_shutDown || !m_held.contains(path); });
}

void FaultKnobs::shutDown()
{
    {
        std::lock_guard lock(m_mutex);
        m_shutDown = true;
    }
    m_released.notify_all();
}

void FaultKnobs::cutDownload(const std::string& path, DownloadCut cut)
{
    std::lock_guard lock(m_mutex);
    m_cuts[path] = cut;
}

void FaultKnobs::chunkDownload(const std::string& path, bool chunked)
{
    std::lock_guard lock(m_mutex);
    if (chunked)
        m_chunked.insert(path);
    else
        m_chunked.erase(path);
}

void FaultKnobs::omitValidators(const std::string& path, bool omit)
{
    std::lock_guard lock(m_mutex);
    if (omit)
        m_anonymous.insert(path);
    else
        m_anonymous.erase(path);
}

bool FaultKnobs::omitsValidators(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    return m_anonymous.contains(path);
}

void FaultKnobs::misplaceRange(const std::string& path, int times)
{
    std::lock_guard lock(m_mutex);
    m_misplaced[path] = times;
}

void FaultKnobs::redirect(const std::string& path, std::string targetBase, int times)
{
    std::lock_guard lock(m_mutex);
    m_redirects[path] = { std::move(targetBase), times };
}

std::optional<DownloadCut> FaultKnobs::takeCut(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_cuts.find(path);
    if (it == m_cuts.end())
        return std::nullopt;
    DownloadCut cut = it->second;
    if (it->second.times > 0 && --it->second.times == 0)
        m_cuts.erase(it);
    return cut;
}

bool FaultKnobs::isChunked(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    return m_chunked.contains(path);
}

bool FaultKnobs::takeMisplacedRange(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_misplaced.find(path);
    if (it == m_misplaced.end())
        return false;
    if (it->second > 0 && --it->second == 0)
        m_misplaced.erase(it);
    return true;
}

std::optional<std::string> FaultKnobs::takeRedirect(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_redirects.find(path);
    if (it == m_redirects.end())
        return std::nullopt;
    // The two strings are joined as they stand, with no separator added. This must come before the
    // erase, which would invalidate the iterator.
    std::string target = it->second.first + path;
    if (it->second.second > 0 && --it->second.second == 0)
        m_redirects.erase(it);
    return target;
}

void FaultKnobs::stall(const std::string& path)
{
    std::unique_lock lock(m_mutex);
    // Each call marks the path itself, so a release that came earlier does not count; it takes one
    // made after this point. That one release frees every body stalled on the path.
    m_stalled.insert(path);
    m_released.wait(lock, [&] { return m_shutDown || !m_stalled.contains(path); });
}

} // namespace korvel::maker
