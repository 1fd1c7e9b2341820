/*
 * Decides when a device report is due, gathers its contents and hands them to the uploader. Every
 * trigger ends in scheduleSync(), which starts report() as a background coroutine with a fresh
 * cancel token. That coroutine waits out the delay, reads the session token, collects the
 * configurations and the city, and uploads. The settings link the runs: they keep the last figures
 * seen from the device, and the version and date of the last success, which the next due checks
 * compare against.
 */
#include "account/DeviceSyncManager.h"

#include "account/DeviceInfoUploader.h"
#include "account/SessionTokenStore.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Sleep.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/usb/USBDeviceManager.h"
#include "net/ServerConnection.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

namespace korvel {

namespace {

void logSync(const QString& text)
{
    log::tagged("DeviceSync", text);
}

QJsonObject cityJson(const ReportedCity& city)
{
    // A city without an id still gets the member, as an explicit null, so the entries all have the
    // same shape.
    return {
        { QStringLiteral("geoname_id"), city.geonameId ? QJsonValue(*city.geonameId) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("local_name"), city.localName },
        { QStringLiteral("english_name"), city.englishName },
        { QStringLiteral("timezone"), city.timezoneIdentifier },
        { QStringLiteral("is_current_location"), city.isCurrentLocation },
    };
}

} // namespace

DeviceSyncManager::DeviceSyncManager(QObject* parent)
    : QObject(parent)
{
}

DeviceSyncManager::~DeviceSyncManager()
{
    // A report still suspended after this holds only a QPointer, which reads null once the object
    // is gone, so it stops at its next check.
    m_syncTask.reset();
}

QString DeviceSyncManager::appVersion()
{
    return QCoreApplication::applicationVersion();
}

std::optional<qint64> DeviceSyncManager::storedInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    // Text is the usual form after a reload from an untyped settings file: "1024" gives 1024,
    // while "12.5" and empty text give none.
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> DeviceSyncManager::storedDate(const QVariant& value)
{
    // Stays invalid for other stored types and for text that is not an ISO date, and so ends as
    // none.
    QDateTime date;
    if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime();
    else if (value.typeId() == QMetaType::QString)
        date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

void DeviceSyncManager::scheduleSync()
{
    // The task is not awaited; the token is what stops it. Calls at 0, 200 and 400 ms cancel one
    // another in turn and leave one report, which starts its work at about 900 ms.
    report(this, m_syncTask.restart());
}

void DeviceSyncManager::syncIfAppVersionChanged()
{
    const QVariant stored = QSettings().value(QLatin1StringView(lastAppVersionKey));
    // A missing value reads as empty text, so a first run with a non-empty version counts as
    // changed.
    const QString last = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    if (appVersion() != last)
        scheduleSync();
}

void DeviceSyncManager::syncIfOverdue()
{
    const auto last = storedDate(QSettings().value(QLatin1StringView(lastSyncDateKey)));
    if (!last) {
        scheduleSync();
        return;
    }
    // Whole calendar days in the user's time zone, as a person would count them.
    const QDate today = Clock::instance().wallNow().toLocalTime().date();
    // With a last report on 1 March, 30 March counts 29 days and is not due; 31 March counts 30
    // and is. A stored date in the future gives a negative count and is not due.
    if (last->toLocalTime().date().daysTo(today) > 29)
        scheduleSync();
}

// Needs both managers to be set; report() checks them just before the call. It also updates the
// stored firmware and storage figures, so it is not a plain read.
QJsonObject DeviceSyncManager::configurations()
{
    QJsonArray cityEntries;
    for (const ReportedCity& city : std::as_const(cities))
        cityEntries.append(cityJson(city));
    QJsonObject result { { QStringLiteral("app_version"), appVersion() },
        { QStringLiteral("world_time_cities"), cityEntries } };

    QSettings settings;
    // A version known now replaces the stored one, and the report then uses the stored one. A
    // device that is away is therefore reported with its last known version.
    if (const auto firmware = hidManager->firmwareVersion())
        settings.setValue(QLatin1StringView(lastFirmwareVersionKey), *firmware);
    const QVariant firmware = settings.value(QLatin1StringView(lastFirmwareVersionKey));
    if (firmware.typeId() == QMetaType::QString)
        result.insert(QStringLiteral("device_firmware_version"), firmware.toString());

    // The last figures seen stay in the report while the volume is away.
    if (usbManager->mountPath() && usbManager->volumeTotal() >= 1) {
        const qint64 total = usbManager->volumeTotal();
        settings.setValue(QLatin1StringView(lastStorageTotalKey), total);
        // Total and used are stored as a pair from one reading: 1000 bytes with 300 available
        // stores 1000 and 700.
        settings.setValue(QLatin1StringView(lastStorageUsedKey), total - usbManager->volumeAvailable());
    }
    const auto total = storedInteger(settings.value(QLatin1StringView(lastStorageTotalKey)));
    const auto used = storedInteger(settings.value(QLatin1StringView(lastStorageUsedKey)));
    // Both figures or neither, since one alone would say nothing about how full the volume is.
    if (total && used) {
        result.insert(QStringLiteral("storage_total_bytes"), *total);
        result.insert(QStringLiteral("storage_used_bytes"), *used);
    }
    return result;
}

// Static, with a QPointer instead of this, because the manager may be destroyed during any of the
// waits. After each one, self must be checked again before it is used.
QCoro::Task<> DeviceSyncManager::report(QPointer<DeviceSyncManager> self, CancelToken token)
{
    const bool waited = co_await sleepFor(scheduleDelay, token);
    if (!waited || !self || !self->tokens || !self->uploader)
        co_return;

    auto reading = self->tokens->currentToken();
    const std::optional<QString> sessionToken = co_await std::move(reading);
    if (!self || token.isCancelled())
        co_return;
    // Nobody is signed in: nothing is sent and no date is stored, so the report stays due.
    if (!sessionToken || sessionToken->isEmpty())
        co_return;
    if (!self->hidManager || !self->usbManager)
        co_return;

    const QJsonObject configurations = self->configurations();
    // Taken from the configurations being sent, so the version stored after success is exactly the
    // one reported.
    const QString sentVersion = configurations.value(QStringLiteral("app_version")).toString();
    const QString computerOs = computerOsText();
    const std::optional<QString> serialNumber = self->hidManager->serialNumber();

    std::optional<QString> location;
    // The city is optional: without a provider, or when it finds none, the report goes out with no
    // location.
    if (self->computerCityProvider) {
        auto asking = self->computerCityProvider();
        location = co_await std::move(asking);
    }
    if (!self || token.isCancelled())
        co_return;

    DeviceInfoUploader* uploader = self->uploader;
    auto uploading = uploader->uploadDeviceInfo(*sessionToken, QLatin1StringView(deviceName),
        QLatin1StringView(appPlatform), configurations, computerOs, serialNumber, location);
    const auto uploaded = co_await std::move(uploading);
    // The token is not asked here: once the upload has ended, its outcome is recorded even if a
    // newer report has been scheduled.
    if (!self)
        co_return;
    // A failure leaves the stored version and date alone, so the due checks will ask for a report
    // again.
    if (!uploaded) {
        logSync(QStringLiteral("upload failed: ") + uploaded.error().description());
        co_return;
    }
    QSettings settings;
    settings.setValue(QLatin1StringView(lastAppVersionKey), sentVersion);
    settings.setValue(QLatin1StringView(lastSyncDateKey), Clock::instance().wallNow());
    logSync(QStringLiteral("synced — ") + QLatin1StringView(deviceName));
}

} // namespace korvel
