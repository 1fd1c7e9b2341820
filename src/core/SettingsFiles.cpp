/*
 * Checks the user's settings files before QSettings opens them and, when one cannot be used,
 * points QSettings at another folder. keepToRegularFiles() acts on the first finding of
 * firstUnusableFile(), which goes through userFiles() in order. The check has to come early
 * because QSettings::setPath() does not affect QSettings objects that already exist.
 */
#include "core/SettingsFiles.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace korvel::settingsFiles {

QStringList userFiles()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString organisation = QCoreApplication::organizationName();
    return {
        QStringLiteral("%1/%2/%3.conf").arg(folder, organisation, QCoreApplication::applicationName()),
        QStringLiteral("%1/%2.conf").arg(folder, organisation),
    };
}

std::optional<UnusableFile> firstUnusableFile()
{
    for (const QString& path : userFiles()) {
        const QFileInfo info(path);
        // A link whose target is missing counts as not existing, so it is passed over too.
        if (!info.exists())
            continue;
        if (!info.isFile())
            return UnusableFile { path, QStringLiteral("it is not a regular file") };
        // The limit itself is allowed: 16777216 bytes pass, 16777217 do not.
        if (info.size() > maxFileBytes)
            return UnusableFile { path,
                QStringLiteral("it is %1 bytes, more than the %2 a settings file may have")
                    .arg(QString::number(info.size()), QString::number(maxFileBytes)) };
    }
    return std::nullopt;
}

bool keepToRegularFiles(const std::function<std::optional<QString>()>& privateFolder)
{
    const auto unusable = firstUnusableFile();
    if (!unusable)
        return false;
    log::tagged("Settings",
        QStringLiteral("%1 is not used, %2; starting on the defaults")
            .arg(log::outside(unusable->path), unusable->reason));
    auto folder = privateFolder();
    if (!folder) {
        log::tagged("Settings", QStringLiteral("no private folder; this run's settings are not kept"));
        // No file can be made below a file: every read finds nothing, every write fails.
        folder = QStringLiteral("/dev/null");
    }
    // setPath() keeps one path for each format and scope, so both formats are moved; the system
    // scope stays as it was.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, *folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, *folder);
    return true;
}

} // namespace korvel::settingsFiles
