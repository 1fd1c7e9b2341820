/*
 * Keeps a work folder for one run of the program below a private base folder, hands out paths in
 * it and deletes it at the end. runFolder() makes it on first need: under the base's start lock,
 * makeRunFolder() clears ended runs, then makes a new folder and locks a file in it. folder(),
 * uniqueFolder() and filePath() build on runFolder(), while holds() and remove() start from a path
 * and check that it lies inside. The run's lock must stay held as long as the folder is used,
 * because clean-up by another process deletes any run whose lock is free.
 */
#include "core/PrivateWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace korvel {

namespace {

// Clean-up looks only at names that begin with this, so the base's lock file and other entries
// stay.
constexpr char runPrefix[] = "run-";
// Used in two places: in the base folder it is the start lock, in a run folder the sign that the
// run is alive.
constexpr char lockName[] = ".lock";
// Deeper than anything the application makes; keeps a removal's recursion bounded.
constexpr int maxDepth = 64;

// Owns one file descriptor and closes it at the end of the scope; a negative number means none.
class Fd {
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // The caller takes over the descriptor and has to close it.
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Makes `dir` (its parent must exist) with mode 0700, or accepts it when it already is our own
// real folder; a looser mode of our own folder is tightened.
std::expected<void, WorkFolderError> ensurePrivate(const QString& dir)
{
    const QByteArray path = QFile::encodeName(dir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(WorkFolderError::createFailed(errno, dir));
    struct stat st { };
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test below instead
    // of passing as its target. The check also runs after a successful mkdir.
    if (::lstat(path.constData(), &st) != 0)
        return std::unexpected(WorkFolderError::createFailed(errno, dir));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::unexpected(WorkFolderError::notPrivate(dir));
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return std::unexpected(WorkFolderError::createFailed(errno, dir));
    return {};
}

// Removes `name` in the folder `parentFd`: a file or link itself, a folder with its contents.
// Nothing is followed: every folder is opened with O_NOFOLLOW relative to its parent.
bool removeAt(int parentFd, const char* name, int depth = 0)
{
    // Tried as a file first. For a folder this fails with EISDIR on Linux or EPERM under POSIX,
    // and those two errors lead on to the folder branch. A name that is already gone counts as
    // removed.
    if (::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT)
        return true;
    if ((errno != EISDIR && errno != EPERM) || depth > maxDepth)
        return false;
    Fd dirFd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dirFd)
        return false;
    std::vector<std::string> names;
    {
        // closedir() closes the descriptor given to fdopendir(), so it gets a duplicate and dirFd
        // stays open for removing the children. Both share one read position: a second listing
        // through dirFd would start where this one ended.
        DIR* dir = ::fdopendir(::dup(dirFd.get()));
        if (!dir)
            return false;
        // The names are copied and the listing finished before anything is deleted, so the folder
        // does not change while it is read.
        while (const dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        }
        ::closedir(dir);
    }
    bool ok = true;
    // The call stands left of && so that it runs even after a failure: one entry that cannot be
    // removed does not keep the others.
    for (const auto& n : names)
        ok = removeAt(dirFd.get(), n.c_str(), depth + 1) && ok;
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

// A zero character is refused because a system call would end the name there: "a", zero, "b" would
// become "a".
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::expected<QStringList, WorkFolderError> components(const QString& relativePath, bool allowEmpty)
{
    if (relativePath.isEmpty() && allowEmpty)
        return QStringList();
    // Empty parts are kept on purpose, so that "/a", "a//b" and "a/" each contain one and are
    // refused. An empty path splits into a single empty part and is refused too, unless allowEmpty
    // is set.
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
        // Both values go into one arg() call, so a "%2" inside the path is not taken for the
        // second placeholder.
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
    // mkpath() gives no error number, so EACCES is reported in its place. Only the last folder,
    // "tmp", goes through ensurePrivate(); the folders above keep their modes.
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
    // Empty when no run folder was ever made. Otherwise the folder goes first, with its lock still
    // held, so that no other process sees it as ended halfway through.
    if (!m_run.isEmpty()) {
        const QFileInfo run(m_run);
        Fd parent(::open(QFile::encodeName(run.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parent)
            removeAt(parent.get(), QFile::encodeName(run.fileName()).constData());
    }
    // Let go before the close below, while the lock's descriptor is still valid.
    m_lock.reset();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::runFolder()
{
    // Held through makeRunFolder(), so two threads asking at once get the same folder. After a
    // failure m_run is still empty and the next call tries again.
    std::lock_guard lock(m_mutex);
    if (!m_run.isEmpty())
        return m_run;
    return makeRunFolder();
}

// Clears up without making a run folder. It reports nothing: a step that fails just ends the
// clean-up, and makeRunFolder() does it again at the next start.
void PrivateWorkFolder::removeEndedRuns()
{
    std::lock_guard lock(m_mutex);
    const auto base = baseFolder();
    if (!base)
        return;
    Fd baseFd(::open(QFile::encodeName(*base).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!baseFd)
        return;
    // The start lock: a run starting now is never taken for one that has ended.
    Fd baseLock(::openat(baseFd.get(), lockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!baseLock)
        return;
    // Declared after baseLock and so destroyed before it, while the descriptor is still open.
    auto startLock = m_locks.lockExclusive(baseLock.get(), FileLocks::Wait::yes);
    if (!startLock)
        return;
    removeEndedRuns(baseFd.get());
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::baseFolder() const
{
    if (m_base.isEmpty())
        return privateTempDir();
    // The result can be ignored: if the parent is missing, mkdir in ensurePrivate() fails and
    // reports why.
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
    const QByteArray basePath = QFile::encodeName(base);
    Fd baseFd(::open(basePath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!baseFd)
        return std::unexpected(WorkFolderError::createFailed(errno, base));

    // Runs start one at a time: a run's folder and its held lock appear together for every other
    // run, which can then never take a starting run for one that has ended.
    Fd baseLock(::openat(baseFd.get(), lockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!baseLock)
        return std::unexpected(WorkFolderError::createFailed(errno, base));
    auto startLock = m_locks.lockExclusive(baseLock.get(), FileLocks::Wait::yes);
    if (!startLock)
        return std::unexpected(WorkFolderError::createFailed(startLock.error(), base));

    // This overload takes no lock, since m_mutex and the start lock are already held. It has to
    // run before the new folder exists, which without its lock file would count as ended.
    removeEndedRuns(baseFd.get());

    // mkdtemp() replaces the six X in place with a free name and makes the folder with mode 0700.
    QByteArray runPath = basePath + '/' + runPrefix + "XXXXXX";
    if (!::mkdtemp(runPath.data()))
        return std::unexpected(WorkFolderError::createFailed(errno, base));
    const QString run = QFile::decodeName(runPath);
    Fd runFd(::open(runPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    Fd runLock(runFd ? ::openat(runFd.get(), lockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1);
    // Takes errno at once, before another call can change it; it matters only if one of the two
    // opens above failed. If both worked, the next step overwrites it.
    std::expected<std::unique_ptr<FileLocks::Held>, int> held = std::unexpected(errno);
    if (runLock)
        held = m_locks.lockExclusive(runLock.get(), FileLocks::Wait::no);
    if (!held) {
        // A failed start takes its half-made folder away again.
        removeAt(baseFd.get(), QFile::encodeName(QFileInfo(run).fileName()).constData());
        return std::unexpected(WorkFolderError::createFailed(held.error(), run));
    }
    m_lock = std::move(*held);
    // The descriptor moves to the object; closed at the end of this function, it could no longer
    // carry the lock.
    m_lockFd = runLock.release();
    // Set last, because a filled m_run tells runFolder() that everything is ready. The canonical
    // form is needed by holds(), which compares it with canonical parents.
    m_run = QFileInfo(run).canonicalFilePath();
    return m_run;
}

// The caller must hold the start lock. Ended runs are collected first and deleted after the
// listing is closed.
void PrivateWorkFolder::removeEndedRuns(int baseFd)
{
    std::vector<std::string> ended;
    DIR* dir = ::fdopendir(::dup(baseFd));
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        // sizeof counts the closing zero, so 5 - 1 = 4 characters are compared.
        if (std::strncmp(e->d_name, runPrefix, sizeof runPrefix - 1) != 0)
            continue;
        struct stat st { };
        // A link named like a run is skipped, neither followed nor removed.
        if (::fstatat(baseFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        Fd runFd(::openat(baseFd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!runFd)
            continue;
        // A live run holds its lock for as long as its process lives; the kernel lets go of it
        // when the process ends, however it ends.
        Fd lock(::openat(runFd.get(), lockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        // Getting the lock without waiting shows that no live run holds it. A run without a lock
        // file has ended as well, since no run can be between making its folder and locking it
        // while the start lock is held.
        if (!lock || m_locks.lockExclusive(lock.get(), FileLocks::Wait::no))
            ended.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const auto& name : ended)
        removeAt(baseFd, name.c_str());
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::folder(const QString& relativePath)
{
    auto parts = components(relativePath, false);
    if (!parts)
        return std::unexpected(parts.error());
    auto run = runFolder();
    if (!run)
        return run;
    // A failure here is caught in the loop, which runs at least once because components() refuses
    // an empty path.
    Fd fd(::open(QFile::encodeName(*run).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    QString path = *run;
    for (const auto& part : *parts) {
        path += QLatin1Char('/') + part;
        if (!fd)
            return std::unexpected(WorkFolderError::createFailed(errno, path));
        const QByteArray name = QFile::encodeName(part);
        // An existing entry is accepted for now; the open below decides whether it is a real
        // folder.
        if (::mkdirat(fd.get(), name.constData(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(WorkFolderError::createFailed(errno, path));
        Fd next(::openat(fd.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // ELOOP or ENOTDIR means that a link or a file stands where the folder should be.
        if (!next)
            return std::unexpected(errno == ELOOP || errno == ENOTDIR ? WorkFolderError::notPrivate(path)
                                                                      : WorkFolderError::createFailed(errno, path));
        // Steps down and closes the folder above. For "a/b", "b" is thus made relative to the open
        // "a", not by its full path.
        fd.reset(next.release());
    }
    return path;
}

// Makes a new folder at each call, so two jobs with the same relativePath never share one. An
// empty path puts it directly into the run folder.
std::expected<QString, WorkFolderError> PrivateWorkFolder::uniqueFolder(const QString& relativePath)
{
    auto parent = relativePath.isEmpty() ? runFolder() : folder(relativePath);
    if (!parent)
        return parent;
    QByteArray path = QFile::encodeName(*parent) + "/job-XXXXXX";
    if (!::mkdtemp(path.data()))
        return std::unexpected(WorkFolderError::createFailed(errno, *parent));
    return QFile::decodeName(path);
}

std::expected<QString, WorkFolderError> PrivateWorkFolder::filePath(const QString& relativePath)
{
    auto parts = components(relativePath, false);
    if (!parts)
        return std::unexpected(parts.error());
    const QString name = parts->takeLast();
    // Makes the folders above the file but not the file: "a/b.txt" makes "a". For "b.txt" no parts
    // are left, and folder() would refuse the empty path, so the run folder is taken directly.
    auto parent = parts->isEmpty() ? runFolder() : folder(parts->join(QLatin1Char('/')));
    if (!parent)
        return parent;
    return *parent + QLatin1Char('/') + name;
}

// Resolves links in the parent but not in the last name, so a link inside the run folder counts as
// inside wherever it points. The parent must exist; the entry itself need not.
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
    // "f" lies in the current folder, "/f" in "/" (the text before its slash is empty) and "/a/f"
    // in "/a".
    const QString parent = slash < 0 ? QDir::currentPath() : (slash == 0 ? QStringLiteral("/") : p.left(slash));
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (canonicalParent.isEmpty())
        return false;
    const QStringList inside = pathComponents(run);
    QStringList entry = pathComponents(canonicalParent);
    entry.append(name);
    // Whole names are compared, so with the run "/c/run-1" the path "/c/run-12/f" is outside,
    // though its text begins the same. The size test leaves out the run folder itself.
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
    // An entry directly below "/" cannot get here: its single name is never more than the run
    // folder's own path has, so holds() refused it.
    const QString parent = slash < 0 ? QDir::currentPath() : p.left(slash);
    Fd parentFd(::open(
        QFile::encodeName(QFileInfo(parent).canonicalFilePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd)
        return false;
    // Removes a link itself, not its target, and returns true for an entry that is already gone.
    return removeAt(parentFd.get(), QFile::encodeName(p.mid(slash + 1)).constData());
}

} // namespace korvel
