#include "core/Log.h"

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

using namespace korvel;

TEST(Log, TaggedLinesAreCapturedInOrderFromAnyThread)
{
    log::Capture capture;
    log::Silence quiet;
    log::tagged("HID", QStringLiteral("onDisconnect"));
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(QThread::create([t] {
            for (int i = 0; i < 100; ++i)
                log::tagged("USB", QStringLiteral("worker %1 line %2").arg(t).arg(i));
        }));
        threads.back()->start();
    }
    for (auto* th : threads) {
        th->wait();
        delete th;
    }
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 401);
    EXPECT_EQ(lines.first(), QStringLiteral("[HID] onDisconnect"));
    EXPECT_TRUE(capture.contains(QStringLiteral("[USB] worker 3 line 99")));
    EXPECT_FALSE(capture.contains(QStringLiteral("[USB] worker 3 line")));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("worker 3 line")));
}

TEST(Log, OutsideTextCannotBreakOrForgeALine)
{
    struct Case {
        QString value;
        QString shown;
    };
    const Case cases[] = {
        { QStringLiteral("/media/user/DEVICE"), QStringLiteral("/media/user/DEVICE") },
        { QStringLiteral("Größe 東京 — ok"), QStringLiteral("Größe 東京 — ok") }, // printable text stays
        { QStringLiteral("a\nb\rc\td"), QStringLiteral("a\\nb\\rc\\td") },
        { QString::fromUtf16(u"\x1b[31mred\x7f\x01"), QStringLiteral("\\x1B[31mred\\x7F\\x01") },
        { QString::fromUtf16(u"c1\u0085 ls\u2028 ps\u2029"), QStringLiteral("c1\\x85 ls\\u2028 ps\\u2029") },
        { QString(QChar(0)) + QStringLiteral("nul"), QStringLiteral("\\x00nul") },
        { QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(log::outside(c.value), c.shown) << c.shown.toStdString();
}

// An outside text has no bound of its own: a line carries its beginning and how much was left out,
// whether it came marked (outside(), a server's body) or unmarked into a line of its own.
TEST(Log, LongOutsideTextsAreCutToTheirBeginning)
{
    const QString megabyte(1024 * 1024, u'x');
    const QString cutTail = QStringLiteral(" … (%1 more characters)");
    EXPECT_EQ(log::outside(megabyte),
        megabyte.left(log::outsideTextLimit) + cutTail.arg(megabyte.size() - log::outsideTextLimit));
    EXPECT_EQ(log::bodyText(megabyte.toUtf8(), QStringLiteral("<binary>")),
        megabyte.left(log::outsideTextLimit) + cutTail.arg(megabyte.size() - log::outsideTextLimit));
    // The cut comes before the escapes: each escaped character still reads whole.
    const QString lines = log::outside(QString(5000, u'\n'));
    EXPECT_TRUE(lines.startsWith(QStringLiteral("\\n\\n")));
    EXPECT_TRUE(lines.endsWith(cutTail.arg(5000 - log::outsideTextLimit)));
    // A character outside the basic plane is not split at the cut.
    const QString emoji = QString(log::outsideTextLimit - 1, u'x') + QStringLiteral("😀😀");
    EXPECT_TRUE(log::outside(emoji).startsWith(QString(log::outsideTextLimit - 1, u'x') + QStringLiteral(" … (")));
    // Short texts stay whole.
    EXPECT_EQ(log::outside(QStringLiteral("short")), QStringLiteral("short"));
    EXPECT_EQ(log::bodyText(QByteArray("{\"detail\":\"x\"}"), QStringLiteral("<binary>")),
        QStringLiteral("{\"detail\":\"x\"}"));

    log::Capture capture;
    log::Silence quiet;
    log::tagged("Test", megabyte);
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_LE(capture.lines().first().size(), log::lineLimit + 40);
    EXPECT_TRUE(capture.lines().first().startsWith(QStringLiteral("[Test] xxx")));
}
