/*
 * Wires one signed-in user's objects together in two stages. Construction creates them and hands
 * over the account services; start() then connects the device signals and gives the sync manager
 * and time sender their device pointers and cities. From then on, HID link changes go straight to
 * the time sender, firmware changes schedule a sync through the event loop, and a city change
 * reaches both.
 */
#include "app/session/Session.h"

#include "account/DeviceSyncManager.h"
#include "account/FeedbackAPIClient.h"
#include "account/FeedbackDraft.h"
#include "core/AppConfig.h"
#include "core/AppLanguage.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/DeviceTimeSender.h"
#include "worldtime/PhotonMapSearch.h"
#include "worldtime/WorldTimeManager.h"

#include <QPointer>

namespace korvel {

namespace {

// The pointer is taken by value so that the coroutine frame holds its own guarded copy; a manager
// already destroyed gives an empty result instead of a call on a dangling pointer.
QCoro::Task<std::optional<QString>> computerCityOf(QPointer<WorldTimeManager> world)
{
    if (!world)
        co_return std::nullopt;
    co_return co_await world->computerCity(Session::computerCityTimeout);
}

PhotonMapSearch::Config mapSearchConfig()
{
    const AppConfig config = AppConfig::load();
    return { config.mapSearchBaseAddress, config.mapSearchLanguages };
}

// The saved cities as the device report carries them.
QList<ReportedCity> reportedCities(const QList<WorldCity>& cities)
{
    QList<ReportedCity> reported;
    reported.reserve(cities.size());
    for (const WorldCity& city : cities)
        reported.append(
            { city.geonameId, city.localName, city.englishName, city.timezoneIdentifier, city.isCurrentLocation });
    return reported;
}

} // namespace

// The map search is passed to the world-time manager, so m_mapSearch must stay declared before
// m_worldTimeManager in the class.
Session::Session(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_syncManager(new DeviceSyncManager(this))
    , m_feedbackDraft(new FeedbackDraft(this))
    , m_mapSearch(new PhotonMapSearch(mapSearchConfig(), CityDatabase::shared(), this))
    , m_worldTimeManager(
          // The manager asks for the computer's location as it is made (a first start refines its
          // default city at once), so the location service goes in with the others.
          new WorldTimeManager(WorldTimeManager::Services { .languageCode = [] { return AppLanguage::current().code; },
                                   .mapSearch = m_mapSearch,
                                   .location = services.location },
              this))
    , m_timeSender(new DeviceTimeSender(this))
{
    Q_ASSERT(m_services.hid && m_services.usb && m_services.storage);
    m_syncManager->tokens = m_services.tokens;
    m_syncManager->uploader = m_services.deviceUploader;
    // Without a client the draft's sender is left unset. The lambda keeps a bare pointer, so the
    // client has to outlive the draft.
    if (FeedbackAPIClient* client = m_services.feedbackClient)
        m_feedbackDraft->sender
            = [client](FeedbackAPIClient::Submission submission) { return client->submit(std::move(submission)); };
}

Session::~Session() = default;

void Session::start()
{
    // A second call would connect every signal again, and each change would then be handled twice.
    if (m_started)
        return;
    m_started = true;
    auto& hid = *m_services.hid;
    auto& usb = *m_services.usb;
    connect(&hid, &HIDDeviceManager::isConnectedChanged, this, [this] {
        if (m_services.hid->isConnected())
            m_timeSender->deviceConnected();
        else
            m_timeSender->deviceDisconnected();
    });
    connect(&hid, &HIDDeviceManager::firmwareVersionChanged, this,
        [this] { post([this] { m_syncManager->scheduleSync(); }); });
    connect(&usb, &USBDeviceManager::firmwareVersionChanged, this,
        [this] { post([this] { m_syncManager->scheduleSync(); }); });
    connect(m_worldTimeManager, &WorldTimeManager::citiesChanged, this, &Session::citiesChanged);

    m_syncManager->hidManager = &hid;
    m_syncManager->usbManager = &usb;
    m_syncManager->syncIfAppVersionChanged();
    m_syncManager->syncIfOverdue();
    m_syncManager->cities = reportedCities(m_worldTimeManager->cities());
    m_syncManager->computerCityProvider = [world = QPointer(m_worldTimeManager)] { return computerCityOf(world); };
    m_timeSender->hid = &hid;
    m_timeSender->worldTime = m_worldTimeManager;
    m_timeSender->storage = m_services.storage;
    // A link that was up before the connections were made emits no change signal, so it is
    // announced here, after the sender has received its hid, worldTime and storage pointers.
    if (hid.isConnected())
        m_timeSender->deviceConnected();
}

void Session::citiesChanged()
{
    m_timeSender->citiesDidChange();
    // The sync manager holds a converted list, not a view of the manager's cities, so it is
    // refreshed before the sync is scheduled.
    m_syncManager->cities = reportedCities(m_worldTimeManager->cities());
    m_syncManager->scheduleSync();
}

void Session::post(std::function<void()> step)
{
    // Queued with this session as the receiver: a step still pending when the session is destroyed
    // is dropped, so its captured this is not used afterwards.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

} // namespace korvel
