/*
 * Fills an AppConfig from one INI file, starting from the struct's own defaults and replacing only
 * what the file gives. load() settles the path through filePath(), has unusableBecause() judge the
 * file by its kind, size and bytes, and hands it to QSettings only when no reason against it comes
 * back. Values then pass through one of the read() overloads or a list loop. A missing or refused
 * file yields the plain defaults, so callers get no error to handle.
 */
#include "core/AppConfig.h"

#include "core/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace korvel {

namespace {

void read(const QSettings& file, const char* key, QString& into)
{
    const QVariant value = file.value(QLatin1StringView(key));
    // A missing key leaves the default in place, while a key written with nothing after it is
    // valid and replaces the default with an empty text.
    if (value.isValid())
        into = value.toString().trimmed();
}

void read(const QSettings& file, const char* key, Secret& into)
{
    const QVariant value = file.value(QLatin1StringView(key));
    if (value.isValid())
        into = Secret(value.toString().trimmed());
}

} // namespace

QString AppConfig::filePath()
{
    const QString overridden = qEnvironmentVariable("KORVEL_CONFIG");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/korvel/korvel.conf");
}

AppConfig AppConfig::load()
{
    return load(filePath());
}

std::optional<QString> AppConfig::unusableBecause(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (info.isDir())
        return QStringLiteral("it is a folder");
    // Asked before opening, as opening a named pipe for reading can wait until someone writes to
    // it.
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    if (info.size() > maxFileSize)
        return QStringLiteral("it is %1 bytes, more than the %2 a configuration file may have")
            .arg(info.size())
            .arg(maxFileSize);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read: %1").arg(file.errorString());
    // One byte beyond the limit is enough to tell a file that grew after the size check, or that
    // reported too small a size, without reading all of it.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("it cannot be read: %1").arg(file.errorString());
    if (bytes.size() > maxFileSize)
        return QStringLiteral("it is larger than the %1 bytes a configuration file may have").arg(maxFileSize);
    // A NUL byte is valid UTF-8, so it needs its own test.
    if (bytes.contains('\0') || !QUtf8StringView(bytes).isValidUtf8())
        return QStringLiteral("it is not text");
    return std::nullopt;
}

AppConfig AppConfig::load(const QString& path)
{
    AppConfig config;
    if (!QFileInfo::exists(path))
        return config;
    if (const auto unusable = unusableBecause(path)) {
        log::tagged("Config",
            QStringLiteral("%1 is not used, %2; starting on the defaults").arg(log::outside(path), *unusable));
        return config;
    }
    const QSettings file(path, QSettings::IniFormat);
    read(file, "server/production", config.productionBaseAddress);
    read(file, "server/staging", config.stagingBaseAddress);
    read(file, "google/clientId", config.googleClientId);
    read(file, "google/clientSecret", config.googleClientSecret);
    read(file, "google/authorizationEndpoint", config.googleAuthorizationEndpoint);
    read(file, "google/tokenEndpoint", config.googleTokenEndpoint);
    read(file, "apple/authorizationEndpoint", config.appleAuthorizationEndpoint);
    read(file, "apple/clientId", config.appleClientId);
    read(file, "firmware/headerKey", config.firmwareHeaderKey);
    read(file, "firmware/headerIv", config.firmwareHeaderIv);
    read(file, "keychain/service", config.keychainService);
    // A `service` key left empty has just overwritten the default entry name, so a fresh AppConfig
    // supplies it again.
    if (config.keychainService.isEmpty())
        config.keychainService = AppConfig().keychainService;
    read(file, "mapSearch/baseAddress", config.mapSearchBaseAddress);
    // "en,de,fr"; QSettings already splits an unquoted list at its commas.
    if (const QVariant languages = file.value(QLatin1StringView("mapSearch/languages")); languages.isValid()) {
        // The default languages go first, or the file's would be added to them; a key with no
        // value leaves the list empty.
        config.mapSearchLanguages.clear();
        for (const QString& part : languages.toStringList().join(u',').split(u',', Qt::SkipEmptyParts))
            config.mapSearchLanguages.append(part.trimmed());
    }
    // "key1,key2", split as the languages are.
    if (const QVariant keys = file.value(QLatin1StringView("update/trustedKeys")); keys.isValid()) {
        // The default list is empty, so there is nothing to clear before appending.
        for (const QString& part : keys.toStringList().join(u',').split(u',', Qt::SkipEmptyParts))
            config.updateTrustedKeys.append(part.trimmed());
    }
    read(file, "site/information", config.informationSiteAddress);
    return config;
}

} // namespace korvel
