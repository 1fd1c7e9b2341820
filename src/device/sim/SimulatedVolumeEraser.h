#pragma once

#include "device/sim/SimulatedDevice.h"
#include "device/usb/VolumeEraser.h"

#include <QList>
#include <QPointer>

namespace korvel {

// Erases the simulated device's volume: empties its folder and lays out the device's folders
// again, as the device does after a real erase. Only the simulated device's own folder is ever
// touched.
class SimulatedVolumeEraser final : public VolumeEraser {
public:
    // What one erase does, for the paths of a recovery.
    enum class Outcome {
        ok,
        commandFailed, // the erase is refused; nothing is erased
        remountFailed, // erased, but the new volume is not found
        volumeNeverBack, // erased, and the device shows no volume afterwards
    };

    explicit SimulatedVolumeEraser(SimulatedDevice* device)
        : m_device(device)
    {
    }

    // The outcomes of the next erases, one each, in order; once used up every erase succeeds.
    void setOutcomes(QList<Outcome> outcomes) { m_outcomes = std::move(outcomes); }
    // How long an erase that goes ahead takes, on Clock::instance(); none by default.
    void setEraseTime(Nanos time) { m_eraseTime = time; }
    int eraseCount() const { return m_erases; }

protected:
    QCoro::Task<std::expected<Target, FormatError>> diskOfVolume(QString mountPoint) override;
    QCoro::Task<std::expected<QString, FormatError>> eraseDisk(Target target) override;
    QCoro::Task<std::optional<QString>> mountedRoot(QString volume) override;

private:
    QPointer<SimulatedDevice> m_device;
    QList<Outcome> m_outcomes;
    Outcome m_current = Outcome::ok;
    int m_erases = 0;
    Nanos m_eraseTime { 0 };
};

} // namespace korvel
