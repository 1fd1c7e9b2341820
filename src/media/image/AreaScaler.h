#pragma once

#include <QImage>
#include <QRectF>

namespace korvel {

// Scales the rectangle `source` (in pixels of `image`, fractional allowed, inside the image) to
// the whole of `target`, both Format_RGB32 or Format_ARGB32_Premultiplied; only the pixels under
// `source` are read. Shrinking averages every source pixel by the share of it that a target pixel
// covers (a box filter, what a thumbnail needs: no pixel skipped, no ringing); enlarging
// interpolates linearly between pixel centres. Colour is kept premultiplied and the target's
// alpha byte is set opaque, which lays transparent parts over black.
void scaleArea(const QImage& image, const QRectF& source, QImage& target);

} // namespace korvel
