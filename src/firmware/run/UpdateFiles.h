#pragma once

#include "core/Files.h"
#include "core/VolumeBlocks.h"
#include "device/storage/RunLeftovers.h"
#include "firmware/PreparedLanguagePack.h"
#include "firmware/run/HIDDropMonitor.h"
#include "firmware/run/PinnedVolume.h"
#include "firmware/run/UpdateCopyError.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <expected>
#include <functional>
#include <optional>
#include <system_error>

namespace korvel {

class LanguagePackInstaller;

// The file work of an update on the device volume: the free-space check, the copy of update.bin
// and the Lang folder, and the removal of update.bin before an update is called off. Everything
// here blocks; the update run runs it on the thread pool.
class UpdateFiles {
public:
    struct Space {
        qint64 need = 0;
        qint64 have = 0;
        friend bool operator==(const Space&, const Space&) = default;
    };
    // What the volume reports of its space; the platform layer reads it.
    using VolumeStats = VolumeBlocks;
    using StatVolume = std::function<std::optional<VolumeStats>(const QString& path)>;
    using Progress = std::function<void(int done, int total)>;
    using VolumeFlush = std::function<std::expected<void, std::error_code>(const QString& root)>;
    // Asked before each block a copy writes: true ends the copy there.
    using StopCheck = std::function<bool()>;

    static inline const QString firmwareName = QStringLiteral("update.bin");
    static inline const QString languageFolder = QStringLiteral("Lang");

    // need: what the firmware and the language files take in the volume's blocks, plus 10 %; have:
    // the free space plus what an earlier update's files take. A volume that cannot be read gives
    // need 1 and have 0, so that the check fails.
    static Space checkUpdateSpace(const QString& volumeRoot, const QString& firmwareFile,
        const QString& languageDirectory, const StatVolume& stat);
    // The payload with a margin of 10 %, rounded down.
    static qint64 neededWithMargin(qint64 payload) { return payload * 11 / 10; }
    // Bytes taken in whole blocks: a folder takes one block plus its entries, hidden ones included;
    // what does not exist takes 0. Links are measured as links, never followed.
    static qint64 allocatedSize(const QString& path, qint64 blockSize);
    // Files below path, names beginning "__" or "." left out (with all they hold).
    static int countVisibleFiles(const QString& path);

    // Copies the firmware file to update.bin at the volume root, then installs the language pack
    // into Lang. Reports (done, total) with update.bin as the first file. firmwareSha256 is the
    // digest of the bytes that were validated: the copy hashes what it reads and refuses anything
    // else. The firmware is written under a temporary name (see isFirmwareLeftover), synced, and
    // only then renamed to update.bin, so that the device never finds a part of it there. Before
    // each block and each file step the monitor and the volume are checked; on a stop the copy
    // ends at once (also in the middle of a language file) and removes update.bin and the file it
    // cut, while the volume is still the pinned one; language files written to their end stay.
    // `written` gets what the copy put on the volume that must not stay there unless the update is
    // handed to the device (relative to its root: update.bin, the language file being written and
    // the folders made for it), for the caller to remove or leave to the next grant; `note` is
    // told the same before each change reaches the volume.
    // Returns the size of the written update.bin, -1 when it cannot be read.
    static std::expected<qint64, UpdateCopyError> copyUpdatePayload(const PinnedVolume& volume,
        const QString& firmwareFile, const QByteArray& firmwareSha256, const PreparedLanguagePack& pack,
        const LanguagePackInstaller& installer, int fileCount, const HIDDropMonitor& monitor, const Progress& progress,
        RunLeftovers::Files* written = nullptr, const RunLeftovers::Note& note = {});

    // Removes what a copy noted (update.bin, a language file cut short, then the folders it made
    // once empty) while the volume is still the pinned one. False, with nothing touched, when it is
    // not.
    static bool removeWritten(const PinnedVolume& volume, const RunLeftovers::Files& written);

    // Removes update.bin and flushes the volume, while the volume is still the pinned one. Never
    // fails.
    static void removeUpdateFile(const PinnedVolume& volume, const VolumeFlush& flush);
    // Removes update.bin and what earlier copies left under its temporary name at the volume root;
    // failures are ignored.
    static void removeFirmwareFiles(const QString& volumeRoot);

    // Whether name (at the volume root) is the temporary name of an update.bin that a copy cut
    // short by a kill or an unplug left behind.
    static bool isFirmwareLeftover(QStringView name);

    // A plain byte copy: both ends opened without following links, only a regular file copied,
    // nothing but the bytes (no mode, owner, times or extended attributes). The destination must
    // not exist. Returns the SHA-256 of the bytes copied; on failure the destination is removed.
    // stop is asked before each block: once it says so the copy ends with ECANCELED and leaves
    // the destination to the caller, who alone knows whether it may still write there. sync: the
    // bytes reach the disk before the copy returns.
    static std::expected<QByteArray, int> copyPlainFile(
        const QString& source, const QString& destination, const StopCheck& stop = {}, bool sync = false);
    // As copyPlainFile, to the entry `name` of an open folder.
    static std::expected<QByteArray, int> copyPlainFileAt(const QString& source, const files::Handle& folder,
        const QByteArray& name, const StopCheck& stop = {}, bool sync = false);
};

} // namespace korvel
