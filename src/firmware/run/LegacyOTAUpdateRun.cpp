#include "firmware/run/LegacyOTAUpdateRun.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "core/Sleep.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/HIDCmd.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/run/FirmwareUpdateRun.h"
#include "firmware/run/PinnedVolume.h"
#include "firmware/run/ReconnectWait.h"
#include "firmware/run/RunText.h"
#include "firmware/run/UpdateFiles.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace korvel {

namespace {

using namespace std::chrono_literals;
using Code = FirmwareUpdateError::Code;
using Outcome = FirmwareUpdateRun::Outcome;

constexpr int volumePolls = 25;

} // namespace

QCoro::Task<Outcome> LegacyOTAUpdateRun::run(QPointer<FirmwareUpdateRun> self, PreparedFirmwareUpdate update, Log log)
{
    FirmwareUpdateRun* const p = self.data();
    if (!p)
        co_return FirmwareUpdateRun::abandoned();
    const FirmwareUpdateRun::Services services = p->services();
    const auto fail = [] { return std::unexpected(FirmwareUpdateError::of(Code::otaFailed)); };
    const auto mountPath
        = [usb = services.usb]() -> std::optional<QString> { return usb ? usb->mountPath() : std::nullopt; };

    // 1. The device leaves HID on purpose from here on: a drop no longer stops the run.
    p->releaseHIDDropWatch();
    p->setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Switching to OTA mode...")));

    // The firmware the device runs now: back on it after the eject, it has not flashed yet.
    std::optional<QString> versionBefore;
    if (services.hid && services.hid->isConnected()) {
        versionBefore = services.hid->firmwareVersion();
        services.hid->clearFirmwareVersion();
        log(QStringLiteral("sending OTA command"));
        (void)services.hid->sendRaw(HIDCmd::Cmd03, QStringLiteral("Cmd03 OTA"));
        for (int polls = 0; !mountPath() && polls < volumePolls; ++polls) {
            co_await sleepFor(ReconnectWait::pollInterval);
            if (!self)
                co_return FirmwareUpdateRun::abandoned();
            p->setProgress(std::min(p->progress().value_or(0.7) + 0.005, 0.85));
        }
    } else {
        log(QStringLiteral("HID not connected — skipping OTA command, expecting storage to be mounted already"));
    }

    // 2. The volume, pinned for the copy.
    const auto root = mountPath();
    const auto pinned = root ? PinnedVolume::take(*root, services.mountProbe) : std::nullopt;
    if (!pinned) {
        log(QStringLiteral("FAILED: device storage did not mount within 20s of the OTA command (usb.isConnected=%1)")
                .arg(log::boolText(services.usb && services.usb->isConnected())));
        co_return fail();
    }
    const PinnedVolume volume = *pinned;
    p->setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying files to device...")));
    p->setProgress(0.88);
    log(QStringLiteral("storage mounted at ") + volume.root());

    // 3. Marker removed, update.bin, Lang, flush, marker written: a volume holding Lang/.done holds
    // a complete language pack.
    LanguagePackInstaller::Environment installEnvironment;
    installEnvironment.headerKey = services.headerKey;
    installEnvironment.flushVolume = services.flushVolume;
    auto report = p->otaCopyProgressReporter();
    auto copy = [volume, update, installEnvironment, report]() -> std::expected<qint64, QString> {
        if (!volume.isPresent())
            return std::unexpected(UpdateCopyError::of(UpdateCopyError::Code::volumeGone).description());
        LanguagePackInstaller::removeDoneMarker(volume.root());
        // The legacy copy is never stopped by the HID link: the device is off HID on purpose.
        const HIDDropMonitor neverTripped;
        const LanguagePackInstaller installer(installEnvironment);
        const auto copied = UpdateFiles::copyUpdatePayload(volume, update.firmwareFile, update.firmwareSha256,
            update.languagePack, installer, UpdateFiles::countVisibleFiles(update.languagePack.directory), neverTripped,
            [&](int done, int total) {
                // update.bin is not a language file: the card follows the install's own steps.
                if (done > 0)
                    report(done - 1, total - 1);
            });
        if (!copied)
            return std::unexpected(copied.error().description());
        if (!volume.isPresent())
            return std::unexpected(UpdateCopyError::of(UpdateCopyError::Code::volumeGone).description());
        const auto marked = installer.flushAndMarkDone(volume.root());
        if (!marked)
            return std::unexpected(QString::fromStdString(marked.error().message()));
        return *copied;
    };
    const auto copied = co_await runBlocking(std::move(copy));
    if (!self)
        co_return FirmwareUpdateRun::abandoned();
    p->endProgressReports();
    if (!copied) {
        log(QStringLiteral("FAILED copying files to device: ") + copied.error());
        co_return fail();
    }
    log(QStringLiteral("copied update.bin (%1 bytes) and the language pack, Lang/.done written").arg(*copied));

    // 4. The eject tells the device the computer is done; its failure is only logged.
    if (services.ejector) {
        auto ejecting = LanguagePackInstaller::ejectVolume(*services.ejector, volume.root());
        co_await std::move(ejecting);
        if (!self)
            co_return FirmwareUpdateRun::abandoned();
    }

    // 5. The device flashes and comes back over HID.
    p->setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Finishing update...")));
    log(QStringLiteral("waiting up to 180s for the device to flash and reconnect over HID"));
    bool unmounted = false;
    const auto noteUnmount = [&] {
        if (unmounted || mountPath())
            return;
        log(QStringLiteral("storage unmounted (device is rebooting)"));
        unmounted = true;
    };
    noteUnmount();
    auto afterSleep = [&](int, bool timedOut) {
        if (!timedOut)
            noteUnmount();
    };
    auto waiting = ReconnectWait::run(services.hid, afterSleep);
    const auto reported = co_await std::move(waiting);
    if (!self)
        co_return FirmwareUpdateRun::abandoned();
    if (!reported) {
        const auto stillMounted = mountPath();
        log(QStringLiteral("FAILED: device did not reconnect over HID within 180s — hid.isConnected=%1, "
                           "usb.mountPoint=%2, storage ever unmounted=%3")
                .arg(log::boolText(services.hid && services.hid->isConnected()),
                    stillMounted.value_or(QStringLiteral("nil")), log::boolText(unmounted)));
        co_return fail();
    }
    const auto reconnected = [&](const QString& version) {
        QString line = QStringLiteral("device reconnected reporting ") + version;
        if (version != update.info.version)
            line += QStringLiteral(" — WARNING: expected ") + update.info.version;
        log(line);
    };
    // fillBar: the bar shows full for a moment first (not over the request to tap).
    const auto succeed = [&](QString version, bool awaitsTap, bool fillBar) -> QCoro::Task<Outcome> {
        if (fillBar) {
            p->setProgress(1.0);
            co_await sleepFor(300ms);
            if (!self)
                co_return FirmwareUpdateRun::abandoned();
        }
        if (services.manager)
            services.manager->setIdle();
        co_return FirmwareUpdateSuccess { PreparedFirmwareUpdate::Path::legacyOta, std::move(version), awaitsTap };
    };

    // 6. Back on the firmware it had, the device holds the update until the user taps its screen:
    // the run asks for the tap and waits through the flash that follows, so that the device's
    // going away meanwhile is part of the update and its result shows at the end.
    const bool awaitingTap
        = versionBefore && !versionBefore->isEmpty() && *reported == *versionBefore && *reported != update.info.version;
    if (!awaitingTap) {
        reconnected(*reported);
        // Without the version it had, the run cannot tell whether the device has flashed yet.
        auto finishing = succeed(*reported, !versionBefore && *reported != update.info.version, true);
        co_return co_await std::move(finishing);
    }
    log(QStringLiteral("device reconnected reporting %1, the firmware it had — waiting up to 180s for a tap on its "
                       "screen to flash the update")
            .arg(*reported));
    const auto shownProgress = p->progress();
    p->setProgress(std::nullopt);
    p->setTapPrompt(true);
    // The flash takes the device off HID: from then on only a version it reports anew counts.
    bool left = false;
    QMetaObject::Connection leaving;
    if (services.hid) {
        leaving = QObject::connect(
            services.hid.data(), &HIDDeviceManager::disconnectCountChanged, p, [&left, hid = services.hid] {
                if (left)
                    return;
                left = true;
                if (hid)
                    hid->clearFirmwareVersion();
            });
    }
    for (int sleeps = 0; !left && sleeps < ReconnectWait::sleepLimit; ++sleeps) {
        co_await sleepFor(ReconnectWait::pollInterval);
        if (!self)
            co_return FirmwareUpdateRun::abandoned();
    }
    QObject::disconnect(leaving);
    if (!left) {
        // The update stays on the device for a later tap; the request to tap stays on the page.
        log(QStringLiteral("no tap within 180s — the device keeps the update until its screen is tapped"));
        auto finishing = succeed(*reported, true, false);
        co_return co_await std::move(finishing);
    }
    p->setTapPrompt(false);
    p->setProgress(shownProgress);
    log(QStringLiteral("device left HID to flash the update — waiting up to 180s for it to reconnect"));
    auto flashing = ReconnectWait::run(services.hid);
    const auto flashed = co_await std::move(flashing);
    if (!self)
        co_return FirmwareUpdateRun::abandoned();
    if (!flashed) {
        log(QStringLiteral("FAILED: device did not reconnect over HID within 180s of the tap — hid.isConnected=%1")
                .arg(log::boolText(services.hid && services.hid->isConnected())));
        co_return fail();
    }
    if (*flashed == *versionBefore) {
        log(QStringLiteral("FAILED: device reconnected after the tap still reporting %1 — the update did not take")
                .arg(*flashed));
        co_return fail();
    }
    reconnected(*flashed);
    auto finishing = succeed(*flashed, false, true);
    co_return co_await std::move(finishing);
}

} // namespace korvel
