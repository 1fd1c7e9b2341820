/*
 * Plays the desk device in-process. A report enters through receiveReport, which records it and
 * schedules answer() on the clock; the reply leaves as reportSent after the command's latency,
 * with the status and the dropping that were set for it. What the USB side shows is a separate
 * snapshot under a mutex: publishUsbState rebuilds it from the member flags, so a changed flag is
 * not visible until that runs. The mode and plug changes publish before they signal hidAttached or
 * hidDetached, so a slot that calls usbState() finds the new state.
 */
#include "device/sim/SimulatedDevice.h"

#include "core/Log.h"
#include "device/protocol/DeviceIds.h"
#include "device/protocol/DeviceTheme.h"
#include "device/protocol/FirmwareVersion.h"

#include <QDir>
#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>

namespace korvel {

namespace {

QByteArray fieldWithoutPadding(const HIDTransport::Report& report, std::size_t offset, std::size_t width)
{
    QByteArray field(reinterpret_cast<const char*>(report.data()) + offset, static_cast<qsizetype>(width));
    // Only the zeros at the end are padding; a zero between other bytes stays, so the recorded
    // bytes show what was really sent.
    while (!field.isEmpty() && field.back() == '\0')
        field.chop(1);
    return field;
}

ReceivedWorldTimePacket decodeWorldTime(const HIDTransport::Report& r)
{
    ReceivedWorldTimePacket p;
    p.number = r[3];
    p.locationBytes = fieldWithoutPadding(r, 7, 16);
    p.abbreviationBytes = fieldWithoutPadding(r, 23, 3);
    // The hours are the one signed byte: 0xFD is -3 here, while the minutes next to it are read
    // unsigned.
    p.group.utcOffsetHours = static_cast<std::int8_t>(r[4]);
    p.group.utcOffsetMinutes = r[5];
    p.group.location = QString::fromUtf8(p.locationBytes);
    p.group.abbreviation = QString::fromUtf8(p.abbreviationBytes);
    p.group.year = r[26];
    p.group.month = r[27];
    p.group.day = r[28];
    p.group.hour = r[29];
    p.group.minute = r[30];
    p.last = r[31] == HIDCmd::EndOfList;
    return p;
}

// "Paris +1:00 PRS 26-01-01 13:00": a city as the device shows it.
QString describe(const HIDCmd::CityTimeGroup& g)
{
    const QString offset = QStringLiteral("%1%2:%3")
                               .arg(g.utcOffsetHours < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                               .arg(std::abs(g.utcOffsetHours))
                               .arg(g.utcOffsetMinutes, 2, 10, QLatin1Char('0'));
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1 %2 %3 %4-%5-%6 %7:%8")
        .arg(g.location, offset, g.abbreviation, two(g.year), two(g.month), two(g.day), two(g.hour), two(g.minute));
}

} // namespace

const QStringList& SimulatedDevice::volumeFolders()
{
    static const QStringList folders { QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("Ani_bg"),
        QStringLiteral("Ani_Ox"), QStringLiteral("Lang") };
    return folders;
}

// An empty path means a device without a volume and must stay empty: QDir("") is the working
// directory, and the folders would be created there. A folder that cannot be created is logged and
// does not stop the construction.
SimulatedDevice::SimulatedDevice(const QString& volumePath, QObject* parent)
    : QObject(parent)
    , m_volumePath(volumePath.isEmpty() ? QString() : QDir::cleanPath(QDir(volumePath).absolutePath()))
{
    if (!m_volumePath.isEmpty()) {
        QDir volume(m_volumePath);
        for (const QString& folder : volumeFolders()) {
            if (!volume.mkpath(folder))
                log::tagged("Simulator", QStringLiteral("cannot create %1").arg(log::outside(volume.filePath(folder))));
        }
    }
    publishUsbState();
}

SimulatedDevice::~SimulatedDevice()
{
    // The waiting callbacks hold this object's pointer and must not outlive it.
    cancelPending();
}

HIDDeviceInfo SimulatedDevice::hidInfo() const
{
    return HIDDeviceInfo { HIDPath, m_productName, m_serialNumber };
}

// Follows the current version text, so setFirmwareVersion can switch it at run time. "V2.9" is an
// older device and "V3.0" a dual-mode one; unreadable text counts as 0 and so as older.
bool SimulatedDevice::isDualMode() const
{
    return firmwareMajorVersion(m_firmwareVersion) >= 3;
}

SimulatedUSBState SimulatedDevice::usbState() const
{
    // Returns a copy made under the lock. The mutex covers this snapshot alone, not the flags it
    // is built from.
    QMutexLocker lock(&m_usbMutex);
    return m_usb;
}

quint16 SimulatedDevice::bcdDevice() const
{
    // The descriptor carries major.minor.patch as 0xMMmp; pieces that do not read count as 0.
    QStringView s = QStringView(m_firmwareVersion).trimmed();
    while (!s.isEmpty() && (s.front() == QLatin1Char('v') || s.front() == QLatin1Char('V')))
        s = s.sliced(1);
    const auto pieces = s.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    auto piece = [&](int i, int max) { return i < pieces.size() ? std::clamp(pieces[i].toInt(), 0, max) : 0; };
    // "V3.1.4" gives 0x0314. The clamps keep a large piece out of its neighbour's bits: "2.12.20"
    // becomes 0x02CF, with 20 held at 15.
    return static_cast<quint16>((piece(0, 0xFF) << 8) | (piece(1, 0xF) << 4) | piece(2, 0xF));
}

void SimulatedDevice::publishUsbState()
{
    // Starts from the defaults, so a device that is unplugged or flashing leaves no old values
    // behind.
    SimulatedUSBState next;
    // While it flashes new firmware the device is off the bus altogether.
    if (m_pluggedIn && !m_flashing) {
        next.present = true;
        next.bcdDevice = bcdDevice();
        next.productId = m_storageMode ? deviceIds::storageModeProductId : deviceIds::hidProductId;
        // An older device shows its volume only in storage mode, a dual-mode one beside its HID
        // interface. Ejecting or losing the volume hides it in both cases.
        if ((m_storageMode || isDualMode()) && !m_volumeEjected && !m_volumeLost)
            next.volumePath = m_volumePath;
        next.freeSpace = m_freeSpaceKnob;
        next.volumeReadable = m_volumeReadable;
        if (!next.volumePath.isEmpty())
            next.capacity = m_capacity;
    }
    {
        // The lock ends with this block, before the signal: a directly connected slot that calls
        // usbState() would otherwise deadlock. An unchanged snapshot sends no signal, so setters
        // can publish without checking first.
        QMutexLocker lock(&m_usbMutex);
        if (m_usb == next)
            return;
        m_usb = next;
    }
    Q_EMIT usbStateChanged();
}

void SimulatedDevice::setFirmwareVersion(const QString& version)
{
    m_firmwareVersion = version;
    publishUsbState();
}

void SimulatedDevice::setCapacity(qint64 bytes)
{
    m_capacity = std::max<qint64>(bytes, 0);
    publishUsbState();
}

void SimulatedDevice::setFreeSpace(std::optional<qint64> bytes)
{
    m_freeSpaceKnob = bytes;
    publishUsbState();
}

void SimulatedDevice::setHomeType(int type)
{
    if (m_homeType == type)
        return;
    m_homeType = type;
    // A number outside the known themes is kept and signalled too; only its name in the log
    // becomes "none".
    const auto theme = deviceTheme::fromRaw(type);
    const char* name = !theme          ? "none"
        : *theme == DeviceTheme::light ? "light"
        : *theme == DeviceTheme::dark  ? "dark"
                                       : "retro";
    log::tagged("Simulator", QStringLiteral("home type %1 (%2)").arg(type).arg(QLatin1StringView(name)));
    Q_EMIT homeTypeChanged(type);
}

std::uint8_t SimulatedDevice::replyStatus(std::uint8_t command) const
{
    const auto it = m_status.find(command);
    return it == m_status.end() ? HIDCmd::StatusAccepted : it->second;
}

void SimulatedDevice::setLatencyForAll(Nanos latency)
{
    m_defaultLatency = latency;
    // Entries for single commands are dropped as well, so a latency meant for one command has to
    // be set after this call.
    m_latency.clear();
}

Nanos SimulatedDevice::latency(std::uint8_t command) const
{
    const auto it = m_latency.find(command);
    return it == m_latency.end() ? m_defaultLatency : it->second;
}

void SimulatedDevice::setDropReplies(std::uint8_t command, bool drop)
{
    if (drop)
        m_dropAlways.insert(command);
    else
        m_dropAlways.erase(command);
}

// A standing drop is checked first and leaves the count alone. With a count of 2 the next two
// replies are dropped and the third goes out.
bool SimulatedDevice::takeDrop(std::uint8_t command)
{
    if (m_dropAlways.contains(command))
        return true;
    if (auto it = m_dropNext.find(command); it != m_dropNext.end() && it->second > 0) {
        --it->second;
        return true;
    }
    return false;
}

QList<ReceivedHIDFrame> SimulatedDevice::receivedFrames(std::uint8_t command) const
{
    QList<ReceivedHIDFrame> out;
    for (const auto& f : m_received) {
        if (f.command == command)
            out.append(f);
    }
    return out;
}

QList<std::uint8_t> SimulatedDevice::receivedCommands() const
{
    QList<std::uint8_t> out;
    for (const auto& f : m_received)
        out.append(f.command);
    return out;
}

Clock::TimerId SimulatedDevice::schedule(Nanos delay, std::function<void()> fn)
{
    // The id is known only after callAfter returns; a zero delay still fires on a later turn.
    auto id = std::make_shared<Clock::TimerId>(0);
    *id = Clock::instance().callAfter(delay, [this, id, fn = std::move(fn)] {
        // Leaves the set before fn runs, because fn may itself call cancelPending, as answer()
        // does through enterStorageMode.
        m_pending.erase(*id);
        fn();
    });
    m_pending.insert(*id);
    return *id;
}

void SimulatedDevice::cancelPending()
{
    for (const auto id : m_pending)
        Clock::instance().cancel(id);
    m_pending.clear();
}

void SimulatedDevice::injectReport(const QByteArray& report)
{
    // Presence is checked when the timer fires, not when the report is injected.
    schedule(Nanos(0), [this, report] {
        if (hidPresent())
            Q_EMIT reportSent(report);
    });
}

void SimulatedDevice::receiveReport(const HIDTransport::Report& report)
{
    ReceivedHIDFrame frame;
    frame.raw = report;
    frame.command = report[2];
    frame.at = Clock::instance().now();
    const bool marked = report[0] == HIDCmd::Marker;
    if (marked && frame.command == HIDCmd::code::worldTime) {
        frame.worldTime = decodeWorldTime(report);
        showWorldTime(*frame.worldTime);
    }
    m_received.append(frame);
    // Signalled after the append, so a slot already finds the frame among the received ones.
    Q_EMIT frameReceived(frame);

    // Unmarked frames, world-time packets and unknown commands get no answer.
    if (!marked || frame.command == HIDCmd::code::worldTime || frame.command < HIDCmd::code::pairing
        || frame.command > HIDCmd::code::cancelUpdate)
        return;
    const std::uint8_t command = frame.command;
    // Status and drop are settled on arrival, not when the answer is due: later changes leave
    // waiting answers alone, and counted drops are used up in the order of the requests. With
    // different latencies, replies can still overtake each other.
    const std::uint8_t status = replyStatus(command);
    const std::uint8_t parameter = report[3];
    const bool drop = takeDrop(command);
    schedule(latency(command), [this, command, status, parameter, drop] { answer(command, status, parameter, drop); });
}

// Packet 1 also discards what a list without an end mark left behind, so a sender that starts over
// does not get its cities shown twice.
void SimulatedDevice::showWorldTime(const ReceivedWorldTimePacket& packet)
{
    // A list starts with packet 1 and is shown when the packet with the end mark arrives.
    if (packet.number == 1)
        m_worldTimeList.clear();
    m_worldTimeList.append(packet.group);
    if (!packet.last)
        return;
    QStringList cities;
    for (const auto& group : std::as_const(m_worldTimeList))
        cities.append(describe(group));
    log::tagged("Simulator",
        QStringLiteral("world time (%1): %2").arg(m_worldTimeList.size()).arg(cities.join(QLatin1StringView(", "))));
    m_worldTimeList.clear();
}

QByteArray SimulatedDevice::replyFor(std::uint8_t command, std::uint8_t status) const
{
    QByteArray reply(static_cast<qsizetype>(HIDCmd::ReportSize), '\0');
    reply[0] = static_cast<char>(HIDCmd::Marker);
    reply[1] = static_cast<char>(HIDCmd::ReportSize);
    reply[2] = static_cast<char>(command);
    reply[3] = static_cast<char>(status);
    if (command == HIDCmd::code::version) {
        // Cut to the 16 bytes of the version field, 4 to 19. A cut inside a character makes
        // decodeVersionText find no version.
        const QByteArray text = m_firmwareVersion.toUtf8().left(16);
        std::copy(text.begin(), text.end(), reply.begin() + 4);
    } else if (command == HIDCmd::code::homeTypeQuery) {
        reply[5] = static_cast<char>(std::clamp(m_homeType, 0, 255));
    }
    return reply;
}

void SimulatedDevice::answer(std::uint8_t command, std::uint8_t status, std::uint8_t parameter, bool dropReply)
{
    // The device may have left during the latency.
    if (!hidPresent())
        return;
    // Recovery and update get the command first; once one of them returns true, nothing below
    // runs.
    if (answerRecovery(command, status, dropReply) || answerOta(command, status, dropReply))
        return;
    const bool accepted = status == HIDCmd::StatusAccepted;
    if (accepted) {
        switch (command) {
        case HIDCmd::code::homeTypeSwitch:
            setHomeType(parameter);
            break;
        case HIDCmd::code::storageEnter:
            setStorageGranted(true);
            break;
        case HIDCmd::code::storageLeave:
            setStorageGranted(false);
            break;
        default:
            break;
        }
    }
    // Only the reply is dropped. The change above has been made and Cmd02 below still switches the
    // mode, so the host can run into its time-out although the device obeyed.
    if (!dropReply)
        Q_EMIT reportSent(replyFor(command, status));
    // An older device answers Cmd02 and then leaves the bus as a HID device, showing its volume.
    if (accepted && command == HIDCmd::code::disk && !isDualMode())
        enterStorageMode();
}

void SimulatedDevice::setStorageGranted(bool granted)
{
    // Signals real changes only, so callers such as unplug() can withdraw the grant without asking
    // whether there was one.
    if (m_storageGranted == granted)
        return;
    m_storageGranted = granted;
    Q_EMIT storageGrantedToHostChanged(granted);
}

void SimulatedDevice::enterStorageMode()
{
    if (!hidPresent())
        return;
    // Waiting answers belong to the HID side that leaves now; they must not come out after
    // endStorageMode has brought it back.
    cancelPending();
    m_storageMode = true;
    m_volumeEjected = false;
    setStorageGranted(false);
    publishUsbState();
    Q_EMIT hidDetached(hidInfo());
}

void SimulatedDevice::endStorageMode()
{
    if (!m_pluggedIn || !m_storageMode)
        return;
    m_storageMode = false;
    m_legacyOta = false;
    publishUsbState();
    Q_EMIT hidAttached(hidInfo());
}

void SimulatedDevice::unplug()
{
    if (!m_pluggedIn)
        return;
    // Read before the flags below are reset, so hidDetached tells of a HID side that was there
    // until now.
    const bool hadHid = hidPresent();
    cancelPending();
    // Mode and progress flags are reset, while settings such as firmware version, home type and
    // reply statuses stay: plugging in again brings back the same device.
    m_pluggedIn = false;
    m_storageMode = false;
    m_hidAway = false;
    m_flashing = false;
    m_legacyOta = false;
    m_awaitingTap = false;
    m_volumeLost = false;
    setOtaWindow(false);
    setStorageGranted(false);
    publishUsbState();
    if (hadHid)
        Q_EMIT hidDetached(hidInfo());
}

void SimulatedDevice::setVolumeReadable(bool readable)
{
    m_volumeReadable = readable;
    publishUsbState();
}

void SimulatedDevice::ejectVolume()
{
    if (!m_pluggedIn || m_volumeEjected)
        return;
    log::tagged("Simulator", QStringLiteral("volume %1 ejected").arg(log::outside(m_volumePath)));
    m_volumeEjected = true;
    // Published first, so the volume is already gone from the snapshot when afterLegacyEject runs.
    publishUsbState();
    afterLegacyEject();
}

void SimulatedDevice::plugIn()
{
    if (m_pluggedIn)
        return;
    m_pluggedIn = true;
    m_storageMode = false;
    // unplug() leaves this flag set; clearing it here is what makes an ejected volume show up
    // again after replugging.
    m_volumeEjected = false;
    m_volumeLost = false;
    publishUsbState();
    Q_EMIT hidAttached(hidInfo());
}

} // namespace korvel
