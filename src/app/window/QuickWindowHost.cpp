/*
 * Looks the main window up by object name on each call instead of keeping it, so a destroyed or
 * recreated window needs no bookkeeping. Only the visibility signal is tied to a particular
 * window: follow() moves that connection, at construction and whenever the factory delivers a new
 * window.
 */
#include "app/window/QuickWindowHost.h"

#include <QGuiApplication>

namespace korvel {

namespace {
const QString mainIdentifier = QStringLiteral("main");
}

QuickWindowHost::QuickWindowHost(Factory createMainWindow, QObject* parent)
    : WindowHost(parent)
    , m_factory(std::move(createMainWindow))
{
    follow(mainWindow());
}

QWindow* QuickWindowHost::mainWindow() const
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == mainIdentifier)
            return window;
    }
    return nullptr;
}

QList<WindowHost::WindowInfo> QuickWindowHost::windows() const
{
    QList<WindowInfo> list;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        list.append({ window->objectName(), window->isVisible() });
    return list;
}

bool QuickWindowHost::isMainWindowVisible() const
{
    QWindow* window = mainWindow();
    return window && window->isVisible();
}

void QuickWindowHost::bringMainWindowToFront()
{
    QWindow* window = mainWindow();
    if (!window)
        return;
    // Only the minimized bit is cleared, so a window that was also maximized comes back maximized.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

void QuickWindowHost::orderOutMainWindow()
{
    if (QWindow* window = mainWindow())
        window->hide();
}

void QuickWindowHost::openMainWindow()
{
    QWindow* window = m_factory ? m_factory() : nullptr;
    if (!window)
        return;
    // Followed before show(), so that the change to visible is already relayed.
    follow(window);
    window->show();
    window->raise();
    window->requestActivate();
}

void QuickWindowHost::activateApplication()
{
    // A desktop session decides about focus itself; asking the main window for it is all a program
    // can do.
    if (QWindow* window = mainWindow(); window && window->isVisible())
        window->requestActivate();
}

void QuickWindowHost::follow(QWindow* window)
{
    // Following the same window twice would connect it again and report each change twice.
    if (!window || window == m_followed)
        return;
    // m_followed is a QPointer: a window destroyed in the meantime reads as null and needs no
    // disconnecting.
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = window;
    connect(window, &QWindow::visibleChanged, this, &WindowHost::mainWindowVisibleChanged);
}

} // namespace korvel
