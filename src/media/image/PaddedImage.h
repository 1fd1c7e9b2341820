#pragma once

#include <QImage>

namespace korvel {

// An image whose memory libjpeg-turbo may write into or read from with its vector code: rows
// start 64-byte aligned, each row has spare bytes after its last pixel and the buffer has spare
// bytes after its last row, so no store or load of a whole vector register at a row's end can
// leave the allocation. Null when the memory cannot be had.
QImage paddedImage(int width, int height, QImage::Format format);

} // namespace korvel
