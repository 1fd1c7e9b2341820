#pragma once

#include <QString>

#include <expected>
#include <functional>
#include <type_traits>

namespace korvel {

// What every media write, rename and delete on the device volume passes: closed while the device
// owns its volume, so that the computer never writes to a volume it has handed back. Safe for any
// thread.
class WriteGate {
public:
    // The refusal of a write while the gate is closed.
    struct Closed {
        QString description() const;
        friend bool operator==(Closed, Closed) { return true; }
    };

    virtual ~WriteGate() = default;

    // Runs operation unless the gate is closed. Once it has started it runs to its end even if
    // the gate closes meanwhile.
    template <typename F> auto performWrite(F&& operation) -> std::expected<std::invoke_result_t<F&>, Closed>
    {
        using R = std::invoke_result_t<F&>;
        static_assert(!std::is_reference_v<R>, "return a value from a gated write");
        if (!enter()) {
            logRefusal();
            return std::unexpected(Closed {});
        }
        struct Exit {
            WriteGate* gate;
            ~Exit() { gate->leave(); }
        } exit { this };
        if constexpr (std::is_void_v<R>) {
            std::invoke(operation);
            return {};
        } else {
            return std::invoke(operation);
        }
    }

    // The step of an admitted write that leaves it on the storage for good (the rename of a
    // finished file into place): runs only while the storage is still the computer's, and the
    // storage is not handed to the device while it runs. Once the device owns the storage (the
    // gate closed while the device takes it), the step is refused and the write ends with what it
    // left under its temporary name, which the leftover sweep removes at the next grant.
    template <typename F> auto land(F&& step) -> std::expected<std::invoke_result_t<F&>, Closed>
    {
        using R = std::invoke_result_t<F&>;
        static_assert(!std::is_reference_v<R>, "return a value from a landing step");
        if (!beginLanding()) {
            logRefusal();
            return std::unexpected(Closed {});
        }
        struct Exit {
            WriteGate* gate;
            ~Exit() { gate->endLanding(); }
        } exit { this };
        if constexpr (std::is_void_v<R>) {
            std::invoke(step);
            return {};
        } else {
            return std::invoke(step);
        }
    }

protected:
    // Admits one write unless the gate is closed; each admitted write ends with leave().
    virtual bool enter() = 0;
    virtual void leave() = 0;
    // Admits one landing step unless the storage is the device's now; each admitted step ends with
    // endLanding(). A gate that never hands the storage over admits every step.
    virtual bool beginLanding() { return true; }
    virtual void endLanding() { }

private:
    static void logRefusal();
};

} // namespace korvel
