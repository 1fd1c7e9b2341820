#include "media/image/PictureDecoder.h"

#include "core/Blocking.h"
#include "media/image/HEIFPictureDecoder.h"
#include "media/image/JPEGPictureDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace korvel {

namespace {

DecodedPictureResult decodeWithQt(const QByteArray& bytes, const PictureRequest& request)
{
    QByteArray data = bytes; // shares; QBuffer only reads
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::unexpected(PictureDecodeError::unreadable());
    // The header's size where the format tells it before decoding; checked again afterwards for
    // those that do not.
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > maxPicturePixels)
        return std::unexpected(PictureDecodeError::tooLarge());
    QImage image = reader.read();
    // Qt's readers also refuse on their own above their allocation limit (256 MB by default).
    if (image.isNull())
        return std::unexpected(PictureDecodeError::unreadable());
    if (qint64(image.width()) * image.height() > maxPicturePixels)
        return std::unexpected(PictureDecodeError::tooLarge());
    const QSize upright = image.size();
    const QRectF needed = request.neededRect(upright);
    if (needed.isEmpty())
        return std::unexpected(PictureDecodeError::emptyRegion());
    const QRect keep = needed.toAlignedRect().intersected(image.rect());
    if (keep != image.rect())
        image = image.copy(keep);
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return std::unexpected(PictureDecodeError::tooLarge());
    return DecodedPicture { std::move(image), upright, QRectF(keep) };
}

} // namespace

DecodedPictureResult decodePicture(const QByteArray& bytes, const PictureRequest& request)
{
    if (bytes.isEmpty())
        return std::unexpected(PictureDecodeError::unreadable());
    if (looksLikeJpeg(bytes))
        return decodeJpegPicture(bytes, request);
    if (looksLikeHeif(bytes))
        return decodeHeifPicture(bytes, request);
    return decodeWithQt(bytes, request);
}

QCoro::Task<DecodedPictureResult> decodePictureAsync(QByteArray bytes, PictureRequest request)
{
    auto work = [bytes = std::move(bytes), request] { return decodePicture(bytes, request); };
    co_return co_await runBlocking(std::move(work));
}

} // namespace korvel
