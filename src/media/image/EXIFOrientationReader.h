#pragma once

#include "media/image/PictureDecodeError.h"
#include "media/image/PictureOrientation.h"

#include <cstdint>
#include <expected>
#include <span>

namespace korvel {

// The orientation tag of an APP1 "Exif" segment's payload (starting with "Exif\0\0"). Reads only
// the TIFF header and the first image directory, every offset checked against the payload's end;
// a header or directory that is damaged or cut short is refused. No tag, or a value outside 1…8:
// upright. A payload that is not EXIF also gives upright.
std::expected<PictureOrientation, PictureDecodeError> orientationFromExifPayload(std::span<const std::uint8_t> payload);

} // namespace korvel
