/*
 * Keeps images under a byte cap, with a hash for lookup and a linked list for the order of use. A
 * hash entry holds the iterator of its list node and the node holds the key, so neither a hit nor
 * an eviction has to search the list. One mutex guards both containers and the byte total, which
 * must change together.
 */
#include "media/library/ThumbnailCache.h"

#include "core/Files.h"

#include <algorithm>

namespace korvel {

std::optional<ThumbnailKey> ThumbnailKey::of(const QString& path, int pixelSize)
{
    const auto st = files::status(path);
    if (!st || st->kind != files::Kind::regular)
        return std::nullopt;
    ThumbnailKey key;
    key.path = path;
    key.size = st->size;
    key.modifiedNs = st->modifiedNs;
    key.inode = st->inode;
    key.device = st->device;
    key.pixelSize = pixelSize;
    return key;
}

size_t qHash(const ThumbnailKey& key, size_t seed)
{
    // Equal keys must hash equally, so only fields that operator== compares may go in here.
    return qHashMulti(seed, key.path, key.size, key.modifiedNs, key.inode, key.device, key.pixelSize);
}

ThumbnailCache::ThumbnailCache(std::int64_t capBytes)
    : m_cap(capBytes)
{
}

std::int64_t ThumbnailCache::costOf(const QImage& image)
{
    // A remembered failure still takes a slot.
    return std::max<std::int64_t>(image.sizeInBytes(), 64);
}

std::optional<QImage> ThumbnailCache::find(const ThumbnailKey& key)
{
    // A lookup needs the lock as much as a write does, because a hit reorders the list.
    std::lock_guard lock(m_lock);
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    // splice() relinks the node without copying it, so the stored iterator stays valid.
    m_order.splice(m_order.begin(), m_order, it->place);
    // A null image here is a remembered failure, whereas nullopt means that nothing is known about
    // the key.
    return it->image;
}

void ThumbnailCache::insert(const ThumbnailKey& key, const QImage& image)
{
    const std::int64_t cost = costOf(image);
    std::lock_guard lock(m_lock);
    // Without this test, an oversized image would empty the whole cache and still not fit.
    if (cost > m_cap)
        return;
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        // The old cost goes first, or replacing an entry would count it twice.
        m_bytes -= it->cost;
        m_order.erase(it->place);
        m_entries.erase(it);
    }
    // With a cap of 1000, 900 bytes held and a cost of 300, entries are dropped from the back
    // until at most 700 remain.
    while (m_bytes + cost > m_cap && !m_order.empty()) {
        auto last = m_entries.find(m_order.back());
        m_bytes -= last->cost;
        m_entries.erase(last);
        m_order.pop_back();
    }
    m_order.push_front(key);
    m_entries.insert(key, Entry { image, cost, m_order.begin() });
    m_bytes += cost;
}

void ThumbnailCache::clear()
{
    std::lock_guard lock(m_lock);
    m_entries.clear();
    m_order.clear();
    m_bytes = 0;
}

std::int64_t ThumbnailCache::bytes() const
{
    std::lock_guard lock(m_lock);
    return m_bytes;
}

int ThumbnailCache::count() const
{
    std::lock_guard lock(m_lock);
    return int(m_entries.size());
}

} // namespace korvel
