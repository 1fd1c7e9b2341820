#pragma once

#include "device/storage/VolumeFlusher.h"

namespace korvel {

// The volume flush of Linux: syncfs() on the mount root.
class SyncfsVolumeFlusher final : public VolumeFlusher {
public:
    QCoro::Task<std::expected<void, std::error_code>> flush(QString path) override;

    // The same, blocking the calling thread. Fails with the POSIX error of open() or syncfs() (EIO
    // when errno holds nothing usable).
    static std::expected<void, std::error_code> flushNow(const QString& path);
};

} // namespace korvel
