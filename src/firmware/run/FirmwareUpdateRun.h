#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "firmware/FirmwareHeaderKey.h"
#include "firmware/FirmwareInfo.h"
#include "firmware/run/FirmwareUpdateError.h"
#include "firmware/run/HIDDropMonitor.h"
#include "firmware/run/PinnedVolume.h"
#include "firmware/run/PreparedFirmwareUpdate.h"
#include "firmware/run/UpdateFiles.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class FirmwareAPIClient;
class FirmwareUpdateManager;
class HIDDeviceManager;
class PrivateWorkFolder;
class StorageAccessCoordinator;
class USBDeviceManager;
class VolumeEjector;

// One firmware update of the device, both generations: the firmware is downloaded and validated,
// the language pack prepared, and then the dual-mode path (DualModeUpdateRun) or the older
// device's OTA path (LegacyOTAUpdateRun) brings it onto the device. While the run needs the HID
// link, a drop of it stops the run: nothing more is sent or written. The run's files are removed
// when it ends. The progress goes to the sink as it changes; the outcome is the run's value. A run
// that is deleted mid-way stops at its next step. GUI thread; blocking work runs on the thread pool.
class FirmwareUpdateRun : public QObject {
    Q_OBJECT

public:
    struct Services {
        QPointer<HIDDeviceManager> hid;
        QPointer<USBDeviceManager> usb;
        // Told that the offered update is done with.
        QPointer<FirmwareUpdateManager> manager;
        FirmwareAPIClient* client = nullptr;
        FirmwareHeaderKey headerKey;
        PrivateWorkFolder* workFolder = nullptr;
        // What writing to the device volume needs: the dual-mode storage hand-over, what is mounted
        // where, the volume's free blocks, its flush and its eject.
        StorageAccessCoordinator* coordinator = nullptr;
        PinnedVolume::MountProbe mountProbe;
        UpdateFiles::StatVolume statVolume;
        UpdateFiles::VolumeFlush flushVolume;
        VolumeEjector* ejector = nullptr;
    };
    // Where the run shows how far it is: the bar's value (none: no bar) and the line above it, and
    // while an older device waits for it, the request to tap the device's screen.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void showProgress(std::optional<double> progress) = 0;
        virtual void showPhase(const QString& phase) = 0;
        virtual void showTapPrompt(bool shown) = 0;
    };
    using Log = std::function<void(const QString&)>;
    using Outcome = std::expected<FirmwareUpdateSuccess, FirmwareUpdateError>;

    FirmwareUpdateRun(Services services, Sink& sink, QObject* parent = nullptr);
    ~FirmwareUpdateRun() override;

    // The whole update of the device to info, from progress 0.
    QCoro::Task<Outcome> run(FirmwareInfo info);
    // The device's half of an update whose files are prepared (progress 0.7).
    QCoro::Task<Outcome> runDualModeUpdate(PreparedFirmwareUpdate update, Log log);
    QCoro::Task<Outcome> runLegacyOtaUpdate(PreparedFirmwareUpdate update, Log log);

    const Services& services() const { return m_services; }

    // The HID-drop watch: armed, the next drop of the HID link trips the run's monitor, cancels its
    // downloads and stops it at its next step. The device's own restart is no drop: the run lets
    // go of the watch before it.
    void watchHIDDrops();
    void releaseHIDDropWatch() { m_watchingDrops = false; }
    bool isWatchingHIDDrops() const { return m_watchingDrops; }
    const std::shared_ptr<HIDDropMonitor>& hidDropMonitor() const { return m_monitor; }
    // A tripped monitor: the progress ends and the run's outcome is the U1 stop.
    std::optional<FirmwareUpdateError> stopIfHIDDropped(const Log& log);

    std::optional<double> progress() const { return m_progress; }
    void setProgress(std::optional<double> progress);
    void setPhase(const QString& phase);
    void setTapPrompt(bool shown) { m_sink.showTapPrompt(shown); }
    // Progress of the running phase that reaches the GUI thread as base + fraction × span; reports
    // that arrive after their phase ended change nothing.
    std::function<void(double)> progressReporter(double base, double span);
    // The copy's (done, total) reports, from any thread, as the phase "base (done/total)" and
    // progress 0.72 + 0.23 × done / total; a report that arrives after endProgressReports() or
    // after the progress ended changes nothing.
    std::function<void(int, int)> copyProgressReporter(const QString& base);
    // As above, progress only, as 0.88 + 0.1 × done / total.
    std::function<void(int, int)> otaCopyProgressReporter();
    void endProgressReports() { ++m_reportEpoch; }

    // A dual-mode device, or one on firmware 3 or later, takes the dual-mode path; a device whose
    // version is not known counts as older.
    static PreparedFirmwareUpdate::Path devicePathFor(bool isDualMode, const std::optional<QString>& hidVersion);
    // The outcome of a run let go of before it ended.
    static Outcome abandoned();
    // The U1 text.
    static QString updateDisconnectedMessage();
    // "[FWUpdate] +12.3s text": the seconds since start on the application clock.
    static void logFWUpdate(const QString& text, Nanos start);

private:
    struct RunFiles;
    // Starts a phase of progress reports (the one before it ends) and tells whether a report
    // still belongs to it.
    std::function<bool(const FirmwareUpdateRun&)> newReportPhase();
    QCoro::Task<Outcome> prepareAndRun(FirmwareInfo info, std::shared_ptr<RunFiles> files, Log log);
    void handleHIDDrop();

    Services m_services;
    Sink& m_sink;
    std::shared_ptr<HIDDropMonitor> m_monitor = std::make_shared<HIDDropMonitor>();
    bool m_watchingDrops = false;
    CancellationSource m_cancel;
    std::optional<double> m_progress;
    QString m_phase;
    quint64 m_reportEpoch = 0;
};

} // namespace korvel
