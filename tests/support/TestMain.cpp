#include <QApplication>

#include <QEvent>

#include <gtest/gtest.h>

namespace {

// After each test (its fixture already gone), deliver what is still queued: coroutines that a
// destroyed object cancelled resume here, see that their owner is gone and end, instead of
// being left suspended until the process exits.
class DrainAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The media backend the application plays with (GStreamer's core alone crashes the player).
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Tests never touch the user's real settings or data.
    QApplication::setOrganizationName(QStringLiteral("korvel-tests"));
    QApplication::setApplicationName(QStringLiteral("korvel-tests"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
    return RUN_ALL_TESTS();
}
