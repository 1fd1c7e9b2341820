/*
 * Tests the picture viewer's model with image loads that the test finishes by hand, and the
 * overlay that chooses between picture and video against files in a temporary folder. The
 * fixture's loader parks a load in a slot kept by file path; a test opens or steps the model,
 * resolves a slot and drains the event queue before it looks at the result. The overlay test lets
 * the folder listing run by itself, so it has to wait until the viewer is shown.
 */
#include "core/ReplySlot.h"
#include "core/VirtualClock.h"
#include "media/library/MediaPreviewModel.h"
#include "media/library/MediaPreviewOverlay.h"
#include "support/Coro.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <map>

namespace korvel::test {
namespace {

QUrl fileUrl(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

QImage picture(QRgb colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The picture viewer with loads that end when the test says so.
class PictureViewer : public ::testing::Test {
public:
    PictureViewer()
    {
        // Slots are kept by path, so loads of different files wait side by side, and std::map
        // keeps a slot's address when others are added.
        model.setLoader([this](QUrl url) -> QCoro::Task<std::optional<QImage>> {
            // A load of the same file again overtakes the earlier one, which ends empty.
            auto& slot = loads[url.path()];
            // This has to come before arm(): the other way round, the new load itself would end
            // empty.
            slot.resolve(std::nullopt);
            auto ticket = slot.arm();
            co_return co_await ticket;
        });
    }

    // Ends the waiting load of one file, with nullopt for a load that failed, and drains events so
    // that the resumed coroutine hands its result to the model. The assertion on resolve() guards
    // against a mistyped path, for which operator[] would quietly make a new slot.
    void finishLoad(const char* path, std::optional<QImage> image)
    {
        ASSERT_TRUE(loads[QString::fromUtf8(path)].resolve(std::move(image))) << path;
        VirtualClock::drainEvents();
    }

    void TearDown() override
    {
        // Loads nobody finished end empty, so that no coroutine is left waiting.
        for (auto& [path, slot] : loads)
            slot.resolve(std::nullopt);
        // The resumed coroutines run here, while the slots and the model still exist; the members
        // are destroyed after TearDown.
        VirtualClock::drainEvents();
    }

    const QList<QUrl> files { fileUrl("/v/photo/a.jpg"), fileUrl("/v/photo/b.jpg"), fileUrl("/v/photo/c.jpg") };
    std::map<QString, ReplySlot<std::optional<QImage>>> loads;
    // Declared after loads and so destroyed before it, while the slots that its loader uses are
    // still there.
    MediaPreviewModel model;
};

TEST_F(PictureViewer, TheCounterAndTheStepRulesFollowThePosition)
{
    struct Case {
        const char* what;
        QList<QUrl> all;
        QUrl shown;
        const char* counter;
        bool previous;
        bool next;
    };
    const Case cases[] = {
        { "a single picture", { fileUrl("/v/photo/a.jpg") }, fileUrl("/v/photo/a.jpg"), "1 of 1", false, false },
        { "the first of three", files, files[0], "1 of 3", false, true },
        { "the middle one", files, files[1], "2 of 3", true, true },
        { "the last one", files, files[2], "3 of 3", true, false },
        { "a picture not in the list counts as the first", files, fileUrl("/v/photo/x.jpg"), "1 of 3", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One model serves all rows and is not closed in between, so open() must replace the list
        // and position of the row before.
        model.open(c.shown, c.all, {});
        EXPECT_EQ(model.counterText(), QString::fromUtf8(c.counter));
        EXPECT_EQ(model.canGoPrevious(), c.previous);
        EXPECT_EQ(model.canGoNext(), c.next);
        EXPECT_FALSE(model.hasImage()) << "the spinner shows while the picture loads";
    }
}

TEST_F(PictureViewer, EscapeLeftAndRightAreAlwaysHandled)
{
    QSignalSpy closes(&model, &MediaPreviewModel::closeRequested);
    model.open(files[0], files, {});
    // The rows are one walk through the files, not separate cases: each starts where the row
    // before ended, so their order matters. closesAfter is the running total of signals.
    struct Case {
        int key;
        bool handled;
        const char* shownAfter;
        int closesAfter;
    };
    const Case cases[] = {
        { Qt::Key_Left, true, "/v/photo/a.jpg", 0 }, // nothing before the first picture
        { Qt::Key_Right, true, "/v/photo/b.jpg", 0 },
        { Qt::Key_Right, true, "/v/photo/c.jpg", 0 },
        { Qt::Key_Right, true, "/v/photo/c.jpg", 0 }, // nothing after the last
        { Qt::Key_Left, true, "/v/photo/b.jpg", 0 },
        { Qt::Key_Space, false, "/v/photo/b.jpg", 0 },
        { Qt::Key_Escape, true, "/v/photo/b.jpg", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(model.handleKey(c.key), c.handled);
        EXPECT_EQ(model.currentURL().path(), QString::fromUtf8(c.shownAfter));
        EXPECT_EQ(closes.count(), c.closesAfter);
    }
    model.backdropClicked();
    EXPECT_EQ(closes.count(), 2) << "a click on the backdrop closes";
}

TEST_F(PictureViewer, EditIsOfferedOnlyForNamesStillOnTheDevice)
{
    QSignalSpy edits(&model, &MediaPreviewModel::editRequested);
    // The last argument holds the names that may be edited. Walking a, b, c therefore meets an
    // offered, a withheld and again an offered Edit.
    model.open(files[0], files, { QStringLiteral("a.jpg"), QStringLiteral("c.jpg") });
    EXPECT_TRUE(model.showsEdit());
    model.next();
    EXPECT_FALSE(model.showsEdit()) << "b.jpg is no longer in the folder";
    // Called although Edit is not offered, to show that the model itself refuses and sends no
    // signal.
    model.edit();
    EXPECT_EQ(edits.count(), 0);
    model.next();
    model.edit();
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].toUrl(), files[2]);
}

TEST_F(PictureViewer, AnOvertakenLoadNeverReplacesTheNewerPicture)
{
    model.open(files[0], files, {});
    // Both loads now wait. They have different paths, so the loader does not end the one for
    // a.jpg; it is up to the model to ignore its late picture.
    model.next();
    finishLoad("/v/photo/b.jpg", picture(qRgb(0, 0, 255)));
    ASSERT_TRUE(model.hasImage());
    finishLoad("/v/photo/a.jpg", picture(qRgb(255, 0, 0)));
    EXPECT_EQ(model.image().pixel(0, 0), qRgb(0, 0, 255));

    // A picture that cannot be loaded keeps the spinner.
    model.next();
    // Stepping on drops the picture of b.jpg at once, before anything has arrived for c.jpg.
    EXPECT_FALSE(model.hasImage());
    finishLoad("/v/photo/c.jpg", std::nullopt);
    EXPECT_FALSE(model.hasImage());
    EXPECT_TRUE(model.imageSource().isEmpty());
}

TEST(MediaPreviewOverlayKinds, TheViewerFollowsTheExtensionAndStepsThroughItsOwnKind)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The files stay empty, so the overlay can tell pictures from videos by name alone.
    for (const char* name : { "a.jpg", "CLIP.MP4", "b.jpg" }) {
        QFile f(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto at = [&](const char* name) { return QUrl::fromLocalFile(folder.filePath(QString::fromUtf8(name))); };
    // gone.jpg is in the page's list but is not written to the folder: it stays among the viewer's
    // steps and is missing from the editable names.
    const QList<QUrl> pageFiles { at("a.jpg"), at("CLIP.MP4"), at("b.jpg"), at("gone.jpg") };
    struct Case {
        const char* what;
        QUrl shown;
        bool video;
        QList<QUrl> files;
    };
    const Case cases[] = {
        { "an upper-case MP4", at("CLIP.MP4"), true, { at("CLIP.MP4") } },
        { "a picture", at("b.jpg"), false, { at("a.jpg"), at("b.jpg"), at("gone.jpg") } },
        { "a background AVI", QUrl::fromLocalFile(QStringLiteral("/v/Ani_bg/bg.avi")), true, { at("CLIP.MP4") } },
    };
    MediaPreviewOverlay overlay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the shown state left by the row before would end the wait below before the
        // new listing had arrived.
        overlay.close();
        overlay.open(c.shown, pageFiles, folder.path());
        // Shown once the folder has been listed.
        ASSERT_TRUE(waitUntil([&] { return overlay.isShown(); }));
        EXPECT_EQ(overlay.isVideo(), c.video);
        EXPECT_EQ(overlay.files(), c.files);
        EXPECT_EQ(overlay.editableNames(), (QStringList { "CLIP.MP4", "a.jpg", "b.jpg" }));
    }

    // A listing that arrives after the viewer was closed is dropped.
    overlay.open(at("a.jpg"), pageFiles, folder.path());
    overlay.close();
    // Made after close(), so that it counts just the signals that a late listing would cause.
    QSignalSpy changed(&overlay, &MediaPreviewOverlay::changed);
    // The listing is given time to finish on its thread and then to be delivered here, which takes
    // event processing; checking at once would pass before the late result had its chance.
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        VirtualClock::drainEvents();
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(overlay.isShown());
}

} // namespace
} // namespace korvel::test
