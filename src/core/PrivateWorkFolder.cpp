#include "core/PrivateWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace korvel {

namespace {

constexpr char runPrefix[] = "run-";
constexpr char lockName[] = ".lock";
// Deeper than anything the application makes; keeps a removal's recursion bounded.
constexpr int maxDepth = 64;

// Makes `dir` (its parent must exist) with mode 0700, or accepts it when it already is our own
// real folder; a looser mode of our own folder is tightened.
std::expected<void, WorkFolderError> ensurePrivate(const QString& dir)
{
    if (const auto made = files::makeFolder(dir, 0700); made && made != std::errc::file_exists)
        return std::unexpected(WorkFolderError::createFailed(made.value(), dir));
    const auto st = files::status(dir, files::Links::refuse);
    if (!st)
        return std::unexpected(WorkFolderError::createFailed(st.error().value(), dir));
    if (st->kind != files::Kind::folder || st->owner != files::effectiveUser())
        return std::unexpected(WorkFolderError::notPrivate(dir));
    if ((st->permissions & 0777) != 0700) {
        if (const auto error = files::setPermissions(dir, 0700))
            return std::unexpected(WorkFolderError::createFailed(error.value(), dir));
    }
    return {};
}

// Removes `name` in the folder `parent`: a file or link itself, a folder with its contents.
// Nothing is followed: every folder is opened without links relative to its parent.
bool removeTreeAt(const files::Handle& parent, const QByteArray& name, int depth = 0)
{
    const auto removed = files::removeAt(parent, name);
    if (!removed || removed == std::errc::no_such_file_or_directory)
        return true;
    if ((removed != std::errc::is_a_directory && removed != std::errc::operation_not_permitted) || depth > maxDepth)
        return false;
    const auto folder = files::openFolderAt(parent, name);
    if (!folder)
        return false;
    const auto entries = files::list(*folder);
    if (!entries)
        return false;
    bool ok = true;
    for (const files::Entry& e : *entries)
        ok = removeTreeAt(*folder, e.name, depth + 1) && ok;
    return !files::removeFolderAt(parent, name) && ok;
}

files::OpenMode lockFile(files::Create create)
{
    return { .access = files::Access::readWrite, .create = create, .links = files::Links::refuse, .permissions = 0600 };
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::expected<QStringList, WorkFolderError> components(const QString& relativePath, bool allowEmpty)
{
    if (relativePath.isEmpty() && allowEmpty)
        return QStringList();
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    for (const auto& p : parts) {
        if (!isPlainName(p))
            return std::unexpected(WorkFolderError::invalidName(relativePath));
    }
    return parts;
}

QStringList pathComponents(const QString& absolutePath)
{
    return absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

QString WorkFolderError::description() const
{
    switch (code) {
    case Code::createFailed:
        return QStringLiteral("Could not prepare the work folder “%1”: %2.")
            .arg(path, QString::fromStdString(std::generic_category().message(errorNumber)));
    case Code::notPrivate:
        return QStringLiteral("The work folder “%1” is not a private folder of this user.").arg(path);
    case Code::invalidName:
        return QStringLiteral("“%1” is not a name inside the work folder.").arg(path);
    }
    return {};
}

std::expected<QString, WorkFolderError> privateTempDir()
{
    // Under the cache location rather than /tmp or $XDG_RUNTIME_DIR: those may be memory-backed,
    // and video spools and downloads can be large.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString dir = base + QStringLiteral("/tmp");
    if (!QDir().mkpath(base))
        return std::unexpected(WorkFolderError::createFailed(EACCES, dir));
    if (auto ok = ensurePrivate(dir); !ok)
        return std::unexpected(ok.error());
    return dir;
}

PrivateWorkFolder::PrivateWorkFolder(QString base, FileLocks& locks)
    : m_base(std::move(base))
    , m_locks(locks)
{
}

PrivateWorkFolder::~PrivateWorkFolder()
{
    if (!m_run.isEmpty()) {
        const QFileInfo run(m_run);
        if (const auto parent = files::openFolder(run.absolutePath()))
            removeTreeAt(*parent, QFile::encodeName(run.fileName()));
    }
    m_lock.reset();
    m_lockFile.close();
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::runFolder()
{
    std::lock_guard lock(m_mutex);
    if (!m_run.isEmpty())
        return m_run;
    return makeRunFolder();
}

void PrivateWorkFolder::removeEndedRuns()
{
    std::lock_guard lock(m_mutex);
    const auto base = baseFolder();
    if (!base)
        return;
    const auto baseFolder = files::openFolder(*base, files::Links::refuse);
    if (!baseFolder)
        return;
    // The start lock: a run starting now is never taken for one that has ended.
    const auto baseLock = files::openAt(*baseFolder, lockName, lockFile(files::Create::ifMissing));
    if (!baseLock)
        return;
    auto startLock = m_locks.lockExclusive(baseLock->get(), FileLocks::Wait::yes);
    if (!startLock)
        return;
    removeEndedRuns(*baseFolder);
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::baseFolder() const
{
    if (m_base.isEmpty())
        return privateTempDir();
    QDir().mkpath(QFileInfo(m_base).absolutePath());
    if (auto ok = ensurePrivate(m_base); !ok)
        return std::unexpected(ok.error());
    return m_base;
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::makeRunFolder()
{
    const auto madeBase = baseFolder();
    if (!madeBase)
        return std::unexpected(madeBase.error());
    const QString base = *madeBase;
    const auto baseFolder = files::openFolder(base, files::Links::refuse);
    if (!baseFolder)
        return std::unexpected(WorkFolderError::createFailed(baseFolder.error().value(), base));

    // Runs start one at a time: a run's folder and its held lock appear together for every other
    // run, which can then never take a starting run for one that has ended.
    const auto baseLock = files::openAt(*baseFolder, lockName, lockFile(files::Create::ifMissing));
    if (!baseLock)
        return std::unexpected(WorkFolderError::createFailed(baseLock.error().value(), base));
    auto startLock = m_locks.lockExclusive(baseLock->get(), FileLocks::Wait::yes);
    if (!startLock)
        return std::unexpected(WorkFolderError::createFailed(startLock.error(), base));

    removeEndedRuns(*baseFolder);

    const auto made = files::createUniqueFolder(base, QLatin1String(runPrefix));
    if (!made)
        return std::unexpected(WorkFolderError::createFailed(made.error().value(), base));
    const QString run = *made;
    const auto runFolder = files::openFolder(run, files::Links::refuse);
    auto runLock = runFolder ? files::openAt(*runFolder, lockName, lockFile(files::Create::exclusive))
                             : files::Result<files::Handle>(std::unexpected(runFolder.error()));
    std::expected<std::unique_ptr<FileLocks::Held>, int> held = std::unexpected(runLock ? 0 : runLock.error().value());
    if (runLock)
        held = m_locks.lockExclusive(runLock->get(), FileLocks::Wait::no);
    if (!held) {
        removeTreeAt(*baseFolder, QFile::encodeName(QFileInfo(run).fileName()));
        return std::unexpected(WorkFolderError::createFailed(held.error(), run));
    }
    m_lock = std::move(*held);
    m_lockFile = std::move(*runLock);
    m_run = QFileInfo(run).canonicalFilePath();
    return m_run;
}

void PrivateWorkFolder::removeEndedRuns(const files::Handle& base)
{
    std::vector<QByteArray> ended;
    const auto entries = files::list(base);
    if (!entries)
        return;
    for (const files::Entry& e : *entries) {
        if (!e.name.startsWith(runPrefix))
            continue;
        const auto st = files::statusAt(base, e.name);
        if (!st || st->kind != files::Kind::folder)
            continue;
        const auto runFolder = files::openFolderAt(base, e.name);
        if (!runFolder)
            continue;
        // A live run holds its lock for as long as its process lives; the kernel lets go of it
        // when the process ends, however it ends.
        const auto lock = files::openAt(*runFolder, lockName, lockFile(files::Create::no));
        if (!lock || m_locks.lockExclusive(lock->get(), FileLocks::Wait::no))
            ended.push_back(e.name);
    }
    for (const auto& name : ended)
        removeTreeAt(base, name);
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::folder(const QString& relativePath)
{
    auto parts = components(relativePath, false);
    if (!parts)
        return std::unexpected(parts.error());
    auto run = runFolder();
    if (!run)
        return run;
    auto folder = files::openFolder(*run, files::Links::refuse);
    QString path = *run;
    for (const auto& part : *parts) {
        path += QLatin1Char('/') + part;
        if (!folder)
            return std::unexpected(WorkFolderError::createFailed(folder.error().value(), path));
        const QByteArray name = QFile::encodeName(part);
        if (const auto made = files::makeFolderAt(*folder, name, 0700); made && made != std::errc::file_exists)
            return std::unexpected(WorkFolderError::createFailed(made.value(), path));
        auto next = files::openFolderAt(*folder, name);
        if (!next) {
            const std::error_code error = next.error();
            return std::unexpected(
                error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory
                    ? WorkFolderError::notPrivate(path)
                    : WorkFolderError::createFailed(error.value(), path));
        }
        folder = std::move(next);
    }
    return path;
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::uniqueFolder(const QString& relativePath)
{
    auto parent = relativePath.isEmpty() ? runFolder() : folder(relativePath);
    if (!parent)
        return parent;
    auto made = files::createUniqueFolder(*parent, QStringLiteral("job-"));
    if (!made)
        return std::unexpected(WorkFolderError::createFailed(made.error().value(), *parent));
    return *made;
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::filePath(const QString& relativePath)
{
    auto parts = components(relativePath, false);
    if (!parts)
        return std::unexpected(parts.error());
    const QString name = parts->takeLast();
    auto parent = parts->isEmpty() ? runFolder() : folder(parts->join(QLatin1Char('/')));
    if (!parent)
        return parent;
    return *parent + QLatin1Char('/') + name;
}

bool PrivateWorkFolder::holds(const QString& path) const
{
    QString run;
    {
        std::lock_guard lock(m_mutex);
        run = m_run;
    }
    if (run.isEmpty() || path.isEmpty())
        return false;
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    const QString name = p.mid(slash + 1);
    if (!isPlainName(name))
        return false;
    const QString parent = slash < 0 ? QDir::currentPath() : (slash == 0 ? QStringLiteral("/") : p.left(slash));
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (canonicalParent.isEmpty())
        return false;
    const QStringList inside = pathComponents(run);
    QStringList entry = pathComponents(canonicalParent);
    entry.append(name);
    return entry.size() > inside.size() && entry.mid(0, inside.size()) == inside;
}

bool PrivateWorkFolder::remove(const QString& path) const
{
    if (!holds(path))
        return false;
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? QDir::currentPath() : p.left(slash);
    const auto parentFolder = files::openFolder(QFileInfo(parent).canonicalFilePath());
    if (!parentFolder)
        return false;
    return removeTreeAt(*parentFolder, QFile::encodeName(p.mid(slash + 1)));
}

} // namespace korvel
