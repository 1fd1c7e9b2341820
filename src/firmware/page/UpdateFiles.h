#pragma once

#include "core/VolumeBlocks.h"
#include "firmware/PreparedLanguagePack.h"
#include "firmware/page/HIDDropMonitor.h"
#include "firmware/page/PinnedVolume.h"
#include "firmware/page/UpdateCopyError.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <system_error>

namespace korvel {

class LanguagePackInstaller;

// The file work of an update on the device volume: the free-space check, the copy of update.bin
// and the Lang folder, and the removal of update.bin before an update is called off. Everything
// here blocks; the Device page runs it on the thread pool.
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
    // else. Before each file step the monitor and the volume are checked. Returns the size of the
    // written update.bin, -1 when it cannot be read.
    static std::expected<qint64, UpdateCopyError> copyUpdatePayload(const PinnedVolume& volume,
        const QString& firmwareFile, const QByteArray& firmwareSha256, const PreparedLanguagePack& pack,
        const LanguagePackInstaller& installer, int fileCount, const HIDDropMonitor& monitor, const Progress& progress);

    // Removes update.bin and flushes the volume, while the volume is still the pinned one. Never
    // fails.
    static void removeUpdateFile(const PinnedVolume& volume, const VolumeFlush& flush);

    // A plain byte copy: both ends opened without following links, only a regular file copied,
    // nothing but the bytes (no mode, owner, times or extended attributes). The destination must
    // not exist. Returns the SHA-256 of the bytes copied; on failure the destination is removed.
    static std::expected<QByteArray, int> copyPlainFile(const QString& source, const QString& destination);
};

} // namespace korvel
