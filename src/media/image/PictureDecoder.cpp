#include "media/image/PictureDecoder.h"

#include "core/Blocking.h"
#include "media/image/HEIFPictureDecoder.h"
#include "media/image/JPEGPictureDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace korvel {

namespace {

// The Qt reader of the other formats the importers offer (PNG, GIF, BMP, TIFF, WebP), told by
// the file's signature; none for anything else. Qt's own guess by content would also reach the
// readers of SVG, TGA, MNG, ICNS and every other plugin installed.
const char* qtReaderFormat(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n")))
        return "png";
    if (bytes.startsWith(QByteArrayLiteral("GIF87a")) || bytes.startsWith(QByteArrayLiteral("GIF89a")))
        return "gif";
    if (bytes.startsWith(QByteArrayLiteral("BM")))
        return "bmp";
    if (bytes.startsWith(QByteArrayLiteral("II*\0")) || bytes.startsWith(QByteArrayLiteral("MM\0*")))
        return "tiff";
    if (bytes.size() >= 12 && bytes.startsWith(QByteArrayLiteral("RIFF"))
        && bytes.sliced(8, 4) == QByteArrayLiteral("WEBP"))
        return "webp";
    return nullptr;
}

DecodedPictureResult decodeWithQt(const QByteArray& bytes, const PictureRequest& request)
{
    const char* format = qtReaderFormat(bytes);
    if (!format)
        return std::unexpected(PictureDecodeError::unreadable());
    QByteArray data = bytes; // shares; QBuffer only reads
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // That format's reader only: no other is tried when it refuses.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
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
