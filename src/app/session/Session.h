#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace korvel {

class DeviceInfoUploader;
class DeviceSyncManager;
class DeviceTimeSender;
class FeedbackAPIClient;
class FeedbackDraft;
class HIDDeviceManager;
class LocationBackend;
class PhotonMapSearch;
class SessionTokenStore;
class StorageAccessCoordinator;
class USBDeviceManager;
class WorldTimeManager;

// What a signed-in user works with until signing out: the reports of the device to the maker's
// server, the saved world-time cities and their sender to the device, and the feedback being
// written. One is made at each sign-in (and for the session a previous run stored) and ended at
// sign-out, so that every sign-in starts afresh; the pages are handed its objects.
//
// Started, it ties them to the device and to each other: the sender hears of the HID link coming
// and going, and a changed firmware or city list makes a new report.
class Session : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("account/DeviceSyncManager.h")
    Q_MOC_INCLUDE("account/FeedbackDraft.h")
    Q_MOC_INCLUDE("worldtime/DeviceTimeSender.h")
    Q_MOC_INCLUDE("worldtime/WorldTimeManager.h")
    Q_PROPERTY(korvel::DeviceSyncManager* syncManager READ syncManagerPointer CONSTANT)
    Q_PROPERTY(korvel::FeedbackDraft* feedbackDraft READ feedbackDraftPointer CONSTANT)
    Q_PROPERTY(korvel::WorldTimeManager* worldTimeManager READ worldTimeManagerPointer CONSTANT)
    Q_PROPERTY(korvel::DeviceTimeSender* timeSender READ timeSenderPointer CONSTANT)

public:
    // The application's objects the session works with, all living longer than it. The device
    // objects are required.
    struct Services {
        HIDDeviceManager* hid = nullptr;
        USBDeviceManager* usb = nullptr;
        StorageAccessCoordinator* storage = nullptr;
        LocationBackend* location = nullptr; // none: the computer's location is never known
        // The maker server's device-report and feedback services and the session token; without
        // them nothing is sent.
        SessionTokenStore* tokens = nullptr;
        DeviceInfoUploader* deviceUploader = nullptr;
        FeedbackAPIClient* feedbackClient = nullptr;
    };

    static constexpr std::chrono::seconds computerCityTimeout { 10 };

    explicit Session(Services services, QObject* parent = nullptr);
    ~Session() override;

    // Ties the objects to the device and to each other, reports when a report is due and tells
    // the sender of a device already connected. Once; the objects stay unattached until then.
    void start();

    DeviceSyncManager& syncManager() const { return *m_syncManager; }
    FeedbackDraft& feedbackDraft() const { return *m_feedbackDraft; }
    WorldTimeManager& worldTimeManager() const { return *m_worldTimeManager; }
    DeviceTimeSender& timeSender() const { return *m_timeSender; }

private:
    DeviceSyncManager* syncManagerPointer() const { return m_syncManager; }
    FeedbackDraft* feedbackDraftPointer() const { return m_feedbackDraft; }
    WorldTimeManager* worldTimeManagerPointer() const { return m_worldTimeManager; }
    DeviceTimeSender* timeSenderPointer() const { return m_timeSender; }

    void citiesChanged();
    // Runs step on the GUI thread after the current update has finished.
    void post(std::function<void()> step);

    Services m_services;
    bool m_started = false;
    DeviceSyncManager* m_syncManager = nullptr;
    FeedbackDraft* m_feedbackDraft = nullptr;
    PhotonMapSearch* m_mapSearch = nullptr;
    WorldTimeManager* m_worldTimeManager = nullptr;
    DeviceTimeSender* m_timeSender = nullptr;
};

} // namespace korvel
