#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

namespace korvel {

// Which version of a file a thumbnail shows. A re-edited device file keeps its old date (and may
// keep its size) but is a new file with a new inode, so all four take part.
struct ThumbnailKey {
    QString path;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    int pixelSize = 0;

    // The key of the file at `path` as it is now; none when it cannot be looked at.
    static std::optional<ThumbnailKey> of(const QString& path, int pixelSize);
    friend bool operator==(const ThumbnailKey&, const ThumbnailKey&) = default;
};
size_t qHash(const ThumbnailKey& key, size_t seed = 0);

// Thumbnails already made, least recently used dropped first once their pixels exceed the cap.
// A file that could not be made into a thumbnail is remembered too (as a null image), so that a
// broken file is not decoded again at every scroll. Safe for any thread.
class ThumbnailCache {
public:
    explicit ThumbnailCache(std::int64_t capBytes);

    std::optional<QImage> find(const ThumbnailKey& key);
    void insert(const ThumbnailKey& key, const QImage& image);
    void clear();

    std::int64_t bytes() const;
    int count() const;
    std::int64_t capBytes() const { return m_cap; }

private:
    static std::int64_t costOf(const QImage& image);
    using Order = std::list<ThumbnailKey>;
    struct Entry {
        QImage image;
        std::int64_t cost = 0;
        Order::iterator place;
    };

    mutable std::mutex m_lock;
    const std::int64_t m_cap;
    std::int64_t m_bytes = 0;
    Order m_order; // most recent first
    QHash<ThumbnailKey, Entry> m_entries;
};

} // namespace korvel
