#include "MediaPageStores.h"
#include "MediaViewFixture.h"

#include "support/Coro.h"

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The media page's busy overlay as the dashboard shows it, wired to the page's model.
class MediaView : public MediaViewFixture, protected MediaPageStores {
protected:
    void showPhotos()
    {
        plugInDevice(QStringLiteral("3.0.0"));
        showView();
        showPage(Item::photos, MediaScreen::listing);
        attachTo(*browser());
    }

    void expectNoWarnings()
    {
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }
};

TEST_F(MediaView, TheBusyOverlayCoversThePageWhileConverting)
{
    showPhotos();
    QQuickItem* overlay = item("busyOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    browser()->setConverting(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->opacity() == 1.0; }, 2000));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(findItem(overlay, QStringLiteral("busyMessage"))->property("text").toString(),
        QStringLiteral("Converting to 360×360 AVI…"));
    browser()->setConverting(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 2000));
    expectNoWarnings();
}

// The picker's load puts the page's own text back as it ends; the overlay fading out keeps
// showing what it was busy with.
TEST_F(MediaView, TheBusyTextStaysWhileTheOverlayFadesOut)
{
    showPhotos();
    QQuickItem* overlay = item("busyOverlay");
    ASSERT_NE(overlay, nullptr);
    const QString loading = QStringLiteral("Loading video from Photos…");
    const QString converting = browser()->convertingMessage();
    browser()->setConvertingMessage(loading);
    browser()->setConverting(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->opacity() == 1.0; }, 2000));
    QQuickItem* text = findItem(overlay, QStringLiteral("busyMessage"));
    EXPECT_EQ(text->property("text").toString(), loading);

    browser()->setConverting(false);
    browser()->setConvertingMessage(converting);
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(text->property("text").toString(), loading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 2000));

    // The next busy spell shows its own text.
    browser()->setConverting(true);
    EXPECT_EQ(text->property("text").toString(), converting);
    browser()->setConverting(false);
    expectNoWarnings();
}

} // namespace
} // namespace korvel::test
