#pragma once

#include "media/library/ThumbnailCache.h"

#include <QImage>
#include <QString>
#include <QThreadPool>

#include <functional>

namespace korvel {

// Thumbnails of device files for the media grid: round pictures of `pixelSize` square, made off
// the GUI thread and kept in a cache capped in bytes.
//
// A JPEG is decoded by the picture decoder at the smallest DCT reduction that still fills the
// thumbnail; an AVI of the device from its first MJPEG frame, found without reading the file
// through; any other video from its first frame; anything else by the picture decoder. A file
// that cannot be decoded gives a null image, and the cell keeps its black disc.
class ThumbnailService {
public:
    static constexpr std::int64_t defaultCapBytes = 96ll * 1024 * 1024;

    static ThumbnailService& shared();

    // Makes a thumbnail of the file at `path`; `make` unless another is given.
    using Maker = std::function<QImage(const QString& path, int pixelSize)>;

    explicit ThumbnailService(std::int64_t capBytes = defaultCapBytes, Maker maker = {});
    ~ThumbnailService();
    ThumbnailService(const ThumbnailService&) = delete;
    ThumbnailService& operator=(const ThumbnailService&) = delete;

    // The thumbnail of the file as it is now, from the cache or made here. Blocking; any thread.
    QImage thumbnail(const QString& path, int pixelSize);

    // Makes a thumbnail without the cache. Blocking; any thread.
    static QImage make(const QString& path, int pixelSize);

    ThumbnailCache& cache() { return m_cache; }
    QThreadPool& pool() { return m_pool; }

private:
    ThumbnailCache m_cache;
    Maker m_maker;
    QThreadPool m_pool;
};

} // namespace korvel
