#pragma once

#include "media/image/DecodedPicture.h"
#include "media/image/PictureDecodeError.h"
#include "media/image/PictureRequest.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <expected>

namespace korvel {

using DecodedPictureResult = std::expected<DecodedPicture, PictureDecodeError>;

// Decodes a picture file's bytes, upright and with its full upright size, as `request` asks:
// JPEG through libjpeg-turbo (reduced and cut to the needed part while decoding), HEIC and other
// HEIF files through libheif, PNG, GIF, BMP, TIFF and WebP through Qt's reader of that format with
// their orientation applied (the needed part is cut from the whole picture). The format is told
// by the bytes' signature, never by a name; anything else is unreadable. Pictures above
// maxPicturePixels are refused. Blocking; safe on any thread.
DecodedPictureResult decodePicture(const QByteArray& bytes, const PictureRequest& request = {});

// decodePicture on the thread pool.
QCoro::Task<DecodedPictureResult> decodePictureAsync(QByteArray bytes, PictureRequest request = {});

} // namespace korvel
