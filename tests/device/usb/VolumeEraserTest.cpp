/*
 * Runs an erase-and-remount operation against a scripted fake on a virtual clock, so second-long
 * waits are stepped through by the test. Each case sets what the fake answers, starts the
 * coroutine, moves the clock and compares the result with the calls the fake recorded, in the
 * order disk lookup, erase, then looks for the new volume. A failure in either of the first two
 * steps has to end the run before the next one. A separate test pins the texts of format errors.
 */
#include "FakeVolumeEraser.h"
#include "support/Coro.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;
using korvel::test::FakeVolumeEraser;

namespace {

class VolumeEraserTest : public ::testing::Test {
protected:
    // Declared before the scope built from it: members are initialised in this order and destroyed
    // in reverse, so the clock outlives the scope.
    VirtualClock clock;
    ScopedClock scoped { clock };
};

TEST_F(VolumeEraserTest, RemountLooksAreOneSecondApartAndCountedAsAsked)
{
    const QString root = QStringLiteral("/media/u/DEVICE");
    struct Case {
        const char* name;
        int attempts;
        // Answers for successive looks. Once they run out a look finds nothing, which is why an
        // empty list with 8 attempts ends in remountFailed after eight looks.
        std::deque<std::optional<QString>> looks;
        int expectedLooks;
        std::optional<QString> expectedRoot; // none: remountFailed
    };
    const std::vector<Case> cases {
        { "0 attempts: one look right after the erase", 0, {}, 1, std::nullopt },
        { "1 attempt: one look", 1, {}, 1, std::nullopt },
        { "8 attempts: eight looks, seven waits", 8, {}, 8, std::nullopt },
        { "30 attempts", 30, {}, 30, std::nullopt },
        { "an empty mount point and a failed look count as not mounted", 8, { std::nullopt, QString(), root }, 3,
            root },
        { "found at the first look", 8, { root }, 1, root },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVolumeEraser eraser;
        eraser.looks = c.looks;
        const Nanos start = clock.now();
        auto run = test::start(eraser.eraseAndRemount(QStringLiteral("/media/u/OLD"), c.attempts));
        // The first look comes without a wait, so eight looks span seven seconds. With 0 or 1
        // attempts this is zero and the halfway check is skipped.
        const Nanos waits = Nanos(1s) * (c.expectedLooks - 1);
        if (waits > Nanos(0)) {
            // Stops half a second before the last look: for eight looks the clock stands at 6.5 s,
            // seven looks are recorded and the run is still pending.
            clock.advance(waits - 500ms);
            EXPECT_FALSE(run.done());
            EXPECT_EQ(eraser.calls.count(QStringLiteral("look new-volume")), c.expectedLooks - 1);
        }
        clock.advance(1s);
        ASSERT_TRUE(run.done());
        EXPECT_EQ(eraser.calls.count(QStringLiteral("look new-volume")), c.expectedLooks);
        EXPECT_EQ(eraser.calls.mid(0, 2),
            (QStringList { QStringLiteral("disk /media/u/OLD"), QStringLiteral("erase disk") }));
        if (c.expectedRoot)
            EXPECT_EQ(run.value(), *c.expectedRoot);
        else
            EXPECT_EQ(run.value(), std::unexpected(FormatError::of(FormatError::Code::remountFailed)));
        EXPECT_LE(clock.now() - start, waits + Nanos(1s));
    }
}

TEST_F(VolumeEraserTest, FailuresBeforeTheRemountStopTheErase)
{
    const auto infoFailed = FormatError::of(FormatError::Code::diskInfoFailed);
    const auto foreign = FormatError::of(FormatError::Code::notDeviceDisk);
    const auto refused = FormatError::commandFailed(QStringLiteral("Not authorized"));
    {
        FakeVolumeEraser eraser;
        eraser.disk = std::unexpected(infoFailed);
        auto run = test::start(eraser.eraseAndRemount(QStringLiteral("/m"), 8));
        clock.settle();
        ASSERT_TRUE(run.done());
        EXPECT_EQ(run.value(), std::unexpected(infoFailed));
        // The erase must not be reached when the disk lookup fails, so the lookup is the sole
        // call.
        EXPECT_EQ(eraser.calls, QStringList { QStringLiteral("disk /m") });
    }
    {
        FakeVolumeEraser eraser;
        eraser.disk = std::unexpected(foreign);
        auto run = test::start(eraser.eraseAndRemount(QStringLiteral("/m"), 8));
        clock.settle();
        ASSERT_TRUE(run.done());
        EXPECT_EQ(run.value(), std::unexpected(foreign));
        EXPECT_EQ(eraser.calls.size(), 1);
    }
    {
        FakeVolumeEraser eraser;
        eraser.erased = std::unexpected(refused);
        auto run = test::start(eraser.eraseAndRemount(QStringLiteral("/m"), 8));
        clock.settle();
        ASSERT_TRUE(run.done());
        EXPECT_EQ(run.value(), std::unexpected(refused));
        // Disk lookup and erase, but no look for a new volume after a refused erase.
        EXPECT_EQ(eraser.calls.size(), 2);
    }
}

TEST(FormatErrorTest, Descriptions)
{
    using C = FormatError::Code;
    // Command output is trimmed before it is shown; output of nothing but whitespace falls back to
    // the general text.
    const std::vector<std::pair<FormatError, const char*>> cases {
        { FormatError::commandFailed(QStringLiteral("  Error wiping device: busy\n")), "Error wiping device: busy" },
        { FormatError::commandFailed(QStringLiteral(" \n")), "Format command failed." },
        { FormatError::of(C::noDevice), "No device connected." },
        { FormatError::of(C::diskInfoFailed), "Could not read disk information." },
        { FormatError::of(C::remountFailed), "Device did not remount after formatting." },
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.description(), QString::fromUtf8(text));
}

} // namespace
