#pragma once

#include "core/Clock.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace korvel {

// How the simulated device behaves during a firmware update. Status and silence of the replies to
// Cmd03, Cmd0C and Cmd0D are the device's general reply knobs (setReplyStatus, setDropReplies);
// everything else of the update is here. Every delay runs on Clock::instance().
struct SimulatedOTAKnobs {
    // What the device reports after it has flashed.
    enum class Comeback {
        embeddedVersion, // the version in the header of the update.bin it received (the default)
        oldVersion, // it comes back still on the version it had
        otherVersion, // it comes back on otherVersion
        never, // it never comes back over HID
    };

    // --- dual mode
    // The HID link goes away instead of the reply to Cmd03 / Cmd0C (Cmd0C then still flashes).
    bool dropHidBeforeCmd03Reply = false;
    bool dropHidBeforeCmd0CReply = false;
    // How long a HID link that dropped stays away; none: until the device is plugged in again.
    std::optional<Nanos> hidReturnAfter = std::chrono::seconds(3);

    // --- older device
    // After the raw Cmd03 the device leaves HID and shows its volume this much later.
    Nanos legacyVolumeDelay = std::chrono::seconds(3);
    bool legacyVolumeNever = false;
    // After the eject hid its volume, the device comes back over HID this much later (on its old
    // version, waiting for the user to tap its screen).
    Nanos legacyReturnAfterEject = std::chrono::seconds(5);

    // --- both generations
    // HID and volume are away this long while the device flashes.
    Nanos flashTime = std::chrono::seconds(8);
    Comeback comeback = Comeback::embeddedVersion;
    QString otherVersion = QStringLiteral("9.9.9");
    // Reads the version from an update.bin's bytes (the application's own header decoder with the
    // configured key); none: the file is not a firmware this device takes, and it keeps its version.
    std::function<std::optional<QString>(const QByteArray& file)> readEmbeddedVersion;
    // The volume goes away once the host has written this many files to it during the update (or
    // a dual-mode recovery, between Cmd04 and Cmd0B); its folder stays behind.
    std::optional<int> loseVolumeAfterFiles;
    // The device refuses update.bin: a folder of that name sits on its volume.
    bool refuseWrites = false;
};

} // namespace korvel
