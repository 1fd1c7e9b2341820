#pragma once

#include <QString>

namespace korvel {

// Why an archive could not be unpacked. Every refusal ends the extraction; what was unpacked
// before stays in the destination for the caller to remove.
struct ArchiveError {
    enum class Code {
        cannotCreateDestination, // the destination folder could not be made; `message` holds the system's words
        unreadable, // not a zip archive, or a damaged one; `message` holds the reader's words
        unsafePath, // an absolute name, or one that climbs out with ".."
        unsupportedEntry, // a link, a device or another entry that is neither a file nor a folder
        tooManyEntries,
        tooLarge, // the unpacked size would pass the limit
        writeFailed, // a file or folder could not be written; `message` holds the system's words
    };

    Code code = Code::unreadable;
    QString entry; // the archive entry's name, where one is at fault
    QString message;

    static ArchiveError of(Code code, QString entry = {}, QString message = {})
    {
        return { code, std::move(entry), std::move(message) };
    }

    QString description() const;

    friend bool operator==(const ArchiveError&, const ArchiveError&) = default;
};

} // namespace korvel
