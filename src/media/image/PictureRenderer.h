#pragma once

#include "media/image/DecodedPicture.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QRectF>

#include <optional>

namespace korvel {

// The device's pictures: 360×360 baseline JPEG, 4:2:0, quality 92, no alpha and no metadata.
inline constexpr int devicePictureSide = 360;
inline constexpr int devicePictureQuality = 92;

// The crop rectangle (in the picture's own pixels, the units of DecodedPicture::fullSize) of a
// decoded picture as the device's JPEG: the rectangle is scaled to the bitmap per axis, cut out
// (what lies outside the bitmap dropped) and stretched to 360×360. Nothing when the picture is
// empty, the rectangle misses it or the JPEG cannot be made. Blocking; safe on any thread.
//
// A picture decoded for the rectangle (PictureRequest::region(rect, QSize(360, 360))) holds just
// the pixels it needs, at the reduction it needs.
std::optional<QByteArray> renderCroppedJPEG(const DecodedPicture& picture, const QRectF& cropRect);

// The picture's largest centred square as the device's JPEG. Decode with
// PictureRequest::centreSquare({360, 360}) to read only what it needs.
std::optional<QByteArray> renderCenterSquareJPEG(const DecodedPicture& picture);

// The two on the thread pool.
QCoro::Task<std::optional<QByteArray>> renderCroppedJPEGAsync(DecodedPicture picture, QRectF cropRect);
QCoro::Task<std::optional<QByteArray>> renderCenterSquareJPEGAsync(DecodedPicture picture);

} // namespace korvel
