/*
 * Puts a firmware update onto the device volume and takes it off again. The space check adds up
 * whole blocks; the copy then clears old files, writes update.bin under a temporary name while
 * hashing it, compares the digest, renames it and lets the installer add the language pack.
 * Between steps it asks the monitor and the pinned volume whether to go on, and after a stop it
 * removes what it wrote only while that volume is present.
 */
#include "firmware/page/UpdateFiles.h"

#include "device/gate/TemporarySibling.h"
#include "firmware/LanguagePackInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

QString childPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

// Hidden and system entries take space too, so they are listed; without NoDotAndDotDot the
// recursion below would walk into the folder itself and its parent.
const QDir::Filters allEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the outcome: a write error can surface only here.
    int close()
    {
        const int result = ::close(m_fd);
        // Forgotten even when close fails, so the destructor does not close a number that may have
        // been reused.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

} // namespace

UpdateFiles::Space UpdateFiles::checkUpdateSpace(
    const QString& volumeRoot, const QString& firmwareFile, const QString& languageDirectory, const StatVolume& stat)
{
    const auto stats = stat(volumeRoot);
    if (!stats)
        return { 1, 0 };
    // Free blocks come in fragment units; a larger preferred I/O size says nothing of allocation.
    const auto block = std::max<qint64>(static_cast<qint64>(stats->fragmentSize), 512);
    const auto free = static_cast<qint64>(stats->availableBlocks * stats->fragmentSize);
    // The floor of 512 keeps allocatedSize() from dividing by zero when the volume reports no
    // fragment size.
    const qint64 payload = allocatedSize(firmwareFile, block) + allocatedSize(languageDirectory, block);
    const qint64 need = neededWithMargin(payload);
    // copyUpdatePayload() removes the old update.bin before it writes, so those blocks count as
    // available; the old Lang folder is counted the same way. With 4096-byte blocks an old
    // update.bin of 10,000 bytes adds 12,288.
    const qint64 overwritten = allocatedSize(childPath(volumeRoot, firmwareName), block)
        + allocatedSize(childPath(volumeRoot, languageFolder), block);
    return { need, free + overwritten };
}

qint64 UpdateFiles::allocatedSize(const QString& path, qint64 blockSize)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    if (S_ISDIR(info.st_mode)) {
        qint64 total = blockSize;
        for (const QString& name : QDir(path).entryList(allEntries))
            total += allocatedSize(childPath(path, name), blockSize);
        return total;
    }
    const qint64 size = info.st_size;
    // Rounds up to whole blocks: with 512, 1025 bytes become 1536, and an empty file stays at 0.
    return (size + blockSize - 1) / blockSize * blockSize;
}

int UpdateFiles::countVisibleFiles(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.startsWith(QLatin1String("__")) || name.startsWith(QLatin1Char('.')))
        return 0;
    struct stat info { };
    // A link counts as one file and is not followed, and so does a path that cannot be examined; a
    // folder counts only through its entries, so an empty one gives 0.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return 1;
    int count = 0;
    for (const QString& entry : QDir(path).entryList(allEntries))
        count += countVisibleFiles(childPath(path, entry));
    return count;
}

bool UpdateFiles::isFirmwareLeftover(QStringView name)
{
    return TemporarySibling::isOneFor(name, firmwareName);
}

std::expected<QByteArray, int> UpdateFiles::copyPlainFile(
    const QString& source, const QString& destination, const StopCheck& stop, bool sync)
{
    FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0)
        return std::unexpected(errno);
    struct stat info { };
    // Asked of the open descriptor, so the answer holds for the very file that is read below,
    // whatever the path names by then.
    if (::fstat(in.get(), &info) != 0)
        return std::unexpected(errno);
    if (!S_ISREG(info.st_mode))
        return std::unexpected(EINVAL);
    const QByteArray target = QFile::encodeName(destination);
    FileDescriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.get() < 0)
        return std::unexpected(errno);
    // The error comes in by value: errno is read before unlink can change it.
    const auto fail = [&](int error) {
        ::unlink(target.constData());
        return std::unexpected(error);
    };

    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::array<char, 1 << 16> buffer {};
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (got == 0)
            break;
        // Asked after a block is read and before it is written. The partial file stays in place
        // here, and the caller removes it if the volume is still present.
        if (stop && stop())
            return std::unexpected(ECANCELED);
        hash.addData(QByteArrayView(buffer.data(), got));
        // write may take fewer bytes than offered: if it takes 40,000 of 65,536, the next round
        // offers the remaining 25,536.
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(out.get(), buffer.data() + written, static_cast<size_t>(got - written));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(errno);
            }
            written += n;
        }
    }
    // Synced before success is reported, so the caller's rename does not give the final name to
    // data still waiting to be written.
    if (sync && ::fsync(out.get()) != 0)
        return fail(errno);
    if (out.close() != 0)
        return fail(errno);
    return hash.result();
}

std::expected<qint64, UpdateCopyError> UpdateFiles::copyUpdatePayload(const PinnedVolume& volume,
    const QString& firmwareFile, const QByteArray& firmwareSha256, const PreparedLanguagePack& pack,
    const LanguagePackInstaller& installer, int fileCount, const HIDDropMonitor& monitor, const Progress& progress)
{
    const int total = fileCount + 1;
    progress(0, total);
    // A tripped monitor is reported ahead of a missing volume, since an unplugged device can cause
    // both.
    const auto stopReason = [&]() -> std::optional<UpdateCopyError> {
        if (monitor.isTripped())
            return UpdateCopyError::of(UpdateCopyError::Code::cancelled);
        if (!volume.isPresent())
            return UpdateCopyError::of(UpdateCopyError::Code::volumeGone);
        return std::nullopt;
    };
    if (const auto stop = stopReason())
        return std::unexpected(*stop);

    // What this copy wrote goes again when it stops, but only from the volume it was written to:
    // a volume that went is no longer Korvel's to write, and a bare folder left behind never was.
    const auto removeWritten = [&volume](const QByteArray& path) {
        if (volume.isPresent())
            ::unlink(path.constData());
    };
    const QString target = childPath(volume.root(), firmwareName);
    const QByteArray targetName = QFile::encodeName(target);
    removeFirmwareFiles(volume.root());
    // Until the rename the file carries a random temporary name, so an interrupted copy leaves no
    // half update.bin; removeFirmwareFiles() clears such leftovers at the next copy.
    const QString temporary
        = childPath(volume.root(), TemporarySibling::name(firmwareName, QRandomGenerator::global()->generate64()));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const auto copied = copyPlainFile(
        firmwareFile, temporary, [&] { return stopReason().has_value(); }, true);
    if (!copied) {
        if (copied.error() == ECANCELED) {
            removeWritten(temporaryName);
            return std::unexpected(stopReason().value_or(UpdateCopyError::of(UpdateCopyError::Code::cancelled)));
        }
        return std::unexpected(UpdateCopyError::file(copied.error()));
    }
    // The source could have changed since it was validated. The digest covers the bytes just
    // written, so a changed file does not get the final name.
    if (*copied != firmwareSha256) {
        removeWritten(temporaryName);
        return std::unexpected(UpdateCopyError::of(UpdateCopyError::Code::firmwareChanged));
    }
    if (const auto stop = stopReason()) {
        removeWritten(temporaryName);
        return std::unexpected(*stop);
    }
    if (::rename(temporaryName.constData(), targetName.constData()) != 0) {
        const int error = errno;
        removeWritten(temporaryName);
        return std::unexpected(UpdateCopyError::file(error));
    }
    progress(1, total);

    // The installer counts language files only, so update.bin is added to both numbers: 3 of 12
    // becomes 4 of 13.
    const auto installed = installer.install(
        pack, volume.root(), [&](int done, int all) { progress(done + 1, all + 1); },
        [&] { return stopReason().has_value(); });
    if (!installed) {
        if (installed.error() == std::errc::operation_canceled) {
            if (const auto stop = stopReason()) {
                // A whole update.bin beside half a language pack is no update to leave behind.
                removeWritten(targetName);
                return std::unexpected(*stop);
            }
        }
        return std::unexpected(UpdateCopyError::file(installed.error().value()));
    }

    struct stat info { };
    if (::stat(targetName.constData(), &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_size);
}

void UpdateFiles::removeFirmwareFiles(const QString& volumeRoot)
{
    const QByteArray root = QFile::encodeName(volumeRoot);
    // Removals go through this descriptor, so they hit the folder opened here even if the path
    // later names another one.
    const int folder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    ::unlinkat(folder, QFile::encodeName(firmwareName).constData(), 0);
    for (const QString& name : QDir(volumeRoot).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        struct stat info { };
        const QByteArray entry = QFile::encodeName(name);
        if (isFirmwareLeftover(name) && ::fstatat(folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            ::unlinkat(folder, entry.constData(), 0);
    }
    ::close(folder);
}

void UpdateFiles::removeUpdateFile(const PinnedVolume& volume, const VolumeFlush& flush)
{
    if (!volume.isPresent())
        return;
    removeFirmwareFiles(volume.root());
    if (flush)
        (void)flush(volume.root());
}

} // namespace korvel
