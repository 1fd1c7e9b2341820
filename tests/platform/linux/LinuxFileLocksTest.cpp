#include "platform/linux/LinuxFileLocks.h"
#include "core/PrivateWorkFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace korvel;

// The work folder over the kernel's locks: a run that crashed leaves its folder behind but not its
// lock, so the next run removes the folder; a run still going keeps its own.
TEST(LinuxFileLocks, TheNextRunRemovesTheFolderOfARunWhoseProcessEnded)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString base = tmp.filePath(QStringLiteral("work"));
    LinuxFileLocks locks;

    PrivateWorkFolder live(base, locks);
    const auto liveRun = live.runFolder();
    ASSERT_TRUE(liveRun);

    const QString crashedMarker = tmp.filePath(QStringLiteral("crashed-run"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends without any destructor, as a crash would.
        PrivateWorkFolder* crashed = new PrivateWorkFolder(base, locks);
        const auto run = crashed->runFolder();
        QFile marker(crashedMarker);
        const bool ok = run && marker.open(QIODevice::WriteOnly) && marker.write(QFile::encodeName(*run)) > 0;
        marker.close();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QFile marker(crashedMarker);
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QString crashedRun = QFile::decodeName(marker.readAll());
    ASSERT_TRUE(QFileInfo(crashedRun).isDir());

    PrivateWorkFolder next(base, locks);
    const auto nextRun = next.runFolder();
    ASSERT_TRUE(nextRun);
    EXPECT_FALSE(QFileInfo::exists(crashedRun));
    EXPECT_TRUE(QFileInfo(*liveRun).isDir()) << "a live run keeps its folder";
    EXPECT_NE(*nextRun, *liveRun);
}
