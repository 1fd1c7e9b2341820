/*
 * Runs the grid's controller over the Photos page of a simulated device and checks what renames
 * and deletes do to the files, the import history, the page's state and its error text. The
 * controller works on the page's model, and file changes pass through the device's gate, which
 * tests can close. A test first calls prepare, which puts the files on the volume, has them listed
 * and attaches the grid. It then acts through the grid or page, and compares the folder, the
 * records and the alert with what should have changed.
 */
#include "MediaPageFixture.h"

#include "core/Log.h"
#include "device/sim/VolumeWriteOracle.h"
#include "media/library/MediaGridController.h"
#include "media/write/ImportHistoryStore.h"
#include "platform/linux/InotifyFolderTreeWatch.h"
#include "support/Coro.h"
#include "support/SteppedMediaWriter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace korvel::test {
namespace grid_tests {

using Item = SidebarItem;

// The alert a user sees when the gate is closed; the line below is what the log gets for each
// refused write.
const QString closedGateText = QStringLiteral("The device storage isn't available right now. Please try again.");
const QString refusedLine = QStringLiteral("[StorageAccess] write refused — storage handed back to the device");

// The grid over the Photos page of the simulated device, with the real gate and an import
// history of its own.
class MediaGrid : public MediaPageFixture {
public:
    using DashboardFixture::gate;

    // Takes the names in the order they are written. The test's own history and writer go in
    // before any file operation, so renames and deletes work on the records that the tests read.
    // The grid is attached last, when the listing is complete, so its row count can be checked at
    // once.
    void prepare(const QStringList& names)
    {
        readyPage(Item::photos);
        historyServices = replaceServices(*page, [&](auto& objects) {
            objects.history = &history;
            objects.writer = &writer;
        });
        putFiles(QStringLiteral("photo"), names);
        page->rereadListing();
        waitForListing();
        grid = std::make_unique<MediaGridController>();
        grid->setBrowser(page.get());
        ASSERT_EQ(grid->rowCount(), names.size());
    }

    QString pathOf(const QString& name) const { return volumePath + QStringLiteral("/photo/") + name; }

    // Hidden files are included, so a temporary file left behind would show up as a difference.
    // Folders are not, and need a check of their own.
    QStringList onVolume() const
    {
        return QDir(volumePath + QStringLiteral("/photo")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Waits for the read to end. If it does not, the expectation fails and an empty list is
    // returned, because an unfinished read has no value to take.
    QList<ImportRecord> records()
    {
        auto read = start(history.records());
        EXPECT_TRUE(waitUntil([&] { return read.done(); }));
        return read.done() ? read.value() : QList<ImportRecord> {};
    }

    // Records an import along with a kept copy of its original. The copy gets the extension png
    // whatever the source is called, so A.jpg is kept as originals/photo/A.png.
    void record(const QString& name, const QString& source, const QByteArray& copy)
    {
        ImportHistoryStore::Import import;
        import.sourcePath = source;
        import.destinationName = name;
        import.folder = QStringLiteral("photo");
        import.originalData = copy;
        import.originalExtension = QStringLiteral("png");
        auto done = start(history.recordImport(import));
        ASSERT_TRUE(waitUntil([&] { return done.done(); }));
    }

    // Two taps open the rename: the first highlights the name and the second starts editing. The
    // commit closes the field even when the rename fails, so callers look at the error text to
    // learn the outcome.
    void rename(const QString& name, const QString& text)
    {
        grid->nameTap(pathOf(name));
        grid->nameTap(pathOf(name));
        ASSERT_TRUE(page->state().renameTarget);
        grid->setRenameText(text);
        grid->commitRename();
        EXPECT_FALSE(page->state().renameTarget);
    }

    // The grid holds a plain pointer to the page, so it goes before the base class takes the page
    // down.
    void TearDown() override
    {
        grid.reset();
        MediaPageFixture::TearDown();
    }

    // The order of these members matters: the history is built on the folder's path and the writer
    // on the history, and they are destroyed in reverse, with the grid first.
    QTemporaryDir historyDir;
    ImportHistoryStore history { historyDir.path() };
    SteppedMediaWriter writer { &history };
    std::unique_ptr<MediaPageServices> historyServices;
    std::unique_ptr<MediaGridController> grid;
};

// One rename has to carry four things along: the file, the selection, the history record and the
// copy kept for it.
TEST_F(MediaGrid, RenameMovesTheFileAndItsHistory)
{
    prepare({ QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg") });
    record(QStringLiteral("IMG_1.jpg"), QStringLiteral("/home/u/beach.png"), "copy");
    page->setSelectedPaths({ pathOf(QStringLiteral("IMG_1.jpg")) });
    const int refresh = page->refreshID();

    rename(QStringLiteral("IMG_1.jpg"), QStringLiteral("  holiday  "));
    EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
    // Sorted by name with capitals first, so IMG_2.jpg comes before holiday.jpg.
    EXPECT_EQ(onVolume(), (QStringList { QStringLiteral("IMG_2.jpg"), QStringLiteral("holiday.jpg") }));
    EXPECT_EQ(page->state().selectedPaths, QSet<QString> { pathOf(QStringLiteral("holiday.jpg")) });
    // One rename asks for exactly one refresh.
    EXPECT_EQ(page->refreshID(), refresh + 1);

    const QList<ImportRecord> moved = records();
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].destinationName, QStringLiteral("holiday.jpg"));
    EXPECT_EQ(moved[0].sourcePath, QStringLiteral("/home/u/beach.png"));
    // The kept copy follows the name: a later IMG_1.jpg would not find it.
    ASSERT_TRUE(moved[0].localOriginalPath);
    // The copy takes the new base name but keeps its own extension: holiday.png beside the
    // device's holiday.jpg.
    EXPECT_TRUE(moved[0].localOriginalPath->endsWith(QStringLiteral("/originals/photo/holiday.png")));
    EXPECT_TRUE(QFileInfo::exists(*moved[0].localOriginalPath));
    EXPECT_FALSE(QFileInfo::exists(historyDir.filePath(QStringLiteral("originals/photo/IMG_1.png"))));
    // Whatever entered the gate for the rename has left it again; an entry still counted would
    // mean a write that never finished.
    EXPECT_EQ(gate.inFlight(), 0);
}

// Blank text and an unchanged name pass silently, while the other three cases raise an alert. In
// all of them both files keep their names and no refresh is asked for.
TEST_F(MediaGrid, RenamesThatChangeNothingOrFail)
{
    struct Case {
        const char* what;
        QString text;
        bool closeGate;
        const char* error; // empty: no alert
    };
    const Case cases[] = {
        { "blank text", QStringLiteral("  "), false, "" },
        { "the same name", QStringLiteral("IMG_1"), false, "" },
        { "onto another file", QStringLiteral("IMG_2"), false, "File exists" },
        { "unsafe text", QStringLiteral("../IMG_9"), false, "A name can't contain" },
        { "gate closed", QStringLiteral("other"), true, "The device storage isn't available" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.remove();
        ASSERT_TRUE(dir.isValid());
        QDir(volumePath).removeRecursively();
        prepare({ QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg") });
        const int refresh = page->refreshID();
        // Made after prepare, so the capture counts only what the rename logs.
        log::Silence quiet;
        log::Capture capture;
        if (c.closeGate)
            gate.setClosed(true);
        rename(QStringLiteral("IMG_1.jpg"), c.text);
        // Opened again before the checks, so that a closed gate does not carry over into the next
        // case.
        gate.setClosed(false);
        if (QByteArray(c.error).isEmpty())
            EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
        else
            EXPECT_TRUE(page->importErrorText().startsWith(QString::fromUtf8(c.error)))
                << page->importErrorText().toStdString();
        // Only the closed gate logs a refusal. The other failures come from the name or from the
        // file system.
        EXPECT_EQ(capture.count(refusedLine), c.closeGate ? 1 : 0);
        EXPECT_EQ(onVolume(), (QStringList { QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg") }));
        EXPECT_EQ(page->refreshID(), refresh);
        grid.reset();
        // Called by hand because the cases share one test. The framework calls it once more at the
        // end, when resetting the empty grid pointer does nothing.
        TearDown();
    }
}

TEST_F(MediaGrid, EscapeLeavesTheNameAndALaterCommitDoesNothing)
{
    prepare({ QStringLiteral("IMG_1.jpg") });
    grid->nameTap(pathOf(QStringLiteral("IMG_1.jpg")));
    grid->nameTap(pathOf(QStringLiteral("IMG_1.jpg")));
    // The field starts without the extension, which the commit adds back.
    EXPECT_EQ(grid->renameText(), QStringLiteral("IMG_1"));
    EXPECT_FALSE(page->importReady()); // no drop while a rename is open
    grid->setRenameText(QStringLiteral("other"));
    grid->cancelRename();
    // Cancelling has cleared the rename target, so this commit finds nothing to rename and the
    // text set above is dropped.
    grid->commitRename();
    EXPECT_EQ(onVolume(), QStringList { QStringLiteral("IMG_1.jpg") });
    EXPECT_TRUE(page->importReady());
}

// A refusal does not stop the run: each of the three files is tried and refused, yet the user gets
// a single alert.
TEST_F(MediaGrid, AClosedGateSkipsEveryDeleteAndSaysSo)
{
    const QStringList names { QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg") };
    prepare(names);
    for (const QString& n : names)
        record(n, QStringLiteral("/home/u/") + n, "copy");
    QSet<QString> all;
    for (const QString& n : names)
        all.insert(pathOf(n));
    page->setSelectedPaths(all);
    grid->circleTap(pathOf(QStringLiteral("A.jpg")), false); // A out, B and C stay selected
    grid->circleTap(pathOf(QStringLiteral("A.jpg")), false); // A back in, as the anchor
    page->pressDelete();
    EXPECT_TRUE(page->showDeleteConfirmation());
    EXPECT_EQ(grid->deleteTitle(), QStringLiteral("Delete 3 items?"));

    log::Silence quiet;
    log::Capture capture;
    // Closed only after the confirmation is open, as when the storage is handed back while the
    // user is still deciding.
    gate.setClosed(true);
    grid->deletePendingFiles();
    gate.setClosed(false);

    EXPECT_EQ(capture.count(refusedLine), 3);
    EXPECT_EQ(onVolume(), names);
    // The selection, its anchor and the pending files are cleared even though no file was deleted,
    // so another try starts with a new selection.
    EXPECT_TRUE(page->state().selectedPaths.isEmpty());
    EXPECT_FALSE(grid->selection().anchorPath);
    EXPECT_TRUE(page->state().pendingDeletePaths.isEmpty());
    EXPECT_FALSE(page->showDeleteConfirmation());
    EXPECT_EQ(page->importErrorText(), closedGateText);
    // The files are still there, so their records must be too.
    EXPECT_EQ(records().size(), 3);
}

// Deletes one file that can go and one entry that cannot. The record and kept copy of the first
// are removed, while those of the second stay.
TEST_F(MediaGrid, RecordsGoOnlyWithTheFilesThatWent)
{
    prepare({ QStringLiteral("A.jpg"), QStringLiteral("B.jpg") });
    // A folder where a file is expected cannot be removed as one.
    QDir().mkpath(pathOf(QStringLiteral("stuck.jpg")));
    page->rereadListing();
    waitForListing();
    for (const char* n : { "A.jpg", "B.jpg", "stuck.jpg" })
        record(QString::fromUtf8(n), QStringLiteral("/home/u/x.png"), "copy");
    const QString copyOfA = historyDir.filePath(QStringLiteral("originals/photo/A.png"));
    ASSERT_TRUE(QFileInfo::exists(copyOfA));

    page->requestDelete({ pathOf(QStringLiteral("A.jpg")), pathOf(QStringLiteral("stuck.jpg")) });
    grid->deletePendingFiles();

    // The folder stuck.jpg does not appear here because only files are listed; the next check
    // looks for it.
    EXPECT_EQ(onVolume(), QStringList { QStringLiteral("B.jpg") });
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("stuck.jpg"))).isDir());
    EXPECT_EQ(page->importErrorText(), QStringLiteral("1 file(s) could not be deleted."));
    QStringList recorded;
    for (const ImportRecord& r : records())
        recorded.append(r.destinationName);
    EXPECT_EQ(recorded, (QStringList { QStringLiteral("B.jpg"), QStringLiteral("stuck.jpg") }));
    EXPECT_FALSE(QFileInfo::exists(copyOfA));
    // The listing is read again without the file.
    waitForListing();
    // The two rows are B.jpg and the folder stuck.jpg.
    ASSERT_TRUE(waitUntil([&] { return grid->rowCount() == 2; }));
}

// A link takes the photo folder's place after the listing, to a folder of the user's that holds
// files of the same names: neither a rename nor a delete of a listed file reaches through it, and
// each says it failed.
TEST_F(MediaGrid, ARenameOrDeleteNeverGoesThroughALinkInTheFolderPlace)
{
    // Listed before the folder is swapped, so the grid still holds paths that now lead through the
    // link.
    prepare({ QStringLiteral("A.jpg"), QStringLiteral("B.jpg") });
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* name : { "A.jpg", "B.jpg" })
        ASSERT_TRUE(put(home.filePath(QString::fromUtf8(name)), "the user's own"));
    ASSERT_TRUE(QDir(volumePath + QStringLiteral("/photo")).removeRecursively());
    ASSERT_TRUE(QFile::link(home.path(), volumePath + QStringLiteral("/photo")));

    rename(QStringLiteral("A.jpg"), QStringLiteral("renamed"));
    EXPECT_TRUE(page->hasImportError());
    // Cleared so that the text checked below can only come from the delete.
    page->setImportError(std::nullopt);
    page->requestDelete({ pathOf(QStringLiteral("B.jpg")) });
    grid->deletePendingFiles();
    EXPECT_EQ(page->importErrorText(), QStringLiteral("1 file(s) could not be deleted."));

    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList { QStringLiteral("A.jpg"), QStringLiteral("B.jpg") }));
    // The names alone would not show a file that had been replaced or emptied, so the content is
    // compared as well.
    QFile theirs(home.filePath(QStringLiteral("B.jpg")));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), QByteArray("the user's own"));
    EXPECT_EQ(gate.inFlight(), 0);
}

// Follows one grid through its roles, signals and hit areas. The steps share state: B stays
// selected and A's highlight is set and cleared along the way.
TEST_F(MediaGrid, CellsCarryTheStateAndTheRequestsGoOut)
{
    prepare({ QStringLiteral("A.jpg"), QStringLiteral("B.jpg") });
    // Newest first: B was written after A.
    ASSERT_EQ(grid->listedPaths(), (QStringList { pathOf(QStringLiteral("B.jpg")), pathOf(QStringLiteral("A.jpg")) }));
    const QModelIndex b = grid->index(0);
    EXPECT_EQ(grid->data(b, MediaGridController::NameRole).toString(), QStringLiteral("B.jpg"));
    EXPECT_TRUE(grid->data(b, MediaGridController::ThumbnailRole)
                    .toUrl()
                    .toString()
                    .startsWith(QStringLiteral("image://korvel-thumbnail/")));

    // The view redraws a cell only when the model says it changed, so a tap must emit dataChanged
    // as well as change the selection.
    QSignalSpy changed(grid.get(), &QAbstractItemModel::dataChanged);
    grid->circleTap(pathOf(QStringLiteral("B.jpg")), false);
    EXPECT_TRUE(grid->data(b, MediaGridController::SelectedRole).toBool());
    EXPECT_FALSE(changed.isEmpty());

    QSignalSpy previews(grid.get(), &MediaGridController::previewRequested);
    QSignalSpy edits(grid.get(), &MediaGridController::editRequested);
    grid->nameTap(pathOf(QStringLiteral("A.jpg")));
    EXPECT_TRUE(grid->data(grid->index(1), MediaGridController::HighlightedRole).toBool());
    // A double tap on the circle clears the highlight and asks for a preview. The request carries
    // the file and the whole listing, here two addresses, for stepping between files.
    grid->circleDoubleTap(pathOf(QStringLiteral("A.jpg")));
    EXPECT_FALSE(grid->selection().highlightedPath);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0][0].toUrl(), QUrl::fromLocalFile(pathOf(QStringLiteral("A.jpg"))));
    EXPECT_EQ(previews[0][1].value<QList<QUrl>>().size(), 2);
    grid->editFile(pathOf(QStringLiteral("B.jpg")));
    ASSERT_EQ(edits.size(), 1);
    grid->deleteFile(pathOf(QStringLiteral("B.jpg")));
    EXPECT_TRUE(page->showDeleteConfirmation());
    EXPECT_EQ(grid->deleteTitle(), QStringLiteral("Delete 1 items?"));
    grid->cancelDelete();
    EXPECT_FALSE(page->showDeleteConfirmation());
    // Cancelling only hides the question; the pending set stays until something else changes it.
    EXPECT_EQ(page->state().pendingDeletePaths.size(), 1);

    // Hits: the circle and the name take clicks, the corner beside the circle does not.
    grid->setCellFrame(pathOf(QStringLiteral("A.jpg")), QRectF(0, 0, 170, 202));
    // The circle fills the upper 170 by 170 of the cell, with its centre at 85, 85. The point 3, 3
    // is about 116 from there, outside the radius of 85, and y 190 falls on the name below.
    EXPECT_EQ(grid->cellAt(QPointF(85, 85)), pathOf(QStringLiteral("A.jpg")));
    EXPECT_EQ(grid->cellAt(QPointF(3, 3)), QString());
    EXPECT_TRUE(grid->isOnName(pathOf(QStringLiteral("A.jpg")), QPointF(85, 190)));

    // A page change forgets the selection and the highlight.
    grid->nameTap(pathOf(QStringLiteral("A.jpg")));
    page->setItem(Item::videos);
    EXPECT_FALSE(grid->selection().highlightedPath);
    // Frames left over from the old page would let a click or a band hit cells that are no longer
    // shown.
    EXPECT_TRUE(grid->selection().cellFrames.isEmpty());
}

TEST_F(MediaGrid, RenameAndDeleteChangeNothingTheOracleFlags)
{
    prepare({ QStringLiteral("A.jpg"), QStringLiteral("B.jpg") });
    // Starts watching after prepare, so the files written for the setup are not among the changes
    // it sees.
    VolumeWriteOracle oracle(*device, std::make_unique<InotifyFolderTreeWatch>(volumePath));
    ASSERT_TRUE(oracle.isWatching());
    rename(QStringLiteral("A.jpg"), QStringLiteral("renamed"));
    page->requestDelete({ pathOf(QStringLiteral("B.jpg")) });
    grid->deletePendingFiles();
    EXPECT_EQ(onVolume(), QStringList { QStringLiteral("renamed.jpg") });
    // Changes arrive after the calls return and are collected by polling. Waiting for at least
    // two, from the rename and the delete, keeps the last check from passing merely because
    // nothing had been seen yet.
    ASSERT_TRUE(waitUntil([&] {
        oracle.poll();
        return oracle.changes().size() >= 2;
    }));
    EXPECT_TRUE(oracle.flagged().isEmpty());
}

} // namespace grid_tests
} // namespace korvel::test
