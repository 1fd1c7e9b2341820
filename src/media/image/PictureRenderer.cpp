/*
 * Cuts a rectangle out of a decoded picture, scales it to the device's square and compresses that
 * to JPEG. The centre-square variant only computes its rectangle and goes through
 * renderCroppedJPEG, and the async variants run the same functions through runBlocking. What is
 * shared between calls is one compressor per thread, so pictures rendered on different threads
 * don't touch each other's handle.
 */
#include "media/image/PictureRenderer.h"

#include "core/Blocking.h"
#include "media/image/AreaScaler.h"
#include "media/image/PaddedImage.h"
#include "media/image/PictureRequest.h"

#include <turbojpeg.h>

#include <memory>

namespace korvel {

namespace {

struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// One compressor per thread, kept between pictures.
tjhandle compressor()
{
    // Initialised once per thread: if tjInitCompress fails, the handle stays null and every later
    // encode on that thread returns nothing.
    thread_local std::unique_ptr<void, CompressorDeleter> handle(tjInitCompress());
    return handle.get();
}

std::optional<QByteArray> encode(const QImage& picture)
{
    tjhandle tj = compressor();
    if (!tj)
        return std::nullopt;
    constexpr int s = devicePictureSide;
    // The worst case for the size, so the compressor never has to grow (or free) our buffer.
    QByteArray jpeg(qsizetype(tjBufSize(s, s, TJSAMP_420)), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(jpeg.data());
    // In and out: the buffer's capacity going in, the bytes written coming back, to which the
    // array is cut below.
    unsigned long size = (unsigned long)(jpeg.size());
    if (tjCompress2(tj, picture.constBits(), s, int(picture.bytesPerLine()), s, TJPF_BGRX, &out, &size, TJSAMP_420,
            devicePictureQuality, TJFLAG_NOREALLOC)
            != 0
        || out != reinterpret_cast<unsigned char*>(jpeg.data()) || size > (unsigned long)(jpeg.size()))
        return std::nullopt;
    jpeg.truncate(qsizetype(size));
    return jpeg;
}

} // namespace

std::optional<QByteArray> renderCroppedJPEG(const DecodedPicture& picture, const QRectF& cropRect)
{
    if (picture.isNull())
        return std::nullopt;
    const QImage& bitmap = picture.bitmap;
    // The bitmap may be a reduced copy of just a region, so the crop is first made relative to
    // that region. With a region 2000 wide starting at x = 200 and a bitmap 500 wide, sx is 0.25
    // and a crop at x = 400 lands on bitmap column 50.
    const double sx = bitmap.width() / picture.region.width();
    const double sy = bitmap.height() / picture.region.height();
    const QRectF scaled((cropRect.x() - picture.region.x()) * sx, (cropRect.y() - picture.region.y()) * sy,
        cropRect.width() * sx, cropRect.height() * sy);
    const QRectF cut = scaled.intersected(QRectF(QPointF(0, 0), QSizeF(bitmap.size())));
    // Also false for NaN.
    if (!(cut.width() > 0 && cut.height() > 0))
        return std::nullopt;

    const bool direct
        = bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage source = direct ? bitmap : bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage square = paddedImage(devicePictureSide, devicePictureSide, QImage::Format_RGB32);
    if (source.isNull() || square.isNull())
        return std::nullopt;
    scaleArea(source, cut, square);
    return encode(square);
}

std::optional<QByteArray> renderCenterSquareJPEG(const DecodedPicture& picture)
{
    // Taken from fullSize and not from the bitmap's size, because renderCroppedJPEG expects
    // full-picture pixels and does the scaling itself.
    return renderCroppedJPEG(picture, PictureRequest::centreSquare().neededRect(picture.fullSize));
}

QCoro::Task<std::optional<QByteArray>> renderCroppedJPEGAsync(DecodedPicture picture, QRectF cropRect)
{
    // The closure owns the picture, so the work doesn't depend on the coroutine's parameter.
    auto work = [picture = std::move(picture), cropRect] { return renderCroppedJPEG(picture, cropRect); };
    co_return co_await runBlocking(std::move(work));
}

QCoro::Task<std::optional<QByteArray>> renderCenterSquareJPEGAsync(DecodedPicture picture)
{
    auto work = [picture = std::move(picture)] { return renderCenterSquareJPEG(picture); };
    co_return co_await runBlocking(std::move(work));
}

} // namespace korvel
