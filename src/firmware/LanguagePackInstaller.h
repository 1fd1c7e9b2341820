#pragma once

#include "archive/ArchiveError.h"
#include "archive/UnzipArchive.h"
#include "core/Clock.h"
#include "core/Files.h"
#include "firmware/FirmwareHeaderKey.h"
#include "firmware/FirmwareValidationError.h"
#include "firmware/IntegrityError.h"
#include "firmware/LanguagePackSource.h"
#include "firmware/PreparedLanguagePack.h"

#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <map>
#include <system_error>
#include <variant>

namespace korvel {

class VolumeEjector;

// Orders texts by Unicode code point (UTF-16 code-unit order puts characters beyond U+FFFF before
// U+E000..U+FFFF).
struct CodePointLess {
    bool operator()(const QString& a, const QString& b) const;
};

// Prepares the language pack that belongs to a firmware version (looks it up, downloads its
// archive, checks and unpacks it into a working folder) and writes a prepared pack into the
// device volume's Lang folder, flushes the volume and marks the folder complete with Lang/.done.
//
// Preparation runs on the GUI thread and does its blocking steps on the thread pool. Everything
// else blocks the calling thread: the firmware page calls it off the GUI thread. Lines go out
// with the tag "[LanguagePack] ".
class LanguagePackInstaller {
public:
    using Progress = LanguagePackSource::Progress;
    // Finished steps and the total number of steps of an installation.
    using StepProgress = std::function<void(int done, int total)>;
    // Asked between file operations; true stops the installation with ECANCELED.
    using StopCheck = std::function<bool()>;
    // Monotonic time for the step timings.
    using TimeSource = std::function<Nanos()>;
    // Opens a file for reading, as the flushes do.
    using FileOpener = std::function<files::Result<files::Handle>(const QString& path)>;
    using VolumeFlush = std::function<std::expected<void, std::error_code>(const QString& root)>;

    struct Failure {
        enum class Code {
            lookup, // the firmware service did not say which pack
            download, // the archive did not arrive
            extract, // the archive could not be unpacked
            validation, // the archive or one of its files failed a check, or could not be read
        };
        using Cause = std::variant<LanguagePackSourceError, IntegrityError, FirmwareValidationError, ArchiveError,
            std::error_code>;

        Code code = Code::validation;
        Cause cause;

        // The carried error's description.
        QString description() const;

        friend bool operator==(const Failure&, const Failure&) = default;
    };

    // What a pack may unpack to. No language file comes near the largest firmware image, which
    // has the same container; a file past that is refused before it fills the work folder.
    static constexpr UnzipLimits packUnzipLimits { .maxEntryBytes = qint64(256) << 20 };

    struct Environment {
        LanguagePackSource* source = nullptr; // preparation only
        FirmwareHeaderKey headerKey; // version 1 language files
        UnzipLimits unzipLimits = packUnzipLimits;
        TimeSource now = steadyNow;
        // The system's volume-wide flush; without it each item is flushed on its own.
        VolumeFlush flushVolume;
        FileOpener openFile = defaultOpen;
    };

    // One entry of a folder listing.
    struct Entry {
        QString relativePath; // names from the listed folder down, joined with "/"
        QString path;
        bool isFolder = false;
        bool isRegularFile = false;
    };

    // What an installation put on the volume, each path relative to the volume root: the files it
    // wrote (created or changed, in the order it began them) and the folders it made. cutShort: the
    // file a stop interrupted in the middle of its bytes (also among files).
    struct Written {
        QStringList files;
        QStringList folders;
        QString cutShort;
        // The file being written (or about to be) and its length once whole; empty before the first.
        QString writing;
        qint64 writingSize = 0;
        // Told before each change reaches the volume (an old file removed, a folder made, a file's
        // first byte), with `writing` and `folders` already naming it: what it keeps of them must
        // outlive a crash before it returns.
        std::function<void(const Written&)> beforeWrite;
        bool isEmpty() const { return files.isEmpty() && folders.isEmpty(); }
    };

    struct WriteTimes {
        qint64 openMs = 0;
        qint64 writeMs = 0;
        qint64 closeMs = 0;
    };

    using ZipCheckError = std::variant<IntegrityError, std::error_code>;

    static inline const QString product = QStringLiteral("QRT4410");
    static constexpr qint64 hashChunkSize = 1 << 20;
    static constexpr qint64 slowFileMs = 500;
    static constexpr int progressLineEvery = 50;
    // A file goes onto the volume in blocks of this size, the stop check asked between two blocks.
    static constexpr std::size_t copyBlockSize = 256 * 1024;
    // Folders the fallback flush leaves out, with all they hold.
    static const QStringList& flushSkipNames();

    LanguagePackInstaller();
    explicit LanguagePackInstaller(Environment environment);

    // directory is the working folder to unpack into, inside the private work folder; the caller
    // removes what is there first. On failure nothing of the preparation is left behind.
    QCoro::Task<std::expected<PreparedLanguagePack, Failure>> prepareV2(
        QString fwVersion, QString directory, Progress progress);
    QCoro::Task<std::expected<PreparedLanguagePack, Failure>> prepareV1(
        QString fwVersion, QString directory, Progress progress);

    // Writes the pack into volumeRoot/Lang: version 1 copies its .bin files over the device's,
    // version 2 makes Lang mirror the pack. Returns the first file-system error, or ECANCELED
    // when stop answered true (asked before each file and between the blocks of a file). On the volume no
    // link is followed: Lang and the folders below it are opened refusing links, so a link where a
    // folder should be ends the installation with its error, and only entries inside the real Lang
    // are removed or written. What it wrote goes to `written` when given.
    std::expected<void, std::error_code> install(const PreparedLanguagePack& pack, const QString& volumeRoot,
        const StepProgress& progress, const StopCheck& stop = {}, Written* written = nullptr) const;
    // Removes Lang/.done before new content goes in. Never fails.
    static void removeDoneMarker(const QString& volumeRoot);
    // Flushes the volume (file by file when the whole-volume flush fails), then writes and flushes
    // Lang/.done and Lang.
    std::expected<void, std::error_code> flushAndMarkDone(const QString& volumeRoot) const;
    // Ejects the volume; a failure is only logged. On the GUI thread.
    static QCoro::Task<> ejectVolume(VolumeEjector& ejector, QString volumeRoot);

    // Reads the archive in chunks of hashChunkSize: its size must be `size` and its SHA-256
    // digest `sha256` (either case).
    static std::expected<void, ZipCheckError> verifyZip(const QString& path, qint64 size, const QString& sha256);
    static QString hexDigest(QByteArrayView digest);
    // Paths of the entries directly inside folder, without names beginning "." and "__MACOSX",
    // ordered by name. Empty when the folder cannot be listed.
    static QStringList topLevelItems(const QString& folder);
    // The regular files below folder, hidden entries left out, by relative path.
    static std::map<QString, QString, CodePointLess> listFiles(const QString& folder);
    // Appends the entries below folder, each folder before its contents; links are listed, never
    // followed. A folder that cannot be listed adds nothing.
    static void collectEntries(const QString& folder, const QString& prefix, bool skipHidden, QList<Entry>& into);
    // Creates or truncates the entry `name` of an open folder (never through a link), fills it with
    // `fill` and times the open, the fill and the close.
    std::expected<WriteTimes, std::error_code> writeTimed(const files::Handle& folder, const QByteArray& name,
        const std::function<std::expected<void, std::error_code>(int)>& fill) const;
    // Flushes the file to the medium, which on Linux also empties the drive's write cache.
    std::expected<void, std::error_code> flushFile(const QString& path) const;
    // Flushes every folder and regular file below root (leaving out flushSkipNames), then root.
    // Returns the number of items flushed.
    std::expected<int, std::error_code> flushTree(const QString& root) const;
    static void log(const QString& message);

    static Nanos steadyNow();
    static files::Result<files::Handle> defaultOpen(const QString& path);

private:
    std::expected<void, std::error_code> installV1(const PreparedLanguagePack& pack, const files::Handle& lang,
        const QString& langPath, const StepProgress& progress, const StopCheck& stop, Written& written) const;
    std::expected<void, std::error_code> installV2(const PreparedLanguagePack& pack, const files::Handle& lang,
        const QString& langPath, const StepProgress& progress, const StopCheck& stop, Written& written) const;
    std::expected<void, std::error_code> flushTreeBelow(const QString& folder, int& count) const;
    qint64 msSince(Nanos start) const;
    double secondsSince(Nanos start) const;

    Environment m_env;
};

} // namespace korvel
