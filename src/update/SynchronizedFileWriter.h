#pragma once

#include <QByteArrayView>

#include <expected>
#include <mutex>

namespace korvel {

// Positioned writes into one open file from the threads of several transfers at once. Each write
// lands at its own offset whole, so chunks of one file never mix their bytes. Owns the descriptor.
class SynchronizedFileWriter {
public:
    explicit SynchronizedFileWriter(int fd);
    ~SynchronizedFileWriter();
    SynchronizedFileWriter(const SynchronizedFileWriter&) = delete;
    SynchronizedFileWriter& operator=(const SynchronizedFileWriter&) = delete;

    // Writes all of data at offset; the error is the system's error number.
    std::expected<void, int> write(QByteArrayView data, qint64 offset);
    // Closes the file; later writes fail with EBADF. Errors of closing are dropped.
    void close();

private:
    std::mutex m_mutex;
    int m_fd = -1;
};

} // namespace korvel
