/*
 * Allocates an aligned, oversized buffer by hand and lends it to a QImage, which calls freeBuffer
 * once the last image sharing the pixels is gone.
 */
#include "media/image/PaddedImage.h"

#include <cstdlib>
#include <limits>

namespace korvel {

namespace {

constexpr qsizetype alignment = 64;
// Two AVX2 registers' worth: more than any row-end store of the SIMD code reaches.
constexpr qsizetype rowSpare = 64;
constexpr qsizetype tailSpare = 256;

void freeBuffer(void* data)
{
    std::free(data);
}

} // namespace

QImage paddedImage(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0)
        return {};
    const qsizetype depth = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    if (depth <= 0)
        return {};
    // The spare is added before rounding up to 64: 360 pixels of 4 bytes give 1440 + 64 = 1504,
    // hence a stride of 1536.
    const qsizetype stride = (qsizetype(width) * depth + rowSpare + alignment - 1) / alignment * alignment;
    // Dividing instead of multiplying keeps the test itself from overflowing.
    if (stride > std::numeric_limits<qsizetype>::max() / height - tailSpare)
        return {};
    const qsizetype bytes = stride * height + tailSpare;
    void* data = std::aligned_alloc(alignment, std::size_t((bytes + alignment - 1) / alignment * alignment));
    if (!data)
        return {};
    return QImage(static_cast<uchar*>(data), width, height, stride, format, freeBuffer, data);
}

} // namespace korvel
