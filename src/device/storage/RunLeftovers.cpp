/*
 * Keeps, for each device, what firmware runs may have left on its volume, in a map that is
 * mirrored to a JSON journal when one is given. begin() marks a device live and drops its old
 * entry, notes replace the entry while the run goes on, and end() stores the final one; pending()
 * hands it out while no run is live and done() takes off what was swept. One mutex guards the map
 * and the live set, another the journal's writing; persist() takes the writing one first.
 */
#include "device/storage/RunLeftovers.h"

#include "core/Files.h"
#include "core/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace korvel {

namespace {

// A journal names a few paths per device; anything larger is not one Korvel wrote.
constexpr qint64 journalLimit = 1 << 20;

// The keys written here are the ones decode() looks for; renaming one makes it pass over what
// existing journals hold.
QJsonObject encode(const RunLeftovers::Files& files)
{
    QJsonArray unfinished;
    for (const RunLeftovers::Unfinished& u : files.unfinished)
        unfinished.append(QJsonObject { { QStringLiteral("path"), u.path }, { QStringLiteral("size"), u.size } });
    return { { QStringLiteral("files"), QJsonArray::fromStringList(files.files) },
        { QStringLiteral("folders"), QJsonArray::fromStringList(files.folders) },
        { QStringLiteral("unfinished"), unfinished } };
}

// Drops what it cannot use instead of failing: a value that is no array gives an empty list, and
// an entry that is no string or not a plain path, such as "../x", is left out.
QStringList plainPaths(const QJsonValue& value)
{
    QStringList paths;
    for (const QJsonValue& item : value.toArray()) {
        if (item.isString() && RunLeftovers::isPlainPath(item.toString()))
            paths << item.toString();
    }
    return paths;
}

RunLeftovers::Files decode(const QJsonObject& object)
{
    RunLeftovers::Files files;
    files.files = plainPaths(object.value(QStringLiteral("files")));
    files.folders = plainPaths(object.value(QStringLiteral("folders")));
    for (const QJsonValue& item : object.value(QStringLiteral("unfinished")).toArray()) {
        const QJsonObject u = item.toObject();
        const QString path = u.value(QStringLiteral("path")).toString();
        const QJsonValue size = u.value(QStringLiteral("size"));
        // A missing path reads as an empty string, which isPlainPath() refuses. The size must be a
        // number of at least 0, since the sweep compares the file's length with it.
        if (RunLeftovers::isPlainPath(path) && size.isDouble() && size.toDouble() >= 0)
            files.unfinished.append({ path, qint64(size.toDouble()) });
    }
    return files;
}

// A missing, oversized or malformed journal gives an empty map, not an error.
QMap<QString, RunLeftovers::Files> readJournal(const QString& path)
{
    QMap<QString, RunLeftovers::Files> left;
    // Only a regular file of our size is read: nothing else could block or fill the memory.
    const auto status = files::status(path, files::Links::refuse);
    if (!status || status->kind != files::Kind::regular || status->size > journalLimit)
        return left;
    const auto file = files::open(path, { .links = files::Links::refuse });
    if (!file)
        return left;
    QByteArray bytes(qsizetype(status->size), Qt::Uninitialized);
    qsizetype got = 0;
    // A read may bring fewer bytes than asked for, so the loop goes on from where it stopped. An
    // error or an early end leaves it, and the buffer is then cut so that no uninitialized byte
    // reaches the parser.
    while (got < bytes.size()) {
        const auto read = files::read(file->get(), bytes.data() + got, std::size_t(bytes.size() - got));
        if (!read || *read == 0)
            break;
        got += qsizetype(*read);
    }
    bytes.truncate(got);
    const QJsonObject devices = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("devices")).toObject();
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        const RunLeftovers::Files files = decode(it.value().toObject());
        if (!files.isEmpty())
            left.insert(it.key(), files);
    }
    return left;
}

} // namespace

struct RunLeftovers::State {
    mutable std::mutex lock;
    // Holds no empty entries: each place that stores or shortens one leaves it out when nothing
    // remains, so persist() can take an empty map as nothing to record.
    QMap<QString, Files> left;
    // Devices between begin() and end().
    QSet<QString> live;
    QString journal; // empty: memory only

    // Writes come one at a time, each with the state as it is when it begins, so the last one to
    // end holds the latest state.
    std::mutex fileLock;
    // Writes asked for on the GUI thread run here, one at a time.
    QThreadPool writer;

    void persist();
    // The owner waits for these writes before it lets go of the state.
    void persistLater();
};

void RunLeftovers::State::persist()
{
    if (journal.isEmpty())
        return;
    std::lock_guard fileGuard(fileLock);
    QJsonObject devices;
    {
        // Held only while the state is turned into JSON, so a slow disk does not keep begin() or
        // pending() waiting on another thread.
        std::lock_guard guard(lock);
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            devices.insert(it.key(), encode(it.value()));
    }
    const QString folder = QFileInfo(journal).path();
    // With nothing to record the journal is removed. One that was not there is no failure, and the
    // folder is flushed only after a real removal, which is itself a change to the folder.
    if (devices.isEmpty()) {
        const auto removed = files::remove(journal);
        if (removed && removed != std::errc::no_such_file_or_directory)
            log::tagged("StorageAccess",
                QStringLiteral("could not clear %1: %2")
                    .arg(log::outside(journal), QString::fromStdString(removed.message())));
        else if (!removed)
            (void)files::flushFolder(folder, files::Links::refuse);
        return;
    }
    QDir().mkpath(folder);
    QSaveFile file(journal);
    const QByteArray bytes
        = QJsonDocument(QJsonObject { { QStringLiteral("devices"), devices } }).toJson(QJsonDocument::Compact);
    // The file's bytes reach the disk before the rename; the rename is an entry of the folder.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // QSaveFile replaces the journal only in commit(), so after a failure the earlier one is
        // still there.
        log::tagged(
            "StorageAccess", QStringLiteral("could not write %1: %2").arg(log::outside(journal), file.errorString()));
        return;
    }
    (void)files::flushFolder(folder, files::Links::refuse);
}

void RunLeftovers::State::persistLater()
{
    if (journal.isEmpty())
        return;
    writer.start([this] { persist(); });
}

RunLeftovers::RunLeftovers()
    : m_state(std::make_shared<State>())
{
    m_state->writer.setMaxThreadCount(1);
}

RunLeftovers::RunLeftovers(const QString& journal)
    : RunLeftovers()
{
    m_state->journal = journal;
    m_state->left = readJournal(journal);
}

RunLeftovers::~RunLeftovers()
{
    // Queued writes hold a bare pointer to the state, so they must end before m_state lets go of
    // what may be the last reference.
    m_state->writer.waitForDone();
}

QString RunLeftovers::defaultJournal()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/com.kvt.qrt4410/device-writes.json");
}

void RunLeftovers::begin(const QString& device)
{
    {
        std::lock_guard guard(m_state->lock);
        m_state->live.insert(device);
        // A device that had no entry leaves the journal as it is, so no write is queued.
        if (!m_state->left.remove(device))
            return;
    }
    m_state->persistLater();
}

void RunLeftovers::note(const QString& device, const Files& written)
{
    noteFor(device)(written);
}

RunLeftovers::Note RunLeftovers::noteFor(const QString& device) const
{
    // The closure writes the journal on the calling thread instead of queueing it, because the
    // caller may start copying as soon as it returns.
    return [state = m_state, device](const Files& written) {
        {
            std::lock_guard guard(state->lock);
            if (written.isEmpty())
                state->left.remove(device);
            else
                state->left.insert(device, written);
        }
        state->persist();
    };
}

void RunLeftovers::end(const QString& device, const Files& left)
{
    {
        std::lock_guard guard(m_state->lock);
        // A second end(), or one without begin(), stops here and cannot overwrite an entry.
        if (!m_state->live.remove(device))
            return;
        if (left.isEmpty())
            m_state->left.remove(device);
        else
            m_state->left.insert(device, left);
    }
    m_state->persistLater();
}

RunLeftovers::Files RunLeftovers::pending(const QString& device) const
{
    std::lock_guard guard(m_state->lock);
    if (m_state->live.contains(device))
        return {};
    return m_state->left.value(device);
}

void RunLeftovers::done(const QString& device, const Files& swept)
{
    {
        std::lock_guard guard(m_state->lock);
        const auto found = m_state->left.find(device);
        // While a run is live, the entry holds its newer notes, which an older sweep must not
        // shorten.
        if (found == m_state->left.end() || m_state->live.contains(device))
            return;
        // With files "a" and "b" kept and "a" swept, "b" waits on. An unfinished file is forgotten
        // only when path and size both match, so one noted since with another length stays.
        for (const QString& path : swept.files)
            found->files.removeAll(path);
        for (const QString& path : swept.folders)
            found->folders.removeAll(path);
        for (const Unfinished& u : swept.unfinished)
            found->unfinished.removeAll(u);
        if (found->isEmpty())
            m_state->left.erase(found);
    }
    m_state->persistLater();
}

bool RunLeftovers::isPlainPath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    // split() keeps empty parts, so "a//b" and "a/" are refused just as "a/../b" is, while
    // "a/b.bin" passes. Only the text is judged; the volume is not looked at.
    for (const QStringView name : QStringView(path).split(QLatin1Char('/'))) {
        if (name.isEmpty() || name == u"." || name == u"..")
            return false;
    }
    return true;
}

} // namespace korvel
