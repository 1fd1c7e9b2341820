#pragma once

#include "dashboard/MainWindowHandle.h"

#include <functional>

namespace korvel {

// The dashboard's handle on the running application's main window, on a desktop that may lack a
// tray: the window is hidden only while Korvel's icon is in a tray that can bring it back.
class DesktopMainWindow final : public MainWindowHandle {
public:
    explicit DesktopMainWindow(std::function<bool()> hasTray)
        : m_hasTray(std::move(hasTray))
    {
    }

    State state() const override { return MainWindowHandle::application().state(); }
    bool canComeBack() const override { return m_hasTray && m_hasTray(); }
    void orderOut() override
    {
        if (canComeBack())
            MainWindowHandle::application().orderOut();
    }

private:
    std::function<bool()> m_hasTray;
};

} // namespace korvel
