/*
 * Reads the block figures of a real temporary folder, and expects an empty optional instead of
 * zeros for a path that does not exist.
 */
#include "platform/linux/LinuxVolumeBlocks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

TEST(LinuxVolumeBlocks, ReadsTheFolderFileSystemAndNothingForAMissingPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto blocks = readVolumeBlocks(dir.path());
    ASSERT_TRUE(blocks.has_value());
    EXPECT_GT(blocks->fragmentSize, 0u);
    EXPECT_FALSE(readVolumeBlocks(dir.path() + QStringLiteral("/missing")).has_value());
}
