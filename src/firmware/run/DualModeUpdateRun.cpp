#include "firmware/run/DualModeUpdateRun.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "core/Sleep.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/HIDCmd.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/FirmwareVersion.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/run/FirmwareUpdateRun.h"
#include "firmware/run/PinnedVolume.h"
#include "firmware/run/ReconnectWait.h"
#include "firmware/run/RunText.h"
#include "firmware/run/UpdateFiles.h"

#include <QCoreApplication>

#include <chrono>

namespace korvel {

namespace {

using namespace std::chrono_literals;
using Code = FirmwareUpdateError::Code;
using Outcome = FirmwareUpdateRun::Outcome;

// What a copy or flush that failed says in the log.
struct CopyFailure {
    QString description;
};

} // namespace

QCoro::Task<Outcome> DualModeUpdateRun::run(QPointer<FirmwareUpdateRun> self, PreparedFirmwareUpdate update, Log log)
{
    FirmwareUpdateRun* const p = self.data();
    if (!p)
        co_return FirmwareUpdateRun::abandoned();
    const FirmwareUpdateRun::Services services = p->services();
    const std::shared_ptr<HIDDropMonitor> monitor = p->hidDropMonitor();
    const QPointer<StorageAccessCoordinator> coordinator = services.coordinator;

    // What the copy wrote that must not stay on the volume unless the update is handed to the
    // device; noted in the coordinator's journal from the copy's first change on, and left there
    // for the device's next grant when the run ends with it still set.
    const QString device = services.hid ? services.hid->serialNumber().value_or(QString()) : QString();
    const auto written = std::make_shared<RunLeftovers::Files>();
    bool noting = false;

    bool closed = false;
    const auto closeOperation = [&](bool storageReleased) {
        if (closed)
            return;
        closed = true;
        if (noting && coordinator)
            coordinator->runLeftovers().end(device, *written);
        if (coordinator)
            coordinator->endFirmwareOperation(storageReleased, false);
    };
    const auto fail
        = [](const QString& message) { return std::unexpected(FirmwareUpdateError::of(Code::deviceFailed, message)); };
    const auto sendCommand = [hid = services.hid](std::uint8_t code, const HIDCmd::ShortFrame& frame,
                                 QString label) -> QCoro::Task<HIDDeviceManager::StorageResult> {
        if (!hid)
            co_return std::unexpected(StorageCommandError::notConnected());
        auto sending = hid->sendStorageCommand(code, frame, std::move(label), 2);
        co_return co_await std::move(sending);
    };

    // The way out with Cmd0D; volume: the pinned volume to remove update.bin from first.
    const auto abort = [&](QString message, std::optional<PinnedVolume> volume) -> QCoro::Task<Outcome> {
        if (volume) {
            auto removal
                = [pinned = *volume, flush = services.flushVolume] { UpdateFiles::removeUpdateFile(pinned, flush); };
            co_await runBlocking(std::move(removal));
        }
        auto cancelling = sendCommand(HIDCmd::code::cancelUpdate, HIDCmd::Cmd0D, QStringLiteral("Cmd0D cancel update"));
        const auto cancelled = co_await std::move(cancelling);
        if (!self) {
            closeOperation(cancelled.has_value());
            co_return FirmwareUpdateRun::abandoned();
        }
        if (cancelled)
            log(QStringLiteral("Cmd0D acknowledged"));
        else
            log(QStringLiteral("Cmd0D failed: ") + cancelled.error().description());
        log(QStringLiteral("FAILED: ") + message);
        closeOperation(cancelled.has_value());
        co_return fail(message);
    };
    // The drop check: a tripped monitor ends the run here, with nothing more sent or written.
    const auto stopped = [&]() -> std::optional<FirmwareUpdateError> {
        auto stop = p->stopIfHIDDropped(log);
        if (stop)
            closeOperation(false);
        return stop;
    };

    // 1. The coordinator stands aside while the update runs.
    if (coordinator) {
        auto beginning = coordinator->beginFirmwareOperation();
        co_await std::move(beginning);
    }
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }

    // 2. Cmd03.
    const QString noResponse
        = runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device didn't respond to the update command."));
    p->setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Switching to OTA mode...")));
    log(QStringLiteral("sending Cmd03 (dual mode)"));
    auto announcing = sendCommand(HIDCmd::code::firmwareUpdate, HIDCmd::Cmd03, QStringLiteral("Cmd03 OTA (dual mode)"));
    const auto announced = co_await std::move(announcing);
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }
    if (!announced) {
        if (auto stop = stopped())
            co_return std::unexpected(*stop);
        log(QStringLiteral("Cmd03 failed: ") + announced.error().description());
        auto aborting = abort(noResponse, std::nullopt);
        co_return co_await std::move(aborting);
    }

    // 3. The volume, pinned for the rest of the run.
    if (auto stop = stopped())
        co_return std::unexpected(*stop);
    p->setProgress(0.72);
    const auto mountPath = services.usb ? services.usb->mountPath() : std::nullopt;
    const auto pinned = mountPath ? PinnedVolume::take(*mountPath, services.mountProbe) : std::nullopt;
    if (!pinned) {
        auto aborting = abort(
            runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device storage isn't available.")), std::nullopt);
        co_return co_await std::move(aborting);
    }
    const PinnedVolume volume = *pinned;
    const QString root = volume.root();

    // 4. Space.
    auto spaceCheck = [root, file = update.firmwareFile, lang = update.languagePack.directory,
                          stat = services.statVolume] { return UpdateFiles::checkUpdateSpace(root, file, lang, stat); };
    const UpdateFiles::Space space = co_await runBlocking(std::move(spaceCheck));
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }
    log(QStringLiteral("space: need %1 bytes (incl. 10% margin), have %2 (free + overwritten)")
            .arg(space.need)
            .arg(space.have));
    if (auto stop = stopped())
        co_return std::unexpected(*stop);
    if (space.have < space.need) {
        auto aborting
            = abort(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
                        "Not enough space on the device for the update. Delete some photos or videos and try again.")),
                std::nullopt);
        co_return co_await std::move(aborting);
    }

    // 5. Copy and flush.
    const QString copying = runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying files to device..."));
    p->setPhase(copying);
    auto counting = [volume, lang = update.languagePack.directory] {
        if (volume.isPresent())
            LanguagePackInstaller::removeDoneMarker(volume.root());
        return UpdateFiles::countVisibleFiles(lang);
    };
    const int fileCount = co_await runBlocking(std::move(counting));
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }
    LanguagePackInstaller::Environment installEnvironment;
    installEnvironment.headerKey = services.headerKey;
    installEnvironment.flushVolume = services.flushVolume;
    // This copy writes the volume afresh: what an earlier run left there is its to replace now.
    RunLeftovers::Note note;
    if (coordinator) {
        coordinator->runLeftovers().begin(device);
        noting = true;
        note = coordinator->runLeftovers().noteFor(device);
    }
    auto copy = [volume, update, installEnvironment, fileCount, monitor, written, note,
                    report = p->copyProgressReporter(copying)] {
        const LanguagePackInstaller installer(installEnvironment);
        return UpdateFiles::copyUpdatePayload(volume, update.firmwareFile, update.firmwareSha256, update.languagePack,
            installer, fileCount, *monitor, report, written.get(), note);
    };
    const auto copied = co_await runBlocking(std::move(copy));
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }
    // A report still queued from the copy's thread must not put the card back on "Copying...".
    p->endProgressReports();
    std::optional<CopyFailure> failure;
    if (!copied) {
        failure = CopyFailure { copied.error().description() };
    } else {
        p->setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Finishing update...")));
        auto flushing = [volume, flush = services.flushVolume]() -> std::optional<QString> {
            if (!volume.isPresent())
                return UpdateCopyError::of(UpdateCopyError::Code::volumeGone).description();
            if (!flush)
                return std::nullopt;
            const auto flushed = flush(volume.root());
            if (!flushed)
                return QString::fromStdString(flushed.error().message());
            return std::nullopt;
        };
        const auto flushError = co_await runBlocking(std::move(flushing));
        if (!self) {
            closeOperation(false);
            co_return FirmwareUpdateRun::abandoned();
        }
        if (flushError)
            failure = CopyFailure { QStringLiteral("flush failed: ") + *flushError };
    }

    if (failure) {
        // What the copy wrote goes, now while the volume is still the pinned one, or else at this
        // device's next grant of its storage: a half-written update is nothing to leave behind.
        auto clearing = [volume, written] { return UpdateFiles::removeWritten(volume, *written); };
        const bool cleared = co_await runBlocking(std::move(clearing));
        if (cleared)
            *written = {};
        if (!self) {
            closeOperation(false);
            co_return FirmwareUpdateRun::abandoned();
        }
        if (auto stop = stopped())
            co_return std::unexpected(*stop);
        log(QStringLiteral("copy failed: ") + failure->description);
        // The volume settles after a failure before it is judged.
        co_await sleepFor(2500ms);
        if (!self) {
            closeOperation(false);
            co_return FirmwareUpdateRun::abandoned();
        }
        if (auto stop = stopped())
            co_return std::unexpected(*stop);
        auto stillThere = [volume] { return volume.isPresent(); };
        const bool present = co_await runBlocking(std::move(stillThere));
        if (!self) {
            closeOperation(false);
            co_return FirmwareUpdateRun::abandoned();
        }
        if (present) {
            log(QStringLiteral("FAILED (U2): copy failed, storage still there"));
            auto aborting
                = abort(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to copy the update to the device."))
                        + QStringLiteral(" (U2)"),
                    volume);
            co_return co_await std::move(aborting);
        }
        log(QStringLiteral("FAILED (U3): %1 is gone, HID still up").arg(root));
        auto aborting = abort(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
                                  "The device storage became unavailable while copying the update."))
                + QStringLiteral(" (U3)"),
            std::nullopt);
        co_return co_await std::move(aborting);
    }

    log(QStringLiteral("copied update.bin (%1 bytes) and the language pack, flushed").arg(*copied));
    p->setProgress(0.95);
    // The device went during the flush or right after it, before it was told of the update. Still
    // there, the volume holds a whole update for it; gone with the device, what the copy wrote goes
    // at its next grant of the storage.
    bool present = true;
    if (monitor->isTripped() || !services.hid || !services.hid->isConnected()) {
        auto looking = [volume] { return volume.isPresent(); };
        present = co_await runBlocking(std::move(looking));
    }
    if (present) {
        // The volume holds the whole update: it is the device's to take from here on.
        *written = {};
        if (noting && coordinator)
            coordinator->runLeftovers().end(device, {});
        noting = false;
    }
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }
    if (auto stop = stopped())
        co_return std::unexpected(*stop);

    // 6. Cmd0C: from here on a drop of the HID link is the device restarting.
    if (!services.hid || !services.hid->isConnected()) {
        auto aborting = abort(FirmwareUpdateRun::updateDisconnectedMessage(), std::nullopt);
        co_return co_await std::move(aborting);
    }
    p->releaseHIDDropWatch();
    auto reloading = sendCommand(HIDCmd::code::reloadFirmware, HIDCmd::Cmd0C, QStringLiteral("Cmd0C reload FW"));
    const auto reloaded = co_await std::move(reloading);
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }
    if (reloaded) {
        log(QStringLiteral("Cmd0C acknowledged"));
    } else if (reloaded.error().code == StorageCommandError::Code::notConnected) {
        log(QStringLiteral("HID dropped before the Cmd0C reply — taking it as the FW rebooting to flash"));
    } else {
        log(QStringLiteral("Cmd0C failed: ") + reloaded.error().description());
        // update.bin goes only from the volume this run pinned, while it is still mounted there.
        const bool mounted = services.usb && services.usb->mountPath() && volume.isPresent();
        auto aborting = abort(noResponse, mounted ? std::optional<PinnedVolume>(volume) : std::nullopt);
        co_return co_await std::move(aborting);
    }

    // 7. The restart: only a version reported after it counts.
    if (services.hid)
        services.hid->clearFirmwareVersion();
    log(QStringLiteral("waiting up to 180s for the device to flash and reconnect over HID"));
    auto creep = [self](int, bool) {
        if (!self || !self->progress())
            return;
        const double shown = *self->progress();
        self->setProgress((0.99 - shown) * 0.03 + shown);
    };
    auto waiting = ReconnectWait::run(services.hid, creep);
    const auto reported = co_await std::move(waiting);
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }
    if (!reported) {
        log(QStringLiteral("device did not reconnect over HID within 180s (hid.isConnected=%1)")
                .arg(log::boolText(services.hid && services.hid->isConnected())));
        const QString message
            = runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device didn't restart after the update."));
        log(QStringLiteral("FAILED: ") + message);
        closeOperation(false);
        co_return fail(message);
    }
    log(QStringLiteral("device reconnected reporting %1, expected %2").arg(*reported, update.info.version));
    if (!isSameFirmwareVersion(*reported, update.info.version)) {
        const QString message = runText(
            QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device reports firmware %1 after the update, not %2."))
                                    .arg(*reported, update.info.version);
        log(QStringLiteral("FAILED: ") + message);
        closeOperation(false);
        co_return fail(message);
    }
    p->setProgress(1.0);
    co_await sleepFor(300ms);
    if (!self) {
        closeOperation(false);
        co_return FirmwareUpdateRun::abandoned();
    }
    if (services.manager)
        services.manager->setIdle();
    closeOperation(false);
    co_return FirmwareUpdateSuccess { PreparedFirmwareUpdate::Path::dualMode, *reported };
}

} // namespace korvel
