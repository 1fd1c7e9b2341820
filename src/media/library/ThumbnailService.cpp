#include "media/library/ThumbnailService.h"

#include "core/Files.h"
#include "media/edit/FFmpegFrameGrabber.h"
#include "media/image/PictureDecoder.h"
#include "media/library/AVIFirstFrame.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <limits>

namespace korvel {

namespace {

// A picture file larger than this is no device file; it is not read whole for a thumbnail.
constexpr qint64 maxPictureFileBytes = 64ll * 1024 * 1024;

bool isVideoName(const QString& path)
{
    static const QStringList extensions { QStringLiteral("avi"), QStringLiteral("mp4"), QStringLiteral("mov"),
        QStringLiteral("mkv"), QStringLiteral("m4v"), QStringLiteral("wmv"), QStringLiteral("webm") };
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

std::optional<QImage> decodedSquare(const QByteArray& bytes, int pixelSize)
{
    auto decoded = decodePicture(bytes, PictureRequest::centreSquare(QSize(pixelSize, pixelSize)));
    if (!decoded || decoded->isNull())
        return std::nullopt;
    return decoded->bitmap;
}

std::optional<QImage> videoFrame(const QString& path, int pixelSize)
{
    auto source = openFfmpegFrameSource(path);
    if (!source)
        return std::nullopt;
    constexpr double anyDistance = std::numeric_limits<double>::infinity();
    // Large enough that the centre square still fills the thumbnail.
    const QSize bound(pixelSize * 4, pixelSize * 4);
    auto frame = (*source)->frameAt(0, anyDistance, bound, {});
    if (!frame || frame->isNull())
        return std::nullopt;
    return frame;
}

// The picture's centre square scaled to the thumbnail and cut round.
QImage roundThumbnail(const QImage& picture, int pixelSize)
{
    const int side = std::min(picture.width(), picture.height());
    const QImage square = picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side)
                              .scaled(pixelSize, pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage round(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, pixelSize, pixelSize));
    painter.setClipPath(circle);
    painter.drawImage(0, 0, square);
    painter.end();
    return round;
}

} // namespace

ThumbnailService& ThumbnailService::shared()
{
    // Kept to the end of the process: image requests may still run while the window closes. The
    // application's end waits for the thumbnails still being made (those that had not started
    // were cancelled with the window), so that none is still decoding while the process ends.
    static auto* service = [] {
        qAddPostRoutine([] { shared().pool().waitForDone(); });
        return new ThumbnailService;
    }();
    return *service;
}

ThumbnailService::ThumbnailService(std::int64_t capBytes, Maker maker)
    : m_cache(capBytes)
    , m_maker(maker ? std::move(maker) : Maker(&ThumbnailService::make))
{
    // Decoding is the work; two threads keep the grid fed without taking the machine.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
}

ThumbnailService::~ThumbnailService()
{
    m_pool.waitForDone();
}

QImage ThumbnailService::make(const QString& path, int pixelSize)
{
    if (pixelSize <= 0 || pixelSize > 4096)
        return {};
    std::optional<QImage> picture;
    if (auto frame = firstAviFrame(path))
        picture = decodedSquare(*frame, pixelSize);
    if (!picture && isVideoName(path))
        picture = videoFrame(path, pixelSize);
    if (!picture && !isVideoName(path)) {
        // Through the file layer, which finds a name that is not UTF-8 too.
        QFile file;
        if (auto handle = files::open(path)) {
            const int fd = handle->release();
            if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                files::Handle::close(fd);
        }
        if (file.isOpen() && file.size() <= maxPictureFileBytes)
            picture = decodedSquare(file.readAll(), pixelSize);
    }
    if (!picture || picture->isNull())
        return {};
    return roundThumbnail(*picture, pixelSize);
}

QImage ThumbnailService::thumbnail(const QString& path, int pixelSize)
{
    const auto key = ThumbnailKey::of(path, pixelSize);
    if (!key)
        return {};
    if (auto cached = m_cache.find(*key))
        return *cached;
    QImage image = m_maker(path, pixelSize);
    m_cache.insert(*key, image);
    return image;
}

} // namespace korvel
