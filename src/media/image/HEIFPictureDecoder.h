#pragma once

#include "media/image/DecodedPicture.h"
#include "media/image/PictureDecodeError.h"
#include "media/image/PictureRequest.h"

#include <QByteArray>

#include <expected>

namespace korvel {

// True for a HEIF-family file (HEIC and the like) by its file-type box.
bool looksLikeHeif(const QByteArray& bytes);

// The file's primary picture decoded with libheif, its rotation, mirroring and clean-aperture
// crop applied, at full resolution; of a region, only that part is kept.
std::expected<DecodedPicture, PictureDecodeError> decodeHeifPicture(
    const QByteArray& bytes, const PictureRequest& request);

} // namespace korvel
