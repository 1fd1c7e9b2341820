/*
 * Keeps a JSON list of imports and the copies of their sources in step on the disk. An operation
 * that edits records loads the whole list, changes it in memory and hands it to save() together
 * with the loaded state, which tells whether the old file must be moved aside first. Paths that
 * come from records are deleted through removeConfined(), and folders for copies come from
 * realFolderInOriginals(). Writes with Flush::later only queue what still needs flushing, and
 * flushWritten() empties those queues. Nothing here takes a lock, so calls on one object must not
 * overlap.
 */
#include "media/write/ImportHistoryFolder.h"

#include "core/Files.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace korvel {

namespace {

void logHistory(const QString& text)
{
    log::tagged("Import", QStringLiteral("history: ") + text);
}

// A name that stays one entry of the folder it is put in.
bool isPlainComponent(const QString& name)
{
    // A slash would lead into another folder, and a NUL would end the name early in a system call.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The name without its last extension; a name without a dot, or whose only dot leads, is whole.
QString baseName(const QString& name)
{
    // "a.tar.gz" gives "a.tar", while ".hidden" has its dot at 0 and comes back whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString extensionOf(const QString& fileName)
{
    // The last path component is cut out first, so that a dot in a folder's name does not count:
    // "/a.b/clip" has no extension, "/a.b/clip.MP4" has "MP4". The case is left to the caller.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// A real folder: there, a folder, and not a link to one.
bool isRealDir(const QString& path)
{
    const QFileInfo info(path);
    // isDir() follows links and is true for a link to a folder, so the link has to be asked about
    // separately.
    return info.isDir() && !info.isSymLink();
}

// Marks a copy that no record has taken over yet. stageCopy() puts it on the name and
// removeLeftovers() looks for it; its leading dot also tells keepCopy() that the bytes are already
// flushed.
const QString stagedPrefix = QStringLiteral(".staged-");

// The hidden plain files directly in a folder (links are not followed, nor listed).
QFileInfoList hiddenFilesIn(const QString& dir)
{
    QFileInfoList hidden;
    const auto entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')) && !entry.isSymLink())
            hidden.append(entry);
    }
    return hidden;
}

} // namespace

// Also the list that a folder name is checked against before it becomes part of a path: a folder
// missing here gets no records, and its copies are neither made, pruned nor deleted.
const QStringList& ImportHistoryFolder::deviceFolders()
{
    static const QStringList folders { QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("Ani_bg") };
    return folders;
}

ImportHistoryFolder::ImportHistoryFolder(QString folder)
    : m_folder(QDir::cleanPath(std::move(folder)))
{
}

void ImportHistoryFolder::prepare()
{
    QDir().mkpath(m_folder);
    // Sources the user imported are private: nobody else reads what they were or the copies.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(originalsDir());
}

// A missing file is an empty, undamaged history, while one that exists but cannot be read is
// damaged. save() depends on the difference: it creates the first file freely, but moves an
// unreadable one aside before writing.
ImportHistoryFolder::Loaded ImportHistoryFolder::load() const
{
    Loaded loaded;
    QFile file(historyFile());
    if (!file.exists())
        return loaded;
    if (!file.open(QIODevice::ReadOnly)) {
        logHistory(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        loaded.damaged = true;
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    // readAll() hands back whatever it got before an error, so the error is checked apart from the
    // bytes; a partial list must not pass for the whole one.
    if (file.error() != QFileDevice::NoError) {
        logHistory(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        loaded.damaged = true;
        return loaded;
    }
    auto decoded = ImportHistoryCodec::decode(bytes);
    if (decoded.damaged && decoded.records.isEmpty() && decoded.skippedElements == 0)
        logHistory(QStringLiteral("%1 is not a list of records").arg(file.fileName()));
    else if (decoded.skippedElements > 0)
        logHistory(QStringLiteral("skipped %1 unusable record(s)").arg(decoded.skippedElements));
    loaded.records = std::move(decoded.records);
    loaded.damaged = decoded.damaged;
    return loaded;
}

QList<ImportRecord> ImportHistoryFolder::records() const
{
    // The damaged flag is dropped here, so a caller sees the same empty list for a missing history
    // and an unreadable one.
    return load().records;
}

bool ImportHistoryFolder::setAside(const QDateTime& now)
{
    const QString stem
        = historyFile() + QStringLiteral(".bad-") + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = stem;
    // The stem is exact only to the second, so a second file set aside within it gets "-2" and a
    // third "-3". isSymLink() is asked too because exists() follows links and is false for one
    // whose target is gone.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(historyFile(), target)) {
        logHistory(QStringLiteral("cannot move the unreadable history aside; left unchanged"));
        return false;
    }
    logHistory(QStringLiteral("kept the unreadable history as %1").arg(QFileInfo(target).fileName()));
    return true;
}

std::expected<void, ImportHistoryError> ImportHistoryFolder::save(
    const QList<ImportRecord>& records, const Loaded& loaded, const QDateTime& now, Flush flush)
{
    // The unreadable file must be out of the way before writeWhole() replaces it, or its content
    // would be lost. If it cannot be moved, nothing is written and the caller gets the error.
    if (loaded.damaged && QFileInfo::exists(historyFile()) && !setAside(now))
        return std::unexpected(ImportHistoryError::historyNotWritten(
            historyFile(), QStringLiteral("the unreadable history cannot be moved aside")));
    if (auto written = writeWhole(historyFile(), ImportHistoryCodec::encode(records), flush); !written) {
        const auto error = ImportHistoryError::historyNotWritten(historyFile(), written.error());
        logHistory(error.description());
        return std::unexpected(error);
    }
    return {};
}

std::expected<void, QString> ImportHistoryFolder::writeWhole(const QString& path, const QByteArray& bytes, Flush flush)
{
    if (flush == Flush::now) {
        QSaveFile file(path);
        // A short write counts as a failure. Without commit() the QSaveFile drops its temporary
        // file, so the old file at path stays as it was.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return {};
        return std::unexpected(file.errorString());
    }
    // A hidden file beside the target, then a rename over it; the flush comes later.
    const QFileInfo info(path);
    // The hidden name is the target's between two dots, such as ".import_history.json." with a
    // unique part after it, and removeLeftovers() recognises the history's by that start. It has
    // to be in the target's own folder, since a rename is atomic only within one file system.
    auto temp = files::createUnique(info.path(), u'.' + info.fileName() + u'.');
    if (!temp)
        return std::unexpected(QString::fromStdString(temp.error().message()));
    std::error_code failure = files::writeAll(temp->handle.get(), bytes.constData(), std::size_t(bytes.size()));
    // Closing can report a write error that had been held back, so it counts too, but an earlier
    // failure is the one passed on. The handle is closed before the rename either way.
    if (const std::error_code closed = temp->handle.close(); closed && !failure)
        failure = closed;
    if (!failure)
        failure = files::rename(temp->path, path);
    if (failure) {
        files::remove(temp->path);
        return std::unexpected(QString::fromStdString(failure.message()));
    }
    // A path written again in the same run is queued once. Three imports rewrite the history three
    // times, yet it is flushed a single time with its last content.
    if (!m_unflushed.contains(path))
        m_unflushed.append(path);
    return {};
}

void ImportHistoryFolder::flushWritten()
{
    // Starts with the folders whose files are already on the disk and empties the member in the
    // same step; the folders of the files flushed below join them.
    QStringList folders = std::exchange(m_unflushedFolders, {});
    for (const QString& path : std::as_const(m_unflushed)) {
        // A file since removed or replaced by a link has nothing of ours left to flush.
        if (const auto file = files::open(path, { .links = files::Links::refuse }))
            files::flush(file->get());
        const QString folder = QFileInfo(path).path();
        // Each folder is kept once: the history and three copies in one device folder cost four
        // file flushes but only two folder flushes.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    m_unflushed.clear();
    // The renames that placed the files are entries of their folders.
    for (const QString& folder : std::as_const(folders)) {
        files::flushFolder(folder, files::Links::refuse);
    }
}

std::optional<QString> ImportHistoryFolder::stageCopy(
    const QByteArray& bytes, const QString& folder, const QString& extension)
{
    // "jpg" passes, while ".jpg", "tar.gz" and an empty extension do not.
    if (!isPlainComponent(extension) || extension.contains(QLatin1Char('.')))
        return std::nullopt;
    const auto dir = realFolderInOriginals(folder);
    if (!dir)
        return std::nullopt;
    // The extension has to end the name, because keepCopy() reads it back from there when a record
    // takes the file over.
    auto file = files::createUnique(*dir, stagedPrefix, QLatin1Char('.') + extension);
    if (!file)
        return std::nullopt;
    std::error_code failure = files::writeAll(file->handle.get(), bytes.constData(), std::size_t(bytes.size()));
    // Flushed here whatever the later record's Flush is. keepCopy() relies on it: for a name with
    // a leading dot it queues only the folder, not the file.
    if (!failure)
        failure = files::flush(file->handle.get());
    if (const std::error_code closed = file->handle.close(); closed && !failure)
        failure = closed;
    if (failure) {
        files::remove(file->path);
        return std::nullopt;
    }
    return file->path;
}

void ImportHistoryFolder::removeStaged(const QString& path)
{
    // A path outside the device folders is ignored, and a copy that a record has already taken
    // over is no longer found under its staged name.
    removeConfined(path);
}

// Makes the device folder when needed and gives its path, or none when it is unknown or not a real
// folder.
std::optional<QString> ImportHistoryFolder::realFolderInOriginals(const QString& folder) const
{
    if (!deviceFolders().contains(folder) || !isRealDir(originalsDir()))
        return std::nullopt;
    const QString path = originalsDir() + QLatin1Char('/') + folder;
    // The result is not used, as mkdir() also fails when the folder is already there. The check
    // after it decides, and also turns down a link or a file under that name.
    QDir().mkdir(path);
    if (!isRealDir(path))
        return std::nullopt;
    return path;
}

// Deletes the file only when its path passes every check below, and returns true only when it was
// really deleted.
bool ImportHistoryFolder::removeConfined(const QString& path) const
{
    // Only a plain file directly in originals/<device folder>/, reached without a link.
    const QFileInfo info(path);
    // Only a clean absolute path can be compared as text below; one such as
    // "/x/originals/photo/../../a.jpg" is refused here.
    if (!info.isAbsolute() || QDir::cleanPath(path) != path)
        return false;
    const QString dir = info.path();
    const QString folder = QFileInfo(dir).fileName();
    // The path is taken apart from its end: the file, a device folder, then originals/.
    // "originals/photo/a.jpg" fits, while "originals/photo/sub/a.jpg" does not, because the folder
    // above "sub" is "photo".
    if (QDir::cleanPath(QFileInfo(dir).path()) != originalsDir() || !deviceFolders().contains(folder))
        return false;
    // The text can match and still lead elsewhere if one of these three folders is a link, so each
    // is looked at on the disk.
    if (!isRealDir(m_folder) || !isRealDir(originalsDir()) || !isRealDir(dir))
        return false;
    if (info.isSymLink() || !info.isFile()) {
        if (info.isSymLink())
            logHistory(QStringLiteral("not deleting the link %1").arg(log::outside(path)));
        return false;
    }
    return QFile::remove(path);
}

// Has three outcomes: a path, an empty optional when there is nothing to keep or the name is
// unusable, and an error when a wanted copy could not be placed. recordImport() writes the record
// in all three cases and reports only the error.
std::expected<std::optional<QString>, ImportHistoryError> ImportHistoryFolder::keepCopy(
    const Import& import, Flush flush)
{
    QString extension;
    // The bytes win when an import brings both bytes and a file.
    if (import.originalData)
        extension = import.originalExtension ? import.originalExtension->toLower() : QStringLiteral("jpg");
    else if (import.originalFile) {
        extension = extensionOf(*import.originalFile).toLower();
        if (extension.isEmpty())
            extension = QStringLiteral("mp4");
    } else
        return std::optional<QString>();

    // The copy takes the device file's base name and the source's extension: "IMG_1.mp4" made from
    // bytes with the extension "JPG" is kept as "IMG_1.jpg".
    const QString base = baseName(import.destinationName);
    const QString name = base + QLatin1Char('.') + extension;
    // A destination called ".." has the base name "." and is stopped here. An unusable name is
    // logged but is not an error.
    if (!isPlainComponent(base) || !isPlainComponent(extension) || !isPlainComponent(name)) {
        logHistory(QStringLiteral("no copy kept for the name %1").arg(log::outside(import.destinationName)));
        return std::optional<QString>();
    }
    const auto folder = realFolderInOriginals(import.folder);
    if (!folder) {
        const auto error = ImportHistoryError::copyNotKept(
            originalsDir() + QLatin1Char('/') + import.folder, QStringLiteral("the folder cannot be made"));
        logHistory(error.description());
        return std::unexpected(error);
    }
    const QString target = *folder + QLatin1Char('/') + name;

    const QFileInfo existing(target);
    // The name is cleared first, since QFile::rename() does not replace an existing file and a
    // folder there would block the write. The link test matters because isDir() is true for a link
    // to a folder: such a link is removed itself and its target left alone.
    if (existing.isDir() && !existing.isSymLink())
        QDir(target).removeRecursively();
    else if (existing.exists() || existing.isSymLink())
        QFile::remove(target);

    if (import.originalData) {
        if (auto written = writeWhole(target, *import.originalData, flush); !written) {
            const auto error = ImportHistoryError::copyNotKept(target, written.error());
            logHistory(error.description());
            return std::unexpected(error);
        }
        return std::optional(target);
    }
    QFile original(*import.originalFile);
    // This moves the source, so its old path is gone once the copy is in place.
    if (!original.rename(target)) {
        const auto error = ImportHistoryError::copyNotKept(target, original.errorString());
        logHistory(error.description());
        return std::unexpected(error);
    }
    // A copy written ahead of a batch's record (already on the disk) has its new name flushed with
    // the batch's other files.
    if (flush == Flush::later && QFileInfo(*import.originalFile).fileName().startsWith(QLatin1Char('.'))
        && !m_unflushedFolders.contains(*folder))
        m_unflushedFolders.append(*folder);
    return std::optional(target);
}

std::expected<void, ImportHistoryError> ImportHistoryFolder::recordImport(
    const Import& import, const QDateTime& now, Flush flush)
{
    // An unknown folder is logged and counts as success, with neither a copy nor a record made.
    if (!deviceFolders().contains(import.folder)) {
        logHistory(QStringLiteral("not recording a file in the folder %1").arg(log::outside(import.folder)));
        return {};
    }
    Loaded loaded = load();
    QList<ImportRecord> records = loaded.records;

    std::optional<QString> copyPath;
    // The earlier record's copy path is kept as a fallback for an import that brings no copy of
    // its own.
    for (const ImportRecord& r : records) {
        if (r.belongsTo(import.destinationName, import.folder)) {
            copyPath = r.localOriginalPath;
            break;
        }
    }
    // The copy is placed before the history is written, so that the new record can hold its path.
    const auto kept = keepCopy(import, flush);
    if (kept && *kept)
        copyPath = *kept;

    // Earlier records of the same file go before the new one is added, so a repeated import
    // replaces its record and moves it to the end of the list.
    records.removeIf([&](const ImportRecord& r) { return r.belongsTo(import.destinationName, import.folder); });
    records.append(ImportRecord {
        import.sourcePath, import.sourceBookmark, import.destinationName, import.folder, now.toUTC(), copyPath });
    if (auto saved = save(records, loaded, now, flush); !saved)
        return saved;
    if (!kept)
        return std::unexpected(kept.error());
    return {};
}

void ImportHistoryFolder::removeRecords(const QString& destinationName, const QString& folder, const QDateTime& now)
{
    Loaded loaded = load();
    QList<ImportRecord> records = loaded.records;
    // The copy is dealt with before the records go, because its path is held only there.
    for (const ImportRecord& r : records) {
        if (r.belongsTo(destinationName, folder)) {
            if (r.localOriginalPath)
                removeConfined(*r.localOriginalPath);
            break;
        }
    }
    records.removeIf([&](const ImportRecord& r) { return r.belongsTo(destinationName, folder); });
    save(records, loaded, now);
}

// Works in two passes: it clears the new name of older records and their copies, then gives the
// old name's record the new name and moves its copy along.
void ImportHistoryFolder::renameRecord(
    const QString& folder, const QString& oldName, const QString& newName, const QDateTime& now)
{
    Loaded loaded = load();
    QList<ImportRecord> records = loaded.records;
    const auto moving = std::find_if(
        records.cbegin(), records.cend(), [&](const ImportRecord& r) { return r.belongsTo(oldName, folder); });
    // Held as a value because removeIf() below invalidates the iterator. The loop after it
    // compares against this path, so a record under the new name that shares the moving copy does
    // not get it deleted.
    const std::optional<QString> movingCopy = moving != records.cend() ? moving->localOriginalPath : std::nullopt;
    for (const ImportRecord& r : records) {
        if (r.belongsTo(newName, folder) && r.localOriginalPath && r.localOriginalPath != movingCopy)
            removeConfined(*r.localOriginalPath);
    }
    records.removeIf([&](const ImportRecord& r) { return r.belongsTo(newName, folder); });
    // Dropping records of the new name is a change by itself, even when no record has the old
    // name.
    bool changed = loaded.records.size() != records.size();
    for (ImportRecord& r : records) {
        if (!r.belongsTo(oldName, folder))
            continue;
        r.destinationName = newName;
        changed = true;
        if (!r.localOriginalPath)
            continue;
        // The copy is named after the device file: it takes the new name too, or it would be
        // taken for the copy of a later file given the old name.
        const QString extension = extensionOf(*r.localOriginalPath);
        const QString base = baseName(newName);
        // The copy keeps its own extension: with the copy "a.jpg" and the new name "b.mp4" it
        // becomes "b.jpg".
        const QString name = extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
        const auto dir = realFolderInOriginals(folder);
        // A copy that cannot follow to the new name is deleted, and the record goes on without
        // one.
        if (!dir || !isPlainComponent(base) || !isPlainComponent(name)) {
            removeConfined(*r.localOriginalPath);
            r.localOriginalPath.reset();
            continue;
        }
        const QString target = *dir + QLatin1Char('/') + name;
        // Happens when only the device file's extension changes: "a.jpg" renamed to "a.mp4" still
        // has the copy "a.jpg". Without this check, the remove below would delete that copy.
        if (target == *r.localOriginalPath)
            continue;
        const QFileInfo source(*r.localOriginalPath);
        // Only a plain file directly in this device folder is moved. When the record names
        // something elsewhere, that file stays where it is and the record just loses the path.
        const bool inOriginals = QDir::cleanPath(source.path()) == *dir && source.isFile() && !source.isSymLink();
        QFile::remove(target);
        if (inOriginals && QFile::rename(*r.localOriginalPath, target))
            r.localOriginalPath = target;
        else
            r.localOriginalPath.reset();
    }
    if (changed)
        save(records, loaded, now);
}

void ImportHistoryFolder::pruneOriginals(const QDateTime& now)
{
    // This is 86400 seconds before now. A record made at exactly that moment is kept, as the tests
    // below use a strict comparison.
    const QDateTime cutOff = now.addSecs(-keepOriginalsFor.count());
    Loaded loaded = load();
    QList<ImportRecord> records = loaded.records;

    bool changed = false;
    for (ImportRecord& r : records) {
        if (r.importedAt < cutOff && r.localOriginalPath) {
            removeConfined(*r.localOriginalPath);
            // The path is cleared whether or not a file was deleted, so a copy that is already
            // gone does not come up again at the next prune.
            r.localOriginalPath.reset();
            changed = true;
        }
    }
    if (changed)
        save(records, loaded, now);

    // Copies left behind by a history that was lost or written over elsewhere. While the history
    // cannot be read, what it names is unknown, so nothing goes.
    if (loaded.damaged)
        return;
    QSet<QString> named;
    for (const ImportRecord& r : records) {
        if (r.localOriginalPath)
            named.insert(*r.localOriginalPath);
    }
    for (const QString& folder : deviceFolders()) {
        const QString dir = originalsDir() + QLatin1Char('/') + folder;
        if (!isRealDir(dir))
            continue;
        const auto entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            // Put together from the same parts as the paths that keepCopy() stores, so that the
            // text can match an entry of named.
            const QString path = dir + QLatin1Char('/') + entry.fileName();
            // An unnamed copy stays until it is a day old, which spares one that was staged a
            // moment ago.
            if (named.contains(path) || entry.isSymLink() || entry.lastModified() >= cutOff)
                continue;
            removeConfined(path);
        }
    }
}

QStringList ImportHistoryFolder::removeLeftovers()
{
    QStringList removed;
    if (!isRealDir(m_folder))
        return removed;
    // The history's own hidden name, left when the rename over it never came.
    const QString historyTemporary = u'.' + QFileInfo(historyFile()).fileName() + u'.';
    for (const QFileInfo& entry : hiddenFilesIn(m_folder)) {
        // Removed directly, since removeConfined() accepts only files inside a device folder.
        if (entry.fileName().startsWith(historyTemporary) && QFile::remove(entry.filePath()))
            removed.append(entry.fileName());
    }
    if (!isRealDir(originalsDir()))
        return removed;
    // A staged copy is never named by a record: its record takes it over under another name. Any
    // other hidden file goes only when the history can be read and names none of them.
    bool historyRead = false;
    std::optional<QSet<QString>> named; // none: the history cannot be read
    // Reads the history at most once, and only when a hidden file without the staged prefix turns
    // up. A history that cannot be read counts as naming every path, so such files stay.
    const auto isNamed = [&](const QString& path) {
        if (!historyRead) {
            historyRead = true;
            if (const Loaded loaded = load(); !loaded.damaged) {
                named.emplace();
                for (const ImportRecord& r : loaded.records) {
                    if (r.localOriginalPath)
                        named->insert(*r.localOriginalPath);
                }
            }
        }
        return !named || named->contains(path);
    };
    for (const QString& folder : deviceFolders()) {
        const QString dir = originalsDir() + QLatin1Char('/') + folder;
        if (!isRealDir(dir))
            continue;
        for (const QFileInfo& entry : hiddenFilesIn(dir)) {
            const QString path = dir + QLatin1Char('/') + entry.fileName();
            if (!entry.fileName().startsWith(stagedPrefix) && isNamed(path))
                continue;
            if (removeConfined(path))
                removed.append(folder + QLatin1Char('/') + entry.fileName());
        }
    }
    for (const QString& name : std::as_const(removed))
        logHistory(QStringLiteral("removed the leftover %1 of an ended run").arg(log::outside(name)));
    return removed;
}

} // namespace korvel
