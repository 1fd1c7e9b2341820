/*
 * Drives one dual-mode update from the first command to the version the restarted device reports,
 * as a single coroutine. Commands go out over HID and files over the mounted volume, and the two
 * are interleaved: Cmd03, space check, copy, flush, Cmd0C, then the wait. Blocking file work is
 * handed to runBlocking with captured copies, and after it the page is checked again before it is
 * touched. The small lambdas at the top of run hold the ways out, and each tells the coordinator
 * whether the storage was released. The order matters: the drop monitor guards everything up to
 * Cmd0C and is let go just before it, because the restart itself drops the link.
 */
#include "firmware/page/DualModeUpdateRun.h"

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
#include "firmware/page/FirmwareDashboardModel.h"
#include "firmware/page/FirmwareViewText.h"
#include "firmware/page/PinnedVolume.h"
#include "firmware/page/ReconnectWait.h"
#include "firmware/page/UpdateFiles.h"

#include <QCoreApplication>

#include <chrono>

namespace korvel {

namespace {

using namespace std::chrono_literals;
using Kind = FirmwareUpdateState::Kind;

// What a copy or flush that failed says in the log.
struct CopyFailure {
    QString description;
};

} // namespace

// The parameters are taken by value so that they live in the coroutine frame across every
// suspension. The lambdas below capture that frame by reference, which holds because their tasks
// are awaited before run returns.
QCoro::Task<> DualModeUpdateRun::run(QPointer<FirmwareDashboardModel> page, PreparedFirmwareUpdate update,
    std::shared_ptr<HIDDropMonitor> monitor, Log log)
{
    // The raw pointer is good only until the next suspension, since the page can be destroyed
    // meanwhile. After a co_await, page must be tested before p is used again.
    FirmwareDashboardModel* const p = page.data();
    if (!p)
        co_return;
    const auto [hid, usb, manager, services] = p->runDevices();
    const QPointer<StorageAccessCoordinator> coordinator = services.coordinator;

    // Makes closing idempotent: the first call sets the flag and reports, and a later one returns
    // without reaching the coordinator.
    bool closed = false;
    // storageReleased is true only when the device acknowledged Cmd0D. Every other ending passes
    // false, success included, because no cancel was acknowledged there.
    const auto closeOperation = [&](bool storageReleased) {
        if (closed)
            return;
        closed = true;
        if (coordinator)
            coordinator->endFirmwareOperation(storageReleased, false);
    };
    const auto fail
        = [&](const QString& message) { p->showUpdateOutcome(FirmwareUpdateState::of(Kind::dualModeFailed, message)); };
    // A missing device is answered with notConnected, so callers handle it like a link that is
    // down. The closure stays in run's frame while its coroutine is suspended, which keeps the
    // captured hid alive.
    const auto sendCommand = [hid](std::uint8_t code, const HIDCmd::ShortFrame& frame,
                                 QString label) -> QCoro::Task<HIDDeviceManager::StorageResult> {
        if (!hid)
            co_return std::unexpected(StorageCommandError::notConnected());
        auto sending = hid->sendStorageCommand(code, frame, std::move(label), 2);
        co_return co_await std::move(sending);
    };

    // The way out with Cmd0D; volume: the pinned volume to remove update.bin from first.
    const auto abort = [&](QString message, std::optional<PinnedVolume> volume) -> QCoro::Task<> {
        if (volume) {
            auto removal
                = [pinned = *volume, flush = services.flushVolume] { UpdateFiles::removeUpdateFile(pinned, flush); };
            // Awaited before the cancel is sent, so update.bin is dealt with first and Cmd0D never
            // overlaps the removal.
            co_await runBlocking(std::move(removal));
        }
        auto cancelling = sendCommand(HIDCmd::code::cancelUpdate, HIDCmd::Cmd0D, QStringLiteral("Cmd0D cancel update"));
        const auto cancelled = co_await std::move(cancelling);
        // With the page gone there is nowhere to show the failure, but the coordinator still
        // learns whether Cmd0D was acknowledged.
        if (!page) {
            closeOperation(cancelled.has_value());
            co_return;
        }
        if (cancelled)
            log(QStringLiteral("Cmd0D acknowledged"));
        else
            log(QStringLiteral("Cmd0D failed: ") + cancelled.error().description());
        log(QStringLiteral("FAILED: ") + message);
        fail(message);
        closeOperation(cancelled.has_value());
    };
    // The drop check: a tripped monitor ends the run here, with nothing more sent or written.
    const auto stopped = [&] {
        if (!p->stopIfHIDDroppedDuringUpdate(*monitor, log))
            return false;
        // No Cmd0D is sent on this way out, so the storage cannot be reported as released.
        closeOperation(false);
        return true;
    };

    // 1. The coordinator stands aside while the update runs.
    if (coordinator) {
        auto beginning = coordinator->beginFirmwareOperation();
        co_await std::move(beginning);
    }
    // The page may have closed while the coordinator was getting ready. Nothing has been sent to
    // the device yet, so closing the operation is enough.
    if (!page) {
        closeOperation(false);
        co_return;
    }

    // 2. Cmd03.
    const QString noResponse = FirmwareViewText::pageText(
        QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device didn't respond to the update command."));
    p->setFirmwareUpdatePhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Switching to OTA mode...")));
    log(QStringLiteral("sending Cmd03 (dual mode)"));
    auto announcing = sendCommand(HIDCmd::code::firmwareUpdate, HIDCmd::Cmd03, QStringLiteral("Cmd03 OTA (dual mode)"));
    const auto announced = co_await std::move(announcing);
    if (!page) {
        closeOperation(false);
        co_return;
    }
    if (!announced) {
        // The drop is checked before the error is judged. Otherwise a lost link would be shown as
        // a device that did not respond, and Cmd0D would be sent after it.
        if (stopped())
            co_return;
        log(QStringLiteral("Cmd03 failed: ") + announced.error().description());
        auto aborting = abort(noResponse, std::nullopt);
        co_await std::move(aborting);
        co_return;
    }

    // 3. The volume, pinned for the rest of the run.
    if (stopped())
        co_return;
    // The first of the fixed marks of this run: 0.72 here, 0.95 once the files are flushed, 1.0 at
    // success.
    p->setFirmwareUpdateProgress(0.72);
    const auto mountPath = usb ? usb->mountPath() : std::nullopt;
    // A missing USB manager, a missing mount path and a volume that cannot be pinned all give
    // nullopt and share one message. Nothing has been written by then, so abort gets no volume to
    // tidy.
    const auto pinned = mountPath ? PinnedVolume::take(*mountPath, services.mountProbe) : std::nullopt;
    if (!pinned) {
        auto aborting = abort(FirmwareViewText::pageText(
                                  QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device storage isn't available.")),
            std::nullopt);
        co_await std::move(aborting);
        co_return;
    }
    const PinnedVolume volume = *pinned;
    const QString root = volume.root();

    // 4. Space.
    auto spaceCheck = [root, file = update.firmwareFile, lang = update.languagePack.directory,
                          stat = services.statVolume] { return UpdateFiles::checkUpdateSpace(root, file, lang, stat); };
    const UpdateFiles::Space space = co_await runBlocking(std::move(spaceCheck));
    if (!page) {
        closeOperation(false);
        co_return;
    }
    log(QStringLiteral("space: need %1 bytes (incl. 10% margin), have %2 (free + overwritten)")
            .arg(space.need)
            .arg(space.have));
    if (stopped())
        co_return;
    // An exact fit is accepted: with a need of 110 bytes, 110 available go on and 109 call the
    // update off. The margin is already part of need.
    if (space.have < space.need) {
        auto aborting
            = abort(FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
                        "Not enough space on the device for the update. Delete some photos or videos and try again.")),
                std::nullopt);
        co_await std::move(aborting);
        co_return;
    }

    // 5. Copy and flush.
    const QString copying
        = FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying files to device..."));
    p->setFirmwareUpdatePhase(copying);
    // The done marker goes before the first file is copied, so an interrupted copy does not leave
    // an old marker beside new files. The count is taken from the local folder and serves the
    // copy's progress.
    auto counting = [volume, lang = update.languagePack.directory] {
        if (volume.isPresent())
            LanguagePackInstaller::removeDoneMarker(volume.root());
        return UpdateFiles::countVisibleFiles(lang);
    };
    const int fileCount = co_await runBlocking(std::move(counting));
    if (!page) {
        closeOperation(false);
        co_return;
    }
    LanguagePackInstaller::Environment installEnvironment;
    installEnvironment.headerKey = services.headerKey;
    installEnvironment.flushVolume = services.flushVolume;
    // Everything the copy needs travels with the closure. The shared monitor stays alive even if
    // the page drops its own reference while the copy is running.
    auto copy = [volume, update, installEnvironment, fileCount, monitor, report = p->copyProgressReporter(copying)] {
        const LanguagePackInstaller installer(installEnvironment);
        return UpdateFiles::copyUpdatePayload(volume, update.firmwareFile, update.firmwareSha256, update.languagePack,
            installer, fileCount, *monitor, report);
    };
    const auto copied = co_await runBlocking(std::move(copy));
    if (!page) {
        closeOperation(false);
        co_return;
    }
    // A report still queued from the copy's thread must not put the card back on "Copying...".
    p->endProgressReports();
    // Gathers a failed copy and a failed flush into one value, so both take the same path below.
    std::optional<CopyFailure> failure;
    if (!copied) {
        failure = CopyFailure { copied.error().description() };
    } else {
        p->setFirmwareUpdatePhase(
            FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Finishing update...")));
        // The result is the error text, so nullopt means success. The volume is checked again
        // because it can vanish after the copy, and an absent flush function counts as success.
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
        if (!page) {
            closeOperation(false);
            co_return;
        }
        if (flushError)
            failure = CopyFailure { QStringLiteral("flush failed: ") + *flushError };
    }

    // A lost HID link explains a failed copy better than the copy's own error, so it is checked
    // first, and again after the pause, in which the link may still drop.
    if (failure) {
        if (stopped())
            co_return;
        log(QStringLiteral("copy failed: ") + failure->description);
        // The volume settles after a failure before it is judged.
        co_await sleepFor(2500ms);
        if (!page) {
            closeOperation(false);
            co_return;
        }
        if (stopped())
            co_return;
        auto stillThere = [volume] { return volume.isPresent(); };
        const bool present = co_await runBlocking(std::move(stillThere));
        if (!page) {
            closeOperation(false);
            co_return;
        }
        // A volume that is still there is handed to abort so that update.bin is removed before
        // Cmd0D. One that is gone has nothing to reach, so only the cancel is sent.
        if (present) {
            log(QStringLiteral("FAILED (U2): copy failed, storage still there"));
            auto aborting = abort(FirmwareViewText::pageText(QT_TRANSLATE_NOOP(
                                      "FirmwareDashboardView", "Failed to copy the update to the device."))
                    + QStringLiteral(" (U2)"),
                volume);
            co_await std::move(aborting);
        } else {
            log(QStringLiteral("FAILED (U3): %1 is gone, HID still up").arg(root));
            auto aborting = abort(FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
                                      "The device storage became unavailable while copying the update."))
                    + QStringLiteral(" (U3)"),
                std::nullopt);
            co_await std::move(aborting);
        }
        co_return;
    }

    log(QStringLiteral("copied update.bin (%1 bytes) and the language pack, flushed").arg(*copied));
    p->setFirmwareUpdateProgress(0.95);
    if (stopped())
        co_return;

    // 6. Cmd0C: from here on a drop of the HID link is the device restarting.
    if (!hid || !hid->isConnected()) {
        auto aborting = abort(FirmwareDashboardModel::updateDisconnectedMessage(), std::nullopt);
        co_await std::move(aborting);
        co_return;
    }
    // Lets go of the monitor only if the page still holds the one from this run; another one is
    // left in place. It happens before sending because the reply may already be lost to the
    // restart.
    if (p->m_hidDropMonitor == monitor)
        p->m_hidDropMonitor.reset();
    auto reloading = sendCommand(HIDCmd::code::reloadFirmware, HIDCmd::Cmd0C, QStringLiteral("Cmd0C reload FW"));
    const auto reloaded = co_await std::move(reloading);
    if (!page) {
        closeOperation(false);
        co_return;
    }
    if (reloaded) {
        log(QStringLiteral("Cmd0C acknowledged"));
    } else if (reloaded.error().code == StorageCommandError::Code::notConnected) {
        log(QStringLiteral("HID dropped before the Cmd0C reply — taking it as the FW rebooting to flash"));
    } else {
        log(QStringLiteral("Cmd0C failed: ") + reloaded.error().description());
        // update.bin goes only from the volume this run pinned, while it is still mounted there.
        const bool mounted = usb && usb->mountPath() && volume.isPresent();
        auto aborting = abort(noResponse, mounted ? std::optional<PinnedVolume>(volume) : std::nullopt);
        co_await std::move(aborting);
        co_return;
    }

    // 7. The restart: only a version reported after it counts.
    if (hid)
        hid->clearFirmwareVersion();
    log(QStringLiteral("waiting up to 180s for the device to flash and reconnect over HID"));
    // Each call closes 3% of the gap to 0.99, so the bar slows down but never gets there: 0.95
    // becomes 0.9512. A progress that was taken away is not brought back, and the weak pointer
    // covers a page closed during the wait.
    auto creep = [page](int, bool) {
        if (!page || !page->m_firmwareUpdateProgress)
            return;
        const double shown = *page->m_firmwareUpdateProgress;
        page->setFirmwareUpdateProgress((0.99 - shown) * 0.03 + shown);
    };
    auto waiting = ReconnectWait::run(hid, creep);
    const auto reported = co_await std::move(waiting);
    if (!page) {
        closeOperation(false);
        co_return;
    }
    if (!reported) {
        log(QStringLiteral("device did not reconnect over HID within 180s (hid.isConnected=%1)")
                .arg(log::boolText(hid && hid->isConnected())));
        const QString message = FirmwareViewText::pageText(
            QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device didn't restart after the update."));
        log(QStringLiteral("FAILED: ") + message);
        fail(message);
        closeOperation(false);
        co_return;
    }
    log(QStringLiteral("device reconnected reporting %1, expected %2").arg(*reported, update.info.version));
    // Coming back is not enough: a device that restarted with its old firmware also reports a
    // version, and it ends here as a failure.
    if (!isSameFirmwareVersion(*reported, update.info.version)) {
        const QString message = FirmwareViewText::pageText(
            QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device reports firmware %1 after the update, not %2."))
                                    .arg(*reported, update.info.version);
        log(QStringLiteral("FAILED: ") + message);
        fail(message);
        closeOperation(false);
        co_return;
    }
    p->setFirmwareUpdateProgress(1.0);
    // Suspending returns to the event loop, which gives the full bar a chance to be drawn before
    // the outcome replaces it.
    co_await sleepFor(300ms);
    if (!page) {
        closeOperation(false);
        co_return;
    }
    // The text of this state is the bare version; updateDialogMessage builds the sentence around
    // it.
    p->showUpdateOutcome(FirmwareUpdateState::of(Kind::dualModeSuccess, *reported));
    // Reached on success alone; the failures above leave the manager as it was.
    if (manager)
        manager->setIdle();
    closeOperation(false);
}

} // namespace korvel
