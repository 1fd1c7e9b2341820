#include "update/AppReplacement.h"

#include "core/Log.h"
#include "update/ReleasePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace korvel {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

AppUpdateError failure(int error, const QString& step, const QString& path)
{
    log::tagged("AppUpdate", QStringLiteral("%1 %2: %3").arg(step, log::outside(path), systemText(error)));
    if (error == EACCES || error == EPERM || error == EROFS)
        return AppUpdateError::authorizationFailed();
    return AppUpdateError::system(QStringLiteral("%1: %2").arg(systemText(error), path));
}

int exchange(const QByteArray& a, const QByteArray& b)
{
    // glibc 2.36 declares renameat2 but not every flag; the call itself is the kernel's.
    return static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE));
}

int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    return static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
}

const QString stagedMark = QStringLiteral(".new-");

QString stagedName(const QString& name, const QString& suffix)
{
    return u'.' + name + stagedMark + suffix;
}

// The suffix of a staged name made by stagedName(name, uniqueSuffix()); empty when it is not one.
QStringView stagedSuffix(QStringView entry, const QString& name)
{
    const qsizetype prefix = 1 + name.size() + stagedMark.size();
    if (entry.size() <= prefix || entry.size() > prefix + 13 || !entry.startsWith(u'.')
        || !entry.sliced(1).startsWith(name) || !entry.sliced(1 + name.size()).startsWith(stagedMark))
        return {};
    const QStringView suffix = entry.sliced(prefix);
    const bool base36 = std::all_of(
        suffix.begin(), suffix.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); });
    return base36 ? suffix : QStringView();
}

QString uniqueSuffix()
{
    std::random_device random;
    return QString::number((quint64(random()) << 32) | random(), 36);
}

// Copies `from` to the new file `to` (never an existing name or a link), with `mode`, synced.
std::expected<void, int> writeNew(const QString& from, const QString& to, int mode)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return std::unexpected(errno);
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
        static_cast<mode_t>(mode & 0700) | S_IRUSR | S_IWUSR);
    if (out < 0)
        return std::unexpected(errno);
    const auto closeOut = qScopeGuard([out] { ::close(out); });
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(errno);
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.constData() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return std::unexpected(errno);
            done += put;
        }
    }
    // The umask must not take bits the release gives.
    if (::fchmod(out, static_cast<mode_t>(mode)) != 0 || ::fsync(out) != 0)
        return std::unexpected(errno);
    return {};
}

void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void removeTree(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), ignored);
}

} // namespace

AppReplacement::AppReplacement(Target target, Rename renameExecutable)
    : m_target(std::move(target))
    , m_renameExecutable(renameExecutable ? std::move(renameExecutable) : Rename(&::rename))
{
}

std::expected<void, AppUpdateError> AppReplacement::installUpdate(
    const ReleaseManifest& manifest, const QString& extractedFolder)
{
    const QString executable = m_target.executablePath;
    const QFileInfo executableInfo(executable);
    const QString installFolder = executableInfo.absolutePath();
    const QString executableName = executableInfo.fileName();
    const QString resources = installFolder + u'/' + m_target.resourceFolderName;

    struct stat info { };
    if (::lstat(QFile::encodeName(executable).constData(), &info) != 0)
        return std::unexpected(failure(errno, QStringLiteral("installed application not found:"), executable));

    // Staged beside the targets under names no other run can have chosen.
    const QString suffix = uniqueSuffix();
    // What an earlier install left there (a kill, a failure) goes first.
    for (const QString& name : removeStagedCopies(m_target))
        log::tagged("AppUpdate", QStringLiteral("removed staged copy ") + log::outside(name));
    const QString stagedExecutable = installFolder + u'/' + stagedName(executableName, suffix);
    const QString stagedResources = installFolder + u'/' + stagedName(m_target.resourceFolderName, suffix);
    if (::mkdir(QFile::encodeName(stagedResources).constData(), 0755) != 0)
        return std::unexpected(failure(errno, QStringLiteral("cannot stage into"), installFolder));

    for (const ReleaseManifest::File& file : manifest.files) {
        QString staged;
        if (file.path == m_target.executableEntry) {
            staged = stagedExecutable;
        } else {
            const QString inside = file.path.mid(m_target.resourceFolderName.size() + 1);
            staged = stagedResources + u'/' + inside;
            // Folders inside the resource folder, made one level at a time so that none is a link.
            const QStringList parts = inside.split(u'/');
            QString folder = stagedResources;
            for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                folder += u'/' + parts.at(i);
                if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0 && errno != EEXIST)
                    return std::unexpected(failure(errno, QStringLiteral("cannot stage"), folder));
            }
        }
        if (const auto written = writeNew(extractedFolder + u'/' + file.path, staged, file.installedMode()); !written)
            return std::unexpected(failure(written.error(), QStringLiteral("cannot stage"), staged));
    }
    // What is renamed into place is what was checked: the staged copies, read back once more.
    for (const ReleaseManifest::File& file : manifest.files) {
        const QString staged = file.path == m_target.executableEntry
            ? stagedExecutable
            : stagedResources + u'/' + file.path.mid(m_target.resourceFolderName.size() + 1);
        if (const auto checked = checkReleaseFile(staged, file); !checked) {
            log::tagged(
                "AppUpdate", QStringLiteral("staged %1 differs: %2").arg(log::outside(staged), checked.error()));
            return std::unexpected(AppUpdateError::signerMismatch());
        }
    }
    syncFolder(stagedResources);
    syncFolder(installFolder);

    const QByteArray resourcesPath = QFile::encodeName(resources);
    const QByteArray stagedResourcesPath = QFile::encodeName(stagedResources);
    const bool hadResources = ::lstat(resourcesPath.constData(), &info) == 0;
    const int swapped = hadResources ? exchange(stagedResourcesPath, resourcesPath)
                                     : renameNoReplace(stagedResourcesPath, resourcesPath);
    if (swapped != 0)
        return std::unexpected(failure(errno, QStringLiteral("cannot put in place"), resources));

    if (m_renameExecutable(QFile::encodeName(stagedExecutable).constData(), QFile::encodeName(executable).constData())
        != 0) {
        const int error = errno;
        // The old executable stays: so must the resources that go with it.
        const int back = hadResources ? exchange(stagedResourcesPath, resourcesPath)
                                      : renameNoReplace(resourcesPath, stagedResourcesPath);
        if (back != 0)
            log::tagged("AppUpdate", QStringLiteral("resources not swapped back: %1").arg(systemText(errno)));
        return std::unexpected(failure(error, QStringLiteral("cannot put in place"), executable));
    }
    syncFolder(installFolder);
    // The staging name now holds the old resource folder.
    removeTree(stagedResources);
    log::tagged("AppUpdate",
        QStringLiteral("version %1 installed at %2").arg(log::outside(manifest.version), log::outside(executable)));
    return {};
}

QStringList AppReplacement::removeStagedCopies(const Target& target)
{
    const QFileInfo executableInfo(target.executablePath);
    const QString installFolder = executableInfo.absolutePath();
    const QString executableName = executableInfo.fileName();
    QStringList removed;
    const int folder = ::open(QFile::encodeName(installFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return removed;
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    const QStringList entries = QDir(installFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        const bool executable = !stagedSuffix(entry, executableName).isEmpty();
        const bool resources = !stagedSuffix(entry, target.resourceFolderName).isEmpty();
        if (!executable && !resources)
            continue;
        const QByteArray name = QFile::encodeName(entry);
        struct stat info { };
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid())
            continue;
        // The staged executable is a file, the staged resources a folder (after a swap, the old one).
        bool gone = false;
        if (executable && S_ISREG(info.st_mode)) {
            gone = ::unlinkat(folder, name.constData(), 0) == 0;
        } else if (resources && S_ISDIR(info.st_mode)) {
            removeTree(installFolder + u'/' + entry);
            gone = ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0;
        }
        if (gone)
            removed << entry;
    }
    return removed;
}

} // namespace korvel
