/*
 * Tests a work folder that gives each run a directory of its own under a shared base, hands out
 * folders and file paths inside it, and clears away what ended runs left. The tests build a base
 * path inside a QTemporaryDir and pass it to PrivateWorkFolder with a locks object, which the
 * clean-up test shares between a live and a later instance. They go from creation and refusal,
 * through clean-up, to which paths count as inside and may be removed. The helpers look at a link
 * itself as well as at its target, since much of what is checked is that links are not followed.
 */
#include "core/PrivateWorkFolder.h"
#include "support/InProcessFileLocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace korvel;

namespace {

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type: a
// folder's 040700 becomes 0700. A path that cannot be read gives -1, which equals no mode.
int modeOf(const QString& path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// The parent folder must exist already, as QFile makes none. A failed ASSERT leaves only this
// helper: the failure is recorded, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

bool exists(const QString& path)
{
    // QFileInfo::exists() follows links and is false for one whose target is gone; isSymLink()
    // still finds such a link.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

TEST(PrivateWorkFolder, MakesPrivateFoldersAndRefusesWhatIsNotOurs)
{
    test::InProcessFileLocks locks;
    QTemporaryDir tmp;
    const QString base = tmp.path() + QStringLiteral("/work");
    {
        // Held in an optional so that reset() can end the run in mid-test, while the locks and the
        // temporary folder live on.
        std::optional<PrivateWorkFolder> folder;
        folder.emplace(base, locks);
        PrivateWorkFolder& work = *folder;
        auto run = work.runFolder();
        ASSERT_TRUE(run) << qPrintable(run.error().description());
        EXPECT_EQ(modeOf(base), 0700);
        EXPECT_EQ(modeOf(*run), 0700);
        // The run's parent must be the base itself. Both sides are resolved, so the comparison
        // also holds where the temporary folder is reached through a link.
        EXPECT_EQ(QFileInfo(*run).canonicalPath(), QFileInfo(base).canonicalFilePath());
        EXPECT_EQ(*work.runFolder(), *run) << "one folder per run";

        auto dropped = work.folder(QStringLiteral("DroppedMedia/inner"));
        ASSERT_TRUE(dropped);
        EXPECT_EQ(*dropped, *run + QStringLiteral("/DroppedMedia/inner"));
        // The folder made on the way to "inner" has to be as private as the last one.
        EXPECT_EQ(modeOf(*run + QStringLiteral("/DroppedMedia")), 0700);
        auto a = work.uniqueFolder(QStringLiteral("DroppedMedia"));
        auto b = work.uniqueFolder(QStringLiteral("DroppedMedia"));
        ASSERT_TRUE(a && b);
        EXPECT_NE(*a, *b);
        EXPECT_TRUE(QFileInfo(*a).isDir());
        auto file = work.filePath(QStringLiteral("downloads/update.bin.part"));
        ASSERT_TRUE(file);
        EXPECT_EQ(*file, *run + QStringLiteral("/downloads/update.bin.part"));
        // The parent folder is made along with the path, so a caller can open the file for writing
        // at once.
        EXPECT_TRUE(QFileInfo(*run + QStringLiteral("/downloads")).isDir());

        // Refused are the empty name, an absolute path, "." and ".." as a component, and empty
        // components: "a/" splits into "a" and nothing. "a/../b" is refused although it would end
        // up inside the run folder.
        for (const char* bad : { "", ".", "..", "a/../b", "/etc", "a//b", "a/" }) {
            EXPECT_EQ(work.folder(QString::fromLatin1(bad)).error().code, WorkFolderError::Code::invalidName) << bad;
            EXPECT_EQ(work.filePath(QString::fromLatin1(bad)).error().code, WorkFolderError::Code::invalidName) << bad;
        }
        // A link planted where a folder is expected is never followed.
        QDir().mkpath(tmp.path() + QStringLiteral("/elsewhere"));
        ASSERT_TRUE(QFile::link(tmp.path() + QStringLiteral("/elsewhere"), *run + QStringLiteral("/planted")));
        EXPECT_EQ(work.folder(QStringLiteral("planted/x")).error().code, WorkFolderError::Code::notPrivate);
        // The error code alone would not show this: x could have been made behind the link before
        // the refusal.
        EXPECT_FALSE(exists(tmp.path() + QStringLiteral("/elsewhere/x")));

        const QString runPath = *run;
        QFile::remove(runPath + QStringLiteral("/planted"));
        // A file two folders down, so that ending the run has to remove a whole tree and not just
        // an empty folder.
        writeFile(runPath + QStringLiteral("/DroppedMedia/inner/photo.jpg"));
        // The folder goes with the run.
        folder.reset();
        EXPECT_FALSE(exists(runPath));
    }

    // A base that is a link to somebody's folder, or a file, is refused; a loose mode is tightened.
    const QString target = tmp.path() + QStringLiteral("/target");
    QDir().mkpath(target);
    const QString linked = tmp.path() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(target, linked));
    // The constructor reports nothing; an unfit base shows up as the error of the first
    // runFolder().
    EXPECT_EQ(PrivateWorkFolder(linked, locks).runFolder().error().code, WorkFolderError::Code::notPrivate);
    writeFile(tmp.path() + QStringLiteral("/plain"));
    EXPECT_EQ(PrivateWorkFolder(tmp.path() + QStringLiteral("/plain"), locks).runFolder().error().code,
        WorkFolderError::Code::notPrivate);
    const QString loose = tmp.path() + QStringLiteral("/loose");
    // The mode mkpath leaves depends on the umask, so the chmod that follows sets 0755 whatever
    // the umask is.
    QDir().mkpath(loose);
    ::chmod(QFile::encodeName(loose).constData(), 0755);
    EXPECT_TRUE(PrivateWorkFolder(loose, locks).runFolder());
    EXPECT_EQ(modeOf(loose), 0700);
}

// At the next run's first use of its folder, and at start before any use: the folders of ended
// runs go, everything else stays, and the start leaves no run folder of its own.
TEST(PrivateWorkFolder, RemovesTheFoldersOfEndedRunsOnly)
{
    // Both ways into the clean-up face the same scene, built anew in each pass: runFolder() for
    // false, removeEndedRuns() for true.
    for (const bool atStart : { false, true }) {
        SCOPED_TRACE(atStart ? "at start" : "at first use");
        test::InProcessFileLocks locks;
        QTemporaryDir tmp;
        const QString base = tmp.path() + QStringLiteral("/work");
        const QString outside = tmp.path() + QStringLiteral("/users-photo.jpg");
        writeFile(outside, "keep");

        PrivateWorkFolder live(base, locks);
        // Must come before the ended runs are laid out: this is the first use of live's folder,
        // and its own clean-up would take them away before next is tested. live then stays in
        // scope, so its run is still going on when next cleans up.
        auto liveRun = live.runFolder();
        ASSERT_TRUE(liveRun);
        writeFile(*liveRun + QStringLiteral("/in-use"));

        // Ended runs as a crash leaves them: a lock nobody holds, no lock at all, a link to a user's
        // file inside, a nested folder.
        QDir(base).mkpath(QStringLiteral("run-ended1/deep/deeper"));
        writeFile(base + QStringLiteral("/run-ended1/.lock"));
        writeFile(base + QStringLiteral("/run-ended1/deep/deeper/f"));
        ASSERT_TRUE(QFile::link(outside, base + QStringLiteral("/run-ended1/link-to-user-file")));
        QDir(base).mkpath(QStringLiteral("run-nolock"));
        // Things that are not runs stay, and a link named like a run is not followed.
        QDir(base).mkpath(QStringLiteral("other"));
        const QString userFolder = tmp.path() + QStringLiteral("/users-folder");
        QDir().mkpath(userFolder);
        // With a lock file nobody holds, this folder would pass for an ended run if run-link were
        // followed.
        writeFile(userFolder + QStringLiteral("/.lock"));
        ASSERT_TRUE(QFile::link(userFolder, base + QStringLiteral("/run-link")));

        PrivateWorkFolder next(base, locks);
        if (atStart) {
            next.removeEndedRuns();
            // Exactly two entries may match: the link and the live run. A third would be a
            // leftover or a folder made for next. Both lists are sorted because the live run's
            // name is not known beforehand.
            QStringList runs = QDir(base).entryList({ QStringLiteral("run-*") }, QDir::AllEntries | QDir::System);
            QStringList expected { QStringLiteral("run-link"), QFileInfo(*liveRun).fileName() };
            runs.sort();
            expected.sort();
            EXPECT_EQ(runs, expected);
        } else {
            auto nextRun = next.runFolder();
            ASSERT_TRUE(nextRun);
            EXPECT_NE(*nextRun, *liveRun);
        }
        EXPECT_FALSE(exists(base + QStringLiteral("/run-ended1")));
        EXPECT_FALSE(exists(base + QStringLiteral("/run-nolock")));
        EXPECT_TRUE(exists(*liveRun + QStringLiteral("/in-use"))) << "a live run keeps its folder";
        EXPECT_TRUE(exists(base + QStringLiteral("/other")));
        EXPECT_TRUE(exists(base + QStringLiteral("/run-link")));
        EXPECT_TRUE(exists(userFolder + QStringLiteral("/.lock")));
        // Reads the contents back, since a removal that went through link-to-user-file would have
        // deleted or changed the user's photo.
        QFile kept(outside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    }
}

TEST(PrivateWorkFolder, HoldsOnlyWhatLiesInsideItsRunFolder)
{
    test::InProcessFileLocks locks;
    QTemporaryDir tmp;
    PrivateWorkFolder work(tmp.path() + QStringLiteral("/work"), locks);
    // Asked before runFolder() on purpose: lying under the base is not enough.
    EXPECT_FALSE(work.holds(tmp.path() + QStringLiteral("/work/x"))) << "nothing before the folder exists";
    const QString run = *work.runFolder();
    const QString dropped = *work.folder(QStringLiteral("DroppedMedia/u1"));
    writeFile(dropped + QStringLiteral("/photo.jpg"));
    writeFile(run + QStringLiteral("/top.bin"));

    // Look-alikes: a sibling whose name starts like the run's, a user's file at a path that walks
    // in and out again, a link inside pointing at a user's file.
    const QString sibling = run + QStringLiteral("-evil");
    // A bare prefix comparison would take this folder for the run's: the path of
    // "run-1-evil/photo.jpg" starts with that of "run-1".
    QDir().mkpath(sibling);
    writeFile(sibling + QStringLiteral("/photo.jpg"));
    const QString users = tmp.path() + QStringLiteral("/users-photo.jpg");
    writeFile(users, "keep");
    ASSERT_TRUE(QFile::link(users, dropped + QStringLiteral("/link.jpg")));
    // The run folder reached through a link from outside is still the run folder.
    ASSERT_TRUE(QFile::link(run, tmp.path() + QStringLiteral("/shortcut")));

    struct Case {
        QString path;
        bool held;
    };
    // The folders leading to the last name are resolved, the last name is not: shortcut/top.bin is
    // held because shortcut leads to the run folder, and link.jpg is held as an entry there,
    // wherever it points. The run folder itself is not held, however it is spelled. For a run at
    // T/work/run-1, one ".." leads to T/work/users-photo.jpg and two lead to T/users-photo.jpg,
    // both outside.
    const Case cases[] = {
        { dropped + QStringLiteral("/photo.jpg"), true },
        { run + QStringLiteral("/top.bin"), true },
        { run + QStringLiteral("/DroppedMedia/"), true },
        { run + QStringLiteral("/DroppedMedia/u1/../u1/photo.jpg"), true },
        { tmp.path() + QStringLiteral("/shortcut/top.bin"), true },
        { dropped + QStringLiteral("/link.jpg"), true },
        { run, false },
        { run + QStringLiteral("/."), false },
        { run + QStringLiteral("/DroppedMedia/.."), false },
        { sibling + QStringLiteral("/photo.jpg"), false },
        { run + QStringLiteral("/../") + QFileInfo(users).fileName(), false },
        { run + QStringLiteral("/../../users-photo.jpg"), false },
        { users, false },
        { QStringLiteral("/tmp"), false },
        { QString(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(work.holds(c.path), c.held) << qPrintable(c.path);

    // Removal: never outside, links removed themselves, folders with their contents.
    EXPECT_FALSE(work.remove(sibling + QStringLiteral("/photo.jpg")));
    // The refusal must also have left the file alone.
    EXPECT_TRUE(exists(sibling + QStringLiteral("/photo.jpg")));
    EXPECT_FALSE(work.remove(users));
    EXPECT_TRUE(work.remove(dropped + QStringLiteral("/link.jpg")));
    EXPECT_FALSE(exists(dropped + QStringLiteral("/link.jpg")));
    // Only the link went; the photo it pointed to still has its contents.
    QFile kept(users);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    EXPECT_TRUE(work.remove(run + QStringLiteral("/DroppedMedia")));
    EXPECT_FALSE(exists(run + QStringLiteral("/DroppedMedia")));
    // Emptying the run folder leaves the folder itself in place for further use.
    EXPECT_TRUE(exists(run));
    EXPECT_TRUE(work.remove(run + QStringLiteral("/missing"))) << "nothing there is nothing to remove";
}
