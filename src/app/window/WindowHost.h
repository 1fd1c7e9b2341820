#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace korvel {

// The application's windows as the main window's content sees them. The Qt implementation works on
// the real top-level windows; tests use a fake.
class WindowHost : public QObject {
    Q_OBJECT

public:
    struct WindowInfo {
        QString identifier; // empty when the window has none
        bool visible = false;
    };

    using QObject::QObject;

    // Every application window, in the application's window order.
    virtual QList<WindowInfo> windows() const = 0;
    // Whether a window with the identifier "main" exists, and whether it is visible.
    virtual bool hasMainWindow() const = 0;
    virtual bool isMainWindowVisible() const = 0;
    // Makes the main window the key window and brings it to the front.
    virtual void bringMainWindowToFront() = 0;
    // Hides the main window without closing it.
    virtual void orderOutMainWindow() = 0;
    // Opens the main window anew (when there is none).
    virtual void openMainWindow() = 0;
    // Activates the application, ignoring other applications.
    virtual void activateApplication() = 0;

Q_SIGNALS:
    // Every change of the main window's visibility.
    void mainWindowVisibleChanged(bool visible);
};

} // namespace korvel
