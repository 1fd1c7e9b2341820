#pragma once

#include <QString>

namespace korvel {

// Why a picture could not be decoded. Whatever the reason, the user is told that the picture
// could not be opened.
struct PictureDecodeError {
    enum class Code {
        unreadable, // empty, truncated, damaged or in no format we read
        tooLarge, // more pixels than maxPicturePixels (a decompression bomb) or no memory for them
        brokenMetadata, // EXIF data that is damaged or cut short
        emptyRegion, // the region asked for lies outside the picture
    };
    Code code = Code::unreadable;

    static PictureDecodeError unreadable() { return { Code::unreadable }; }
    static PictureDecodeError tooLarge() { return { Code::tooLarge }; }
    static PictureDecodeError brokenMetadata() { return { Code::brokenMetadata }; }
    static PictureDecodeError emptyRegion() { return { Code::emptyRegion }; }

    QString description() const;
    friend bool operator==(const PictureDecodeError&, const PictureDecodeError&) = default;
};

} // namespace korvel
