/*
 * Checks the record of imported media: a JSON history file and, beside it, a folder of kept
 * originals. Most tests call ImportHistoryFolder directly and then read the files back from disk;
 * the last ones go through ImportHistoryStore, whose operations finish later and are waited for.
 * Both work on the same private folder inside a temporary one, so a test can prepare files with
 * one and watch the other act on them. Times are passed in or come from a virtual clock, which
 * lets the one-day limit be tested to the millisecond.
 */
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "media/write/FileBookmark.h"
#include "media/write/ImportHistoryFolder.h"
#include "media/write/ImportHistoryStore.h"
#include "support/Coro.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened reads as empty, the same as an empty file, so callers compare with
// bytes that are not empty or check existence separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Text that is not JSON, or JSON that is not an array, gives an empty array here. A check of the
// size catches both.
QJsonArray historyArray(const QString& file)
{
    return QJsonDocument::fromJson(readAll(file)).array();
}

// The members are public because the case tables reach them through an ImportHistory&, and a test
// class derived from this one could not use protected members through a reference to its base.
class ImportHistory : public ::testing::Test {
public:
    ImportHistory() { history.prepare(); }

    // A plain import with no bookmark and nothing to copy. Tests add original bytes, a file or an
    // extension to the value they get back.
    ImportHistoryFolder::Import import(const QString& name, const QString& folder = QStringLiteral("photo")) const
    {
        return { QStringLiteral("/home/user/Pictures/") + name, std::nullopt, name, folder, std::nullopt, std::nullopt,
            std::nullopt };
    }
    QString copyPath(const QString& folder, const QString& name) const
    {
        // The name is that of the stored copy, whose extension can differ from the one in the
        // record: beach.jpg may be kept as beach.heic.
        return history.originalsDir() + QLatin1Char('/') + folder + QLatin1Char('/') + name;
    }
    // Hidden files are listed too, so a temporary file left under a dotted name would show up in a
    // comparison.
    QStringList filesIn(const QString& path) const { return QDir(path).entryList(QDir::Files | QDir::Hidden); }

    log::Silence silence;
    log::Capture capture;
    // The order of the next members matters: the folder's path is built from the temporary
    // directory, and the history from that path.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("com.kvt.qrt4410"));
    ImportHistoryFolder history { folder };
    QDateTime now { QDate(2026, 3, 1), QTime(10, 0), Qt::UTC };
};

TEST_F(ImportHistory, RecordsAndCopiesAsTheCasesSay)
{
    // Each case is split into run and check so that the loop can reset the folder first and treat
    // both steps alike.
    struct Case {
        const char* what;
        std::function<void(ImportHistory&)> run;
        std::function<void(ImportHistory&)> check;
    };
    const QByteArray bytes("source bytes");
    const Case cases[] = {
        { "the first import makes a one-element history",
            [](ImportHistory& t) { t.history.recordImport(t.import(QStringLiteral("beach.jpg")), t.now); },
            [](ImportHistory& t) {
                const QJsonArray a = historyArray(t.history.historyFile());
                ASSERT_EQ(a.size(), 1);
                const QJsonObject o = a[0].toObject();
                EXPECT_EQ(o.value(QStringLiteral("destinationName")).toString(), QStringLiteral("beach.jpg"));
                EXPECT_EQ(o.value(QStringLiteral("folder")).toString(), QStringLiteral("photo"));
                // 2026-03-01 10:00 UTC in seconds since 2001-01-01.
                EXPECT_DOUBLE_EQ(o.value(QStringLiteral("importedAt")).toDouble(), 794052000.0);
                // Values that are not set leave their key out altogether; they are not written as
                // null.
                EXPECT_FALSE(o.contains(QStringLiteral("sourceBookmark")));
                EXPECT_FALSE(o.contains(QStringLiteral("localOriginalPath")));
                EXPECT_FALSE(readAll(t.history.historyFile()).contains('\n')) << "compact";
            } },
        { "removing from a missing history writes an empty array",
            [](ImportHistory& t) { t.history.removeRecords(QStringLiteral("x.jpg"), QStringLiteral("photo"), t.now); },
            [](ImportHistory& t) { EXPECT_EQ(readAll(t.history.historyFile()), QByteArray("[]")); } },
        { "pruning a missing history makes nothing", [](ImportHistory& t) { t.history.pruneOriginals(t.now); },
            [](ImportHistory& t) { EXPECT_FALSE(QFileInfo::exists(t.history.historyFile())); } },
        { "a second import of a name leaves one record, the new one, last",
            [](ImportHistory& t) {
                t.history.recordImport(t.import(QStringLiteral("a.jpg")), t.now);
                t.history.recordImport(t.import(QStringLiteral("b.jpg")), t.now);
                auto again = t.import(QStringLiteral("a.jpg"));
                again.sourcePath = QStringLiteral("/elsewhere/a.png");
                // The record for a.jpg is replaced, not updated in place. It moves behind b.jpg,
                // so the order is that of the latest import of each name.
                t.history.recordImport(again, t.now.addSecs(5));
            },
            [](ImportHistory& t) {
                const auto records = t.history.records();
                ASSERT_EQ(records.size(), 2);
                EXPECT_EQ(records[0].destinationName, QStringLiteral("b.jpg"));
                EXPECT_EQ(records[1].sourcePath, QStringLiteral("/elsewhere/a.png"));
            } },
        { "a canonically equal name replaces the record",
            [](ImportHistory& t) {
                // The first name has é as one character and the second as e followed by a
                // combining accent. The strings differ code by code but are canonically equal, so
                // they must count as one destination.
                t.history.recordImport(t.import(QStringLiteral("caf\u00e9.jpg")), t.now);
                t.history.recordImport(t.import(QStringLiteral("cafe\u0301.jpg")), t.now);
            },
            [](ImportHistory& t) { EXPECT_EQ(t.history.records().size(), 1); } },
        { "an import without a copy carries the earlier copy on",
            [bytes](ImportHistory& t) {
                // The second import brings no bytes, yet its record must still name the copy the
                // first one made. Otherwise the kept original would belong to no record.
                auto first = t.import(QStringLiteral("a.jpg"));
                first.originalData = bytes;
                t.history.recordImport(first, t.now);
                t.history.recordImport(t.import(QStringLiteral("a.jpg")), t.now);
            },
            [](ImportHistory& t) {
                EXPECT_EQ(t.history.records().at(0).localOriginalPath,
                    t.copyPath(QStringLiteral("photo"), QStringLiteral("a.jpg")));
            } },
        { "bytes without an extension are kept as jpg; HEIC in lower case",
            [bytes](ImportHistory& t) {
                // The base of a copy's name comes from the destination and the extension from the
                // original. With no extension given, bytes become a.jpg; with HEIC, beach.jpg is
                // kept as beach.heic.
                auto plain = t.import(QStringLiteral("a.jpg"));
                plain.originalData = bytes;
                t.history.recordImport(plain, t.now);
                auto heic = t.import(QStringLiteral("beach.jpg"));
                heic.originalData = bytes;
                heic.originalExtension = QStringLiteral("HEIC");
                t.history.recordImport(heic, t.now);
            },
            [bytes](ImportHistory& t) {
                EXPECT_EQ(readAll(t.copyPath(QStringLiteral("photo"), QStringLiteral("a.jpg"))), bytes);
                EXPECT_EQ(readAll(t.copyPath(QStringLiteral("photo"), QStringLiteral("beach.heic"))), bytes);
            } },
        { "a file without extension is moved in as mp4",
            [bytes](ImportHistory& t) {
                // The source has no extension to take over, so clip.avi is kept as clip.mp4. It is
                // moved, not copied, which is why the check expects the source to be gone.
                const QString source = t.dir.filePath(QStringLiteral("clip"));
                ASSERT_TRUE(test::put(source, bytes));
                auto video = t.import(QStringLiteral("clip.avi"), QStringLiteral("video"));
                video.originalFile = source;
                t.history.recordImport(video, t.now);
            },
            [bytes](ImportHistory& t) {
                EXPECT_FALSE(QFileInfo::exists(t.dir.filePath(QStringLiteral("clip"))));
                EXPECT_EQ(readAll(t.copyPath(QStringLiteral("video"), QStringLiteral("clip.mp4"))), bytes);
            } },
        { "bytes and a file: the bytes are kept and the file stays",
            [bytes](ImportHistory& t) {
                // When both are given the bytes win. The file's .MOV is not used for the name
                // either: the copy is clip.jpg, as for other bytes without an extension.
                const QString source = t.dir.filePath(QStringLiteral("clip.MOV"));
                ASSERT_TRUE(test::put(source, "the file"));
                auto both = t.import(QStringLiteral("clip.avi"), QStringLiteral("Ani_bg"));
                both.originalData = bytes;
                both.originalFile = source;
                t.history.recordImport(both, t.now);
            },
            [bytes](ImportHistory& t) {
                EXPECT_EQ(readAll(t.dir.filePath(QStringLiteral("clip.MOV"))), QByteArray("the file"));
                EXPECT_EQ(readAll(t.copyPath(QStringLiteral("Ani_bg"), QStringLiteral("clip.jpg"))), bytes);
            } },
        { "a name without a dot is the whole base",
            [bytes](ImportHistory& t) {
                // With no dot there is nothing to cut off, so sunset and the extension png give
                // sunset.png.
                auto noDot = t.import(QStringLiteral("sunset"));
                noDot.originalData = bytes;
                noDot.originalExtension = QStringLiteral("png");
                t.history.recordImport(noDot, t.now);
            },
            [](ImportHistory& t) {
                EXPECT_TRUE(QFileInfo::exists(t.copyPath(QStringLiteral("photo"), QStringLiteral("sunset.png"))));
            } },
        { "removing forgets the record and deletes its copy; other records stay",
            [bytes](ImportHistory& t) {
                // a.jpg has a copy and b.jpg has none, so the check covers the removed record, its
                // file and the neighbour that has to remain.
                auto a = t.import(QStringLiteral("a.jpg"));
                a.originalData = bytes;
                t.history.recordImport(a, t.now);
                t.history.recordImport(t.import(QStringLiteral("b.jpg")), t.now);
                t.history.removeRecords(QStringLiteral("a.jpg"), QStringLiteral("photo"), t.now);
            },
            [](ImportHistory& t) {
                const auto records = t.history.records();
                ASSERT_EQ(records.size(), 1);
                EXPECT_EQ(records[0].destinationName, QStringLiteral("b.jpg"));
                EXPECT_FALSE(QFileInfo::exists(t.copyPath(QStringLiteral("photo"), QStringLiteral("a.jpg"))));
            } },
        { "removing a pair with no record rewrites the same records",
            [](ImportHistory& t) {
                // A record is found by name and folder together. The same a.jpg asked for under
                // video does not match the one under photo.
                t.history.recordImport(t.import(QStringLiteral("a.jpg")), t.now);
                t.history.removeRecords(QStringLiteral("a.jpg"), QStringLiteral("video"), t.now);
            },
            [](ImportHistory& t) { EXPECT_EQ(t.history.records().size(), 1); } },
        { "a folder outside the device's three is not recorded",
            [](ImportHistory& t) {
                // The whole import is passed over, not just its copy, so not even an empty history
                // is written.
                t.history.recordImport(t.import(QStringLiteral("a.jpg"), QStringLiteral("../x")), t.now);
            },
            [](ImportHistory& t) { EXPECT_FALSE(QFileInfo::exists(t.history.historyFile())); } },
        { "a name or extension that is not one path component gets no copy",
            [bytes](ImportHistory& t) {
                // Here the import itself is valid and is recorded; just the copy is left out. The
                // first case has path steps in the name and the second has them in the extension.
                auto escaping = t.import(QStringLiteral("../../escape.jpg"));
                escaping.originalData = bytes;
                t.history.recordImport(escaping, t.now);
                auto badExtension = t.import(QStringLiteral("b.jpg"));
                badExtension.originalData = bytes;
                badExtension.originalExtension = QStringLiteral("x/../../y");
                t.history.recordImport(badExtension, t.now);
            },
            [](ImportHistory& t) {
                EXPECT_EQ(t.history.records().size(), 2);
                for (const auto& r : t.history.records())
                    EXPECT_EQ(r.localOriginalPath, std::nullopt);
                EXPECT_TRUE(t.filesIn(t.history.originalsDir() + QStringLiteral("/photo")).isEmpty());
                EXPECT_FALSE(QFileInfo::exists(t.dir.filePath(QStringLiteral("escape.jpg"))));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty, prepared folder. The history object stays the same, so
        // it has to work after its files were removed beneath it.
        QDir(folder).removeRecursively();
        history.prepare();
        c.run(*this);
        c.check(*this);
    }
}

TEST_F(ImportHistory, WritesLeftForALaterFlushAreWholeAndInPlaceAtOnce)
{
    // A batch records every photo this way: the history and the copies read as after a flushed
    // write, with no temporary file beside them; the flush at the end only forces them to disk.
    using Flush = ImportHistoryFolder::Flush;
    // The copy's name takes the extension in lower case, so these bytes are kept as beach.png
    // although the record says beach.jpg.
    auto first = import(QStringLiteral("beach.jpg"));
    first.originalData = QByteArray("first");
    first.originalExtension = QStringLiteral("PNG");
    history.recordImport(first, now, Flush::later);
    // Same name, folder and extension as before, so this replaces both the record and the bytes in
    // beach.png. It stays ahead of dune.jpg, which is recorded after it.
    auto second = first;
    second.originalData = QByteArray("second");
    history.recordImport(second, now.addSecs(1), Flush::later);
    auto other = import(QStringLiteral("dune.jpg"));
    other.originalData = QByteArray("dune");
    history.recordImport(other, now.addSecs(2), Flush::later);

    // Run once before the flush and once after it with the same expectations, since the flush must
    // not change what can be read.
    const auto check = [&] {
        const auto records = history.records();
        ASSERT_EQ(records.size(), 2);
        EXPECT_EQ(records[0].localOriginalPath, copyPath(QStringLiteral("photo"), QStringLiteral("beach.png")));
        EXPECT_EQ(readAll(copyPath(QStringLiteral("photo"), QStringLiteral("beach.png"))), QByteArray("second"));
        EXPECT_EQ(filesIn(history.originalsDir() + QStringLiteral("/photo")),
            (QStringList { QStringLiteral("beach.png"), QStringLiteral("dune.jpg") }));
        // The listing includes hidden files, so a temporary name next to the history would make it
        // fail.
        EXPECT_EQ(filesIn(folder), QStringList { QStringLiteral("import_history.json") });
    };
    check();
    history.flushWritten();
    check();
    // A copy removed before the flush is simply passed over.
    history.removeRecords(QStringLiteral("dune.jpg"), QStringLiteral("photo"), now);
    // Recorded again without a flush, so the copy is still waiting for one when it is deleted on
    // the next line. The record itself stays, which makes two at the end.
    history.recordImport(other, now, Flush::later);
    QFile::remove(copyPath(QStringLiteral("photo"), QStringLiteral("dune.jpg")));
    history.flushWritten();
    EXPECT_EQ(history.records().size(), 2);
}

// A run killed in the middle of a batch leaves the copy it staged for a record that never came,
// or a hidden name the history or a copy was being written under; the next start removes those,
// and nothing a record names.
TEST_F(ImportHistory, TheNextStartRemovesWhatAKilledRunLeftHalfDone)
{
    // The leading dot makes this copy look like a temporary file. A record names it, so the sweep
    // must leave it alone.
    auto kept = import(QStringLiteral(".hidden.jpg"));
    kept.originalData = QByteArray("kept");
    history.recordImport(kept, now);
    auto visible = import(QStringLiteral("beach.jpg"));
    visible.originalData = QByteArray("beach");
    history.recordImport(visible, now);
    // No recordImport follows for this copy, which is the state a run leaves when it ends between
    // staging and recording.
    const auto staged = history.stageCopy(QByteArray("staged"), QStringLiteral("photo"), QStringLiteral("jpg"));
    ASSERT_TRUE(staged);
    // A half-written file has a dot before the final name and a random part after it, here
    // .clip.mp4.a1b2c3 for clip.mp4.
    const QString orphanTemporary = copyPath(QStringLiteral("video"), QStringLiteral(".clip.mp4.a1b2c3"));
    const QString historyTemporary = folder + QStringLiteral("/.import_history.json.x1y2z3");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(orphanTemporary).path()));
    ASSERT_TRUE(test::put(orphanTemporary, "half"));
    // The broken text sits under the temporary name; the real history beside it is intact and can
    // still say which copies belong to records.
    ASSERT_TRUE(test::put(historyTemporary, "[{"));
    // A visible copy no record names is the day-old prune's, not this sweep's.
    ASSERT_TRUE(test::put(copyPath(QStringLiteral("Ani_bg"), QStringLiteral("orphan.png")), "orphan"));

    const QStringList removed = history.removeLeftovers();
    // The three are the staged copy, the half-written video and the half-written history.
    EXPECT_EQ(removed.size(), 3) << removed.join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(*staged));
    EXPECT_FALSE(QFileInfo::exists(orphanTemporary));
    EXPECT_FALSE(QFileInfo::exists(historyTemporary));
    EXPECT_EQ(filesIn(history.originalsDir() + QStringLiteral("/photo")),
        (QStringList { QStringLiteral(".hidden.jpg"), QStringLiteral("beach.jpg") }));
    EXPECT_TRUE(QFileInfo::exists(copyPath(QStringLiteral("Ani_bg"), QStringLiteral("orphan.png"))));
    EXPECT_EQ(history.records().size(), 2);

    // While the history cannot be read, what it names is unknown: only staged copies go.
    const auto stagedAgain = history.stageCopy(QByteArray("staged"), QStringLiteral("photo"), QStringLiteral("jpg"));
    ASSERT_TRUE(stagedAgain);
    ASSERT_TRUE(test::put(orphanTemporary, "half"));
    // With the list of records lost, a dotted name could be a real copy such as .hidden.jpg. The
    // half-written video therefore stays this time too, although it was removed above.
    ASSERT_TRUE(test::put(history.historyFile(), "{not json"));
    // Removed files are reported relative to the folder of originals, with the subfolder in front.
    EXPECT_EQ(history.removeLeftovers(), QStringList { QStringLiteral("photo/") + QFileInfo(*stagedAgain).fileName() });
    EXPECT_TRUE(QFileInfo::exists(orphanTemporary));
    EXPECT_TRUE(QFileInfo::exists(copyPath(QStringLiteral("photo"), QStringLiteral(".hidden.jpg"))));
}

TEST_F(ImportHistory, ReadsTheFileFormat)
{
    // Keys in any order, an unknown key, a bookmark in Base64 and a fraction of a second.
    ASSERT_TRUE(test::put(history.historyFile(),
        R"([{"folder":"video","extra":1,"importedAt":1.5,"destinationName":"v.avi","sourcePath":"/a/v.mov",)"
        R"("sourceBookmark":"L2Evdi5tb3Y=","localOriginalPath":"/x/v.mov"}])"));
    const auto records = history.records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].sourceBookmark, QByteArray("/a/v.mov"));
    // Times count in seconds from the start of 2001 in UTC, so 1.5 is one second and 500
    // milliseconds past midnight on the first of January.
    EXPECT_EQ(records[0].importedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));
    EXPECT_EQ(records[0].localOriginalPath, QStringLiteral("/x/v.mov"));
    // Encoding the decoded records and reading them again must give the same values, including the
    // bookmark and the half second.
    EXPECT_EQ(ImportHistoryCodec::decode(ImportHistoryCodec::encode(records)).records, records);
}

TEST_F(ImportHistory, ABadElementIsSkippedAndTheFileKeptAside)
{
    // The middle element lacks importedAt. It stands between two good ones, so a reader that
    // stopped at the first bad element would lose c.jpg.
    const QByteArray original = R"([{"sourcePath":"/a","destinationName":"a.jpg","folder":"photo","importedAt":10},)"
                                R"({"sourcePath":"/b","destinationName":"b.jpg","folder":"photo"},)"
                                R"({"sourcePath":"/c","destinationName":"c.jpg","folder":"photo","importedAt":30}])";
    ASSERT_TRUE(test::put(history.historyFile(), original));
    ASSERT_EQ(history.records().size(), 2) << "the neighbours of the element without importedAt are kept";

    // Writing the history back drops the element that could not be read. The original file is
    // therefore kept aside, byte for byte, before the new one takes its place.
    history.recordImport(import(QStringLiteral("d.jpg")), now);
    const auto records = history.records();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].destinationName, QStringLiteral("a.jpg"));
    EXPECT_EQ(records[1].destinationName, QStringLiteral("c.jpg"));
    const QStringList aside = QDir(folder).entryList({ QStringLiteral("import_history.json.bad-*") });
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(QDir(folder).filePath(aside[0])), original);

    // The history was rewritten with good elements by the import above, so this write has nothing
    // more to set aside.
    history.recordImport(import(QStringLiteral("e.jpg")), now);
    EXPECT_EQ(QDir(folder).entryList({ QStringLiteral("import_history.json.bad-*") }).size(), 1) << "only once";
}

TEST_F(ImportHistory, AnUnreadableHistoryIsMovedAsideNotOverwritten)
{
    // make puts something at the history's own path that cannot be read as a list of records.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        { "not JSON", [](const QString& f) { ASSERT_TRUE(test::put(f, "{not json")); } },
        { "not an array", [](const QString& f) { ASSERT_TRUE(test::put(f, R"({"sourcePath":"/a"})")); } },
        // Root reads every file; a folder in its place cannot be read by anyone.
        { "cannot be read", [](const QString& f) { ASSERT_TRUE(QDir().mkpath(f + QStringLiteral("/inside"))); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        history.prepare();
        c.make(history.historyFile());
        // Pruning finds no records to change, so it must neither move the file nor write a new
        // one. The import after it does have to write, and that is when the old content is moved
        // aside.
        history.pruneOriginals(now);
        EXPECT_TRUE(QDir(folder).entryList({ QStringLiteral("import_history.json.bad-*") }).isEmpty())
            << "nothing to prune: left alone";
        history.recordImport(import(QStringLiteral("a.jpg")), now);
        EXPECT_EQ(history.records().size(), 1);
        // In the last case the thing moved aside is a folder, so the listing takes in all kinds of
        // entries.
        EXPECT_EQ(QDir(folder).entryList({ QStringLiteral("import_history.json.bad-*") }, QDir::AllEntries).size(), 1);
    }
}

TEST_F(ImportHistory, ThePrivateFolderIsClosedToOthers)
{
    // One hexadecimal digit each for owner, user, group and other, all with full rights. The
    // folder already exists, so prepare() has to tighten it and not merely create it with the
    // right mode.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    history.prepare();
    const auto permissions = QFileInfo(folder).permissions();
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
        | QFile::ExeOther;
    EXPECT_EQ(permissions & others, QFileDevice::Permissions());
    EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST_F(ImportHistory, DeletesNothingOutsideOriginalsNorThroughALink)
{
    const QString outside = dir.filePath(QStringLiteral("precious.jpg"));
    ASSERT_TRUE(test::put(outside, "keep me"));
    // The link lies inside the originals but its target does not. Judging by the path alone would
    // not tell it from a real copy.
    const QString linkInside = copyPath(QStringLiteral("photo"), QStringLiteral("link.jpg"));
    QDir().mkpath(QFileInfo(linkInside).path());
    ASSERT_TRUE(QFile::link(outside, linkInside));
    // A folder of originals replaced by a link to somewhere else.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(test::put(elsewhere + QStringLiteral("/v.mp4"), "keep me too"));
    ASSERT_TRUE(QFile::link(elsewhere, history.originalsDir() + QStringLiteral("/video")));

    // importedAt 0.0 is the start of 2001, far more than a day before the test's time, so pruning
    // has to consider each of these records.
    auto record = [&](const QString& name, const QString& folderName, const QString& localPath) {
        QJsonObject o { { QStringLiteral("sourcePath"), QStringLiteral("/s") },
            { QStringLiteral("destinationName"), name }, { QStringLiteral("folder"), folderName },
            { QStringLiteral("importedAt"), 0.0 }, { QStringLiteral("localOriginalPath"), localPath } };
        return o;
    };
    // Four ways a record can lead outside: a plain foreign path, a path that begins in the
    // originals and climbs out through .. steps, a link in place of a file, and a file beneath a
    // linked folder.
    const QJsonArray tampered { record(QStringLiteral("a.jpg"), QStringLiteral("photo"), outside),
        record(QStringLiteral("b.jpg"), QStringLiteral("photo"),
            history.originalsDir() + QStringLiteral("/photo/../../../precious.jpg")),
        record(QStringLiteral("c.jpg"), QStringLiteral("photo"), linkInside),
        record(QStringLiteral("v.avi"), QStringLiteral("video"),
            history.originalsDir() + QStringLiteral("/video/v.mp4")) };
    ASSERT_TRUE(test::put(history.historyFile(), QJsonDocument(tampered).toJson()));

    // The first two records are dealt with by removal and the other two by pruning, so both ways
    // of deleting a copy are tried.
    history.removeRecords(QStringLiteral("a.jpg"), QStringLiteral("photo"), now);
    history.removeRecords(QStringLiteral("b.jpg"), QStringLiteral("photo"), now);
    history.pruneOriginals(now);

    EXPECT_EQ(readAll(outside), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(linkInside).isSymLink()) << "the link itself stays";
    EXPECT_EQ(readAll(elsewhere + QStringLiteral("/v.mp4")), QByteArray("keep me too"));
    // The records for c.jpg and v.avi remain. They stop naming a copy even though the file behind
    // the path was left in place.
    for (const auto& r : history.records())
        EXPECT_EQ(r.localOriginalPath, std::nullopt) << "pruned records lose their copy path all the same";

    // A new copy is not written through the linked folder either.
    auto video = import(QStringLiteral("v.avi"), QStringLiteral("video"));
    video.originalData = QByteArray("new");
    history.recordImport(video, now);
    EXPECT_EQ(readAll(elsewhere + QStringLiteral("/v.mp4")), QByteArray("keep me too"));
    // Bytes without an extension would be kept as v.jpg, not v.mp4. Listing the folder is what
    // shows that no new file was written there.
    EXPECT_EQ(filesIn(elsewhere), QStringList { QStringLiteral("v.mp4") });
}

TEST_F(ImportHistory, OriginalURLPrefersTheBookmarkThenThePath)
{
    const QString source = dir.filePath(QStringLiteral("picked.png"));
    ASSERT_TRUE(test::put(source, "png"));
    // A second existing file, so that the first case can tell the bookmark's target from the
    // source path: both are present and the bookmark has to win.
    const QString moved = dir.filePath(QStringLiteral("moved.png"));
    ASSERT_TRUE(test::put(moved, "png"));
    struct Case {
        const char* what;
        std::optional<QByteArray> bookmark;
        QString sourcePath;
        std::optional<QString> expected;
    };
    // A bookmark that leads nowhere must not end the search, since the path may still be good.
    // Just when both are missing is there no URL.
    const Case cases[] = {
        { "bookmark resolves", FileBookmark::make(moved), source, moved },
        { "bookmark gone, path there", QByteArray("/gone/away.png"), source, source },
        { "no bookmark, path there", std::nullopt, source, source },
        { "neither", QByteArray("/gone/away.png"), QStringLiteral("/gone/too.png"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportRecord r { c.sourcePath, c.bookmark, QStringLiteral("p.jpg"), QStringLiteral("photo"), now,
            std::nullopt };
        const auto url = ImportHistoryStore::originalURL(r);
        // Both sides are turned into optional strings, and the expected path is made canonical, as
        // the temporary directory may itself be reached through a link.
        EXPECT_EQ(url ? std::optional(url->toLocalFile()) : std::nullopt,
            c.expected ? std::optional(QFileInfo(*c.expected).canonicalFilePath()) : std::nullopt);
    }
}

// The store itself: its operations in call order off the GUI thread, and the prune of the first
// use on the clock's wall time.
class ImportHistoryStoreTest : public ImportHistory {
protected:
    // Shows the same moment as the fixture's own time. The scoped member after it refers to this
    // clock, so the order of the two must stay.
    VirtualClock clock { QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC) };
    ScopedClock scoped { clock };
};

TEST_F(ImportHistoryStoreTest, PrunesCopiesOlderThanADayAtFirstUse)
{
    const QDateTime start = clock.wallNow();
    auto keep = import(QStringLiteral("exactly-a-day.jpg"));
    keep.originalData = QByteArray("1");
    // Exactly 86400 seconds old, which is still within the limit. The next copy is one millisecond
    // older and has to go.
    history.recordImport(keep, start.addSecs(-86400));
    auto old = import(QStringLiteral("older.jpg"));
    old.originalData = QByteArray("2");
    history.recordImport(old, start.addMSecs(-86400'001));
    // Copies no record names: one a day old and one newer.
    const QString orphanOld = copyPath(QStringLiteral("video"), QStringLiteral("lost.mp4"));
    const QString orphanNew = copyPath(QStringLiteral("video"), QStringLiteral("recent.mp4"));
    ASSERT_TRUE(test::put(orphanOld, "x"));
    ASSERT_TRUE(test::put(orphanNew, "y"));
    {
        // With no record there is no import time, so age is taken from the modification time. It
        // is set relative to the virtual clock, to 86401 and 3600 seconds before it. The block
        // closes both files before the store runs.
        QFile f(orphanOld);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(start.addSecs(-86401), QFileDevice::FileModificationTime));
        QFile g(orphanNew);
        ASSERT_TRUE(g.open(QIODevice::ReadWrite));
        ASSERT_TRUE(g.setFileTime(start.addSecs(-3600), QFileDevice::FileModificationTime));
    }

    // Made after the files are in place, because the prune comes with the store's first use. The
    // records asked for next must already show its result.
    ImportHistoryStore store(folder);
    auto first = test::start(store.records());
    ASSERT_TRUE(test::waitUntil([&] { return first.done(); }));
    const auto records = first.value();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].localOriginalPath, copyPath(QStringLiteral("photo"), QStringLiteral("exactly-a-day.jpg")));
    // The record outlives its copy: the import is still listed, but it no longer names a kept
    // original.
    EXPECT_EQ(records[1].localOriginalPath, std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(copyPath(QStringLiteral("photo"), QStringLiteral("exactly-a-day.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(copyPath(QStringLiteral("photo"), QStringLiteral("older.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(orphanOld));
    EXPECT_TRUE(QFileInfo::exists(orphanNew));

    // Once per run: a day later the same store prunes nothing more.
    clock.advance(std::chrono::hours(48));
    auto again = test::start(store.removeRecords(QStringLiteral("nothing.jpg"), QStringLiteral("photo")));
    ASSERT_TRUE(test::waitUntil([&] { return again.done(); }));
    EXPECT_TRUE(QFileInfo::exists(copyPath(QStringLiteral("photo"), QStringLiteral("exactly-a-day.jpg"))));
}

TEST_F(ImportHistoryStoreTest, RunsOperationsInCallOrder)
{
    ImportHistoryStore store(folder);
    // Each entry holds the task it asks about, so the tasks stay alive while the operations are
    // still running.
    QList<std::function<bool()>> calls;
    for (int i = 0; i < 20; ++i) {
        auto one = import(QStringLiteral("%1.jpg").arg(i));
        one.originalData = QByteArray::number(i);
        calls.append([recorded = test::start(store.recordImport(one))] { return recorded.done(); });
        // This removes 0, 3, 6, 9, 12, 15 and 18, each right after its own import was requested.
        // If a removal ran before its import, the record would be left over and show up in the
        // list.
        if (i % 3 == 0) {
            calls.append([removed = test::start(store.removeRecords(
                              QStringLiteral("%1.jpg").arg(i), QStringLiteral("photo")))] { return removed.done(); });
        }
    }
    // Asked for last, so once it is done the 27 operations before it must be done as well. They
    // are checked without any further waiting.
    auto listed = test::start(store.records());
    ASSERT_TRUE(test::waitUntil([&] { return listed.done(); }));
    for (const auto& done : calls)
        EXPECT_TRUE(done());
    QStringList names;
    for (const auto& r : listed.value())
        names.append(r.destinationName);
    QStringList expected;
    // The 13 numbers not divisible by three remain, in the order in which they were imported.
    for (int i = 0; i < 20; ++i) {
        if (i % 3 != 0)
            expected.append(QStringLiteral("%1.jpg").arg(i));
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(store.fileURL().toLocalFile(), history.historyFile());
}

} // namespace
} // namespace korvel
