#pragma once

#include <expected>
#include <memory>

namespace korvel {

// Advisory locks on open files, as the work folder tells the folders of live runs from those of
// runs that have ended: the system lets go of a lock when the descriptor that holds it is closed or
// its process ends, however it ends.
class FileLocks {
public:
    // A lock taken. It ends at the latest when its descriptor is closed; destroy it before that.
    class Held {
    public:
        virtual ~Held() = default;
    };
    enum class Wait { no, yes };

    virtual ~FileLocks() = default;

    // Takes the exclusive lock of the open file `fd`; with Wait::yes, waits while another
    // descriptor holds it. The error is an errno value: EWOULDBLOCK when another holds it.
    virtual std::expected<std::unique_ptr<Held>, int> lockExclusive(int fd, Wait wait) = 0;
};

} // namespace korvel
