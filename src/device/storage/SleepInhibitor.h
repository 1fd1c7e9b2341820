#pragma once

#include <QString>

#include <cstdint>

namespace korvel {

// Holds the computer awake while Korvel needs it (an import, a firmware operation) or delays a
// system sleep or shutdown until the device storage has been handed back. Each inhibit() gives an
// id that release() ends; 0 means the system refused and nothing is held. Safe to call from any
// thread.
class SleepInhibitor {
public:
    enum class Kind {
        idleBlock, // no idle sleep while held
        sleepDelay, // a requested sleep waits until this is released (or the system's limit)
        shutdownDelay, // a requested shutdown or reboot waits likewise
    };
    using Id = std::uint32_t;

    virtual ~SleepInhibitor() = default;

    virtual Id inhibit(Kind kind, const QString& why) = 0;
    virtual void release(Id id) = 0;
};

} // namespace korvel
