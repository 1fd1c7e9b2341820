/*
 * Shows the actions object's texts and flags as menu items and sends each click back to it.
 * refresh() copies the state over, at construction, on each opening and after each changed().
 */
#include "app/window/SimulatedDeviceMenu.h"

#include "app/window/SimulatedDeviceActions.h"

namespace korvel {

SimulatedDeviceMenu::SimulatedDeviceMenu(SimulatedDevice& device, QWidget* parent)
    : QMenu(parent)
    , m_actions(new SimulatedDeviceActions(device, this))
{
    setTitle(m_actions->title());
    // Left without a text here; the refresh() that ends the constructor sets "Plug in" or
    // "Unplug".
    m_plug = addAction(QString());
    connect(m_plug, &QAction::triggered, m_actions, &SimulatedDeviceActions::togglePlug);
    m_endStorageMode = addAction(m_actions->endStorageModeText());
    connect(m_endStorageMode, &QAction::triggered, m_actions, &SimulatedDeviceActions::endStorageMode);
    m_tap = addAction(m_actions->tapText());
    connect(m_tap, &QAction::triggered, m_actions, &SimulatedDeviceActions::tap);

    connect(this, &QMenu::aboutToShow, this, &SimulatedDeviceMenu::refresh);
    connect(m_actions, &SimulatedDeviceActions::changed, this, &SimulatedDeviceMenu::refresh);
    refresh();
}

void SimulatedDeviceMenu::refresh()
{
    m_plug->setText(m_actions->plugText());
    m_endStorageMode->setEnabled(m_actions->canEndStorageMode());
    m_tap->setEnabled(m_actions->canTap());
}

} // namespace korvel
