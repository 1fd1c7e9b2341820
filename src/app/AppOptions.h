#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace korvel {

// Command-line options of the korvel executable.
struct AppOptions {
    bool simulatedDevice = false;
    QString simulatedFirmware = QStringLiteral("3.0.0");
    std::optional<QString> simulatedVolume;
    bool launchedAtLogin = false;
    std::optional<qint64> waitForPid;

    // Parses the arguments (without the program name). Unknown options are errors so that a typo
    // does not silently start against real hardware.
    static std::expected<AppOptions, QString> parse(const QStringList& args);
};

} // namespace korvel
