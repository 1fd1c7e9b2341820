#include "maker-server/FaultKnobs.h"

namespace korvel::maker {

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

void FaultKnobs::release(const std::string& path)
{
    {
        std::lock_guard lock(m_mutex);
        m_held.erase(path);
    }
    m_released.notify_all();
}

void FaultKnobs::clear()
{
    {
        std::lock_guard lock(m_mutex);
        m_scripted.clear();
        m_held.clear();
    }
    m_released.notify_all();
}

std::optional<ScriptedAnswer> FaultKnobs::takeScripted(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_scripted.find(path);
    if (it == m_scripted.end())
        return std::nullopt;
    ScriptedAnswer answer = it->second;
    if (it->second.times > 0 && --it->second.times == 0)
        m_scripted.erase(it);
    return answer;
}

void FaultKnobs::waitWhileHeld(const std::string& path)
{
    std::unique_lock lock(m_mutex);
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

} // namespace korvel::maker
