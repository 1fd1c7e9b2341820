#pragma once

namespace korvel {

// The dashboard's view of the application's main window (the first top-level window whose
// identifier is "main"): how it stands, and hiding it without closing it. Tests use a fake.
class MainWindowHandle {
public:
    struct State {
        bool exists = false;
        bool visible = false; // false when there is no main window
        bool minimized = false; // false when there is no main window
    };

    virtual ~MainWindowHandle() = default;

    virtual State state() const = 0;
    // Whether a hidden main window can be brought back by the user (the tray's "Open Korvel"). On
    // a desktop without a tray it cannot, and the window is not hidden.
    virtual bool canComeBack() const = 0;
    // Hides the main window; the application keeps running in the tray. Nothing without one.
    virtual void orderOut() = 0;

    // The running application's windows, taken to have a tray to come back from.
    static MainWindowHandle& application();
};

} // namespace korvel
