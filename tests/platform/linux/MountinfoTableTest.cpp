/*
 * Feeds hand-written mountinfo text to the parser and checks each stage: escapes undone, lines
 * split into entries, covered mounts dropped, and the device found for a mount point. Two checks
 * read the real table of the running process instead, and rely only on something being mounted at
 * the root.
 */
#include "platform/linux/MountinfoTable.h"

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

using namespace korvel;

namespace {

TEST(MountinfoTable, Unescape)
{
    // An escape is a backslash with exactly three octal digits: 040 is 32, a space, and 134 is 92,
    // a backslash. With \04e the third character is not octal, so the text stays as it is, and so
    // does a backslash at the end. In \1234 only 123 is consumed, which is 83 or S, and the 4
    // follows as an ordinary character.
    const std::vector<std::pair<const char*, const char*>> cases {
        { R"(/media/u/MY\040DEVICE)", "/media/u/MY DEVICE" },
        { R"(/a\011b\012c)", "/a\tb\nc" },
        { R"(/back\134slash)", "/back\\slash" },
        { R"(/caf\303\251)", "/caf\xc3\xa9" },
        { R"(/not\04escape)", R"(/not\04escape)" },
        { R"(/trailing\)", R"(/trailing\)" },
        { R"(/\1234)", "/S4" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MountinfoTable::unescape(QByteArrayView(in)), QByteArray(out)) << in;
}

TEST(MountinfoTable, ParseLines)
{
    struct Case {
        const char* name;
        const char* line;
        std::optional<MountinfoEntry> entry; // none: the line is skipped
    };
    // A line starts with mount id, parent id, major:minor, root, mount point and options. After
    // that comes a varying number of optional fields, ended by a lone dash, so the file system
    // type can be found only by looking for the dash. The cases have zero, one and three such
    // fields.
    const std::vector<Case> cases {
        { "plain vfat volume",
            "101 29 8:17 / /media/u/DEVICE rw,nosuid,nodev,relatime shared:55 - vfat /dev/sdb1 rw,fmask=0022",
            MountinfoEntry { 101, 29, 8, 17, "/", "/media/u/DEVICE", "vfat", "/dev/sdb1" } },
        { "escaped space in the mount point, no optional fields",
            R"(102 29 8:33 / /media/u/MY\040DEVICE rw - vfat /dev/sdc1 rw)",
            MountinfoEntry { 102, 29, 8, 33, "/", "/media/u/MY DEVICE", "vfat", "/dev/sdc1" } },
        { "several optional fields",
            "103 29 259:3 / /home rw shared:1 master:2 propagate_from:3 - ext4 /dev/nvme0n1p3 rw",
            MountinfoEntry { 103, 29, 259, 3, "/", "/home", "ext4", "/dev/nvme0n1p3" } },
        { "bind mount of a folder keeps its root", R"(104 29 8:17 /photo /mnt/photo\040bind rw - vfat /dev/sdb1 rw)",
            MountinfoEntry { 104, 29, 8, 17, "/photo", "/mnt/photo bind", "vfat", "/dev/sdb1" } },
        { "too few fields", "105 29 8:17 / /media/u/X", std::nullopt },
        { "no separator", "106 29 8:17 / /media/u/X rw shared:1 vfat /dev/sdb1 rw", std::nullopt },
        { "bad device number", "107 29 8-17 / /media/u/X rw - vfat /dev/sdb1 rw", std::nullopt },
        { "nothing after the separator", "108 29 8:17 / /media/u/X rw -", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = MountinfoTable::parse(QByteArrayView(c.line));
        if (!c.entry) {
            EXPECT_TRUE(parsed.isEmpty());
            continue;
        }
        // One entry must exist before first() may be called on the list.
        ASSERT_EQ(parsed.size(), 1);
        EXPECT_EQ(parsed.first(), *c.entry);
    }
}

TEST(MountinfoTable, CoveredMountsAreNotReachable)
{
    // Mount 22 has mount 20 as its parent and the same mount point, so it hides 20. Mount 21 shows
    // the same device 8:17 in another place and stays reachable. The blank last line yields no
    // entry, which leaves four.
    const char* text = "1 0 0:30 / / rw - overlay overlay rw\n"
                       "20 1 8:17 / /media/u/DEVICE rw - vfat /dev/sdb1 rw\n"
                       "21 1 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"
                       "22 20 0:40 / /media/u/DEVICE rw - tmpfs tmpfs rw\n"
                       "\n";
    const auto table = MountinfoTable::parse(QByteArrayView(text));
    ASSERT_EQ(table.size(), 4);
    const auto reachable = MountinfoTable::reachable(table);
    QList<int> ids;
    for (const auto& e : reachable)
        ids << e.mountId;
    EXPECT_EQ(ids, (QList<int> { 1, 21, 22 }));
}

TEST(MountinfoTable, DeviceAtAMountPointOnly)
{
    // Mount 22 lies on top of 20, so the answer has to be 8:33 and not 8:17. The first lookup ends
    // in a slash that the table does not have, and must match all the same.
    const char* text = "1 0 0:30 / / rw - overlay overlay rw\n"
                       "20 1 8:17 / /media/u/DEVICE rw - vfat /dev/sdb1 rw\n"
                       "22 20 8:33 / /media/u/DEVICE rw - vfat /dev/sdc1 rw\n";
    const auto table = MountinfoTable::parse(QByteArrayView(text));
    // The later mount at the same place is what the path leads to.
    EXPECT_EQ(MountinfoTable::deviceAt(table, QStringLiteral("/media/u/DEVICE/")), makedev(8, 33));
    // A folder inside a mount, or one left behind after an unmount, is no mount point.
    EXPECT_EQ(MountinfoTable::deviceAt(table, QStringLiteral("/media/u/DEVICE/photo")), std::nullopt);
    EXPECT_EQ(MountinfoTable::deviceAt(table, QStringLiteral("/media/u/OTHER")), std::nullopt);
    EXPECT_TRUE(MountinfoTable::mountedDeviceAt(QStringLiteral("/")).has_value());
}

TEST(MountinfoTable, ReadsThisProcesssTable)
{
    const auto own = MountinfoTable::readOwn();
    ASSERT_TRUE(own.has_value());
    EXPECT_TRUE(std::ranges::any_of(*own, [](const MountinfoEntry& e) { return e.mountPoint == QLatin1String("/"); }));
}

} // namespace
