/*
 * Takes a downloaded archive through to the start of the new copy. Each stage begins only when the
 * one before it succeeded: unpacking and checking into a fresh folder, replacing the installed
 * files, then cleaning up and relaunching. The manifest that unpacking returns is the one the
 * replacement works from. The installer and its work folder must outlive the task, which uses
 * members again after each wait.
 */
#include "update/AppUpdateInstaller.h"

#include "core/Blocking.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

namespace korvel {

AppUpdateInstaller::AppUpdateInstaller(Settings settings, PrivateWorkFolder& workFolder, Relauncher relaunch)
    : m_settings(std::move(settings))
    , m_workFolder(workFolder)
    , m_relaunch(std::move(relaunch))
{
}

QString AppUpdateInstaller::relaunchFailedText()
{
    return QCoreApplication::translate("korvel::AppUpdateInstaller", "Korvel could not be restarted.");
}

QCoro::Task<std::expected<void, AppUpdateError>> AppUpdateInstaller::install(QString archivePath)
{
    const auto folder = m_workFolder.filePath(QLatin1StringView(extractionFolderName));
    if (!folder)
        co_return std::unexpected(AppUpdateError::system(folder.error().description()));
    const QString extracted = *folder;
    // What an earlier attempt left goes first.
    m_workFolder.remove(extracted);
    if (const auto error = files::makeFolder(extracted, 0700))
        co_return std::unexpected(AppUpdateError::system(QString::fromLocal8Bit(std::strerror(error.value()))));

    log::tagged("AppUpdate", QStringLiteral("checking the release"));
    // The job runs on a pool thread, so it holds its own copies of the paths and rules instead of
    // reading members there.
    auto unpack
        = [archivePath, extracted, rules = m_settings.rules] { return unpackRelease(archivePath, extracted, rules); };
    const auto manifest = co_await runBlocking(std::move(unpack));
    // A failure here or in the replacement leaves the extracted files behind; the next install
    // removes them before it unpacks.
    if (!manifest)
        co_return std::unexpected(manifest.error());

    log::tagged("AppUpdate", QStringLiteral("installing version %1").arg(log::outside(manifest->version)));
    auto replace = [target = AppReplacement::Target { m_settings.executablePath, m_settings.rules.resourceFolderName,
                        m_settings.rules.executableName },
                       rename = m_settings.renameExecutable, release = *manifest,
                       extracted] { return AppReplacement(target, rename).installUpdate(release, extracted); };
    const auto replaced = co_await runBlocking(std::move(replace));
    if (!replaced)
        co_return std::unexpected(replaced.error());

    m_workFolder.remove(extracted);
    m_workFolder.remove(archivePath);
    // The new version is already in place, so false means only that the restart failed. The
    // archive is gone by now, and another try needs a new download.
    if (!m_relaunch(m_settings.executablePath))
        co_return std::unexpected(AppUpdateError::system(relaunchFailedText()));
    co_return std::expected<void, AppUpdateError> {};
}

} // namespace korvel
