/*
 * Checks how dropped and imported media are sorted, refused, copied and opened, from pure rules up
 * to a whole page. The first tests feed tables of input to the static functions of DropIntake and
 * to DroppedMediaStore, then FirstFrame is run against a scripted source and against real clips.
 * The DropIntoPage tests drive a page through dropItems and importFiles and wait for one of four
 * ends: a crop job, an import error, a refusal text or a finished batch. Those ends stay set until
 * a test resets them, so a loop over cases cancels the job and empties the lists between rounds.
 */
#include "IntakeFixture.h"

#include "device/gate/DeviceFileNames.h"
#include "media/image/PictureFixtures.h"
#include "media/library/DropIntake.h"
#include "media/library/DroppedMediaStore.h"
#include "media/library/FirstFrame.h"
#include "media/video/TestClips.h"

#include <QImage>

namespace korvel::test {
namespace {

using Item = SidebarItem;
using Outcome = DropIntake::Verdict::Outcome;

// The full wording is compared, both where the rule returns a text and where the page presents it,
// so a changed message has to be changed here as well.
const QString notThisPageText = QStringLiteral("These files can't be added to this page.");
const QString videoFormatsText
    = QStringLiteral("This file format is not supported. Supported formats: MP4, MOV, AVI, MKV, M4V, WMV");
const QString backgroundFormatsText = QStringLiteral("This file format is not supported. Supported formats: JPG, PNG, "
                                                     "HEIC, GIF, BMP, TIFF, MP4, MOV, AVI, MKV, M4V, WMV");

TEST(DropIntake, ClassifiesInTheRuleOrder)
{
    QTemporaryDir dir;
    // The folder has to exist on disk, because its name alone ends in .jpg and would pass for a
    // picture. The paths under /m in the table are not created by the test and are judged by their
    // names.
    const QString folder = dir.filePath(QStringLiteral("holiday.jpg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* what;
        std::optional<QUrl> url;
        DroppedKind kind;
    };
    // The entry x.png/ is not created either, so the trailing slash is what tells it from a
    // picture. Upper-case extensions must count the same as lower-case ones.
    const Case cases[] = {
        { "no URL", std::nullopt, DroppedKind::unsupported },
        { "a folder named like a picture", QUrl::fromLocalFile(folder), DroppedKind::unsupported },
        { "a trailing slash on a path that is not there", QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.png/"))),
            DroppedKind::unsupported },
        { "MOV in capitals", QUrl::fromLocalFile(QStringLiteral("/m/CLIP.MOV")), DroppedKind::video },
        { "wmv", QUrl::fromLocalFile(QStringLiteral("/m/a.wmv")), DroppedKind::video },
        { "webm is no video here", QUrl::fromLocalFile(QStringLiteral("/m/a.webm")), DroppedKind::unsupported },
        { "heic", QUrl::fromLocalFile(QStringLiteral("/m/IMG_1.heic")), DroppedKind::image },
        { "JPG in capitals", QUrl::fromLocalFile(QStringLiteral("/m/IMG_2.JPG")), DroppedKind::image },
        { "png", QUrl::fromLocalFile(QStringLiteral("/m/a.png")), DroppedKind::image },
        { "a text file", QUrl::fromLocalFile(QStringLiteral("/m/notes.txt")), DroppedKind::unsupported },
        { "no extension", QUrl::fromLocalFile(QStringLiteral("/m/README")), DroppedKind::unsupported },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DropIntake::classify(c.url), c.kind);
    }
}

TEST(DropIntake, PageRulesRefuseWithTheirTexts)
{
    using K = DroppedKind;
    struct Case {
        const char* what;
        Item item;
        QList<K> kinds;
        Outcome outcome;
        QString text;
    };
    // The text depends on what is wrong. On Videos, two videos break the count and get the general
    // text, while one picture breaks the type and gets the list of video formats. One unsupported
    // entry refuses the whole drop, and accepted and ignored verdicts carry an empty text.
    const Case cases[] = {
        { "photos: three images", Item::photos, { K::image, K::image, K::image }, Outcome::accepted, {} },
        { "photos: a folder among images", Item::photos, { K::image, K::unsupported }, Outcome::refused,
            notThisPageText },
        { "photos: a video", Item::photos, { K::video }, Outcome::refused, notThisPageText },
        { "videos: one video", Item::videos, { K::video }, Outcome::accepted, {} },
        { "videos: two videos", Item::videos, { K::video, K::video }, Outcome::refused, notThisPageText },
        { "videos: one picture", Item::videos, { K::image }, Outcome::refused, videoFormatsText },
        { "background: one picture", Item::background, { K::image }, Outcome::accepted, {} },
        { "background: one video", Item::background, { K::video }, Outcome::accepted, {} },
        { "background: webm", Item::background, { K::unsupported }, Outcome::refused, backgroundFormatsText },
        { "background: two pictures", Item::background, { K::image, K::image }, Outcome::refused, notThisPageText },
        { "another page", Item::theme, { K::image }, Outcome::ignored, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto verdict = DropIntake::pageRule(c.item, c.kinds);
        EXPECT_EQ(verdict.outcome, c.outcome);
        EXPECT_EQ(verdict.refusal, c.text);
    }
}

TEST(DropIntake, DataIsTakenOnlyWhereAnItemHasNoFile)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/u/a.jpg"));
    const QUrl web(QStringLiteral("https://example.org/b.jpg"));
    // The two text formats stand first and have to be passed over. Of the two pictures the earlier
    // one, image/png, is the one expected.
    const QStringList browserFormats { QStringLiteral("text/uri-list"), QStringLiteral("text/html"),
        QStringLiteral("image/png"), QStringLiteral("image/jpeg") };
    struct Case {
        const char* what;
        QList<QUrl> urls;
        QStringList formats;
        QString taken;
    };
    // An empty result means that no data is taken. Two local files give that even though image
    // data is on offer, but a single web address beside a local file is enough to turn to
    // image/png.
    const Case cases[] = {
        { "files of a file manager", { file, file }, browserFormats, {} },
        { "a picture from a web page", { web }, browserFormats, QStringLiteral("image/png") },
        { "a file beside an address", { file, web }, browserFormats, QStringLiteral("image/png") },
        { "data without a URL", {}, { QStringLiteral("video/mp4") }, QStringLiteral("video/mp4") },
        { "an address with no picture or movie", { web }, { QStringLiteral("text/plain") }, {} },
        { "nothing at all", {}, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DropIntake::dataFormat(c.urls, c.formats), c.taken);
    }
}

TEST(DropIntake, TheDropLineListsEveryEntry)
{
    // In these raw strings \n is two characters, a backslash and an n. The expected videos line
    // therefore holds an escaped line break, and its %1 stays as it was in the file name.
    EXPECT_EQ(
        DropIntake::logLine(Item::photos, { QStringLiteral("IMG_0042.jpg=image"), QStringLiteral("nil=unsupported") }),
        QStringLiteral(R"([Drop] photos received 2 item(s): ["IMG_0042.jpg=image", "nil=unsupported"])"));
    EXPECT_EQ(DropIntake::logLine(Item::background, {}), QStringLiteral("[Drop] background received 0 item(s): []"));
    // A name cannot start a line of its own, nor fill in a placeholder.
    EXPECT_EQ(DropIntake::logLine(Item::videos, { QStringLiteral("a\n%1.mp4=video") }),
        QStringLiteral(R"([Drop] videos received 1 item(s): ["a\n%1.mp4=video"])"));
}

TEST(DroppedMediaStore, WhateverTheDragCallsItTheCopyStaysInItsOwnFolder)
{
    // The declaration order matters: the work folder is handed the locks and the store a pointer
    // to the work folder, so destruction in reverse order ends each user before what it uses.
    QTemporaryDir base;
    InProcessFileLocks locks;
    PrivateWorkFolder work(base.filePath(QStringLiteral("tmp")), locks);
    const DroppedMediaStore store(&work);
    // This is 600 letters plus .gif. The base must be cut to maxBaseLength while the extension
    // stays whole.
    const QString longName = QString(600, QLatin1Char('n')) + QStringLiteral(".gif");
    struct Case {
        const char* what;
        QString suggested;
        QString mime;
        QString name;
    };
    // The extension comes from the MIME type, so cat.gif sent as image/jpeg becomes cat.jpg. Of a
    // path just the last component is kept, and a name with nothing left before its extension,
    // such as .profile, falls back to dropped.
    const Case cases[] = {
        { "no name", {}, QStringLiteral("image/png"), QStringLiteral("dropped.png") },
        { "its own name, the type's extension", QStringLiteral("cat.gif"), QStringLiteral("image/jpeg"),
            QStringLiteral("cat.jpg") },
        { "a parent step", QStringLiteral("../x"), QStringLiteral("image/png"), QStringLiteral("x.png") },
        { "a path", QStringLiteral("a/b"), QStringLiteral("image/png"), QStringLiteral("b.png") },
        { "dots only", QStringLiteral(".."), QStringLiteral("image/png"), QStringLiteral("dropped.png") },
        { "a hidden name", QStringLiteral(".profile"), QStringLiteral("video/mp4"), QStringLiteral("dropped.mp4") },
        { "FAT's reserved characters", QStringLiteral("a:b?.png"), QStringLiteral("image/png"),
            QStringLiteral("a_b_.png") },
        { "far too long", longName, QStringLiteral("image/gif"),
            QString(DeviceFileNames::maxBaseLength, QLatin1Char('n')) + QStringLiteral(".gif") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DroppedMediaStore::fileNameFor(c.mime, c.suggested), c.name);
        // fileNameFor is checked alone first, then through store, so the name on disk is shown to
        // be the one the rule gives.
        const auto stored = store.store("data", c.mime, c.suggested);
        ASSERT_TRUE(stored) << stored.error().toStdString();
        const QFileInfo info(*stored);
        EXPECT_EQ(info.fileName(), c.name);
        // A UUID without braces has 32 hexadecimal digits and 4 hyphens, 36 characters together.
        EXPECT_EQ(info.dir().dirName().size(), 36) << "a UUID folder of its own";
        // The layout is DroppedMedia, then the UUID folder, then the file, which is why the
        // parent's parent is looked at here.
        EXPECT_EQ(QFileInfo(info.path()).dir().dirName(), QStringLiteral("DroppedMedia"));
        EXPECT_TRUE(work.holds(*stored));
        EXPECT_EQ(readAll(*stored), QByteArray("data"));
    }

    // The wipe removes a link inside, never what it points to.
    QTemporaryDir outside;
    const QString precious = outside.filePath(QStringLiteral("precious.jpg"));
    // The temporary QFile closes at the end of the statement and leaves an empty file. That is
    // enough, since the test later asks just whether it exists.
    QFile(precious).open(QIODevice::WriteOnly);
    const auto run = work.runFolder();
    ASSERT_TRUE(run);
    // The link can be made because the stores above have already created DroppedMedia. It points
    // to a folder, so a recursive delete that followed links would take precious.jpg with it.
    ASSERT_TRUE(QFile::link(outside.path(), *run + QStringLiteral("/DroppedMedia/link")));
    store.clear();
    EXPECT_FALSE(QFileInfo::exists(*run + QStringLiteral("/DroppedMedia")));
    EXPECT_TRUE(QFile::exists(precious));
}

// A source whose frames are asked for at given times; each listed time gives a frame of its own
// colour, any other nothing.
class ScriptedFrames final : public VideoFrameSource {
public:
    explicit ScriptedFrames(QList<std::pair<double, QRgb>> frames)
        : m_frames(std::move(frames))
    {
    }
    double duration() const override { return 1; }
    std::optional<QImage> frameAt(double seconds, double, QSize, CancelToken) override
    {
        // Noted before the lookup, so a request that finds no frame is listed too.
        asked.append(seconds);
        for (const auto& [at, colour] : m_frames) {
            // The times are compared exactly. A request for a time even slightly off a listed one
            // gets no frame.
            if (at == seconds) {
                QImage frame(8, 6, QImage::Format_RGB32);
                frame.fill(colour);
                return frame;
            }
        }
        return std::nullopt;
    }
    // The requested times in call order, public so that a test can read them once the task is
    // over.
    QList<double> asked;

private:
    QList<std::pair<double, QRgb>> m_frames;
};

TEST(FirstFrame, TakesTheFrameAtATenthElseTheStart)
{
    struct Case {
        const char* what;
        QList<std::pair<double, QRgb>> frames;
        std::optional<QRgb> colour;
        QList<double> asked;
    };
    // The first case offers a frame at both times but expects a single request, so the search has
    // to stop at its first hit. With no frame at all both times are tried, 0.1 and then 0.0, and
    // the result is empty.
    const Case cases[] = {
        { "a frame at 0.1 s", { { 0.1, 0xff00ff00 }, { 0.0, 0xffff0000 } }, 0xff00ff00, { 0.1 } },
        { "none at 0.1 s, one at 0", { { 0.0, 0xffff0000 } }, 0xffff0000, { 0.1, 0.0 } },
        { "none at all", {}, std::nullopt, { 0.1, 0.0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test keeps its own reference to the source, so the list of requests is still there
        // after firstFrame has finished with it.
        auto source = std::make_shared<ScriptedFrames>(c.frames);
        // The opener ignores the path it is given and returns the scripted source, so /v/clip.mp4
        // need not exist.
        const VideoFrameSourceOpener open
            = [source](const QString&) -> std::expected<std::shared_ptr<VideoFrameSource>, QString> { return source; };
        auto frame = start(firstFrame(QStringLiteral("/v/clip.mp4"), open));
        ASSERT_TRUE(waitUntil([&] { return frame.done(); }));
        EXPECT_EQ(frame.value().has_value(), c.colour.has_value());
        // A mismatch has already been reported by the line before. The condition keeps the pixel
        // from being read when either side is empty.
        if (c.colour && frame.value()) {
            EXPECT_EQ(frame.value()->pixel(0, 0), *c.colour);
        }
        EXPECT_EQ(source->asked, c.asked);
    }
}

TEST(FirstFrame, ARotatedVideoComesOutUprightAtItsPixelSize)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.mp4"));
    const QString rotated = dir.filePath(QStringLiteral("rotated.mp4"));
    ASSERT_TRUE(makeClip(plain, { "testsrc=size=320x240:rate=10:duration=1" }, { "-c:v", "mpeg4" }));
    // The matrix 0, 1, -1, 0 maps each axis onto the other, a quarter turn. The 320 by 240 picture
    // must therefore come out as 240 by 320.
    ASSERT_TRUE(remuxWithTransform(plain, rotated, VideoTransform { 0, 1, -1, 0 }));
    auto frame = start(firstFrame(rotated));
    ASSERT_TRUE(waitUntil([&] { return frame.done(); }));
    ASSERT_TRUE(frame.value().has_value());
    EXPECT_EQ(frame.value()->size(), QSize(240, 320));

    const QString garbage = dir.filePath(QStringLiteral("noise.mp4"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 equal bytes under an .mp4 name: the extension fits, but no video can be opened. The
    // task has to end with an empty value. Closing the file next writes out what is still buffered
    // before it is read.
    f.write(QByteArray(4096, '\x17'));
    f.close();
    auto none = start(firstFrame(garbage));
    ASSERT_TRUE(waitUntil([&] { return none.done(); }));
    EXPECT_FALSE(none.value().has_value());
}

// Drives a whole page and gathers what it reports. Texts shown by the presenter are kept in a
// list, because a message may be gone by the time a test looks, and the end of a batch is seen
// through an optional signal spy.
class DropIntoPage : public IntakeFixture {
public:
    // The bytes are PNG whatever the name says, so the c.jpeg used further down holds PNG data
    // too.
    QString picture(const QString& name) { return userFile(name, encodedAs(quadrants(400, 300), "PNG")); }
    QString clip(const QString& name)
    {
        const QString path = user.filePath(name);
        // The codec follows the name: mjpeg for .avi, mpeg4 for the rest. The result is checked
        // with EXPECT because ASSERT cannot be used in a function that returns a value.
        const bool avi = name.endsWith(QLatin1String(".avi"));
        EXPECT_TRUE(makeClip(path, { "testsrc=size=320x240:rate=10:duration=1" },
            avi ? QStringList { "-c:v", "mjpeg" } : QStringList { "-c:v", "mpeg4" }));
        return path;
    }
    static QList<QUrl> urls(const QStringList& paths)
    {
        QList<QUrl> list;
        for (const QString& p : paths)
            list.append(QUrl::fromLocalFile(p));
        return list;
    }
    // Waits until the intake has settled: a job, an error, a refusal or a batch's end.
    void settle()
    {
        // The conditions are states, not events, so one left over from an earlier step ends the
        // wait at once. A failed ASSERT leaves just this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([&] {
            return page->hasCropEdit() || page->hasImportError() || !presented.isEmpty()
                || (batchEnds && batchEnds->count() > 0);
        }));
        waitIdle();
    }
    void SetUp() override
    {
        IntakeFixture::SetUp();
        QObject::connect(&presenter, &AppErrorPresenter::messageChanged, [this] {
            // The signal carries no text here, so the message is read from the presenter, and a
            // change to no message adds nothing to the list.
            if (presenter.message())
                presented.append(*presenter.message());
        });
    }
    // Called after prepare() in the tests that use it, since the spy is bound to the page held at
    // that moment.
    void makeBatchSpy() { batchEnds.emplace(page.get(), &MediaBrowserModel::batchImportFinished); }

    QStringList presented;
    // Stays empty in tests that expect no batch, and settle() allows for that.
    std::optional<QSignalSpy> batchEnds;
};

TEST_F(DropIntoPage, ImportFilesRoutesByPageAndCount)
{
    struct Case {
        const char* what;
        Item item;
        QStringList files;
        QString title; // of the crop job; empty: none
        bool background = false; // the job's output is a background picture
        int batch = 0; // a batch of this many photos
    };
    const QString png = picture(QStringLiteral("a.png"));
    const QString png2 = picture(QStringLiteral("b.png"));
    const QString avi = clip(QStringLiteral("clip.avi"));
    // One photo opens a crop job and several become a batch. On Videos the first file is used and
    // the PNG after it is left out without an error, whereas a drop of two videos is refused.
    const Case cases[] = {
        { "one photo", Item::photos, { png }, QStringLiteral("PHOTO EDIT") },
        { "two photos", Item::photos, { png, png2 }, {}, false, 2 },
        { "a PNG on Background", Item::background, { png }, QStringLiteral("PHOTO EDIT"), true },
        { "an AVI on Background", Item::background, { avi }, QStringLiteral("VIDEO EDIT") },
        { "an AVI and more on Videos: the first counts", Item::videos, { avi, png }, QStringLiteral("VIDEO EDIT") },
    };
    prepare(Item::photos);
    makeBatchSpy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->setItem(c.item);
        // A new capture for each case, so that a log line of an earlier case cannot satisfy a
        // later check.
        log::Capture lines;
        page->importFiles(urls(c.files));
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
        EXPECT_EQ(page->cropTitle(), c.title);
        if (!c.title.isEmpty()) {
            EXPECT_EQ(
                std::holds_alternative<MediaCropEdit::BackgroundPhoto>(page->state().cropEdit->output), c.background);
            // Without this the next settle() would find the old crop job and return before the new
            // import had done anything.
            page->cancelCropEdit();
        }
        if (c.batch > 0) {
            EXPECT_EQ(storageChecks.takeLast(), c.batch);
            EXPECT_TRUE(lines.containsPart(QStringLiteral("[BatchImport] start: %1 photo(s)").arg(c.batch)));
            ASSERT_EQ(batchEnds->count(), 1);
            // Taking the entry out also empties the spy. A batch end left in it would let the next
            // settle() return early.
            EXPECT_EQ(batchEnds->takeFirst()[0].toInt(), c.batch);
        }
    }

    // An importer that failed or was cancelled hands over nothing, and nothing happens.
    log::Capture lines;
    page->importFiles({});
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->hasCropEdit());
    EXPECT_FALSE(page->hasImportError());
    EXPECT_TRUE(lines.lines().isEmpty());
}

TEST_F(DropIntoPage, SeveralImagesAreCheckedTwiceAndLoggedThenBatched)
{
    prepare(Item::photos);
    makeBatchSpy();
    log::Capture lines;
    ASSERT_TRUE(page->dropItems(urls(
        { picture(QStringLiteral("a.png")), picture(QStringLiteral("b.png")), picture(QStringLiteral("c.jpeg")) })));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(storageChecks, (QList<int> { 3, 3 }));
    EXPECT_TRUE(lines.contains(
        QStringLiteral(R"([Drop] photos received 3 item(s): ["a.png=image", "b.png=image", "c.jpeg=image"])")));
    // The stored names keep the base and change the extension: a.png becomes a.jpg and c.jpeg
    // becomes c.jpg. The log line above still shows the names as they were dropped.
    EXPECT_EQ(entriesOf("photo"),
        (QStringList { QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg") }));

    // One image: checked once, then the crop job.
    storageChecks.clear();
    ASSERT_TRUE(page->dropItems(urls({ picture(QStringLiteral("d.png")) })));
    // settle() would be of no use here, because the spy still holds the end of the batch above and
    // would satisfy it at once.
    ASSERT_TRUE(waitUntil([&] { return page->hasCropEdit(); }));
    EXPECT_EQ(storageChecks, QList<int> { 1 });
    page->cancelCropEdit();
    expectIdle();
}

TEST_F(DropIntoPage, RefusedDropsShowTheirTextAndImportNothing)
{
    struct Case {
        const char* what;
        Item item;
        QList<QUrl> urls;
        QString text;
    };
    prepare(Item::photos);
    const QString png = picture(QStringLiteral("a.png"));
    const QString mp4 = clip(QStringLiteral("clip.mp4"));
    // A real folder, put beside a good picture. The whole drop is refused, so the picture is not
    // imported either.
    const QString folder = user.filePath(QStringLiteral("album"));
    QDir().mkpath(folder);
    const Case cases[] = {
        { "photos: a folder among images", Item::photos, urls({ png, folder }), notThisPageText },
        { "photos: a remote address without data", Item::photos, { QUrl(QStringLiteral("https://example.org/a.jpg")) },
            notThisPageText },
        { "videos: two videos", Item::videos, urls({ mp4, mp4 }), notThisPageText },
        { "videos: one picture", Item::videos, urls({ png }), videoFormatsText },
        { "background: webm", Item::background, urls({ userFile(QStringLiteral("a.webm"), "x") }),
            backgroundFormatsText },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->setItem(c.item);
        // settle() returns as soon as this list has an entry, so the previous case's text must be
        // gone before the drop.
        presented.clear();
        // True is returned for a refused drop as well. It says that the page took the drop, not
        // that anything was imported.
        ASSERT_TRUE(page->dropItems(c.urls));
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(presented, QStringList { c.text });
        EXPECT_TRUE(storageChecks.isEmpty());
        EXPECT_FALSE(page->hasCropEdit());
        // The first three cases expect the same text, so each one starts again from a presenter
        // that shows nothing.
        presenter.clear();
    }
    EXPECT_TRUE(entriesOf("photo").isEmpty());
}

TEST_F(DropIntoPage, DataOnlyDropsAreCopiedAndWipedAtTheNextDrop)
{
    prepare(Item::photos);
    const QByteArray png = encodedAs(quadrants(400, 300), "PNG");
    log::Capture lines;
    ASSERT_TRUE(page->dropItems({}, QStringLiteral("image/png"), png));
    ASSERT_TRUE(waitUntil([&] { return page->hasCropEdit(); }));
    // The paths are relative to the drop folder: first the folder made for this drop, then the
    // file name. The first part is compared further down to tell the two copies apart.
    const QStringList first = droppedFiles();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].endsWith(QLatin1String("/dropped.png")));
    EXPECT_TRUE(work.holds(page->state().cropEdit->sourcePath));
    EXPECT_TRUE(lines.contains(QStringLiteral(R"([Drop] photos received 1 item(s): ["dropped.png=image"])")));
    // The job has to go before the second drop, or the next wait for a crop job would be met by
    // this one.
    page->cancelCropEdit();

    // A web page's picture: its address is never fetched, its data is used under a safe name.
    ASSERT_TRUE(page->dropItems(
        { QUrl(QStringLiteral("https://example.org/pics/..%2F..%2Fevil.png")) }, QStringLiteral("image/png"), png));
    ASSERT_TRUE(waitUntil([&] { return page->hasCropEdit(); }));
    // The address holds encoded slashes, ..%2F..%2Fevil.png, which would be parent steps once
    // decoded. There must still be a single copy, and the crop job's source must lie in the work
    // folder.
    const QStringList second = droppedFiles();
    ASSERT_EQ(second.size(), 1) << "the first drop's copy was wiped";
    EXPECT_NE(second[0].section(QLatin1Char('/'), 0, 0), first[0].section(QLatin1Char('/'), 0, 0));
    EXPECT_TRUE(work.holds(page->state().cropEdit->sourcePath));
    page->cancelCropEdit();
    expectIdle();
}

TEST_F(DropIntoPage, ADropThatArrivesAfterThePageMovedOnIsDroppedWithItsCopy)
{
    prepare(Item::photos);
    // No events are processed between this call and the change of page, so whatever the drop
    // delivers through the event loop arrives when the page is already on Videos.
    ASSERT_TRUE(page->dropItems({}, QStringLiteral("image/png"), encodedAs(quadrants(64, 64), "PNG")));
    // The page changes before the copy is made.
    page->setItem(Item::videos);
    const auto run = work.runFolder();
    ASSERT_TRUE(run);
    // The copy's folder is made, then removed again with what it holds.
    ASSERT_TRUE(waitUntil([&] {
        const QDir dropped(*run + QStringLiteral("/DroppedMedia"));
        // exists() keeps the wait from ending too soon: before the copy starts the folder may be
        // missing, and a missing folder lists no entries either. Hidden entries count as remains
        // too.
        return QThreadPool::globalInstance()->activeThreadCount() == 0 && dropped.exists()
            && dropped.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
    }));
    // Gives results that were still queued a chance to arrive. A late crop job or error would then
    // show in the checks below.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(page->hasCropEdit());
    EXPECT_FALSE(page->hasImportError());
    EXPECT_TRUE(presented.isEmpty());
    EXPECT_TRUE(droppedFiles().isEmpty());
}

TEST_F(DropIntoPage, AVideoThatGivesNoFrameIsReported)
{
    prepare(Item::videos);
    // The .mp4 name gets the file past the routing, so the failure comes from its contents and
    // ends up as the page's import error.
    page->importFiles(urls({ userFile(QStringLiteral("broken.mp4"), QByteArray(4096, '\x17')) }));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_FALSE(page->hasCropEdit());
    EXPECT_EQ(page->importErrorText(), QStringLiteral("Could not extract a frame from the video."));
}

} // namespace
} // namespace korvel::test
