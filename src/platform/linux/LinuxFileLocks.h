#pragma once

#include "core/FileLocks.h"

namespace korvel {

// File locks as flock(2) keeps them: one per open file description, let go of by the kernel when
// the last descriptor of it closes.
class LinuxFileLocks final : public FileLocks {
public:
    std::expected<std::unique_ptr<Held>, int> lockExclusive(int fd, Wait wait) override;
};

} // namespace korvel
