/*
 * Sends the world-time cities to the connected device: a burst after a connect, a single packet
 * after a change of cities or an hourly tick. All three triggers go through scheduleSend, which
 * starts sendTask with a token from m_pendingSendTask. The task waits for the connect sequence,
 * for the settling time and for a short delay, and only then reads the cities and the clock. As
 * the object can go away or the device disconnect during any wait, the coroutines hold it by
 * QPointer and check again before using it.
 */
#include "worldtime/DeviceTimeSender.h"

#include "core/Log.h"
#include "core/Sleep.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/CityText.h"
#include "worldtime/WorldTimeManager.h"

#include <QTimeZone>

#include <cstdlib>

namespace korvel {

namespace {

void logWorldTime(const QString& text)
{
    log::tagged("WorldTime", text);
}

} // namespace

DeviceTimeSender::DeviceTimeSender(QObject* parent)
    : QObject(parent)
{
}

DeviceTimeSender::~DeviceTimeSender()
{
    stopResendTimer();
}

void DeviceTimeSender::deviceConnected()
{
    // Both fields must be set before scheduleSend: a QCoro task starts running inside the call and
    // may read them straight away.
    m_connectedAt = Clock::instance().now();
    m_isBurstPending = true;
    scheduleSend();
    startResendTimer();
}

void DeviceTimeSender::deviceDisconnected()
{
    // Ends the pending send and clears what belonged to this connection, so that the next one
    // starts with its own settling time and burst.
    m_pendingSendTask.reset();
    stopResendTimer();
    m_connectedAt.reset();
    m_isBurstPending = false;
}

void DeviceTimeSender::citiesDidChange()
{
    // With no device nothing is queued; the burst after the next connect reads the list as it is
    // then.
    if (hid && hid->isConnected())
        scheduleSend();
}

void DeviceTimeSender::scheduleSend()
{
    // The returned task is dropped and the coroutine runs on by itself, its arguments kept in its
    // own frame.
    sendTask(QPointer(this), m_pendingSendTask.restart());
}

void DeviceTimeSender::startResendTimer()
{
    // Stopping first keeps a second connect without a disconnect from leaving two timers running.
    stopResendTimer();
    m_resendTimer = Clock::instance().callAfter(resendInterval, [self = QPointer(this)] {
        if (self)
            self->resendTick();
    });
}

void DeviceTimeSender::stopResendTimer()
{
    if (m_resendTimer)
        Clock::instance().cancel(m_resendTimer);
    m_resendTimer = 0;
}

void DeviceTimeSender::resendTick()
{
    // Re-armed first: the hourly send keeps its rhythm whatever this tick does.
    startResendTimer();
    // The tick is dropped, not postponed; the next chance is the following tick.
    if (storage && storage->isFirmwareOperationActive()) {
        logWorldTime(QStringLiteral("hourly Cmd06 skipped — recovery in progress"));
        return;
    }
    scheduleSend();
}

QCoro::Task<> DeviceTimeSender::sendTask(QPointer<DeviceTimeSender> self, CancelToken token)
{
    if (!self)
        co_return;
    const bool ready = co_await waitForConnectSequence(self, token);
    if (!ready || !self)
        co_return;

    // Give the device 2 s after it connected before the first packet.
    if (self->m_connectedAt) {
        // Time already spent waiting counts: 0.5 s after the connect leaves 1.5 s to sleep, and
        // beyond 2 s there is no sleep.
        const Nanos since = Clock::instance().now() - *self->m_connectedAt;
        if (since < settleAfterConnect)
            co_await sleepFor(settleAfterConnect - since, token);
        if (token.isCancelled())
            co_return;
    }
    co_await sleepFor(delayBeforeSend, token);
    if (token.isCancelled() || !self)
        co_return;

    // Fixed before the first packet, so that clearing the flag later does not change the running
    // count.
    const int sends = self->m_isBurstPending ? burstSends : 1;
    // The loop ends inside its body, which leaves no gap after the last packet: 3 sends have 2
    // gaps.
    for (int n = 1;; ++n) {
        // Fetched again for each packet, since the manager may have gone or disconnected during
        // the gap.
        QPointer<HIDDeviceManager> hid = self->hid;
        if (!hid || !hid->isConnected())
            co_return;
        // Cities and time are read per packet, so a later one in the burst carries the current
        // minute. Without a model an empty list is sent.
        const QList<WorldCity> cities = self->worldTime ? self->worldTime->cities() : QList<WorldCity> {};
        const auto entries = self->makeCmd06Entries(cities, Clock::instance().wallNow());
        logWorldTime(QStringLiteral("Cmd06 send %1/%2, %3 cities").arg(n).arg(sends).arg(entries.size()));
        co_await hid->sendWorldTime(entries);
        if (!self)
            co_return;
        if (n == sends) {
            // Cleared only once all packets are out. A burst cut short by a newer send leaves the
            // flag set, and that send runs the full burst.
            self->m_isBurstPending = false;
            co_return;
        }
        co_await sleepFor(burstGap, token);
        if (token.isCancelled() || !self)
            co_return;
    }
}

// Polls until post-pairing is done and the storage is in no transitional state. True means go
// ahead, which includes running out of time; false means cancelled, disconnected or destroyed.
QCoro::Task<bool> DeviceTimeSender::waitForConnectSequence(QPointer<DeviceTimeSender> self, CancelToken token)
{
    // Monotonic, so that a wall clock set back cannot stretch the wait.
    const Nanos deadline = Clock::instance().now() + connectSequenceLimit;
    bool waited = false;
    for (;;) {
        if (token.isCancelled() || !self || !self->hid || !self->hid->isConnected())
            co_return false;
        const bool postPairingDone = self->hid->postPairingDone();
        // Without a coordinator the storage counts as inactive, which holds nothing up.
        const auto state = self->storage ? self->storage->state() : StorageAccessCoordinator::State::inactive;
        const bool storageSettled = state != StorageAccessCoordinator::State::unknown
            && state != StorageAccessCoordinator::State::acquiring
            && state != StorageAccessCoordinator::State::releasing;
        if (postPairingDone && storageSettled) {
            if (waited)
                logWorldTime(QStringLiteral("connect sequence done — sending Cmd06"));
            co_return true;
        }
        // Tested after readiness, so a sequence that finishes right at the limit still counts as
        // done.
        if (Clock::instance().now() >= deadline) {
            logWorldTime(QStringLiteral("connect sequence not done after 10 s (postPairingDone=%1, storage=%2) — "
                                        "sending Cmd06 anyway")
                             .arg(log::boolText(postPairingDone), StorageAccessCoordinator::stateName(state)));
            co_return true;
        }
        if (!waited) {
            logWorldTime(QStringLiteral("Cmd06 waiting for Cmd07 / 02 / 0A"));
            waited = true;
        }
        // A cancelled wait ends early; the next pass sees the cancellation.
        co_await sleepFor(connectSequencePoll, token);
    }
}

QList<HIDCmd::CityTimeGroup> DeviceTimeSender::makeCmd06Entries(
    const QList<WorldCity>& cities, const QDateTime& date) const
{
    QList<HIDCmd::CityTimeGroup> entries;
    // Cities past maxCities are left out; the first ones go in list order.
    for (qsizetype i = 0; i < cities.size() && i < maxCities; ++i)
        entries.append(makeCityTimeGroup(cities[i], date));
    return entries;
}

HIDCmd::CityTimeGroup DeviceTimeSender::makeCityTimeGroup(const WorldCity& city, const QDateTime& date) const
{
    QTimeZone zone(city.timezoneIdentifier.toUtf8());
    // An unknown identifier falls back on the computer's zone, from the injected source if there
    // is one, and then on Qt's system zone.
    if (!zone.isValid())
        zone = QTimeZone(computerTimeZone ? computerTimeZone() : systemTimeZoneId());
    if (!zone.isValid())
        zone = QTimeZone::systemTimeZone();
    // The offset is the one in force at date, daylight saving included.
    const int offset = zone.offsetFromUtc(date);

    CityDatabase& codes = database ? *database : CityDatabase::shared();
    std::optional<QString> code;
    // A city without a geonameId skips the database and gets its code from its name.
    if (city.geonameId)
        code = codes.cityCode(*city.geonameId);
    if (!code)
        code = makeCityCode(city.englishName);

    HIDCmd::CityTimeGroup group;
    // Integer division truncates towards zero: 19800 s gives 5 and 30, and −12600 s gives −3 with
    // a remainder of −1800, hence the abs, and 30.
    group.utcOffsetHours = offset / 3600;
    group.utcOffsetMinutes = std::abs(offset % 3600) / 60;
    group.location = city.englishName;
    group.abbreviation = *code;
    const QDateTime local = date.toTimeZone(zone);
    const bool known = local.isValid();
    // The year goes out as two digits, 2031 as 31. If the local time is invalid, the fields hold
    // year 0, 1 January, 00:00.
    group.year = known ? local.date().year() % 100 : 0;
    group.month = known ? local.date().month() : 1;
    group.day = known ? local.date().day() : 1;
    group.hour = known ? local.time().hour() : 0;
    group.minute = known ? local.time().minute() : 0;
    return group;
}

} // namespace korvel
