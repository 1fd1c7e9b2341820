#pragma once

#include <QMenu>

namespace korvel {

class SimulatedDevice;
class SimulatedDeviceActions;

// The tray's "Simulated device" submenu, present only with --simulated-device: the things a person
// would do with the real device, so that every path the device drives can be tried without it.
class SimulatedDeviceMenu : public QMenu {
    Q_OBJECT

public:
    explicit SimulatedDeviceMenu(SimulatedDevice& device, QWidget* parent = nullptr);

    QAction* plugAction() const { return m_plug; }
    QAction* endStorageModeAction() const { return m_endStorageMode; }
    QAction* tapAction() const { return m_tap; }

    // Brings the items' texts and availability up to date with the device.
    void refresh();

private:
    SimulatedDeviceActions* m_actions = nullptr;
    QAction* m_plug = nullptr;
    QAction* m_endStorageMode = nullptr;
    QAction* m_tap = nullptr;
};

} // namespace korvel
