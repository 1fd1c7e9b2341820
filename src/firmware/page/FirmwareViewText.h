#pragma once

#include <QString>

namespace korvel {

// What the firmware update's card and dialogs show, decided here so that the views only lay out.
class FirmwareViewText {
public:
    // The bar's fill: the progress, at most 1.
    static double shownFraction(double progress);
    // The whole percentage below the shown fraction, "42%"; 0.999 shows 99%.
    static QString percentText(double progress);
    // The card's title: the phase, or "Firmware downloading..." while there is none.
    static QString progressTitle(const QString& phase);
    // The error dialog's hint line; empty when there is none.
    static QString errorHint(bool deviceConnected, bool asksReconnect);
    // "v1.4.2(37)"; "—" stands for a missing version, the build is left out when empty.
    static QString appVersionText(const QString& shortVersion, const QString& build);
    // A text of the page's runs in the language shown, from the view's table.
    static QString pageText(const char* source);
};

} // namespace korvel
