#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <system_error>

namespace korvel {

// Makes the kernel write out everything it holds for the volume mounted at path (syncfs) and
// waits for it. Blocking. Fails with the POSIX error of open() or syncfs() (EIO when errno holds
// nothing usable).
std::expected<void, std::error_code> flushVolume(const QString& path);

// flushVolume() on the thread pool; resumes on the caller's (GUI) thread with the outcome.
QCoro::Task<std::expected<void, std::error_code>> flushVolumeInBackground(QString path);

// The error's plain textual form for diagnostics, e.g. "No such file or directory (POSIX error 2)".
QString flushErrorText(const std::error_code& error);

// The flush the storage coordinator runs before it hands the volume back; tests put a double in.
class VolumeFlusher {
public:
    virtual ~VolumeFlusher() = default;
    virtual QCoro::Task<std::expected<void, std::error_code>> flush(QString path) = 0;

    // The real one: flushVolumeInBackground().
    static VolumeFlusher& system();
};

} // namespace korvel
