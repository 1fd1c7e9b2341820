#pragma once

#include "media/image/DecodedPicture.h"
#include "media/image/PictureDecodeError.h"
#include "media/image/PictureRequest.h"

#include <QByteArray>
#include <QSizeF>

#include <expected>
#include <optional>

namespace korvel {

bool looksLikeJpeg(const QByteArray& bytes);

// A JPEG file decoded as `request` asks and turned upright by its EXIF orientation: at the DCT
// reduction of jpegScaleNumerator, and of the needed part only its rows and columns (to the
// decoder's block grid). Damaged or truncated data, a damaged EXIF block or more than
// maxPicturePixels are refused.
std::expected<DecodedPicture, PictureDecodeError> decodeJpegPicture(
    const QByteArray& bytes, const PictureRequest& request);

// The numerator n of the reduction n/8 at which a needed part of `needed` pixels keeps at least
// `minimumSize` (in the same orientation): the smallest n that keeps it; 8 (no reduction) when
// none does or when nothing is required.
int jpegScaleNumerator(QSizeF needed, std::optional<QSize> minimumSize);

} // namespace korvel
