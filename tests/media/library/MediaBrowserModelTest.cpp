/*
 * Drives the media page's model over a simulated device whose volume is a real folder on disk, and
 * checks what the page counts, lists, allows and reports. Most tests call readyPage first, put
 * files on the volume, then either refresh the listing and wait for it or start the storage check,
 * which reads the folder by itself. Tests that need no device call only makePage. Coroutines and
 * watcher events finish later, so they are polled with waitUntil, while waits on the test clock
 * pass only when the test advances it.
 */
#include "MediaPageFixture.h"

#include "support/Coro.h"

namespace korvel::test {
namespace {

using Item = SidebarItem;

// Gives the suite its name and the rows of the tables below a type: their lambdas capture nothing
// and reach putFiles and volumePath through the reference they are handed.
class MediaPage : public MediaPageFixture { };

// The counter turns red only at the limit itself: 9 of 10 backgrounds is still normal, 10 of 10 is
// red. An empty folder still shows its counter, as "0 of 1000".
TEST_F(MediaPage, CounterCountsVisibleEntriesAgainstThePageCapacity)
{
    struct Case {
        const char* what;
        Item item;
        std::function<void(MediaPage&)> fill;
        const char* counter;
        bool red;
    };
    const Case cases[] = {
        { "empty photo folder", Item::photos, [](MediaPage&) {}, "0 of 1000", false },
        { "hidden files left out, folders counted", Item::photos,
            [](MediaPage& t) {
                // Four entries end up in the folder, but only a.jpg and the subfolder made next
                // count, hence "2 of 1000". Both names starting with a dot are left out.
                t.putFiles(QStringLiteral("photo"),
                    { QStringLiteral("a.jpg"), QStringLiteral(".hidden"), QStringLiteral("._a.jpg") });
                QDir().mkpath(t.volumePath + QStringLiteral("/photo/sub"));
            },
            "2 of 1000", false },
        { "nine backgrounds", Item::background,
            [](MediaPage& t) { t.putFiles(QStringLiteral("Ani_bg"), numbered(9, QStringLiteral("bg%1.avi"))); },
            "9 of 10", false },
        { "ten backgrounds: full", Item::background,
            [](MediaPage& t) { t.putFiles(QStringLiteral("Ani_bg"), numbered(10, QStringLiteral("bg%1.avi"))); },
            "10 of 10", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs an empty volume, or the files of the row before would be counted too.
        dir.remove();
        ASSERT_TRUE(dir.isValid());
        QDir(volumePath).removeRecursively();
        readyPage(c.item);
        c.fill(*this);
        // The files arrived after readyPage, so the listing has to be read again before the
        // counter can include them.
        page->bumpRefreshID();
        waitForListing();
        EXPECT_TRUE(page->counterVisible());
        EXPECT_EQ(page->counterText(), QString::fromUtf8(c.counter));
        EXPECT_EQ(page->counterAtCapacity(), c.red);
        // The framework calls TearDown once more after the last row, so it has to bear running
        // twice without a new page in between.
        TearDown();
    }
}

// putFiles is given the names from oldest to newest and the page must show them the other way
// round, so the test relies on later names getting later file times.
TEST_F(MediaPage, ListsNewestFirstAndShowsTheEmptyFolder)
{
    readyPage(Item::photos);
    EXPECT_TRUE(page->isFolderEmpty());
    EXPECT_EQ(page->screenTitle(), QStringLiteral("Empty Folder"));
    EXPECT_EQ(page->screenSymbol(), QStringLiteral("folder"));

    putFiles(
        QStringLiteral("photo"), { QStringLiteral("old.jpg"), QStringLiteral("mid.jpg"), QStringLiteral("new.jpg") });
    // Set up after the empty screen was checked, so the one signal counted is the change from the
    // empty state to the list.
    QSignalSpy screens(page.get(), &MediaBrowserModel::screenChanged);
    page->bumpRefreshID();
    waitForListing();
    EXPECT_EQ(screens.count(), 1) << "the view is told that the empty state went";
    EXPECT_EQ(page->fileNames(),
        (QStringList { QStringLiteral("new.jpg"), QStringLiteral("mid.jpg"), QStringLiteral("old.jpg") }));
    EXPECT_EQ(page->screenTitle(), QString()) << "no state screen over the list";
    EXPECT_EQ(page->refreshID(), 1);
}

// No refresh is requested here: the new listing has to come from the folder watcher alone.
TEST_F(MediaPage, AFolderChangingOnDiskIsListedAgainOnceItSettles)
{
    readyPage(Item::videos);
    QSignalSpy listed(&page->listing(), &MediaFolderListing::readFinished);
    putFiles(QStringLiteral("video"), numbered(5, QStringLiteral("v%1.avi")));
    // The watcher reports in real time; the settling wait runs on the clock.
    ASSERT_TRUE(waitUntil([&] {
        // The watcher's report may arrive between any two polls, so the clock moves on at every
        // poll; a single advance made before the report would not end the settling wait that
        // starts afterwards.
        clock.advance(MediaFolderListing::settleTime);
        // A finished read is not enough: a later event may have started another one, and the names
        // are compared only once none is running.
        return listed.count() > 0 && !page->listing().isReading();
    }));
    EXPECT_EQ(page->fileNames().size(), 5);
}

// An import is accepted when the entries present plus those added do not exceed the capacity: 999
// + 1 = 1000 passes, 995 + 6 = 1001 is refused whole although five would still fit.
TEST_F(MediaPage, CheckStorageLimitCountsAfreshAndRefusesWholeImports)
{
    struct Case {
        const char* what;
        Item item;
        std::function<void(MediaPage&)> fill;
        int adding;
        bool accepted;
        // Null in the accepted rows, where the test instead expects no rejection in the log and no
        // message.
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        { "999 + 1 fills the device exactly", Item::photos,
            [](MediaPage& t) { t.putFiles(QStringLiteral("photo"), numbered(999)); }, 1, true, nullptr, nullptr },
        { "1000 + 1", Item::photos, [](MediaPage& t) { t.putFiles(QStringLiteral("photo"), numbered(1000)); }, 1, false,
            "[Import] rejected 1 item(s): 1000 of 1000 already on the device",
            "Storage is full. The device can store up to 1000 photos." },
        { "995 + 6", Item::photos, [](MediaPage& t) { t.putFiles(QStringLiteral("photo"), numbered(995)); }, 6, false,
            "[Import] rejected 6 item(s): 995 of 1000 already on the device",
            "Storage is full. The device can store up to 1000 photos." },
        { "nine backgrounds and a folder", Item::background,
            [](MediaPage& t) {
                // The subfolder takes a place like a file does: 9 files + 1 folder = 10, so adding
                // one more makes 11 and is refused.
                t.putFiles(QStringLiteral("Ani_bg"), numbered(9, QStringLiteral("b%1.avi")));
                QDir().mkpath(t.volumePath + QStringLiteral("/Ani_bg/folder"));
            },
            1, false, "[Import] rejected 1 item(s): 10 of 10 already on the device",
            "Storage is full. The device can store up to 10 backgrounds." },
        { "an unreadable folder counts 0", Item::videos,
            [](MediaPage& t) {
                // A plain file takes the place of the folder, so there is no directory to list.
                // The count falls to 0 and 100 new items are accepted rather than refused for the
                // failed read.
                QDir(t.volumePath + QStringLiteral("/video")).removeRecursively();
                QFile f(t.volumePath + QStringLiteral("/video"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            },
            100, true, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(volumePath).removeRecursively();
        readyPage(c.item);
        // Files arrive after the listing: the check reads the folder itself.
        c.fill(*this);
        // The log and the message outlive a row; a refusal left from the row before would make an
        // accepted row fail or hide a missing message.
        capture.clear();
        presenter.clear();
        auto check = start(page->checkStorageLimit(c.adding));
        ASSERT_TRUE(waitUntil([&] { return check.done(); }));
        EXPECT_EQ(check.value(), c.accepted);
        if (c.line) {
            EXPECT_TRUE(capture.contains(QString::fromUtf8(c.line))) << capture.lines().join(u'\n').toStdString();
            EXPECT_EQ(presenter.message(), QString::fromUtf8(c.message));
        } else {
            EXPECT_FALSE(capture.containsPart(QStringLiteral("[Import] rejected")));
            EXPECT_FALSE(presenter.hasMessage());
        }
        TearDown();
    }
}

// Only makePage runs, so no device is mounted. The count is then 0, but the capacity still holds:
// 0 + 10 fills it exactly and passes, 0 + 11 is refused.
TEST_F(MediaPage, WithoutAMountPointTheCheckCountsNothing)
{
    makePage(Item::background);
    auto check = start(page->checkStorageLimit(10));
    ASSERT_TRUE(waitUntil([&] { return check.done(); }));
    EXPECT_TRUE(check.value());
    auto over = start(page->checkStorageLimit(11));
    ASSERT_TRUE(waitUntil([&] { return over.done(); }));
    EXPECT_FALSE(over.value());
    EXPECT_TRUE(capture.contains(QStringLiteral("[Import] rejected 11 item(s): 0 of 10 already on the device")));
}

// Each row breaks a single condition on a page that is otherwise ready, then undoes it and expects
// readiness back. That proves the condition blocks by itself and keeps the rows independent.
TEST_F(MediaPage, ImportReadyNeedsEveryCondition)
{
    readyPage(Item::photos);
    ASSERT_TRUE(page->importReady());
    struct Case {
        const char* what;
        std::function<void(MediaBrowserModel&)> set;
        std::function<void(MediaBrowserModel&)> undo;
    };
    const Case cases[] = {
        { "a crop job", [](MediaBrowserModel& p) { p.setCropEdit(MediaCropEdit {}); },
            [](MediaBrowserModel& p) { p.setCropEdit(std::nullopt); } },
        { "a conversion", [](MediaBrowserModel& p) { p.setConverting(true); },
            [](MediaBrowserModel& p) { p.setConverting(false); } },
        { "a preview", [](MediaBrowserModel& p) { p.setPreviewURL(QUrl::fromLocalFile(QStringLiteral("/v/a.jpg"))); },
            [](MediaBrowserModel& p) { p.setPreviewURL(std::nullopt); } },
        { "a rename", [](MediaBrowserModel& p) { p.setRenameTarget(QUrl::fromLocalFile(QStringLiteral("/v/a.jpg"))); },
            [](MediaBrowserModel& p) { p.setRenameTarget(std::nullopt); } },
        { "a page outside the media pages", [](MediaBrowserModel& p) { p.setItem(Item::theme); },
            [](MediaBrowserModel& p) { p.setItem(Item::photos); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The drag is already over the page when the condition sets in, so the drop zone has to
        // vanish because of the condition and not because the hover ended.
        page->setDropTargeted(true);
        EXPECT_TRUE(page->showsDropZone());
        c.set(*page);
        EXPECT_FALSE(page->importReady());
        EXPECT_FALSE(page->showsDropZone()) << "no drop zone while hovering";
        QSignalSpy dropped(page.get(), &MediaBrowserModel::itemsDropped);
        EXPECT_FALSE(page->dropItems({ QUrl::fromLocalFile(QStringLiteral("/tmp/x.jpg")) }));
        EXPECT_EQ(dropped.count(), 0) << "no task is started";
        c.undo(*page);
        EXPECT_TRUE(page->importReady());
        page->setDropTargeted(false);
    }
    // The counterpart to the table: with nothing in the way the same drop is accepted and
    // announced once.
    QSignalSpy dropped(page.get(), &MediaBrowserModel::itemsDropped);
    EXPECT_TRUE(page->dropItems({ QUrl::fromLocalFile(QStringLiteral("/tmp/x.jpg")) }));
    EXPECT_EQ(dropped.count(), 1);

    // The storage handed back to the device, then the volume gone.
    model->clickRow(Item::worldTime);
    // Stops as soon as the storage is no longer ready, after at most 40 steps of 250 ms, or 10
    // seconds. Running out of steps is not a failure here; the expectations below catch it.
    for (int i = 0; i < 40 && storage->isStorageReady(); ++i)
        advance(250ms);
    EXPECT_FALSE(page->importReady());
    EXPECT_FALSE(page->importButtonsEnabled());
}

TEST_F(MediaPage, PageChangeClearsWhatBelongedToTheFolder)
{
    readyPage(Item::photos);
    page->setSelectedPaths({ QStringLiteral("/v/photo/a.jpg") });
    page->setHighlightedPath(QStringLiteral("/v/photo/a.jpg"));
    page->setPreviewURL(QUrl::fromLocalFile(QStringLiteral("/v/photo/a.jpg")));
    page->setRenameTarget(QUrl::fromLocalFile(QStringLiteral("/v/photo/a.jpg")));
    page->setImportError(QStringLiteral("It failed."));
    page->bumpRefreshID();
    // Has to be a copy: the state is read again after the page change, and the kept fields are
    // compared with these earlier values.
    MediaPageState before = page->state();

    page->setItem(Item::videos);
    const MediaPageState& after = page->state();
    EXPECT_TRUE(after.selectedPaths.isEmpty());
    EXPECT_EQ(after.highlightedPath, std::nullopt);
    EXPECT_EQ(after.previewURL, std::nullopt);
    EXPECT_EQ(after.renameTarget, std::nullopt);
    EXPECT_EQ(after.cropEdit, std::nullopt);
    EXPECT_EQ(after.dragRect, std::nullopt);
    EXPECT_TRUE(after.cellFrames.isEmpty());
    EXPECT_EQ(after.importError, before.importError) << "kept";
    EXPECT_EQ(after.refreshID, before.refreshID) << "kept";
    EXPECT_EQ(after.convertingMessage, before.convertingMessage) << "kept";
    EXPECT_FALSE(page->deleteButtonVisible());
    waitForListing();
    EXPECT_EQ(page->listing().folder(), volumePath + QStringLiteral("/video"));
}

// Busy is the crop job and the conversion taken together. The conversion starts before the crop
// ends, so the two overlap and only two reports are due: one on becoming busy, one on becoming
// idle.
TEST_F(MediaPage, ReportsBusyOnlyWhenItChanges)
{
    readyPage(Item::photos);
    page->setItem(Item::videos);
    EXPECT_EQ(busyReports->count(), 0) << "nothing written when the page is shown";
    page->setCropEdit(MediaCropEdit {});
    EXPECT_TRUE(page->isBusy());
    page->setConverting(true);
    page->setCropEdit(std::nullopt);
    EXPECT_EQ(busyReports->count(), 1) << "still busy while converting";
    page->setConverting(false);
    EXPECT_EQ(busyReports->count(), 2);
    EXPECT_FALSE(page->isBusy());
}

// The delete button depends on the selection and carries its size; pressing it asks for
// confirmation first, with the selected paths held as the pending ones.
TEST_F(MediaPage, HeaderFollowsTheSelectionAndThePage)
{
    readyPage(Item::photos);
    EXPECT_FALSE(page->deleteButtonVisible());
    page->setSelectedPaths({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    EXPECT_TRUE(page->deleteButtonVisible());
    EXPECT_EQ(page->deleteButtonText(), QStringLiteral("Delete (3)"));
    page->pressDelete();
    EXPECT_TRUE(page->showDeleteConfirmation());
    EXPECT_EQ(page->state().pendingDeletePaths, page->state().selectedPaths);

    struct Case {
        Item item;
        const char* title;
        bool help;
    };
    const Case cases[] = {
        { Item::photos, "Photo Management", false },
        { Item::videos, "Video Management", true },
        { Item::background, "Background Management", false },
    };
    for (const Case& c : cases) {
        page->setItem(c.item);
        EXPECT_EQ(page->pageTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(page->showsHelpButton(), c.help) << c.title;
    }
    QSignalSpy tip(page.get(), &MediaBrowserModel::showSystemLibraryTip);
    page->pressHelp();
    EXPECT_EQ(tip.count(), 1);
}

// The page exists before the row is clicked, so it lives through the wait for the storage and must
// announce the change itself.
TEST_F(MediaPage, ImportButtonsWaitForTheGrantedStorage)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    makePage(Item::photos);
    QSignalSpy readiness(page.get(), &MediaBrowserModel::readinessChanged);
    model->clickRow(Item::photos);
    EXPECT_FALSE(page->importButtonsEnabled()) << "storage not granted yet";
    // Pressed too early on purpose. The check after the loop shows that the press was dropped, not
    // kept and carried out once the storage was granted.
    page->pressFromFiles();
    for (int i = 0; i < 40 && !page->importButtonsEnabled(); ++i)
        advance(250ms);
    EXPECT_FALSE(page->isImporting()) << "the press before the grant did nothing";
    ASSERT_TRUE(page->importButtonsEnabled());
    EXPECT_GT(readiness.count(), 0) << "the view is told";

    page->pressFromFiles();
    ASSERT_TRUE(waitUntil([&] { return page->isImporting(); }));
    page->pressFromPhotos();
    ASSERT_TRUE(waitUntil([&] { return page->isPhotoPickerPresented(); }));
}

// The files are added without a refresh, so the refusal has to come from a fresh count of the
// folder and not from the listing. Waiting for the message first ensures the press has been dealt
// with before isImporting is checked.
TEST_F(MediaPage, FromFilesOnAFullPageRefusesAndOpensNothing)
{
    readyPage(Item::background);
    putFiles(QStringLiteral("Ani_bg"), numbered(10, QStringLiteral("b%1.avi")));
    page->pressFromFiles();
    ASSERT_TRUE(waitUntil([&] { return presenter.hasMessage(); }));
    EXPECT_EQ(presenter.messageText(), QStringLiteral("Storage is full. The device can store up to 10 backgrounds."));
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[AppError] Storage is full. The device can store up to 10 backgrounds.")));
    EXPECT_FALSE(page->isImporting());
}

// Setting the error and closing it give one signal each; closing again finds nothing to clear and
// stays silent, so the count remains 2.
TEST_F(MediaPage, TheImportFailedAlertClearsTheErrorHoweverItCloses)
{
    makePage(Item::photos);
    QSignalSpy changes(page.get(), &MediaBrowserModel::importErrorChanged);
    page->setImportError(QStringLiteral("The file could not be read."));
    EXPECT_TRUE(page->hasImportError());
    page->closeImportError();
    EXPECT_FALSE(page->hasImportError());
    EXPECT_EQ(changes.count(), 2);
    page->closeImportError();
    EXPECT_EQ(changes.count(), 2) << "does not come back by itself";
}

// Entries are paired by position and stop at the shorter list: three URLs with two kinds give two
// entries, one URL with two kinds gives one. A missing URL keeps its place as "nil", and only the
// file name is logged, not its folder.
TEST_F(MediaPage, DropLogEntriesPairUrlsWithKinds)
{
    const QList<std::optional<QUrl>> urls { QUrl::fromLocalFile(QStringLiteral("/p/IMG_0042.jpg")), std::nullopt,
        QUrl::fromLocalFile(QStringLiteral("/p/clip.mov")) };
    EXPECT_EQ(MediaBrowserModel::dropLogEntries(urls, { DroppedKind::image, DroppedKind::unsupported }),
        (QStringList { QStringLiteral("IMG_0042.jpg=image"), QStringLiteral("nil=unsupported") }));
    EXPECT_EQ(MediaBrowserModel::dropLogEntries({ urls[2] }, { DroppedKind::video, DroppedKind::image }),
        QStringList { QStringLiteral("clip.mov=video") });
    EXPECT_TRUE(MediaBrowserModel::dropLogEntries({}, { DroppedKind::image }).isEmpty());
}

} // namespace
} // namespace korvel::test
