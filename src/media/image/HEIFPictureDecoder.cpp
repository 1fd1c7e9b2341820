/*
 * Recognises HEIF files and decodes the primary picture through libheif into a DecodedPicture.
 * Size and requested region are checked on the image handle, before the costly decode; then the
 * whole picture is decoded, the needed rectangle is copied out and converted to the bitmap format
 * DecodedPicture promises. Smart pointers release the libheif objects on every return path.
 */
#include "media/image/HEIFPictureDecoder.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace korvel {

namespace {

// One overload per libheif type lets a single deleter serve them all; the handle and image are
// taken as const, as their release functions accept.
struct HEIFDeleter {
    void operator()(heif_context* p) const { heif_context_free(p); }
    void operator()(const heif_image_handle* p) const { heif_image_handle_release(p); }
    void operator()(const heif_image* p) const { heif_image_release(p); }
    void operator()(heif_decoding_options* p) const { heif_decoding_options_free(p); }
};
template <typename T> using HEIFPtr = std::unique_ptr<T, HEIFDeleter>;

void initialiseOnce()
{
    // Registers the decoder plugins; kept for the whole run (the count is never taken back).
    static std::once_flag once;
    // Threads arriving during the first call wait here until registration is done.
    std::call_once(once, [] { heif_init(nullptr); });
}

} // namespace

bool looksLikeHeif(const QByteArray& bytes)
{
    // The file type stands at the start, so a short prefix is enough, and the capped length fits
    // an int.
    const int length = int(std::min<qsizetype>(bytes.size(), 1024));
    if (length < 12)
        return false;
    const auto result = heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()), length);
    // An unsupported member of the family counts too, so it is still recognised as HEIF even if
    // decoding then fails.
    return result == heif_filetype_yes_supported || result == heif_filetype_yes_unsupported;
}

std::expected<DecodedPicture, PictureDecodeError> decodeHeifPicture(
    const QByteArray& bytes, const PictureRequest& request)
{
    initialiseOnce();
    const auto unreadable = std::unexpected(PictureDecodeError::unreadable());
    HEIFPtr<heif_context> context(heif_context_alloc());
    if (!context)
        return unreadable;
    // The context refers to the caller's bytes, which must stay alive and unchanged until it is
    // freed; it is local, so it ends before this function returns.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), std::size_t(bytes.size()), nullptr)
            .code
        != heif_error_Ok)
        return unreadable;
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return unreadable;
    HEIFPtr<const heif_image_handle> handle(rawHandle);

    // The handle's size is the displayed one, after rotation and crop.
    const QSize upright(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    if (upright.isEmpty())
        return unreadable;
    // Multiplied in 64 bits, as the product can exceed an int. 20000 x 14000 is 280000000 pixels,
    // above the limit of 268435456, and is refused.
    if (qint64(upright.width()) * upright.height() > maxPicturePixels)
        return std::unexpected(PictureDecodeError::tooLarge());
    const QRectF needed = request.neededRect(upright);
    if (needed.isEmpty())
        return std::unexpected(PictureDecodeError::emptyRegion());

    HEIFPtr<heif_decoding_options> options(heif_decoding_options_alloc());
    if (!options)
        return unreadable;
    // Transformations must be applied, since `needed` is measured in the upright picture.
    options->ignore_transformations = 0;
    // Deeper pictures are brought down to 8 bits a channel, which the copy below requires.
    options->convert_hdr_to_8bit = 1;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code
        != heif_error_Ok)
        return unreadable;
    HEIFPtr<const heif_image> image(rawImage);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // A plane of another size or depth would make the row offsets below read the wrong bytes or
    // run past the buffer.
    if (!plane || width != upright.width() || height != upright.height()
        || heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
        return unreadable;

    // Only the needed rows and columns are copied out of libheif's buffer.
    const QRect keep = needed.toAlignedRect().intersected(QRect(QPoint(0, 0), upright));
    // These formats have the same byte order as libheif's interleaved output, so rows can be
    // copied as they are.
    const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const int bytesPerPixel = alpha ? 4 : 3;
    QImage part(keep.size(), format);
    if (part.isNull())
        return std::unexpected(PictureDecodeError::tooLarge());
    for (int y = 0; y < keep.height(); ++y) {
        // Copied row by row because the strides differ: QImage pads rows to 4 bytes, so five RGB
        // pixels take 16 bytes rather than 15. The ptrdiff_t keeps the offset of a large picture
        // from overflowing an int.
        std::memcpy(part.scanLine(y), plane + std::ptrdiff_t(keep.y() + y) * stride + keep.x() * bytesPerPixel,
            std::size_t(keep.width()) * bytesPerPixel);
    }
    part.convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The region reported is the whole-pixel rectangle, which can be slightly larger than the one
    // needed: 10.4 to 30.6 becomes 10 to 31.
    return DecodedPicture { std::move(part), upright, QRectF(keep) };
}

} // namespace korvel
