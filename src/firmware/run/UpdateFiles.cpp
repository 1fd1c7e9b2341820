/*
 * Puts an update onto a device volume and takes it off again. copyUpdatePayload writes the
 * firmware to a temporary sibling, compares its digest, renames it to update.bin and then has the
 * installer write the language files, asking the drop monitor and the pinned volume between steps.
 * The record it shares with its caller is noted ahead of the changes and tells removeWritten what
 * to delete. The plain copies report system errors as errno numbers, with ECANCELED for a stop,
 * which copyUpdatePayload turns into an UpdateCopyError.
 */
#include "firmware/run/UpdateFiles.h"

#include "core/Files.h"
#include "device/gate/TemporarySibling.h"
#include "device/storage/LeftoverSweep.h"
#include "firmware/LanguagePackInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>

namespace korvel {

namespace {

QString childPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

// Hidden and System bring in dot files and special entries, which the walks must see too; without
// NoDotAndDotDot the recursion would go round through "." and "..".
const QDir::Filters allEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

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
    // With 4096-byte blocks, a 10000-byte firmware takes 12288 and an empty language folder 4096,
    // so the payload is 16384 and need is 18022.
    const qint64 payload = allocatedSize(firmwareFile, block) + allocatedSize(languageDirectory, block);
    const qint64 need = neededWithMargin(payload);
    const qint64 overwritten = allocatedSize(childPath(volumeRoot, firmwareName), block)
        + allocatedSize(childPath(volumeRoot, languageFolder), block);
    return { need, free + overwritten };
}

qint64 UpdateFiles::allocatedSize(const QString& path, qint64 blockSize)
{
    const auto info = files::status(path, files::Links::refuse);
    if (!info)
        return 0;
    if (info->kind == files::Kind::folder) {
        qint64 total = blockSize;
        for (const QString& name : QDir(path).entryList(allEntries))
            total += allocatedSize(childPath(path, name), blockSize);
        return total;
    }
    const qint64 size = info->size;
    // Rounds up to whole blocks: with 4096-byte blocks, 1 byte takes 4096, 4096 bytes stay 4096,
    // and an empty file takes 0.
    return (size + blockSize - 1) / blockSize * blockSize;
}

// The name test applies to path itself as well, so a folder called ".x" gives 0 without being
// opened. What is not a folder counts as 1, including a link or a path whose status cannot be
// read; an empty folder counts as 0.
int UpdateFiles::countVisibleFiles(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.startsWith(QLatin1String("__")) || name.startsWith(QLatin1Char('.')))
        return 0;
    const auto info = files::status(path, files::Links::refuse);
    if (!info || info->kind != files::Kind::folder)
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

// Splits destination into its folder and entry name, so that creating the file and removing it
// after a failure both go through the same open folder.
std::expected<QByteArray, int> UpdateFiles::copyPlainFile(
    const QString& source, const QString& destination, const StopCheck& stop, bool sync)
{
    const QFileInfo info(destination);
    const auto folder = files::openFolder(info.absolutePath());
    if (!folder)
        return std::unexpected(folder.error().value());
    return copyPlainFileAt(source, *folder, QFile::encodeName(info.fileName()), stop, sync);
}

std::expected<QByteArray, int> UpdateFiles::copyPlainFileAt(
    const QString& source, const files::Handle& folder, const QByteArray& name, const StopCheck& stop, bool sync)
{
    auto in = files::open(source, { .links = files::Links::refuse });
    if (!in)
        return std::unexpected(in.error().value());
    // Asked of the open handle, not the path, so the file checked is the one read even if the path
    // is replaced meanwhile.
    const auto info = files::status(in->get());
    if (!info)
        return std::unexpected(info.error().value());
    if (info->kind != files::Kind::regular)
        return std::unexpected(EINVAL);
    auto out = files::openAt(folder, name,
        { .access = files::Access::write,
            .create = files::Create::exclusive,
            .links = files::Links::refuse,
            .permissions = 0644 });
    if (!out)
        return std::unexpected(out.error().value());
    // Defined only once the exclusive create has succeeded: a file that already stood under this
    // name makes the create fail and is never removed here.
    const auto fail = [&](const std::error_code& error) {
        (void)files::removeAt(folder, name);
        return std::unexpected(error.value());
    };

    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::array<char, 1 << 16> buffer {};
    for (;;) {
        const auto got = files::read(in->get(), buffer.data(), buffer.size());
        if (!got)
            return fail(got.error());
        // The end is tested before stop, so a stop that comes after the last block goes unnoticed
        // here and the digest is still returned; copyUpdatePayload asks again before its rename.
        if (*got == 0)
            break;
        if (stop && stop())
            return std::unexpected(ECANCELED);
        hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(*got)));
        if (const auto error = files::writeAll(out->get(), buffer.data(), *got))
            return fail(error);
    }
    if (sync) {
        if (const auto error = files::flush(out->get()))
            return fail(error);
    }
    // Closed by hand because a write error may show only at close; leaving it to the destructor
    // would lose that error and report a good copy.
    if (const auto error = out->close())
        return fail(error);
    return hash.result();
}

std::expected<qint64, UpdateCopyError> UpdateFiles::copyUpdatePayload(const PinnedVolume& volume,
    const QString& firmwareFile, const QByteArray& firmwareSha256, const PreparedLanguagePack& pack,
    const LanguagePackInstaller& installer, int fileCount, const HIDDropMonitor& monitor, const Progress& progress,
    RunLeftovers::Files* written, const RunLeftovers::Note& note)
{
    RunLeftovers::Files ignored;
    RunLeftovers::Files& record = written ? *written : ignored;
    const auto noteNow = [&] {
        if (note)
            note(record);
    };
    // update.bin counts as one file beside the language files: with fileCount 3 the total is 4,
    // and the installer's (1, 3) is passed on as (2, 4).
    const int total = fileCount + 1;
    progress(0, total);
    // The monitor is asked first, so when the link dropped and the volume went too, the reason
    // given is cancelled.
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
    const auto removeTemporary = [&volume](const QString& path) {
        if (volume.isPresent())
            (void)files::remove(path);
    };
    const QString target = childPath(volume.root(), firmwareName);
    // Noted before anything on the volume changes: an update.bin the device was never told of goes.
    record.files << firmwareName;
    noteNow();
    removeFirmwareFiles(volume.root());
    const QString temporary
        = childPath(volume.root(), TemporarySibling::name(firmwareName, QRandomGenerator::global()->generate64()));
    // Synced here so that the firmware's bytes are on disk before the rename gives them the name
    // the device looks for.
    const auto copied = copyPlainFile(
        firmwareFile, temporary, [&] { return stopReason().has_value(); }, true);
    if (!copied) {
        if (copied.error() == ECANCELED) {
            removeTemporary(temporary);
            // The copy reports only that it was stopped, so the reason is asked for again; should
            // neither condition hold any more, it counts as cancelled.
            return std::unexpected(stopReason().value_or(UpdateCopyError::of(UpdateCopyError::Code::cancelled)));
        }
        // No removal here: for errors other than a stop, copyPlainFile has already removed the
        // file it created.
        return std::unexpected(UpdateCopyError::file(copied.error()));
    }
    if (*copied != firmwareSha256) {
        removeTemporary(temporary);
        return std::unexpected(UpdateCopyError::of(UpdateCopyError::Code::firmwareChanged));
    }
    // Covers the time since the last block was asked about, including the sync, so that no
    // update.bin appears after a drop.
    if (const auto stop = stopReason()) {
        removeTemporary(temporary);
        return std::unexpected(*stop);
    }
    if (const auto error = files::rename(temporary, target)) {
        removeTemporary(temporary);
        return std::unexpected(UpdateCopyError::file(error.value()));
    }
    progress(1, total);

    // Of the language files only the one being written is noted: the device's files and those
    // written to their end stay whatever happens next (without Lang/.done the device knows the
    // folder is incomplete), the one cut off in the middle goes.
    const auto takeLanguage = [&record](const LanguagePackInstaller::Written& language) {
        // Replaces what was recorded before instead of adding to it, so a language file that was
        // finished drops out of the record once the next one begins.
        record.folders = language.folders;
        record.unfinished.clear();
        if (!language.writing.isEmpty())
            record.unfinished.append({ language.writing, language.writingSize });
    };
    LanguagePackInstaller::Written packWritten;
    // Runs before the installer writes, so if the process dies in the middle of a file, the last
    // note already names it.
    packWritten.beforeWrite = [&](const LanguagePackInstaller::Written& language) {
        takeLanguage(language);
        noteNow();
    };
    const auto installed = installer.install(
        pack, volume.root(), [&](int done, int all) { progress(done + 1, all + 1); },
        [&] { return stopReason().has_value(); }, &packWritten);
    // Taken again whether or not the install succeeded, so that the record matches the state in
    // which the installer ended.
    takeLanguage(packWritten);
    if (!installed) {
        // A cancellation counts as a stop only while stopReason still gives a reason; otherwise it
        // is reported below as a file error, with the record left filled for the caller.
        if (installed.error() == std::errc::operation_canceled) {
            if (const auto stop = stopReason()) {
                // A whole update.bin beside half a language pack is no update to leave behind, nor
                // is the language file cut off in the middle.
                if (UpdateFiles::removeWritten(volume, record)) {
                    // Emptied only after the removal ran. If the volume is gone, the record and
                    // the last note keep naming the files, so they can be removed later.
                    record = {};
                    noteNow();
                }
                return std::unexpected(*stop);
            }
        }
        return std::unexpected(UpdateCopyError::file(installed.error().value()));
    }

    const auto placed = files::status(target);
    if (!placed)
        return -1;
    return placed->size;
}

bool UpdateFiles::removeWritten(const PinnedVolume& volume, const RunLeftovers::Files& written)
{
    if (!volume.isPresent())
        return false;
    LeftoverSweep::removeRunFiles(volume.root(), written);
    return true;
}

void UpdateFiles::removeFirmwareFiles(const QString& volumeRoot)
{
    // One folder handle serves the status checks and removals below, so they all act on the same
    // folder even if the path comes to lead elsewhere.
    const auto folder = files::openFolder(volumeRoot, files::Links::refuse);
    if (!folder)
        return;
    (void)files::removeAt(*folder, QFile::encodeName(firmwareName));
    for (const QString& name : QDir(volumeRoot).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray entry = QFile::encodeName(name);
        if (!isFirmwareLeftover(name))
            continue;
        // A matching name is not enough: a folder or a link that bears a temporary name stays, and
        // only a regular file is removed.
        const auto info = files::statusAt(*folder, entry, files::Links::refuse);
        if (info && info->kind == files::Kind::regular)
            (void)files::removeAt(*folder, entry);
    }
}

void UpdateFiles::removeUpdateFile(const PinnedVolume& volume, const VolumeFlush& flush)
{
    if (!volume.isPresent())
        return;
    removeFirmwareFiles(volume.root());
    // The flush makes the removal reach the disk. It is optional, and its failure is dropped
    // because the caller gets no result.
    if (flush)
        (void)flush(volume.root());
}

} // namespace korvel
