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
    // Hides the main window; the application keeps running in the tray. Nothing without one.
    virtual void orderOut() = 0;

    // The running application's windows.
    static MainWindowHandle& application();
};

} // namespace korvel
