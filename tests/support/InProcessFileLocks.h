#pragma once

#include "core/FileLocks.h"

#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

namespace korvel::test {

// File locks kept in this process, one per file (device and inode): what the work folder needs of
// the system's locks, for tests that run several "runs" side by side. A lock ends when its Held
// is destroyed; a run that ended without one is a file nobody holds.
class InProcessFileLocks final : public FileLocks {
public:
    std::expected<std::unique_ptr<Held>, int> lockExclusive(int fd, Wait wait) override
    {
        struct stat st { };
        if (::fstat(fd, &st) != 0)
            return std::unexpected(errno);
        const Key key { st.st_dev, st.st_ino };
        std::unique_lock lock(m_mutex);
        if (wait == Wait::yes)
            m_released.wait(lock, [&] { return !m_held.contains(key); });
        if (!m_held.insert(key).second)
            return std::unexpected(EWOULDBLOCK);
        return std::make_unique<Release>(*this, key);
    }

private:
    using Key = std::pair<dev_t, ino_t>;
    class Release final : public Held {
    public:
        Release(InProcessFileLocks& owner, Key key)
            : m_owner(owner)
            , m_key(key)
        {
        }
        ~Release() override
        {
            std::lock_guard lock(m_owner.m_mutex);
            m_owner.m_held.erase(m_key);
            m_owner.m_released.notify_all();
        }

    private:
        InProcessFileLocks& m_owner;
        Key m_key;
    };

    std::mutex m_mutex;
    std::condition_variable m_released;
    std::set<Key> m_held;
};

} // namespace korvel::test
