/*
 * Drives the batch photo import of the Photos page against a simulated device and checks what the
 * user, the log and the disk get to see of it. A test makes source files, starts a log capture
 * where it needs one, and hands the sources to run, which waits for the end; then it compares
 * results such as the summary, the log lines, the device folder, the import history and the
 * banners. To act in the middle of a batch, a test sets a step on the writer, which is called with
 * the number of the write, and there cancels, closes the gate or unplugs the device.
 */
#include "IntakeFixture.h"

#include "device/sim/VolumeWriteOracle.h"
#include "media/image/PictureFixtures.h"
#include "media/video/TestClips.h"
#include "media/write/BatchPhotoImport.h"
#include "media/write/ImportHistoryStore.h"
#include "platform/linux/InotifyFolderTreeWatch.h"

#include <QImage>

#include <QRegularExpression>
#include <gmock/gmock.h>

namespace korvel::test {
namespace {

using Item = SidebarItem;

const QString storageClosedLine = QStringLiteral("[StorageAccess] write refused — storage handed back to the device");

// The batch import over the simulated device's Photos page.
class BatchImport : public IntakeFixture {
public:
    void SetUp() override
    {
        IntakeFixture::SetUp();
        prepare(Item::photos);
        // The spies come last: they need the page, which is why they are optional, and signals
        // sent while it is prepared stay out of their counts.
        ends.emplace(page.get(), &MediaBrowserModel::batchImportFinished);
        banners.emplace(page.get(), &MediaBrowserModel::syncBannerRequested);
    }

    QString picture(const QString& name, QSize size = QSize(400, 300))
    {
        return userFile(name, encodedAs(quadrants(size.width(), size.height()), "PNG"));
    }

    static QList<BatchPhotoSource> filesOf(const QStringList& paths)
    {
        QList<BatchPhotoSource> sources;
        for (const QString& p : paths)
            sources.append(BatchPhotoSource::file(QUrl::fromLocalFile(p)));
        return sources;
    }

    // Runs a batch to its end and returns how it ended.
    BatchImportSummary run(QList<BatchPhotoSource> sources)
    {
        auto batch = start(page->runBatchImport(std::move(sources), folderPath("photo")));
        // EXPECT and not ASSERT, since the function returns a value. After a timeout value() is
        // not touched and the caller gets a default summary.
        EXPECT_TRUE(waitUntil([&] { return batch.done(); }));
        return batch.done() ? batch.value() : BatchImportSummary {};
    }

    QStringList batchLines(const log::Capture& capture) const
    {
        return capture.lines().filter(QRegularExpression(QStringLiteral("^\\[(BatchImport|StorageAccess)\\]")));
    }

    // The item line of a written or failed item; `size` is a pattern.
    static QString itemPattern(int n, int total, const QString& name, const QString& size)
    {
        // The name is escaped, so its dots and brackets stand for themselves, while size goes in
        // as a pattern. The four texts are put in by a single arg call, so a %1 inside a name is
        // not replaced again. A match looks like "[BatchImport] 1/3 a-1.jpg: load 4 ms,
        // decode+crop 9 ms, write 2 ms, history 1 ms, 38 KB".
        return QStringLiteral("^\\[BatchImport\\] %1/%2 %3: load \\d+ ms, decode\\+crop \\d+ ms, write \\d+ ms, "
                              "history \\d+ ms, %4$")
            .arg(QString::number(n), QString::number(total), QRegularExpression::escape(name), size);
    }

    // The kept copies of the Photos page, hidden files too, once the history has done what it
    // was given.
    QStringList keptCopies()
    {
        records();
        return QDir(history.originalsDir().toLocalFile() + QStringLiteral("/photo"))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::optional<QSignalSpy> ends;
    std::optional<QSignalSpy> banners;
};

MATCHER_P(Matches, pattern, "")
{
    // Finds the pattern anywhere in the text, so a pattern that means the whole line has to bring
    // its own ^ and $.
    return QRegularExpression(pattern).match(arg).hasMatch();
}

TEST_F(BatchImport, NamesFollowTheFolderInOrderWithALinePerItem)
{
    // The device already holds a.jpg, and names are compared after the ending became .jpg: a.png
    // finds a.jpg taken and becomes a-1.jpg, a.heic finds both taken and becomes a-2.jpg, while
    // b.jpg is free and stays.
    putFiles(QStringLiteral("photo"), { QStringLiteral("a.jpg") });
    const QImage picture = quadrants(400, 300);
    // Without an HEVC encoder the file holds PNG bytes under the name a.heic; the names expected
    // below depend on the ending alone, so the test runs either way.
    const QString heic = userFile(
        QStringLiteral("a.heic"), heicOf(picture, PictureOrientation::up).value_or(encodedAs(picture, "PNG")));
    const QStringList files { this->picture(QStringLiteral("a.png")), heic,
        userFile(QStringLiteral("b.jpg"), jpegOf(picture)) };
    log::Capture capture;
    // The summary's fields are written, failed, skipped and cancelled, in that order.
    EXPECT_EQ(run(filesOf(files)), (BatchImportSummary { 3, 0, 0, false }));

    const QStringList lines = batchLines(capture);
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[BatchImport] start: 3 photo(s) → ") + folderPath("photo"));
    EXPECT_THAT(lines[1], Matches(itemPattern(1, 3, QStringLiteral("a-1.jpg"), QStringLiteral("\\d+ KB"))));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("[BatchImport] 2/3 a-2.jpg: load ")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("[BatchImport] 3/3 b.jpg: load ")));
    EXPECT_THAT(
        lines[4], Matches(QStringLiteral("^\\[BatchImport\\] done: 3 written, 0 failed, 0 skipped, \\d+\\.\\d s$")));
    EXPECT_EQ(entriesOf("photo"),
        (QStringList {
            QStringLiteral("a-1.jpg"), QStringLiteral("a-2.jpg"), QStringLiteral("a.jpg"), QStringLiteral("b.jpg") }));
    for (const char* name : { "a-1.jpg", "a-2.jpg", "b.jpg" })
        EXPECT_EQ(QImage(folderPath("photo") + QLatin1Char('/') + QLatin1StringView(name)).size(), QSize(360, 360));

    // Each written photo is in the history with its source, bookmark and kept copy.
    const auto recorded = records();
    ASSERT_EQ(recorded.size(), 3);
    QStringList names;
    for (const ImportRecord& r : recorded) {
        names.append(r.destinationName);
        EXPECT_EQ(r.folder, QStringLiteral("photo"));
        EXPECT_TRUE(files.contains(r.sourcePath));
        ASSERT_TRUE(r.localOriginalPath && QFile::exists(*r.localOriginalPath));
        // The kept copy is the source byte for byte, not the converted 360×360 picture. It takes
        // the device name with the source's ending: a.png, written as a-1.jpg, is kept as a-1.png.
        EXPECT_EQ(readAll(*r.localOriginalPath), readAll(r.sourcePath));
    }
    // The copies, written while the photos were made, are all in place; nothing else is left.
    EXPECT_EQ(
        keptCopies(), (QStringList { QStringLiteral("a-1.png"), QStringLiteral("a-2.heic"), QStringLiteral("b.jpg") }));
    names.sort();
    EXPECT_EQ(names, (QStringList { QStringLiteral("a-1.jpg"), QStringLiteral("a-2.jpg"), QStringLiteral("b.jpg") }));
    EXPECT_EQ(banners->count(), 1);
    EXPECT_EQ(banners->at(0).at(0).toInt(), 3);
    EXPECT_FALSE(page->hasImportError());
    EXPECT_EQ(page->refreshID(), 1);
    expectIdle();
}

TEST_F(BatchImport, TheCardAndTheBusyMarksLastForTheWholeBatch)
{
    const QStringList files { picture(QStringLiteral("p1.png")), picture(QStringLiteral("p2.png")) };
    QList<std::tuple<int, int, bool, bool, bool>> seen;
    // Runs inside a write, when the item at hand is not counted yet: the first of two photos sees
    // 0 of 2 and the second 1 of 2.
    writer.setStep([&](int) {
        seen.append({ page->batchDone(), page->batchTotal(), page->isConverting(), page->isBusy(), gate.importing() });
    });
    QSignalSpy busy(page.get(), &MediaBrowserModel::isBusyChanged);
    run(filesOf(files));
    EXPECT_EQ(seen,
        (QList<std::tuple<int, int, bool, bool, bool>> { { 0, 2, true, true, true }, { 1, 2, true, true, true } }));
    // A page that became free between the two photos would have sent four signals: busy, free,
    // busy, free.
    EXPECT_EQ(busy.count(), 2) << "busy once at the start, free once at the end";
    expectIdle();
    EXPECT_EQ(page->batchProgressText(), QStringLiteral("Adding photos… 0 / 0"));
}

TEST_F(BatchImport, CancelStopsBeforeTheNextItem)
{
    struct Case {
        const char* what;
        int cancelAt;
        BatchImportSummary summary;
        const char* summaryWord;
    };
    // A cancel lets the item being written finish. During item 2 of 5 that leaves 2 written and 3
    // skipped; during item 5 nothing is left to skip, so the batch counts as done and not as
    // cancelled.
    const Case cases[] = {
        { "during item 2 of 5", 2, { 2, 0, 3, true }, "cancelled" },
        { "during the last item", 5, { 5, 0, 0, false }, "done" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases use the same file names. With c1.jpg and c2.jpg left from the first case, the
        // second would write c1-1.jpg and c2-1.jpg beside them and the folder would hold 7 files,
        // not 5.
        QDir(folderPath("photo")).removeRecursively();
        QDir().mkpath(folderPath("photo"));
        QStringList files;
        for (const char* name : { "c1", "c2", "c3", "c4", "c5" })
            files.append(picture(QLatin1StringView(name) + QStringLiteral(".png")));
        bool cancellingSeen = false;
        writer.setStep([&](int n) {
            if (n != c.cancelAt)
                return;
            page->cancelBatchImport();
            // Read between the two calls, while the item is still being written, so the page has
            // to show the cancel at once.
            cancellingSeen = page->batchCancelling();
            page->cancelBatchImport(); // a second press does nothing
        });
        log::Capture capture;
        banners->clear();
        EXPECT_EQ(run(filesOf(files)), c.summary);
        EXPECT_TRUE(cancellingSeen);
        EXPECT_EQ(entriesOf("photo").size(), c.summary.written);
        EXPECT_FALSE(QFile::exists(folderPath("photo") + QStringLiteral("/c3.jpg")) && c.cancelAt == 2);
        EXPECT_TRUE(capture.containsPart(QStringLiteral("[BatchImport] %1: %2 written, 0 failed, %3 skipped, ")
                                             .arg(QLatin1StringView(c.summaryWord))
                                             .arg(c.summary.written)
                                             .arg(c.summary.skipped)));
        EXPECT_FALSE(capture.containsPart(QStringLiteral("[BatchImport] 3/5")) && c.cancelAt == 2);
        ASSERT_EQ(banners->count(), 1);
        EXPECT_EQ(banners->at(0).at(0).toInt(), c.summary.written);
        EXPECT_FALSE(page->hasImportError());
        expectIdle();
        // Nothing of a skipped item reached the history.
        if (c.cancelAt == 2) {
            // The history is not emptied between the cases, so this one has to run first: the
            // other records c3.jpg too.
            for (const ImportRecord& r : records())
                EXPECT_NE(r.destinationName, QStringLiteral("c3.jpg"));
        }
    }
}

// The storage goes back to the device during item 2: that item's write is refused, and the batch
// stops before item 3 as a cancel does, instead of reading and failing the rest one by one. The
// page says why.
TEST_F(BatchImport, TheGateClosingMidwayStopsTheBatchAndKeepsWhatWasWritten)
{
    const QStringList files { picture(QStringLiteral("g1.png")), picture(QStringLiteral("g2.png")),
        picture(QStringLiteral("g3.png")), picture(QStringLiteral("g4.png")) };
    QList<int> started;
    writer.setStep([&](int n) {
        started.append(n);
        if (n == 2)
            gate.setClosed(true);
    });
    log::Capture capture;
    EXPECT_EQ(run(filesOf(files)), (BatchImportSummary { 1, 1, 2, true }));
    gate.setClosed(false);
    // Items 3 and 4 did not even reach the writer, which is also why the refusal is logged once
    // and not three times.
    EXPECT_EQ(started, (QList<int> { 1, 2 }));
    EXPECT_EQ(capture.count(storageClosedLine), 1);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[BatchImport] 2/4 FAILED (g2): ")));
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[BatchImport] stopped before item 3: the storage was handed back to the device")));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[BatchImport] cancelled: 1 written, 1 failed, 2 skipped, ")));
    EXPECT_EQ(entriesOf("photo"), QStringList { QStringLiteral("g1.jpg") });
    EXPECT_EQ(page->importErrorText(),
        QStringLiteral("The device storage isn't available right now. Please try again. "
                       "3 image(s) could not be imported."));
    EXPECT_EQ(records().size(), 1);
    // The copy of the refused photo was taken back.
    EXPECT_EQ(keptCopies(), QStringList { QStringLiteral("g1.png") });
    expectIdle();
}

// The device is unplugged during item 2: the batch stops before item 3 and the page says so.
TEST_F(BatchImport, UnpluggingTheDeviceStopsTheBatch)
{
    QStringList files;
    for (const char* name : { "u1", "u2", "u3", "u4", "u5" })
        files.append(picture(QLatin1StringView(name) + QStringLiteral(".png")));
    QList<int> started;
    writer.setStep([&](int n) {
        started.append(n);
        if (n == 2)
            device->unplug();
    });
    log::Capture capture;
    const BatchImportSummary summary = run(filesOf(files));
    EXPECT_TRUE(summary.cancelled);
    // Skipped is fixed at 3, but whether item 2 still got through when the device went away is
    // left open. So the message is checked against 5 - written: 3 if it did, 4 if it did not.
    EXPECT_EQ(summary.skipped, 3);
    EXPECT_EQ(started, (QList<int> { 1, 2 }));
    EXPECT_TRUE(capture.contains(QStringLiteral("[BatchImport] stopped before item 3: the device is gone")))
        << capture.lines().join(u'\n').toStdString();
    EXPECT_FALSE(capture.containsPart(QStringLiteral("[BatchImport] 3/5")));
    EXPECT_TRUE(page->importErrorText().startsWith(QStringLiteral("The device was disconnected. ")))
        << page->importErrorText().toStdString();
    EXPECT_TRUE(page->importErrorText().endsWith(
        QStringLiteral("%1 image(s) could not be imported.").arg(5 - summary.written)));
    expectIdle();
}

// The data folder cannot take the history (here a file stands where its folder should be, which
// stops root too): the photos still reach the device, the log says why each record was lost, and
// the user hears of it once, not at every photo or every batch.
TEST_F(BatchImport, AHistoryThatCannotBeWrittenIsToldOnce)
{
    const QString blocked = user.filePath(QStringLiteral("not-a-folder"));
    userFile(QStringLiteral("not-a-folder"), "a file where the history's folder should be");
    ImportHistoryStore unwritable(blocked);
    // The writer is given its store when it is made, so both are replaced together and work on the
    // same blocked folder.
    DeviceMediaWriter unwritableWriter(&unwritable);
    auto services = replaceServices(*page, [&](MediaPageServices::Objects& objects) {
        objects.history = &unwritable;
        objects.writer = &unwritableWriter;
    });
    QSignalSpy told(&presenter, &AppErrorPresenter::messageChanged);
    log::Capture capture;
    EXPECT_EQ(run(filesOf({ picture(QStringLiteral("h1.png")), picture(QStringLiteral("h2.png")) })),
        (BatchImportSummary { 2, 0, 0, false }));
    EXPECT_EQ(entriesOf("photo"), (QStringList { QStringLiteral("h1.jpg"), QStringLiteral("h2.jpg") }));
    EXPECT_FALSE(page->hasImportError());
    EXPECT_EQ(
        capture.count(
            QStringLiteral("[Import] history: cannot write %1/import_history.json: Not a directory").arg(blocked)),
        2)
        << capture.lines().join(u'\n').toStdString();
    EXPECT_EQ(capture.count(QStringLiteral("[Import] history: cannot keep a copy at %1/originals/photo: the folder "
                                           "cannot be made")
                                .arg(blocked)),
        2);
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(presenter.messageText().startsWith(
        QStringLiteral("The file is on the device, but Korvel could not save its import history")))
        << presenter.messageText().toStdString();
    EXPECT_TRUE(presenter.messageText().endsWith(QStringLiteral("Not a directory")))
        << presenter.messageText().toStdString();

    presenter.clear();
    run(filesOf({ picture(QStringLiteral("h3.png")) }));
    EXPECT_EQ(entriesOf("photo").size(), 3);
    EXPECT_FALSE(presenter.hasMessage()) << "told once";
    expectIdle();
    // The page goes back to the fixture's services before the store, the writer and the replaced
    // services, which are locals of this test, are destroyed.
    page->setServices(storeServices.get());
}

TEST_F(BatchImport, FailedItemsAreCountedWithTheirSizes)
{
    // Three ways to fail: a file that does not exist, one that can be read but is no picture, and
    // a folder in place of a file. The first and the last end at the load, with "no data"; the
    // middle one gets as far as decoding.
    const QStringList files { user.filePath(QStringLiteral("gone.png")),
        userFile(QStringLiteral("noise.jpg"), QByteArray(900, 'z')), user.path() };
    log::Capture capture;
    EXPECT_EQ(run(filesOf(files)), (BatchImportSummary { 0, 3, 0, false }));
    const QStringList lines = batchLines(capture);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_THAT(lines[1],
        Matches(QStringLiteral("^\\[BatchImport\\] 1/3 FAILED \\(gone\\): load \\d+ ms, decode\\+crop 0 ms, "
                               "write 0 ms, history 0 ms, no data$")));
    // The 900 bytes read show as 0 KB, since the size is cut down to whole kilobytes; the rounded
    // value would be 1.
    EXPECT_THAT(lines[2], Matches(itemPattern(2, 3, QStringLiteral("FAILED (noise)"), QStringLiteral("0 KB"))));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(", no data")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("[BatchImport] done: 0 written, 3 failed, 0 skipped, ")));
    // No banner when nothing was written, but the message and a fresh listing.
    EXPECT_EQ(banners->count(), 0);
    EXPECT_EQ(page->importErrorText(), QStringLiteral("3 image(s) could not be imported."));
    EXPECT_EQ(page->refreshID(), 1);
    EXPECT_TRUE(entriesOf("photo").isEmpty());
    EXPECT_TRUE(records().isEmpty());
    expectIdle();
}

TEST_F(BatchImport, AnEmptyListEndsAtOnce)
{
    log::Capture capture;
    EXPECT_EQ(run({}), (BatchImportSummary { 0, 0, 0, false }));
    EXPECT_THAT(batchLines(capture).value(1),
        Matches(QStringLiteral("^\\[BatchImport\\] done: 0 written, 0 failed, 0 skipped, \\d+\\.\\d s$")));
    EXPECT_EQ(page->refreshID(), 1);
    EXPECT_EQ(banners->count(), 0);
    EXPECT_FALSE(page->hasImportError());
    expectIdle();
}

TEST_F(BatchImport, APortraitPictureIsSquaredFromItsMiddle)
{
    // 3000×4000: red above y = 500, blue below y = 3500, green between.
    QImage portrait(3000, 4000, QImage::Format_RGB32);
    portrait.fill(0xff00c000);
    // Each pass paints a row at both ends: y = 0 and 3999, up to 499 and 3500. The middle square
    // of a 3000×4000 picture runs from (4000 - 3000) / 2 = 500 to 3500, exactly the green rows.
    for (int y = 0; y < 500; ++y) {
        std::fill_n(reinterpret_cast<QRgb*>(portrait.scanLine(y)), 3000, 0xffe00000);
        std::fill_n(reinterpret_cast<QRgb*>(portrait.scanLine(3999 - y)), 3000, 0xff0000e0);
    }
    EXPECT_EQ(run(filesOf({ userFile(QStringLiteral("tall.jpg"), jpegOf(portrait)) })).written, 1);
    const QImage out(folderPath("photo") + QStringLiteral("/tall.jpg"));
    ASSERT_EQ(out.size(), QSize(360, 360));
    // One pixel in from each edge, and the middle. A row of the result covers 3000 / 360 = 8.3
    // source rows, so row 1 shows about y = 508 to 517: a square placed some 20 rows too high
    // would turn it red. The tolerance allows for JPEG loss.
    for (const QPoint p : { QPoint(180, 1), QPoint(180, 358), QPoint(1, 180), QPoint(358, 180), QPoint(180, 180) })
        EXPECT_TRUE(near(out.pixel(p), 0xff00c000, 40)) << p.x() << "," << p.y() << " " << std::hex << out.pixel(p);
}

TEST_F(BatchImport, PickerItemsAreNamedByTheTimeTheyStart)
{
    const QByteArray png = encodedAs(quadrants(200, 200), "PNG");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QList<BatchPhotoSource> sources { BatchPhotoSource::picker(
                                                [png] { return std::optional(png); }, QStringLiteral("png")),
        BatchPhotoSource::picker([] { return std::optional<QByteArray>(); }) };
    log::Capture capture;
    EXPECT_EQ(run(sources), (BatchImportSummary { 1, 1, 0, false }));
    const QStringList written = entriesOf("photo");
    ASSERT_EQ(written.size(), 1);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^IMG_(\\d+)\\.jpg$")).match(written[0]);
    ASSERT_TRUE(m.hasMatch()) << written[0].toStdString();
    // The number in the name is the time in milliseconds at which the item began, so it cannot be
    // less than the time taken before the batch.
    EXPECT_GE(m.captured(1).toLongLong(), before);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[BatchImport] 2/2 FAILED (IMG_")));
    const auto recorded = records();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].sourcePath, QString());
    ASSERT_TRUE(recorded[0].localOriginalPath);
    EXPECT_TRUE(recorded[0].localOriginalPath->endsWith(QLatin1String(".png")));
}

// Photos dropped on the page, a batch and a video, all as a user would, leave nothing the device
// would have seen written while it owned its storage.
TEST_F(BatchImport, DropsBatchesAndVideosWriteOnlyWhileTheHostOwnsTheVolume)
{
    VolumeWriteOracle oracle(*device, std::make_unique<InotifyFolderTreeWatch>(volumePath));
    // An oracle that does not watch would flag nothing and let the test pass, so the test stops
    // here.
    ASSERT_TRUE(oracle.isWatching());
    const QStringList photos { picture(QStringLiteral("o1.png")), picture(QStringLiteral("o2.png")) };
    QList<QUrl> dropped;
    for (const QString& p : photos)
        dropped.append(QUrl::fromLocalFile(p));
    ASSERT_TRUE(page->dropItems(dropped));
    // Dropping photos starts a batch by itself, so its end is seen through the signal and not
    // through run.
    ASSERT_TRUE(waitUntil([&] { return ends->count() == 1; }));
    waitIdle();
    run(filesOf({ picture(QStringLiteral("o3.png")), picture(QStringLiteral("o4.png")) }));

    page->setItem(Item::videos);
    const QString clip = user.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(makeClip(clip, { "testsrc=size=320x240:rate=10:duration=1" }, { "-c:v", "mpeg4" }));
    ASSERT_TRUE(page->dropItems({ QUrl::fromLocalFile(clip) }));
    // Waits for an error as well, so a clip that cannot be opened ends the wait early and the
    // title check below fails.
    ASSERT_TRUE(waitUntil([&] { return page->hasCropEdit() || page->hasImportError(); }));
    ASSERT_EQ(page->cropTitle(), QStringLiteral("VIDEO EDIT"));
    // The middle square of the 320×240 clip: (320 - 240) / 2 = 40 cut from either side.
    page->commitCropEdit(QRectF(40, 0, 240, 240), 0, 1);
    waitIdle();
    EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
    EXPECT_EQ(entriesOf("photo").size(), 4);
    EXPECT_EQ(entriesOf("video"), QStringList { QStringLiteral("clip.avi") });
    // Four photos and one video make at least five changes. Until they have been seen, an empty
    // list of flagged changes would prove nothing.
    ASSERT_TRUE(waitUntil([&] {
        oracle.poll();
        return oracle.changes().size() >= 5;
    }));
    EXPECT_TRUE(oracle.flagged().isEmpty());
}

} // namespace
} // namespace korvel::test
