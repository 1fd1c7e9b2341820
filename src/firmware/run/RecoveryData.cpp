/*
 * Merges an unpacked recovery archive into the root of a mounted volume and turns what went wrong
 * into one error with a user text and a log text. The source side is walked by path and the volume
 * side through open folder handles, one name at a time. A file that fails is noted and the walk
 * goes on, so the verdict comes after the whole merge; a stop request ends it at once. The shared
 * state of a merge (counters, failed names, the stop flag) lives in one struct on the stack of
 * copyToVolume. Last, the volume root is checked for the expected folders.
 */
#include "firmware/run/RecoveryData.h"

#include "core/Files.h"
#include "core/FolderTree.h"
#include "core/Log.h"
#include "firmware/run/UpdateFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

namespace korvel {

namespace {

void logRecoveryCopy(const QString& text)
{
    log::tagged("Recovery", text);
}

// A folder that already ends in a slash gets no second one: "/" and "photo" give "/photo", "/a"
// and "photo" give "/a/photo".
QString recoveryChildPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The file system's kinds reduced to what the merge decides on, plus unknown for an entry whose
// status could not be read, which includes a missing one.
enum class EntryKind { folder, regular, other, unknown };

EntryKind kindFrom(const files::Result<files::Status>& info)
{
    if (!info)
        return EntryKind::unknown;
    if (info->kind == files::Kind::folder)
        return EntryKind::folder;
    if (info->kind == files::Kind::regular)
        return EntryKind::regular;
    return EntryKind::other;
}

// What stands at path itself, a link not followed.
EntryKind kindOf(const QString& path)
{
    return kindFrom(files::status(path, files::Links::refuse));
}

// Asks whether the name is taken, by whatever kind of entry; a link whose target is missing still
// counts, because the link itself is looked at.
bool exists(const QString& path)
{
    return files::status(path, files::Links::refuse).has_value();
}

// One source entry with the kind it had when its folder was listed. The merge picks between folder
// and file by this stored kind and does not ask again.
struct Item {
    QString name;
    QString path;
    EntryKind kind = EntryKind::unknown;
};

// The folder's entries in the order the file system lists them, skipped names left out.
std::expected<QList<Item>, int> listFolder(const QString& folder)
{
    // The listing error is passed on as a plain errno-style number, which RecoveryCopyError later
    // puts through strerror.
    const auto entries = files::list(folder);
    if (!entries)
        return std::unexpected(entries.error().value());
    QList<Item> items;
    for (const files::Entry& entry : *entries) {
        const QString name = entry.text();
        if (RecoveryData::isSkippedName(name))
            continue;
        const QString path = recoveryChildPath(folder, name);
        items.append({ name, path, kindOf(path) });
    }
    return items;
}

// Builds the log form of a listing, folders marked by a trailing slash, for example [photo/,
// readme.txt].
QString bracketed(const QList<Item>& items)
{
    QStringList names;
    for (const Item& item : items)
        names << log::outside(item.kind == EntryKind::folder ? item.name + QLatin1Char('/') : item.name);
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// What stands at `name` in an open folder of the volume, a link not followed.
EntryKind kindAt(const files::Handle& folder, const QByteArray& name)
{
    return kindFrom(files::statusAt(folder, name, files::Links::refuse));
}

// One merge's bookkeeping. The volume side is walked through open folders, never through a link.
struct Merge {
    // One name per failed entry, while failedCount counts files. A folder of 12 visible files that
    // could not be created adds one name and 12 to the count.
    QStringList failedNames;
    int failedCount = 0;
    int done = 0;
    int total = 0;
    // Both pointers refer to the caller's functions and are not owned. They must be set before
    // stopRequested or report runs, as those dereference them unchecked; the function behind the
    // pointer may be empty, and that is tested.
    const RecoveryData::Progress* progress = nullptr;
    const RecoveryData::StopCheck* shouldStop = nullptr;
    bool stopped = false;

    bool stopRequested() const { return *shouldStop && (*shouldStop)(); }
    void report() const
    {
        if (*progress)
            (*progress)(done, total);
    }

    // Replaces what stands at `name` in the open folder with a copy of the regular file at source.
    // Anything else at source (a link, a FIFO, a device) is refused without being opened. The stop
    // check is asked between the blocks of a file too (the merge asked it just before the file); a
    // stopped copy leaves what it wrote (the volume is no longer the computer's to write) and ends
    // the merge.
    void copyFile(const Item& item, const files::Handle& folder, const QString& destination)
    {
        int error = 0;
        const QByteArray name = QFile::encodeName(item.name);
        // An entry whose status could not be read fails as ENOENT, a link or special file as
        // EINVAL. Neither touches what stands at the destination, because the removal happens only
        // in the other branch.
        if (item.kind != EntryKind::regular) {
            error = item.kind == EntryKind::unknown ? ENOENT : EINVAL;
        } else {
            (void)files::removeAllAt(folder, name);
            bool firstBlock = true;
            // exchange hands back the old value, so the first call answers false without asking
            // and later calls ask the stop check.
            const auto betweenBlocks = [&] { return !std::exchange(firstBlock, false) && stopRequested(); };
            const auto copied = UpdateFiles::copyPlainFileAt(item.path, folder, name, betweenBlocks);
            if (copied)
                logSuccess(item, destination);
            else if (copied.error() == ECANCELED)
                stopped = true;
            else
                error = copied.error();
        }
        // A stopped file is neither counted as done nor noted as failed, so the caller reports a
        // cancellation and not a failed copy.
        if (stopped)
            return;
        if (error != 0) {
            logRecoveryCopy(QStringLiteral("failed to copy %1, skipping: %2")
                                .arg(log::outside(item.name), QString::fromLocal8Bit(std::strerror(error))));
            failedNames << item.name;
            ++failedCount;
        }
        // A failed file counts as done too, so the progress moves on past it.
        ++done;
        report();
    }
    bool topLevel = false;
    void logSuccess(const Item& item, const QString& destination) const
    {
        if (topLevel)
            logRecoveryCopy(QStringLiteral("copied %1 → %2").arg(log::outside(item.name), log::outside(destination)));
    }

    // Merges the folder at source into the entry of the same name in the open folder `parent`.
    // False only when the copy must stop.
    bool mergeFolder(const Item& source, const files::Handle& parent, const QString& destination)
    {
        const QByteArray name = QFile::encodeName(source.name);
        const EntryKind there = kindAt(parent, name);
        // Nothing readable stands at the name, so the folder is created. An existing folder is
        // kept with its contents, which is what makes this a merge and not a replacement.
        if (there == EntryKind::unknown) {
            if (const auto error = files::makeFolderAt(parent, name, 0755)) {
                logRecoveryCopy(
                    QStringLiteral("failed to create dir %1: %2")
                        .arg(log::outside(source.name), QString::fromLocal8Bit(std::strerror(error.value()))));
                failedNames << source.name + QLatin1Char('/');
                // An empty folder still counts as one file, so the message to the user does not
                // speak of 0 files.
                failedCount += std::max(1, UpdateFiles::countVisibleFiles(source.path));
                return true;
            }
        }
        const auto entries = listFolder(source.path);
        if (!entries)
            return true;
        // A link or file of that name on the volume is never written through: each of the folder's
        // files fails there, as it would into a file.
        const auto folder = files::openFolderAt(parent, name, files::Links::refuse);
        const bool intoFolder = folder.has_value();
        // Files directly at the copy root are logged one by one, files inside folders are not. The
        // flag is cleared for this folder's entries and put back on each way out of the loop.
        const bool wasTop = topLevel;
        topLevel = false;
        // A subfolder is merged through the handle opened here, so each step down resolves one
        // name in an open folder. The destination path is carried along just for the log text.
        for (const Item& entry : *entries) {
            const QString target = recoveryChildPath(destination, entry.name);
            if (entry.kind == EntryKind::folder) {
                if (!intoFolder) {
                    const int files = std::max(1, UpdateFiles::countVisibleFiles(entry.path));
                    failedNames << entry.name + QLatin1Char('/');
                    failedCount += files;
                    continue;
                }
                if (!mergeFolder(entry, *folder, target)) {
                    topLevel = wasTop;
                    return false;
                }
                continue;
            }
            // Asked before files and not before subfolders; a subfolder asks at its own files.
            if (stopRequested()) {
                topLevel = wasTop;
                return false;
            }
            if (!intoFolder) {
                logRecoveryCopy(QStringLiteral("failed to copy %1, skipping: %2")
                                    .arg(log::outside(entry.name), QString::fromLocal8Bit(std::strerror(ENOTDIR))));
                failedNames << entry.name;
                ++failedCount;
                // Counted as attempted like a failed copy, so the progress does not stand still
                // while a whole folder fails.
                ++done;
                report();
                continue;
            }
            copyFile(entry, *folder, target);
            if (stopped) {
                topLevel = wasTop;
                return false;
            }
        }
        topLevel = wasTop;
        return true;
    }
};

} // namespace

int RecoveryCopyError::recoveryCode() const
{
    switch (code) {
    case Code::notAtRoot:
        return 1;
    case Code::filesFailed:
        return 2;
    case Code::cancelled:
    case Code::listFailed:
        break;
    }
    return 0;
}

QString RecoveryCopyError::description() const
{
    switch (code) {
    case Code::notAtRoot:
        return QCoreApplication::translate(
            "FirmwareDashboardView", "Recovery data did not land at the device root as expected. Please try again.");
    case Code::filesFailed:
        // Qt fills %n with the count and picks the plural form from the loaded translation.
        return QCoreApplication::translate(
            "FirmwareDashboardView", "%n files couldn't be copied to the device.", nullptr, int(count));
    case Code::cancelled:
        return QCoreApplication::translate("FirmwareDashboardView", "The operation was cancelled.");
    case Code::listFailed:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
    return {};
}

QString RecoveryCopyError::logText() const
{
    switch (code) {
    case Code::notAtRoot:
    case Code::filesFailed:
        return QStringLiteral("Recovery error %1: %2").arg(recoveryCode()).arg(description());
    case Code::cancelled:
        return QStringLiteral("cancelled");
    case Code::listFailed:
        return QStringLiteral("listing failed: %1").arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
    return {};
}

const QStringList& RecoveryData::expectedFolders()
{
    // Built on the first call. The language makes that first construction thread-safe, which
    // matters because the copy runs on pool threads.
    static const QStringList folders { QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("Ani_bg") };
    return folders;
}

bool RecoveryData::isSkippedName(const QString& name)
{
    // "__MACOSX" and ".DS_Store" are skipped, while "_photo" with a single underscore is kept.
    return name.startsWith(QLatin1String("__")) || name.startsWith(QLatin1Char('.'));
}

void RecoveryData::removeQuietly(const QString& path)
{
    const auto info = files::status(path, files::Links::refuse);
    if (!info)
        return;
    // A link to a folder is not of kind folder here, so the link itself goes and its target keeps
    // its contents.
    if (info->kind != files::Kind::folder) {
        (void)files::remove(path);
        return;
    }
    // The children go first, so the folder can be empty when its own removal is tried. The plain
    // listing is used and not listFolder, because hidden and "__" entries would otherwise stay
    // behind and keep the folder in place.
    if (const auto children = files::list(path)) {
        for (const files::Entry& child : *children)
            removeQuietly(recoveryChildPath(path, child.text()));
    }
    (void)files::removeFolder(path);
}

// Works in four steps: find the copy root, open the volume root, merge each item, then judge the
// result. Failed files are reported ahead of missing expected folders, so notAtRoot means that
// every attempted copy succeeded.
std::expected<int, RecoveryCopyError> RecoveryData::copyToVolume(
    const QString& source, const QString& volumeRoot, const Progress& progress, const StopCheck& shouldStop)
{
    const auto top = listFolder(source);
    if (!top)
        return std::unexpected(RecoveryCopyError::listFailed(top.error()));
    logRecoveryCopy(QStringLiteral("zip top-level items (%1): %2").arg(top->size()).arg(bracketed(*top)));

    QString root = source;
    // An archive that holds pack/photo and pack/video puts photo and video at the volume root.
    // Skipped names are already out of the list, so a "__MACOSX" folder beside the wrapper does
    // not prevent the unwrapping.
    if (top->size() == 1 && top->front().kind == EntryKind::folder) {
        root = top->front().path;
        logRecoveryCopy(
            QStringLiteral("single-wrapper folder detected, using contents of: ") + log::outside(top->front().name));
    } else if (top->size() != 1) {
        logRecoveryCopy(QStringLiteral("no single wrapper folder to unwrap (found %1 top-level items) — copying "
                                       "tempRecoveryDir contents directly")
                            .arg(top->size()));
    }
    // Without a wrapper the first listing is used again and the folder is not read twice.
    const auto items = root == source ? top : listFolder(root);
    if (!items)
        return std::unexpected(RecoveryCopyError::listFailed(items.error()));
    logRecoveryCopy(QStringLiteral("items to copy to device (%1) from %2: %3")
                        .arg(items->size())
                        .arg(log::outside(root.section(QLatin1Char('/'), -1)), bracketed(*items)));

    const auto rootFolder = files::openFolder(volumeRoot);
    if (!rootFolder)
        return std::unexpected(RecoveryCopyError::listFailed(rootFolder.error().value()));
    Merge merge;
    merge.progress = &progress;
    merge.shouldStop = &shouldStop;
    // Counting walks the source once more, so it is done just for a caller that shows progress.
    // Without one the total stays 0, and that 0 is the return value.
    if (progress) {
        for (const Item& item : *items)
            merge.total += UpdateFiles::countVisibleFiles(item.path);
        progress(0, merge.total);
    }
    for (const Item& item : *items) {
        if (merge.stopRequested())
            return std::unexpected(RecoveryCopyError::cancelled());
        const QString destination = recoveryChildPath(volumeRoot, item.name);
        // Set anew for each item, since it decides whether the copy of a file is logged.
        merge.topLevel = true;
        if (item.kind == EntryKind::folder) {
            // True means only that the copy was not stopped. Files that failed inside the folder
            // are in the bookkeeping and are judged after the loop.
            if (!merge.mergeFolder(item, *rootFolder, destination))
                return std::unexpected(RecoveryCopyError::cancelled());
            logRecoveryCopy(QStringLiteral("mirrored %1 → %2").arg(log::outside(item.name), log::outside(destination)));
        } else {
            merge.copyFile(item, *rootFolder, destination);
            if (merge.stopped)
                return std::unexpected(RecoveryCopyError::cancelled());
        }
    }

    // One failed file is enough to fail the merge, but what could be copied is on the volume by
    // now.
    if (!merge.failedNames.isEmpty()) {
        QStringList names;
        for (const QString& name : std::as_const(merge.failedNames))
            names << log::outside(name);
        logRecoveryCopy(QStringLiteral("items that failed to copy (%1 files): [%2]")
                            .arg(merge.failedCount)
                            .arg(names.join(QStringLiteral(", "))));
        return std::unexpected(RecoveryCopyError::filesFailed(merge.failedCount));
    }

    QStringList found;
    QStringList missing;
    // Looks at the volume and not at the source, so it confirms where the data landed. One of the
    // names is enough; the missing ones are just logged.
    for (const QString& name : expectedFolders())
        (exists(recoveryChildPath(volumeRoot, name)) ? found : missing) << name;
    logRecoveryCopy(QStringLiteral("expected folders found at device root: %1, missing: %2")
                        .arg(quotedList(found), quotedList(missing)));
    if (found.isEmpty()) {
        logRecoveryCopy(
            QStringLiteral("none of %1 found at device root after copy — aborting").arg(quotedList(expectedFolders())));
        return std::unexpected(RecoveryCopyError::notAtRoot());
    }
    return merge.total;
}

} // namespace korvel
