/*
 * Deletes the remains of interrupted writes inside one write bracket of the gate: first temporary
 * names in the media folders and at the volume root, then the paths a firmware run noted. Each
 * folder is listed before anything in it is removed, and the gate is asked in between whether the
 * sweep is still the only write; if it is not, the sweep stops and reports cutShort. A folder or
 * file that cannot be opened or removed is passed over, and the result names just what went.
 */
#include "device/storage/LeftoverSweep.h"

#include "core/Blocking.h"
#include "core/Files.h"
#include "core/FolderTree.h"
#include "device/gate/TemporarySibling.h"
#include "device/storage/DeviceWriteGate.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace korvel {

namespace {

// The temporary names directly in one folder that keep is true for, as their bytes.
std::vector<QByteArray> leftoversIn(const files::Handle& folder, bool (*keep)(QStringView name))
{
    std::vector<QByteArray> names;
    const auto listing = files::list(folder);
    if (!listing)
        return names;
    for (const files::Entry& entry : *listing) {
        // Some file systems list entries without their kind, so an unknown one is kept here; run()
        // asks for its status before removing it.
        if (entry.kind != files::Kind::regular && entry.kind != files::Kind::unknown)
            continue;
        if (keep(entry.text()))
            names.push_back(entry.name);
    }
    return names;
}

} // namespace

const QStringList& LeftoverSweep::mediaFolders()
{
    static const QStringList folders { QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("Ani_bg") };
    return folders;
}

QStringList LeftoverSweep::removeRunFiles(const QString& root, const RunLeftovers::Files& runFiles)
{
    QStringList removed;
    const auto top = files::openFolder(root);
    if (!top)
        return removed;
    // Split a path at its last slash: "a/b/c.bin" gives the parent "a/b" and the name "c.bin",
    // while a bare "c.bin" gives an empty parent.
    const auto parentOf = [](const QString& path) { return path.section(QLatin1Char('/'), 0, -2); };
    const auto nameOf = [](const QString& path) { return QFile::encodeName(path.section(QLatin1Char('/'), -1)); };
    // wholeSize: the file stays when it holds exactly that many bytes.
    const auto removeFile = [&](const QString& path, std::optional<qint64> wholeSize) {
        if (!RunLeftovers::isPlainPath(path))
            return;
        const auto folder = files::openFolderBelow(*top, parentOf(path));
        if (!folder)
            return;
        const QByteArray name = nameOf(path);
        const auto status = files::statusAt(*folder, name);
        // With a whole size of 1000, a file of 600 bytes is removed and one of 1000 stays; without
        // a size, the length does not matter.
        if (!status || status->kind != files::Kind::regular || (wholeSize && status->size == *wholeSize))
            return;
        if (!files::removeAt(*folder, name))
            removed << path;
    };
    for (const QString& path : runFiles.files)
        removeFile(path, std::nullopt);
    for (const RunLeftovers::Unfinished& file : runFiles.unfinished)
        removeFile(file.path, file.size);
    QStringList folders = runFiles.folders;
    folders.removeIf([](const QString& path) { return !RunLeftovers::isPlainPath(path); });
    // A folder can only be removed once its subfolders are gone, so "a/b" (one slash) must come
    // before "a" (none). The files went first for the same reason.
    std::stable_sort(folders.begin(), folders.end(),
        [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString& path : std::as_const(folders)) {
        const auto folder = files::openFolderBelow(*top, parentOf(path));
        if (!folder)
            continue;
        const QByteArray name = nameOf(path);
        const auto status = files::statusAt(*folder, name);
        // rmdir takes only an empty folder: whatever else is in it now stays.
        if (status && status->kind == files::Kind::folder && !files::removeFolderAt(*folder, name))
            removed << path + QLatin1Char('/');
    }
    return removed;
}

LeftoverSweep::Outcome LeftoverSweep::run(
    const QString& root, DeviceWriteGate& gate, const RunLeftovers::Files& runFiles)
{
    Outcome outcome;
    // Only this sweep may be in the bracket: a write of Korvel under way may own one of the names.
    const auto alone = [&gate, &outcome] {
        // The sweep's own bracket counts as one write in flight, so 1 means alone and 2 means that
        // another has joined. A failed check ends the work, so no later check can reset cutShort.
        outcome.cutShort = gate.inFlight() != 1;
        return !outcome.cutShort;
    };
    const auto anyMediaFile = [](QStringView name) { return TemporarySibling::isOne(name); };
    const auto firmwareFile = [](QStringView name) { return TemporarySibling::isOneFor(name, rootFile); };
    struct Place {
        QString folder; // empty: the volume root
        bool (*keep)(QStringView);
    };
    QList<Place> places;
    for (const QString& folderName : mediaFolders())
        places.append({ folderName, +anyMediaFile });
    // At the root only the firmware file's temporary name qualifies; temporary names of other
    // files there are left where they are.
    places.append({ QString(), +firmwareFile });
    gate.performWrite([&] {
        for (const Place& place : places) {
            if (!alone())
                return;
            const QString& folderName = place.folder;
            // A link in place of a media folder is refused, so the sweep cannot be led to another
            // folder. One that is missing is skipped and the rest are still swept.
            const auto folder
                = files::openFolder(folderName.isEmpty() ? root : root + u'/' + folderName, files::Links::refuse);
            if (!folder)
                continue;
            const std::vector<QByteArray> names = leftoversIn(*folder, place.keep);
            // A write that began while the folder was read may have made one of these.
            if (!alone())
                return;
            for (const QByteArray& name : names) {
                // The kind is read afresh because the listing may not have known it; anything but
                // a regular file stays.
                const auto status = files::statusAt(*folder, name);
                if (!status || status->kind != files::Kind::regular)
                    continue;
                if (!files::removeAt(*folder, name))
                    outcome.removed << (folderName.isEmpty() ? QString() : folderName + u'/') + QFile::decodeName(name);
            }
        }
        // Without run files the gate is not asked again, so a write that begins after the last
        // folder's check does not mark the sweep as cut short.
        if (!runFiles.isEmpty() && alone())
            outcome.removed << removeRunFiles(root, runFiles);
    });
    return outcome;
}

QCoro::Task<LeftoverSweep::Outcome> LeftoverSweep::runInBackground(
    QString root, DeviceWriteGate& gate, RunLeftovers::Files runFiles)
{
    // Not a coroutine itself: the work's closure owns the root for as long as the work runs.
    DeviceWriteGate* shared = &gate;
    return runBlocking(
        [root = std::move(root), shared, runFiles = std::move(runFiles)] { return run(root, *shared, runFiles); });
}

} // namespace korvel
