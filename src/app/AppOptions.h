#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <utility>

namespace korvel {

// A process id as a relaunch passes it: an optional sign and decimal digits, nothing else, within
// the 32-bit range.
std::optional<qint32> parseProcessId(QStringView text);

// Command-line options of the korvel executable.
struct AppOptions {
    // The simulated device's storage unless "--simulated-capacity" says otherwise: 8 GB, counted as
    // makers of storage count it.
    static constexpr qint64 DefaultSimulatedCapacity = 8'000'000'000;

    // "--help" and "--version": print and end without starting anything.
    bool showHelp = false;
    bool showVersion = false;
    bool simulatedDevice = false;
    QString simulatedFirmware = QStringLiteral("3.0.0");
    // A folder that exists, or whose parent folder exists (the simulated device creates only that
    // last folder).
    std::optional<QString> simulatedVolume;
    qint64 simulatedCapacity = DefaultSimulatedCapacity;
    // Replies the simulated device leaves out at first, per "--simulated-unanswered=<command>:<count>"
    // (command in hex, e.g. 01:6 makes the first pairing fail), for scripts and tests.
    QList<std::pair<quint8, int>> simulatedUnanswered;
    // "--simulated-unreadable-volume": the simulated volume is mounted so that the user may not
    // read it, as a volume mounted by another user would be.
    bool simulatedUnreadableVolume = false;
    bool launchedAtLogin = false;
    // The process id after the first "--wait-for-pid" (a relaunched copy waits for its
    // predecessor), when it reads as a 32-bit decimal number.
    std::optional<qint32> waitForPid;

    // Parses the arguments (without the program name) as main() receives them, before the
    // application object takes Qt's own options (-platform, -style, ...) out; those are passed
    // over. Unknown options are errors so that a typo does not silently start against real
    // hardware; a simulated volume is checked against the file system.
    static std::expected<AppOptions, QString> parse(const QStringList& args);
    // What "--help" prints.
    static QString usage();
};

} // namespace korvel
