/*
 * Looks the main window up by name on each call instead of keeping a pointer, so a window that is
 * destroyed or created later needs no bookkeeping.
 */
#include "dashboard/MainWindowHandle.h"

#include <QGuiApplication>
#include <QWindow>

namespace korvel {

namespace {

class ApplicationMainWindow final : public MainWindowHandle {
public:
    State state() const override
    {
        QWindow* window = find();
        if (!window)
            return {};
        // Qt can count a minimized window as visible, so both are reported and the caller has to
        // look at both.
        return { true, window->isVisible(), window->windowStates().testFlag(Qt::WindowMinimized) };
    }

    bool canComeBack() const override { return true; }

    void orderOut() override
    {
        if (QWindow* window = find())
            window->hide();
    }

private:
    static QWindow* find()
    {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->objectName() == QLatin1StringView("main"))
                return window;
        return nullptr;
    }
};

} // namespace

MainWindowHandle& MainWindowHandle::application()
{
    // Created on the first call and shared from then on; it holds no state.
    static ApplicationMainWindow handle;
    return handle;
}

} // namespace korvel
