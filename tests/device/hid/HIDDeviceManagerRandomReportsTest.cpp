/*
 * Feeds seeded random byte reports to a HIDDeviceManager over a fake transport and checks that its
 * state changes only in ways the report's bytes permit. fuzz() reaches a pairing state through a
 * drive function, then for each report takes a Snapshot, delivers the bytes and hands both
 * snapshots to checkChange(). When a report moves the link out of that state, the manager and
 * transport are built anew. The clock is virtual and is advanced only to reach the failed state,
 * so timeouts play no part in the changes being checked.
 */
#include "FakeHIDTransport.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/hid/HIDDeviceManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using namespace korvel;
using namespace korvel::test;
using PairingState = HIDDeviceManager::PairingState;

namespace {

// Everything a report could change, taken before and after it.
struct Snapshot {
    PairingState pairingState;
    bool isConnected;
    QString deviceName;
    std::optional<QString> firmwareVersion;
    std::optional<QString> serialNumber;
    std::optional<int> homeType;
    int dualModeSession;
    bool postPairingDone;
    int disconnectCount;
    bool hasDevice;

    // Copies the values at once, so the snapshot taken before a report keeps the old state while
    // the manager moves on.
    explicit Snapshot(const HIDDeviceManager& m)
        : pairingState(m.pairingState())
        , isConnected(m.isConnected())
        , deviceName(m.deviceName())
        , firmwareVersion(m.firmwareVersion())
        , serialNumber(m.serialNumber())
        , homeType(m.homeType())
        , dualModeSession(m.dualModeSession())
        , postPairingDone(m.postPairingDone())
        , disconnectCount(m.disconnectCount())
        , hasDevice(m.hasDevice())
    {
    }
};

// Reports close enough to real replies to reach every branch of the dispatcher: mostly marked,
// mostly known commands, often status 1, any length from 0 to 64.
QByteArray randomReport(std::mt19937& rng)
{
    // Both bounds are inclusive. Commands 0 to 15 mix the known ones with a few unknown ones, and
    // length 0 gives an empty report.
    std::uniform_int_distribution<int> byte(0, 255), length(0, 64), percent(0, 99), command(0, 15);
    QByteArray r(length(rng), '\0');
    for (auto& b : r)
        b = char(byte(rng));
    // The size test comes first, so a short report skips the draw. The sequence still depends on
    // the seed alone, given the same standard library.
    if (r.size() > 0 && percent(rng) < 75)
        r[0] = char(0x5A);
    if (r.size() > 2 && percent(rng) < 75)
        r[2] = char(command(rng));
    if (r.size() > 3 && percent(rng) < 50)
        r[3] = char(0x01);
    // Covers bytes 4 to 19, the 16-byte version field. The modulus 13 is the number of characters
    // in the literal without its closing zero; zeros come from the separate 30 percent draw.
    if (r.size() > 4 && percent(rng) < 30) // a version-like text
        for (int i = 4; i < std::min<int>(r.size(), 20); ++i)
            r[i] = percent(rng) < 30 ? '\0' : char("0123456789.vV"[percent(rng) % 13]);
    return r;
}

// Fails unless every change from before to after is one that this report may cause.
void checkChange(const Snapshot& before, const Snapshot& after, const QByteArray& r)
{
    // Without the cast a byte such as 0xC8 could read as -56 and fail comparisons with unsigned
    // values.
    const auto u = [&](int i) { return static_cast<std::uint8_t>(r[i]); };
    // The length test guards the reads of bytes 2 and 3 below. A short or unmarked report gets
    // command -1, which matches none of the conditions, so it may change nothing.
    const bool marked = r.size() >= 4 && u(0) == 0x5A;
    const int cmd = marked ? u(2) : -1;
    const bool accepted = marked && u(3) == 0x01;
    const std::string why = "report " + HIDCmd::hex(r).toStdString();

    // No report may touch these four, whatever its bytes.
    EXPECT_EQ(after.deviceName, before.deviceName) << why;
    EXPECT_EQ(after.serialNumber, before.serialNumber) << why;
    EXPECT_EQ(after.disconnectCount, before.disconnectCount) << why;
    EXPECT_EQ(after.hasDevice, before.hasDevice) << why;

    // An acknowledgement counts only if the link was pairing before the report; the same bytes in
    // the idle, failed or paired state must have no effect.
    const bool pairingAck = cmd == 0x01 && accepted && before.pairingState == PairingState::pairing;
    if (after.pairingState != before.pairingState) {
        EXPECT_TRUE(pairingAck) << why;
        EXPECT_EQ(after.pairingState, PairingState::paired) << why;
    }
    // A report may connect the link but never disconnect it.
    if (after.isConnected != before.isConnected) {
        EXPECT_TRUE(pairingAck) << why;
        EXPECT_TRUE(after.isConnected) << why;
    }
    // A version needs 20 bytes: 4 of header and 16 of text. The expected value is decoded again
    // from the raw report instead of being taken from the manager.
    if (after.firmwareVersion != before.firmwareVersion) {
        EXPECT_TRUE(cmd == 0x05 && accepted && r.size() >= 20) << why;
        std::array<std::uint8_t, 16> field {};
        // EXPECT does not stop the function, so this loop can run on a report that was too short.
        // The second condition keeps it inside the data.
        for (int i = 0; i < 16 && 4 + i < r.size(); ++i)
            field[i] = u(4 + i);
        EXPECT_EQ(after.firmwareVersion, HIDCmd::decodeVersionText(field)) << why;
    }
    if (after.homeType != before.homeType) {
        EXPECT_TRUE(cmd == 0x07 && accepted && r.size() >= 6) << why;
        // The home type is the unsigned byte 5. The size is tested again because the check above
        // lets execution go on.
        EXPECT_EQ(after.homeType, r.size() >= 6 ? std::optional<int>(u(5)) : std::nullopt) << why;
    }
    // One report may add at most one session, so a count going from 1 to 3 fails.
    if (after.dualModeSession != before.dualModeSession) {
        EXPECT_EQ(cmd, 0x02) << why;
        EXPECT_EQ(after.dualModeSession, before.dualModeSession + 1) << why;
    }
    if (after.postPairingDone != before.postPairingDone) {
        // Ends an exchange of the sequence, or a version below 2 finishes it at once.
        EXPECT_TRUE(cmd == 0x07 || cmd == 0x02 || cmd == 0x05) << why;
        EXPECT_TRUE(after.postPairingDone) << why;
    }
}

class HIDRandomReports : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so scoped goes before the clock it uses and hid
    // before the transport it points to.
    log::Silence silence;
    VirtualClock clock;
    ScopedClock scoped { clock };
    std::unique_ptr<FakeHIDTransport> transport;
    std::unique_ptr<HIDDeviceManager> hid;

    // Tasks cancelled by the destruction resume on the event loop; let them end before the next test.
    void TearDown() override
    {
        hid.reset();
        clock.settle();
    }

    // Builds a fresh link and drives it into the state under test.
    void build(const std::function<void()>& drive)
    {
        // The old manager must be gone, and its cancelled tasks finished, before the transport it
        // points to is replaced.
        hid.reset();
        clock.settle();
        transport = std::make_unique<FakeHIDTransport>();
        hid = std::make_unique<HIDDeviceManager>(transport.get());
        clock.settle();
        drive();
        clock.settle();
    }

    void plugIn()
    {
        transport->plugIn({ QStringLiteral("/dev/hidraw0"), QStringLiteral("QRT4410"), QStringLiteral("S1") });
    }
    void deliver(const QByteArray& r)
    {
        transport->deliver(r);
        clock.settle();
    }
    void ack()
    {
        // The link has to be settled in the pairing state before the reply arrives, since an
        // acknowledgement outside pairing is ignored.
        plugIn();
        clock.settle();
        deliver(replyReport(0x01, 0x01));
    }

    // Feeds `count` random reports; whenever a valid reply has moved the link out of the state
    // under test, the state is built again.
    void fuzz(std::uint32_t seed, int count, const std::function<void()>& drive, const std::function<bool()>& inState)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        build(drive);
        // Proves that the drive reached the intended state; otherwise the whole run would test
        // another one. A failure here leaves fuzz() only, not the calling test.
        ASSERT_TRUE(inState());
        for (int i = 0; i < count; ++i) {
            const QByteArray r = randomReport(rng);
            const Snapshot before(*hid);
            deliver(r);
            checkChange(before, Snapshot(*hid), r);
            // Stops at the first bad report so that its message is not buried. HasFailure() covers
            // the whole test, so after a failure in one phase of Paired the later phases end after
            // one report.
            if (::testing::Test::HasFailure())
                return;
            if (!inState())
                build(drive);
            // Writes pile up over many reports and nothing here reads them, so clearing them just
            // bounds the memory.
            if (transport->writes.size() > 1000)
                transport->writes.clear();
        }
    }
};

constexpr int reportsPerState = 100'000;

TEST_F(HIDRandomReports, Idle)
{
    fuzz(
        1, reportsPerState, [] {}, [this] { return hid->pairingState() == PairingState::idle; });
}

TEST_F(HIDRandomReports, Pairing)
{
    fuzz(
        2, reportsPerState, [this] { plugIn(); }, [this] { return hid->pairingState() == PairingState::pairing; });
}

TEST_F(HIDRandomReports, Failed)
{
    fuzz(
        3, reportsPerState,
        [this] {
            plugIn();
            clock.settle();
            // Six virtual seconds pass with no reply, which is enough for pairing to give up.
            clock.advance(std::chrono::seconds(6));
        },
        [this] { return hid->pairingState() == PairingState::failed; });
}

// Paired covers its three phases: version awaited, post-pairing running, ready.
TEST_F(HIDRandomReports, Paired)
{
    // Captures this rather than the manager, because fuzz() replaces hid whenever it rebuilds the
    // link.
    const auto paired = [this] { return hid->pairingState() == PairingState::paired && hid->isConnected(); };
    fuzz(
        4, reportsPerState / 3, [this] { ack(); },
        [this, paired] { return paired() && !hid->isPostPairingRunning() && !hid->postPairingDone(); });
    // The version reply starts the post-pairing exchange, which stays open because no drive step
    // answers the next command.
    fuzz(
        5, reportsPerState / 3,
        [this] {
            ack();
            deliver(versionReply("3.0"));
        },
        [this, paired] { return paired() && hid->isPostPairingRunning(); });
    // Takes what the two divisions leave: 100,000 - 2 * 33,333 = 33,334 reports, so the three
    // phases add up to reportsPerState.
    fuzz(
        6, reportsPerState - 2 * (reportsPerState / 3),
        [this] {
            ack();
            deliver(versionReply("3.0"));
            deliver(replyReport(0x07, 0x01));
            deliver(replyReport(0x02, 0x01));
        },
        [this, paired] { return paired() && hid->postPairingDone(); });
}

} // namespace
