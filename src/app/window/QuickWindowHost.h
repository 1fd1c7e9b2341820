#pragma once

#include "app/window/WindowHost.h"

#include <QPointer>
#include <QWindow>

#include <functional>

namespace korvel {

// The windows of the running application. The main window is the top-level window whose object
// name is "main"; opening it anew goes through a factory that creates it again.
class QuickWindowHost final : public WindowHost {
    Q_OBJECT

public:
    using Factory = std::function<QWindow*()>;

    explicit QuickWindowHost(Factory createMainWindow, QObject* parent = nullptr);

    QList<WindowInfo> windows() const override;
    bool hasMainWindow() const override { return mainWindow() != nullptr; }
    bool isMainWindowVisible() const override;
    void bringMainWindowToFront() override;
    void orderOutMainWindow() override;
    void openMainWindow() override;
    void activateApplication() override;

    QWindow* mainWindow() const;

private:
    void follow(QWindow* window);

    Factory m_factory;
    QPointer<QWindow> m_followed;
};

} // namespace korvel
