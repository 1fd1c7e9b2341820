#include "device/storage/RunLeftovers.h"

namespace korvel {

void RunLeftovers::record(const QString& device, const Files& left)
{
    if (left.isEmpty())
        return;
    std::lock_guard lock(m_lock);
    Files& files = m_left[device];
    for (const QString& path : left.files) {
        if (!files.files.contains(path))
            files.files << path;
    }
    for (const QString& path : left.folders) {
        if (!files.folders.contains(path))
            files.folders << path;
    }
}

RunLeftovers::Files RunLeftovers::pending(const QString& device) const
{
    std::lock_guard lock(m_lock);
    return m_left.value(device);
}

void RunLeftovers::done(const QString& device, const Files& swept)
{
    std::lock_guard lock(m_lock);
    const auto found = m_left.find(device);
    if (found == m_left.end())
        return;
    for (const QString& path : swept.files)
        found->files.removeAll(path);
    for (const QString& path : swept.folders)
        found->folders.removeAll(path);
    if (found->isEmpty())
        m_left.erase(found);
}

void RunLeftovers::forget(const QString& device)
{
    std::lock_guard lock(m_lock);
    m_left.remove(device);
}

} // namespace korvel
