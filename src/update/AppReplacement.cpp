/*
 * Puts a release's executable and resource folder in place of the installed ones. installUpdate()
 * copies everything under hidden staging names in the install folder, checks the copies against
 * the manifest, then swaps the resources and renames the executable over the old one, undoing the
 * swap if that rename fails. A failed run may leave staged copies behind; the next run removes
 * them through removeStagedCopies(), which knows them by the pattern that stagedName() and
 * uniqueSuffix() produce.
 */
#include "update/AppReplacement.h"

#include "core/Files.h"
#include "core/Log.h"
#include "update/ReleasePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Logs the failed step and turns the errno value into the error for the caller: missing permission
// or a read-only file system counts as an authorization failure, anything else carries the
// system's text and the path.
AppUpdateError failure(int error, const QString& step, const QString& path)
{
    log::tagged("AppUpdate", QStringLiteral("%1 %2: %3").arg(step, log::outside(path), systemText(error)));
    if (error == EACCES || error == EPERM || error == EROFS)
        return AppUpdateError::authorizationFailed();
    return AppUpdateError::system(QStringLiteral("%1: %2").arg(systemText(error), path));
}

const QString stagedMark = QStringLiteral(".new-");

// For the name "app" and the suffix "k3f9" this gives ".app.new-k3f9". stagedSuffix() takes the
// same form apart, so the two must change together.
QString stagedName(const QString& name, const QString& suffix)
{
    return u'.' + name + stagedMark + suffix;
}

// The suffix of a staged name made by stagedName(name, uniqueSuffix()); empty when it is not one.
QStringView stagedSuffix(QStringView entry, const QString& name)
{
    // For "app" the prefix is 1 + 3 + 5 = 9 characters. The suffix may have 1 to 13, since the
    // largest 64-bit number takes 13 digits in base 36.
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
    // Two 32-bit draws fill 64 bits; base 36 writes them in the digits and lower-case letters that
    // stagedSuffix() accepts.
    return QString::number((quint64(random()) << 32) | random(), 36);
}

// Copies `from` to the new file `to` (never an existing name or a link), with `mode`, synced.
std::expected<void, int> writeNew(const QString& from, const QString& to, int mode)
{
    const auto in = files::open(from, { .links = files::Links::refuse });
    if (!in)
        return std::unexpected(in.error().value());
    // Until the content is complete only the owner has access: 0755 starts as 0700 and 0644 as
    // 0600. The full mode is set after the last write.
    const auto out = files::open(to, files::OpenMode::newFile((mode & 0700) | 0600));
    if (!out)
        return std::unexpected(out.error().value());
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const auto got = files::read(in->get(), buffer.data(), static_cast<std::size_t>(buffer.size()));
        if (!got)
            return std::unexpected(got.error().value());
        if (*got == 0)
            break;
        if (const auto error = files::writeAll(out->get(), buffer.constData(), *got))
            return std::unexpected(error.value());
    }
    // The umask must not take bits the release gives.
    if (const auto error = files::setPermissions(out->get(), mode))
        return std::unexpected(error.value());
    // The data is flushed before any rename, so that a crash does not leave the final name on a
    // file whose content never reached the disk.
    if (const auto error = files::flush(out->get()))
        return std::unexpected(error.value());
    return {};
}

void syncFolder(const QString& path)
{
    files::flushFolder(path);
}

void removeTree(const QString& path)
{
    // Errors are dropped here; a caller that must know whether the tree is gone has to look again.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), ignored);
}

} // namespace

AppReplacement::AppReplacement(Target target, Rename renameExecutable)
    : m_target(std::move(target))
    , m_renameExecutable(renameExecutable ? std::move(renameExecutable) : Rename(&files::rename))
{
}

// Nothing installed is touched until all files are staged and checked. The clean-up of earlier
// copies has to come before staging, because it would match this run's own names as well.
std::expected<void, AppUpdateError> AppReplacement::installUpdate(
    const ReleaseManifest& manifest, const QString& extractedFolder)
{
    const QString executable = m_target.executablePath;
    const QFileInfo executableInfo(executable);
    const QString installFolder = executableInfo.absolutePath();
    const QString executableName = executableInfo.fileName();
    const QString resources = installFolder + u'/' + m_target.resourceFolderName;

    if (const auto info = files::status(executable, files::Links::refuse); !info)
        return std::unexpected(
            failure(info.error().value(), QStringLiteral("installed application not found:"), executable));

    // Staged beside the targets under names no other run can have chosen.
    const QString suffix = uniqueSuffix();
    // What an earlier install left there (a kill, a failure) goes first.
    for (const QString& name : removeStagedCopies(m_target))
        log::tagged("AppUpdate", QStringLiteral("removed staged copy ") + log::outside(name));
    const QString stagedExecutable = installFolder + u'/' + stagedName(executableName, suffix);
    const QString stagedResources = installFolder + u'/' + stagedName(m_target.resourceFolderName, suffix);
    // This folder must be new, so an existing one is an error here, unlike the folders inside it,
    // which several files may share.
    if (const auto error = files::makeFolder(stagedResources, 0755))
        return std::unexpected(failure(error.value(), QStringLiteral("cannot stage into"), installFolder));

    for (const ReleaseManifest::File& file : manifest.files) {
        QString staged;
        if (file.path == m_target.executableEntry) {
            staged = stagedExecutable;
        } else {
            // Entries other than the executable are taken to start with the resource folder's name
            // and a slash: with "res", "res/icons/a.png" becomes "icons/a.png".
            const QString inside = file.path.mid(m_target.resourceFolderName.size() + 1);
            staged = stagedResources + u'/' + inside;
            // Folders inside the resource folder, made one level at a time so that none is a link.
            const QStringList parts = inside.split(u'/');
            QString folder = stagedResources;
            // Stops before the last part, which is the file itself: for "icons/a.png" only "icons"
            // is made.
            for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                folder += u'/' + parts.at(i);
                if (const auto error = files::makeFolder(folder, 0755); error && error != std::errc::file_exists)
                    return std::unexpected(failure(error.value(), QStringLiteral("cannot stage"), folder));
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
    // Flushes the folder entries before the swap relies on them.
    syncFolder(stagedResources);
    syncFolder(installFolder);

    // An exchange needs both names to exist, so a first install of the resources uses a plain
    // rename that refuses to overwrite.
    const bool hadResources = files::status(resources, files::Links::refuse).has_value();
    const std::error_code swapped = hadResources ? files::exchange(stagedResources, resources)
                                                 : files::renameNoReplace(stagedResources, resources);
    if (swapped)
        return std::unexpected(failure(swapped.value(), QStringLiteral("cannot put in place"), resources));

    // The executable goes last: the resource swap before it can be reversed, whereas this rename
    // replaces the old executable for good.
    if (const std::error_code renamed = m_renameExecutable(stagedExecutable, executable)) {
        const int error = renamed.value();
        // The old executable stays: so must the resources that go with it.
        const std::error_code back = hadResources ? files::exchange(stagedResources, resources)
                                                  : files::renameNoReplace(resources, stagedResources);
        // A failed way back is only logged; the caller still gets the error of the executable's
        // rename, which started it.
        if (back)
            log::tagged("AppUpdate", QStringLiteral("resources not swapped back: %1").arg(systemText(back.value())));
        return std::unexpected(failure(error, QStringLiteral("cannot put in place"), executable));
    }
    // The new names are flushed before the old resources are deleted.
    syncFolder(installFolder);
    // The staging name now holds the old resource folder.
    removeTree(stagedResources);
    log::tagged("AppUpdate",
        QStringLiteral("version %1 installed at %2").arg(log::outside(manifest.version), log::outside(executable)));
    return {};
}

// Returns the names that were really removed; an entry that could not be deleted is left out and
// does not stop the others.
QStringList AppReplacement::removeStagedCopies(const Target& target)
{
    const QFileInfo executableInfo(target.executablePath);
    const QString installFolder = executableInfo.absolutePath();
    const QString executableName = executableInfo.fileName();
    QStringList removed;
    const auto folder = files::openFolder(installFolder);
    if (!folder)
        return removed;
    // Staged names start with a dot, so without the Hidden flag none would be listed.
    const QStringList entries = QDir(installFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        const bool executable = !stagedSuffix(entry, executableName).isEmpty();
        const bool resources = !stagedSuffix(entry, target.resourceFolderName).isEmpty();
        if (!executable && !resources)
            continue;
        const QByteArray name = QFile::encodeName(entry);
        const auto info = files::statusAt(*folder, name);
        // Only entries owned by the user this process runs as are removed, whatever their name.
        if (!info || info->owner != files::effectiveUser())
            continue;
        // The staged executable is a file, the staged resources a folder (after a swap, the old one).
        bool gone = false;
        if (executable && info->kind == files::Kind::regular) {
            gone = !files::removeAt(*folder, name);
        } else if (resources && info->kind == files::Kind::folder) {
            removeTree(installFolder + u'/' + entry);
            // removeTree() reports nothing, so the entry is looked up again to learn whether it
            // went.
            gone = !files::statusAt(*folder, name);
        }
        if (gone)
            removed << entry;
    }
    return removed;
}

} // namespace korvel
