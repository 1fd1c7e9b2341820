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
