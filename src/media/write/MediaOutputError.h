#pragma once

#include <QString>

namespace korvel {

// Why a crop commit or an intake did not end in a device file; the page's "Import Failed" alert
// shows the description.
struct MediaOutputError {
    enum class Code {
        renderFailed, // the cropped picture could not be made
        storageClosed, // the write gate refused: the device owns its storage
        writeFailed, // the file system or the converter failed; `message` says how
        noSpace, // the volume has no room for the file; `message` says which file
        openFailed, // a picked picture could not be read or decoded
        noVideoFrame, // no frame could be had from a picked video
    };
    Code code = Code::writeFailed;
    QString message;

    static MediaOutputError renderFailed() { return { Code::renderFailed, {} }; }
    static MediaOutputError storageClosed() { return { Code::storageClosed, {} }; }
    static MediaOutputError writeFailed(QString message) { return { Code::writeFailed, std::move(message) }; }
    static MediaOutputError noSpace(QString message) { return { Code::noSpace, std::move(message) }; }
    static MediaOutputError openFailed() { return { Code::openFailed, {} }; }
    static MediaOutputError noVideoFrame() { return { Code::noVideoFrame, {} }; }

    QString description() const;
    friend bool operator==(const MediaOutputError&, const MediaOutputError&) = default;
};

} // namespace korvel
