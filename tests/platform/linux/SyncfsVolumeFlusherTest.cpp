/*
 * Flushes the file system of a temporary folder both directly and through the background task, and
 * expects the same outcome from both: success, or the errno value of the failure.
 */
#include "device/storage/QtPrinters.h"
#include "support/Coro.h"

#include "platform/linux/SyncfsVolumeFlusher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

TEST(SyncfsVolumeFlusher, FlushesAMountedFolderAndReportsPosixErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString path;
        int error; // 0: succeeds
    };
    const Case cases[] = {
        { dir.path(), 0 },
        { dir.filePath(QStringLiteral("missing")), ENOENT },
    };
    for (const auto& c : cases) {
        SyncfsVolumeFlusher flusher;
        const auto direct = SyncfsVolumeFlusher::flushNow(c.path);
        auto background = test::start(flusher.flush(c.path));
        ASSERT_TRUE(test::waitUntil([&] { return background.done(); }));
        for (const auto& result : { direct, background.value() }) {
            if (c.error == 0) {
                EXPECT_TRUE(result.has_value()) << c.path.toStdString();
            } else {
                // This must stop the test on an unexpected success, since error() may not be read
                // from a result that holds a value.
                ASSERT_FALSE(result.has_value()) << c.path.toStdString();
                EXPECT_EQ(result.error().value(), c.error);
            }
        }
    }
    // The text joins the system's message with the number, and ENOENT is 2 on Linux.
    EXPECT_EQ(flushErrorText(std::error_code(ENOENT, std::generic_category())),
        QStringLiteral("No such file or directory (POSIX error 2)"));
}
