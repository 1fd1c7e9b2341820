#pragma once

#include "net/DownloadError.h"

#include <QString>

#include <expected>

namespace korvel {

// The working file of one download: a new file with a unique name ending in ".part" beside the
// destination (so that the finished file moves into place with one rename on the same file
// system), readable by its owner only. The destination itself is touched only by commit(); a part
// file that is never committed is removed with its owner.
class PartFile {
public:
    static std::expected<PartFile, DownloadFileError> createFor(const QString& destination);

    PartFile(PartFile&& other) noexcept;
    PartFile& operator=(PartFile&& other) noexcept;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile();

    const QString& path() const { return m_path; }
    const QString& destination() const { return m_destination; }
    // Open for reading and writing at any offset, from any one thread at a time.
    int fd() const { return m_fd; }

    // Renames the part file over the destination, replacing what was there. After a failure the
    // part file is still there and the destination as it was.
    std::expected<void, DownloadFileError> commit();
    // Removes the part file now.
    void discard();

private:
    PartFile(QString path, QString destination, int fd);
    void release();

    QString m_path;
    QString m_destination;
    int m_fd = -1;
};

} // namespace korvel
