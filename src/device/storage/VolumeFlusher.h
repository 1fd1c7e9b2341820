#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <system_error>

namespace korvel {

// The error's plain textual form for diagnostics, e.g. "No such file or directory (POSIX error 2)".
QString flushErrorText(const std::error_code& error);

// Makes the system write out everything it holds for the volume mounted at a path and waits for
// it: the flush the storage coordinator runs before it hands the volume back. Fails with the
// system's error.
class VolumeFlusher {
public:
    virtual ~VolumeFlusher() = default;
    // Runs on the thread pool; resumes on the caller's (GUI) thread with the outcome.
    virtual QCoro::Task<std::expected<void, std::error_code>> flush(QString path) = 0;
};

} // namespace korvel
