/*
 * Writes a prepared pack into a volume's Lang folder, flushes it and leaves a marker that it is
 * complete. An installation opens Lang once and hands the handle to the routine for the pack's
 * format, which changes entries through handles below it and fills one shared record of what it
 * touched. That record is turned into volume-relative paths and handed back after a failure too,
 * so the caller learns how far the run got. Order is up to the caller: drop the old marker,
 * install, then flush and mark, then eject. Installing does not create the marker.
 */
#include "firmware/LanguagePackInstaller.h"

#include "core/Files.h"
#include "core/FolderTree.h"
#include "core/Log.h"
#include "device/usb/VolumeEjector.h"
#include "firmware/LanguagePackFiles.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <new>

// Writing a prepared pack into the device volume, flushing it and marking it complete.
namespace korvel {

namespace {

const QString langName = QStringLiteral("Lang");
const QByteArray markerName = QByteArrayLiteral(".done");

// "de/menu/a.bin" gives "de/menu"; "a.bin" has no slash and gives an empty string, which the
// callers pass on as the path of Lang itself.
QString parentOf(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

// Takes the last part, so "de/a.bin" gives the bytes of "a.bin". The handle-based calls take one
// name in the file system's encoding, relative to an already opened parent.
QByteArray nameOf(const QString& relative)
{
    return QFile::encodeName(relative.section(QLatin1Char('/'), -1));
}

// The entries below an open folder of the volume, each folder before its contents; a link is
// listed as what it is and never followed.
void collectVolumeEntries(const files::Handle& folder, const QString& prefix, QList<LanguagePackInstaller::Entry>& into)
{
    // A folder that cannot be listed adds nothing and raises no error, so its contents do not show
    // up as stale in installV2.
    const auto listing = files::list(folder);
    if (!listing)
        return;
    for (const files::Entry& e : *listing) {
        const QString name = e.text();
        const QString relative = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        const bool isFolder = e.kind == files::Kind::folder;
        // Both path fields get the relative path: entries on the volume are reached through
        // handles, not by a full path.
        into.append({ relative, relative, isFolder, e.kind == files::Kind::regular });
        if (isFolder) {
            if (const auto inner = files::openFolderAt(folder, e.name, files::Links::refuse))
                collectVolumeEntries(*inner, relative, into);
        }
    }
}

// The folders on the way to `relative` below an open folder that do not exist yet, outermost
// first.
QStringList missingFolders(const files::Handle& folder, const QString& relative)
{
    // With only "a" present, "a/b/c" gives "a/b" and "a/b/c". After the first missing folder the
    // deeper ones are added without trying to open them. Any failed open counts as missing, so
    // installV2 asks only once opening the parent has failed because something does not exist.
    QStringList missing;
    QString walked;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked = walked.isEmpty() ? part : walked + QLatin1Char('/') + part;
        if (!missing.isEmpty() || !files::openFolderBelow(folder, walked))
            missing << walked;
    }
    return missing;
}

// Names the file about to be written and tells the record's listener.
void aboutToWrite(LanguagePackInstaller::Written& record, const QString& relative, qint64 size)
{
    // The fields are set before the call because the listener reads them from the record. Callers
    // must come here before their first change for this file: installV1 before it removes the old
    // entry, installV2 before it makes folders.
    record.writing = relative;
    record.writingSize = size;
    if (record.beforeWrite)
        record.beforeWrite(record);
}

// The volume's root as given (its mount point), and Lang below it opened without following a link.
files::Result<files::Handle> openLang(const QString& volumeRoot, bool makeMissing)
{
    // makeMissing decides whether Lang is created. Installing and marking need the folder;
    // removing the marker passes false, so that looking for one does not create Lang.
    const auto root = files::openFolder(volumeRoot);
    if (!root)
        return std::unexpected(root.error());
    return files::openFolderBelow(*root, langName, makeMissing);
}

} // namespace

// The content comes from a callback that gets the open descriptor: installV2 copies a file through
// it, while flushAndMarkDone passes one that does nothing and so gets an empty file. An error from
// the callback is returned as it is, and the file may by then hold part of its bytes.
std::expected<LanguagePackInstaller::WriteTimes, std::error_code> LanguagePackInstaller::writeTimed(
    const files::Handle& folder, const QByteArray& name,
    const std::function<std::expected<void, std::error_code>(int)>& fill) const
{
    const Nanos start = m_env.now();
    // Never through a link: the write lands in the folder it names.
    auto file = files::openAt(folder, name, files::OpenMode::replacing(0644));
    if (!file)
        return std::unexpected(file.error());
    const Nanos opened = m_env.now();
    if (auto filled = fill(file->get()); !filled)
        return std::unexpected(filled.error());
    const Nanos wrote = m_env.now();
    file->close();
    const Nanos closed = m_env.now();
    // Each duration is cut to whole milliseconds: 1.9 ms counts as 1. Clock readings at 0, 2, 12
    // and 13 ms give open 2, write 10, close 1.
    auto ms = [](Nanos d) { return std::chrono::duration_cast<Millis>(d).count(); };
    return WriteTimes { ms(opened - start), ms(wrote - opened), ms(closed - wrote) };
}

std::expected<void, std::error_code> LanguagePackInstaller::install(const PreparedLanguagePack& pack,
    const QString& volumeRoot, const StepProgress& progress, const StopCheck& stop, Written* written) const
{
    const QString langPath = languagepack::joined(volumeRoot, langName);
    // Calling an empty std::function throws, so missing callbacks are replaced here and the format
    // routines can call both without testing them.
    const StepProgress report = progress ? progress : [](int, int) {};
    const StopCheck stopped = stop ? stop : [] { return false; };
    // An installation's paths are relative to Lang; its caller's, to the volume root.
    const auto onVolume = [](const Written& inner) {
        // "de/a.bin" becomes "Lang/de/a.bin". An empty cutShort or writing must stay empty, since
        // a bare "Lang/" would read as a file. The listener is not carried over to the translated
        // copy.
        Written outer;
        for (const QString& file : inner.files)
            outer.files << langName + QLatin1Char('/') + file;
        for (const QString& folder : inner.folders)
            outer.folders << langName + QLatin1Char('/') + folder;
        if (!inner.cutShort.isEmpty())
            outer.cutShort = langName + QLatin1Char('/') + inner.cutShort;
        if (!inner.writing.isEmpty())
            outer.writing = langName + QLatin1Char('/') + inner.writing;
        outer.writingSize = inner.writingSize;
        return outer;
    };
    // A fresh record holds this run only, so the listener does not see what `written` already
    // contained. The wrapper captures by reference, which holds because the record does not
    // outlive this call.
    Written record;
    if (written && written->beforeWrite)
        record.beforeWrite = [&onVolume, &tell = written->beforeWrite](const Written& inner) { tell(onVolume(inner)); };
    const auto lang = openLang(volumeRoot, true);
    // Starts out as the error from opening Lang. When Lang did open, the empty error code is a
    // placeholder that the try block or its handler replaces.
    std::expected<void, std::error_code> installed = std::unexpected(lang ? std::error_code() : lang.error());
    if (lang) {
        // Memory that cannot be had ends the installation like any other failure, with its error:
        // thrown out of the thread that runs it, it would end nowhere and leave the caller waiting.
        try {
            installed = pack.format == PreparedLanguagePack::Format::v1
                ? installV1(pack, *lang, langPath, report, stopped, record)
                : installV2(pack, *lang, langPath, report, stopped, record);
        } catch (const std::bad_alloc&) {
            installed = std::unexpected(languagepack::posixError(ENOMEM));
            log(QStringLiteral("install: FAILED in %1: %2")
                    .arg(log::outside(langPath), languagepack::errorText(installed.error())));
        }
    }
    // Runs after failures as well. The lists are appended to what the caller had and cutShort is
    // replaced only when this run set it, but writing and its size are always overwritten, so they
    // are cleared when the run began no file.
    if (written) {
        const Written outer = onVolume(record);
        written->files << outer.files;
        written->folders << outer.folders;
        if (!outer.cutShort.isEmpty())
            written->cutShort = outer.cutShort;
        written->writing = outer.writing;
        written->writingSize = outer.writingSize;
    }
    return installed;
}

// Replaces files one by one and leaves the rest of Lang alone: a pack with only a.bin leaves a
// b.bin on the device as it was. There is no rollback, so after an error or a stop at the third
// file the first two are already the new ones. A pack without .bin files succeeds without
// reporting progress.
std::expected<void, std::error_code> LanguagePackInstaller::installV1(const PreparedLanguagePack& pack,
    const files::Handle& lang, const QString& langPath, const StepProgress& progress, const StopCheck& stop,
    Written& record) const
{
    const auto entries = languagepack::topLevelEntries(pack.directory);
    if (!entries)
        return std::unexpected(entries.error());
    QList<Entry> files;
    for (const Entry& e : *entries) {
        // Only files are copied: a link's bytes would come from wherever it points.
        if (e.isRegularFile && languagepack::hasBinExtension(e.relativePath))
            files << e;
    }
    const int n = static_cast<int>(files.size());
    for (int i = 1; i <= n; ++i) {
        if (stop())
            return std::unexpected(languagepack::posixError(ECANCELED));
        const Entry& file = files[i - 1];
        const QByteArray name = QFile::encodeName(file.relativePath);
        const auto source = files::status(file.path);
        // A size of -1 means the source could not be examined. The run goes on, and opening the
        // source below reports the error if there is one.
        aboutToWrite(record, file.relativePath, source ? source->size : -1);
        const Nanos start = m_env.now();
        // The entry itself goes, a link included; what it pointed at stays.
        files::removeAt(lang, name);
        // The result of the removal is not examined: there may have been no old file, and an entry
        // that is still there makes the open for a new file fail below.
        const Nanos removed = m_env.now();
        const auto in = files::open(file.path);
        if (!in)
            return std::unexpected(in.error());
        // A file that must not exist yet (it was just removed), never through a link.
        auto out = files::openAt(lang, name, files::OpenMode::newFile(0644));
        if (!out)
            return std::unexpected(out.error());
        // Recorded as soon as the file exists and before its bytes arrive, so a copy that fails
        // halfway still leaves the name in the record.
        record.files << file.relativePath;
        if (const auto error = files::copy(in->get(), out->get(), stop, copyBlockSize)) {
            if (error == std::errc::operation_canceled)
                record.cutShort = file.relativePath;
            return std::unexpected(error);
        }
        // A write error can surface only at close, so the file does not count as copied until this
        // succeeds.
        if (const auto error = out->close())
            return std::unexpected(error);
        const Nanos copiedAt = m_env.now();
        const qint64 removeMs = std::chrono::duration_cast<Millis>(removed - start).count();
        const qint64 copyMs = std::chrono::duration_cast<Millis>(copiedAt - removed).count();
        // The limit is exclusive: 200 ms and 300 ms make exactly 500 and log nothing, 501 does.
        // The copy time includes opening both files and closing the new one.
        if (removeMs + copyMs > slowFileMs) {
            log(QStringLiteral("V1 slow %1/%2 %3: remove %4 ms, copy %5 ms")
                    .arg(QString::number(i), QString::number(n), log::outside(file.relativePath),
                        QString::number(removeMs), QString::number(copyMs)));
        }
        progress(i, n);
    }
    log(QStringLiteral("V1 install: copied %1 .bin file(s) into %2").arg(QString::number(n), log::outside(langPath)));
    return {};
}

// Removes what the pack does not have, then writes what differs. Deleting first also clears the
// way where kinds clash: an old file "de" goes before the folder for "de/a.bin" is made, and an
// old folder "de" goes before a file of that name is written. Files that already match are left
// untouched, so a repeated run after a stop writes only the remainder.
std::expected<void, std::error_code> LanguagePackInstaller::installV2(const PreparedLanguagePack& pack,
    const files::Handle& lang, const QString& langPath, const StepProgress& progress, const StopCheck& stop,
    Written& record) const
{
    const Nanos start = m_env.now();

    // Hidden entries are left out here but not in the listing of the volume, so hidden files on
    // the device, Lang/.done among them, count as stale.
    const auto packFiles = listFiles(pack.directory);
    QSet<QString> expectedFolders;
    for (const auto& [relative, path] : packFiles) {
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // "a/b/c.bin" adds "a" and "a/b"; k stops before the last part, which is the file's name.
        // A file at the top level adds nothing.
        for (qsizetype k = 1; k < parts.size(); ++k)
            expectedFolders.insert(parts.first(k).join(QLatin1Char('/')));
    }

    QList<Entry> existing;
    collectVolumeEntries(lang, {}, existing);
    QList<Entry> staleFiles;
    QList<std::pair<int, QString>> staleFolders;
    for (const Entry& e : existing) {
        if (e.isFolder) {
            // The depth is the number of slashes plus one: "a" is 1, "a/b" is 2. Files inside a
            // stale folder are listed as stale files too, so they are removed singly, with
            // progress and the stop check, before the folder goes.
            if (!expectedFolders.contains(e.relativePath))
                staleFolders.append({ static_cast<int>(e.relativePath.count(QLatin1Char('/'))) + 1, e.relativePath });
        } else if (!e.isRegularFile || !packFiles.contains(e.relativePath)) {
            // A link is stale even under a pack file's name: it is removed, never written through.
            staleFiles << e;
        }
    }

    const int n = static_cast<int>(packFiles.size());
    const int staleCount = static_cast<int>(staleFiles.size());
    // Three stale files and ten pack files make 13 steps; stale folders are not counted. The
    // minimum of 1 keeps the total from being zero.
    const int total = std::max(1, staleCount + n);

    auto failDeleting = [&langPath](std::error_code ec) {
        log(QStringLiteral("V2 install: FAILED deleting stale files in %1: %2")
                .arg(log::outside(langPath), languagepack::errorText(ec)));
        return std::unexpected(ec);
    };
    for (int k = 1; k <= staleCount; ++k) {
        if (stop())
            return failDeleting(languagepack::posixError(ECANCELED));
        const QString& relative = staleFiles[k - 1].relativePath;
        const auto parent = files::openFolderBelow(lang, parentOf(relative));
        if (!parent) {
            // A parent or file that is already gone is what was wanted, so the step counts as
            // done. Other errors, such as a link in the way, end the installation.
            if (parent.error() != std::errc::no_such_file_or_directory)
                return failDeleting(parent.error());
        } else if (const auto error = files::removeAt(*parent, nameOf(relative));
                   error && error != std::errc::no_such_file_or_directory) {
            return failDeleting(error);
        }
        progress(k, total);
    }
    // Deepest first, "a/b/c" before "a/b" before "a", so a folder's parent is still there to be
    // opened when its turn comes.
    std::stable_sort(
        staleFolders.begin(), staleFolders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, relative] : staleFolders) {
        const auto parent = files::openFolderBelow(lang, parentOf(relative));
        if (!parent) {
            if (parent.error() == std::errc::no_such_file_or_directory)
                continue;
            return failDeleting(parent.error());
        }
        // Removes the folder with whatever it still holds, including entries that the listing
        // could not see.
        if (const auto error = files::removeAllAt(*parent, nameOf(relative)))
            return failDeleting(error);
    }
    log(QStringLiteral("V2 install: deleted %1 stale file(s), %2 folder(s) in %3")
            .arg(QString::number(staleCount), QString::number(staleFolders.size()),
                languagepack::seconds(secondsSince(start))));

    const Nanos writingStart = m_env.now();
    Nanos batchStart = writingStart;
    int written = 0;
    int unchanged = 0;
    int slowTotal = 0;
    int slowSinceLine = 0;
    int lastLineAt = 0;
    QSet<QString> newFolders;
    auto failWriting = [](const QString& relative, std::error_code ec) {
        log(QStringLiteral("V2 install: FAILED writing %1: %2")
                .arg(log::outside(relative), languagepack::errorText(ec)));
        return std::unexpected(ec);
    };

    // Declared outside the loop so that the comparison can reuse the same two buffers for every
    // file.
    QByteArray content;
    QByteArray old;
    int i = 0;
    for (const auto& [relative, source] : packFiles) {
        ++i;
        if (stop())
            return std::unexpected(languagepack::posixError(ECANCELED));
        const Nanos fileStart = m_env.now();
        // The pack file's bytes are only read when there is an old file of the same size to compare
        // them with, and then a block at a time; a new or changed file goes to the volume straight
        // from the page cache.
        const auto sourceFile = files::open(source);
        if (!sourceFile)
            return failWriting(relative, sourceFile.error());
        const int sourceFd = sourceFile->get();
        const auto sourceStat = files::status(sourceFd);
        if (!sourceStat)
            return failWriting(relative, sourceStat.error());
        // Taken from the open descriptor, so the size belongs to the same file whose bytes are
        // compared and copied.
        const qint64 size = sourceStat->size;
        const Nanos read = m_env.now();
        const QString folderRelative = parentOf(relative);
        const QByteArray name = nameOf(relative);
        // Opened without creating anything: a missing folder must first be put in the record and
        // announced to the listener.
        auto parent = files::openFolderBelow(lang, folderRelative);
        bool same = false;
        if (parent) {
            // An old file that cannot be opened, for whatever reason, counts as different. Writing
            // is then tried, and a lasting obstacle shows up there as the error.
            const auto oldFile = files::openAt(*parent, name, { .links = files::Links::refuse });
            if (oldFile) {
                const auto equal = languagepack::sameBytes(sourceFd, size, oldFile->get(), content, old);
                if (!equal)
                    return failWriting(relative, equal.error());
                same = *equal;
            }
        } else if (parent.error() != std::errc::no_such_file_or_directory) {
            // A link or a file where a folder should be: the pack cannot go there.
            return failWriting(relative, parent.error());
        }
        const Nanos compared = m_env.now();
        auto ms = [](Nanos d) { return QString::number(std::chrono::duration_cast<Millis>(d).count()); };
        // Built for every file but logged only if the file turns out slow. "read" covers just
        // opening and examining the source, as no bytes have been read by then.
        QString line = QStringLiteral("V2 slow %1/%2 %3 (%4 KB): read %5 ms, compare %6 ms")
                           .arg(QString::number(i), QString::number(n), log::outside(relative),
                               QString::number(size / 1024), ms(read - fileStart), ms(compared - read));
        if (same) {
            ++unchanged;
            line += QStringLiteral(" \u2014 unchanged");
        } else {
            const bool parentExisted = parent.has_value();
            // The order matters: missing folders go into the record, the listener is told, and
            // only then are they created. Made earlier, a folder could be on the volume after a
            // crash without the listener knowing of it.
            if (!parentExisted)
                record.folders << missingFolders(lang, folderRelative);
            aboutToWrite(record, relative, size);
            if (!parentExisted) {
                parent = files::openFolderBelow(lang, folderRelative, true);
                if (!parent)
                    return failWriting(relative, parent.error());
            }
            const Nanos madeFolder = m_env.now();
            if (!parentExisted)
                newFolders.insert(languagepack::joined(langPath, folderRelative));
            // Listed before the open, which may already truncate the old file, so a failure from
            // here on still leaves the name in the record.
            record.files << relative;
            const auto times = writeTimed(*parent, name, [&](int fd) -> std::expected<void, std::error_code> {
                if (const auto error = files::copy(sourceFd, fd, stop, copyBlockSize))
                    return std::unexpected(error);
                return {};
            });
            if (!times) {
                // A stop is not logged as a failure. The file keeps the blocks written so far and
                // is named in cutShort as well as in files.
                if (times.error() == std::errc::operation_canceled) {
                    record.cutShort = relative;
                    return std::unexpected(times.error());
                }
                return failWriting(relative, times.error());
            }
            ++written;
            line += QStringLiteral(", mkdir %1 ms").arg(ms(madeFolder - compared));
            if (!parentExisted)
                line += QStringLiteral(" (new)");
            line += QStringLiteral(", open %1 ms, write %2 ms, close %3 ms")
                        .arg(QString::number(times->openMs), QString::number(times->writeMs),
                            QString::number(times->closeMs));
        }
        const qint64 fileMs = msSince(fileStart);
        if (fileMs > slowFileMs) {
            ++slowTotal;
            ++slowSinceLine;
            line += QStringLiteral(", total %1 ms").arg(QString::number(fileMs));
            log(line);
        }
        // File steps continue after the deletions: with 3 stale files and 10 pack files, the fifth
        // file reports 8 of 13 and the last one 13 of 13.
        progress(staleCount + i, total);
        // With 120 files, lines come at 50, 100 and 120, the last covering 20 files. Batch time
        // and slow count start again after each line, while slowTotal runs on for the summary.
        if (i % progressLineEvery == 0 || i == n) {
            const Nanos now = m_env.now();
            log(QStringLiteral("V2 %1/%2: last %3 in %4, %5 slow (>%6 ms); %7 so far")
                    .arg(QString::number(i), QString::number(n), QString::number(i - lastLineAt),
                        languagepack::seconds(toSeconds(now - batchStart)), QString::number(slowSinceLine),
                        QString::number(slowFileMs), languagepack::seconds(toSeconds(now - writingStart))));
            batchStart = now;
            slowSinceLine = 0;
            lastLineAt = i;
        }
    }
    const Nanos end = m_env.now();
    log(QStringLiteral("V2 install: wrote %1 file(s), %2 unchanged, %3 new folder(s), %4 slow in %5; total %6")
            .arg(QString::number(written), QString::number(unchanged), QString::number(newFolders.size()),
                QString::number(slowTotal), languagepack::seconds(toSeconds(end - writingStart)),
                languagepack::seconds(toSeconds(end - start))));
    return {};
}

void LanguagePackInstaller::removeDoneMarker(const QString& volumeRoot)
{
    const QString marker = volumeRoot + QStringLiteral("/Lang/.done");
    // Only a marker inside the real Lang: through a link it would be someone else's file.
    const auto lang = openLang(volumeRoot, false);
    // A volume without Lang or without a marker returns here silently, as there is nothing to
    // remove.
    if (!lang || !files::statusAt(*lang, markerName))
        return;
    if (const auto ec = files::removeAllAt(*lang, markerName))
        log(QStringLiteral("could not remove old %1: %2").arg(log::outside(marker), languagepack::errorText(ec)));
    else
        log(QStringLiteral("removed old %1").arg(log::outside(marker)));
}

// The marker must not reach the medium before the content it vouches for, so everything is flushed
// before it is created. Any error on the way returns early, and a failure of both flushes leaves
// no new marker.
std::expected<void, std::error_code> LanguagePackInstaller::flushAndMarkDone(const QString& volumeRoot) const
{
    const Nanos start = m_env.now();
    const QString lang = languagepack::joined(volumeRoot, langName);
    const auto langFolder = openLang(volumeRoot, true);
    if (!langFolder)
        return std::unexpected(langFolder.error());
    // Without a volume-wide flush an error stands in for its result, so a missing function and a
    // failed one take the same fallback.
    const auto flushed = m_env.flushVolume ? m_env.flushVolume(volumeRoot)
                                           : std::unexpected(std::make_error_code(std::errc::function_not_supported));
    if (flushed) {
        log(QStringLiteral("flushed volume %1 in %2")
                .arg(log::outside(volumeRoot), languagepack::seconds(secondsSince(start))));
    } else {
        log(QStringLiteral("volume flush failed (%1), falling back to per-file flush")
                .arg(languagepack::errorText(flushed.error())));
        const auto count = flushTree(volumeRoot);
        if (!count)
            return std::unexpected(count.error());
        log(QStringLiteral("flushed %1 item(s) on %2 in %3")
                .arg(QString::number(*count), log::outside(volumeRoot), languagepack::seconds(secondsSince(start))));
    }
    const QString marker = languagepack::joined(lang, QStringLiteral(".done"));
    // The callback writes nothing: the marker is an empty file.
    if (const auto written
        = writeTimed(*langFolder, markerName, [](int) { return std::expected<void, std::error_code>(); });
        !written)
        return std::unexpected(written.error());
    if (auto flushed = flushFile(marker); !flushed)
        return flushed;
    // Flushing a file does not by itself guarantee that its name in the folder is on the medium,
    // so Lang is flushed after the marker.
    if (auto flushed = flushFile(lang); !flushed)
        return flushed;
    log(QStringLiteral("created %1").arg(log::outside(marker)));
    return {};
}

std::expected<void, std::error_code> LanguagePackInstaller::flushFile(const QString& path) const
{
    // Opened through the environment's opener, for reading; folders take this path too, as
    // flushTree and flushAndMarkDone pass them.
    const auto file = m_env.openFile(path);
    if (!file) {
        const auto ec = file.error();
        log(QStringLiteral("flush: could not open %1: %2").arg(log::outside(path), languagepack::errorText(ec)));
        return std::unexpected(ec);
    }
    if (const auto ec = files::flush(file->get())) {
        log(QStringLiteral("flush: failed on %1: %2").arg(log::outside(path), languagepack::errorText(ec)));
        return std::unexpected(ec);
    }
    return {};
}

std::expected<void, std::error_code> LanguagePackInstaller::flushTreeBelow(const QString& folder, int& count) const
{
    const auto found = languagepack::listDirectory(folder);
    // A folder that cannot be listed counts as having nothing below it and does not fail the
    // flush. An item that cannot be opened or flushed does end it.
    if (!found)
        return {};
    for (const languagepack::DirEntry& e : *found) {
        // Skipped names apply at every depth, and a skipped folder is not entered. Links and
        // special files are passed over as well.
        if (flushSkipNames().contains(e.name) || (!e.isFolder && !e.isRegularFile))
            continue;
        const QString path = languagepack::joined(folder, e.name);
        if (auto flushed = flushFile(path); !flushed)
            return flushed;
        ++count;
        if (e.isFolder) {
            if (auto below = flushTreeBelow(path, count); !below)
                return below;
        }
    }
    return {};
}

std::expected<int, std::error_code> LanguagePackInstaller::flushTree(const QString& root) const
{
    int count = 0;
    if (auto below = flushTreeBelow(root, count); !below)
        return std::unexpected(below.error());
    if (auto flushed = flushFile(root); !flushed)
        return std::unexpected(flushed.error());
    // The one added is the root itself. Two files and a folder holding one file make four items
    // below it, so the result is 5.
    return count + 1;
}

// The path is taken by value because it is used after the suspension, when the caller's string may
// be gone. The ejector is a reference and must live until the task finishes.
QCoro::Task<> LanguagePackInstaller::ejectVolume(VolumeEjector& ejector, QString volumeRoot)
{
    const auto ejected = co_await ejector.eject(volumeRoot);
    if (ejected)
        log(QStringLiteral("ejected %1").arg(log::outside(volumeRoot)));
    else
        log(QStringLiteral("eject of %1 failed (continuing): %2")
                .arg(log::outside(volumeRoot), log::outside(ejected.error().description())));
}

} // namespace korvel
