/*
 * Checks how names for files on the device are chosen and how a finished temporary file gets into
 * place, all in throwaway local folders. Names from outside are first made fit for FAT, then
 * numbered if the folder already holds them. Placing a file doesn't rely on that earlier choice: a
 * new file moves on to another number if its name was taken meanwhile, and only an explicit
 * replacement overwrites.
 */
#include "device/gate/DeviceFileNames.h"
#include "device/gate/FilePlacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// A failed ASSERT leaves only this function, so the caller goes on without the file.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(DeviceFileNames, UniqueDestinationNameTakesTheFirstFreeNumberAndIgnoresCase)
{
    struct Case {
        const char* what;
        QStringList present;
        const char* expected;
    };
    // The result is the base name without extension. With IMG_1.jpg and IMG_1-2.jpg present,
    // number 1 is still free and is taken before 3.
    const Case cases[] = {
        { "free name", {}, "IMG_1" },
        { "taken once", { "IMG_1.jpg" }, "IMG_1-1" },
        { "taken twice", { "IMG_1.jpg", "IMG_1-1.jpg" }, "IMG_1-2" },
        { "the first gap is reused", { "IMG_1.jpg", "IMG_1-2.jpg" }, "IMG_1-1" },
        { "FAT ignores case", { "img_1.JPG" }, "IMG_1-1" },
        { "another extension is no clash", { "IMG_1.avi" }, "IMG_1" },
        { "a hidden file counts", { ".IMG_1.jpg" }, "IMG_1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        for (const QString& name : c.present)
            touch(dir.filePath(name));
        EXPECT_EQ(DeviceFileNames::uniqueDestinationName(QStringLiteral("IMG_1"), QStringLiteral("jpg"), dir.path()),
            QString::fromUtf8(c.expected));
    }
}

TEST(DeviceFileNames, OutsideNamesFollowOneFatPolicy)
{
    // Passed in rather than read from the clock, so that the fallback name for unusable input is
    // fixed: IMG_20261216_180509.
    const QDateTime now(QDate(2026, 12, 16), QTime(18, 5, 9));
    // The cut at 247 leaves eight characters for "-NNN.jpg", which makes 255, the longest name FAT
    // allows.
    const QString longName(300, u'a');
    // 246 letters and two UTF-16 units make 248. A plain cut at 247 would keep the first half of
    // the pair, so the whole pair goes and 246 remain.
    const QString emoji = QString(246, u'b') + QString::fromUtf8("😀"); // the pair straddles the cut
    struct Case {
        const char* what;
        QString in;
        QString out;
    };
    const Case cases[] = {
        { "plain", QStringLiteral("Holiday 2026"), QStringLiteral("Holiday 2026") },
        { "last component only", QStringLiteral("../../etc/passwd"), QStringLiteral("passwd") },
        { "backslash paths too", QStringLiteral("C:\\Users\\me\\pic"), QStringLiteral("pic") },
        { "reserved characters", QStringLiteral("a<b>c:d\"e|f?g*h"), QStringLiteral("a_b_c_d_e_f_g_h") },
        { "control characters", QStringLiteral("a\tb\nc") + QChar(0x7f), QStringLiteral("a_b_c_") },
        { "trailing dots and blanks", QStringLiteral("name. . "), QStringLiteral("name") },
        { "cut to leave room for -NNN.jpg", longName, QString(247, u'a') },
        { "never half a surrogate pair", emoji, QString(246, u'b') },
        { "empty", QString(), QStringLiteral("IMG_20261216_180509") },
        { "dot", QStringLiteral("."), QStringLiteral("IMG_20261216_180509") },
        { "dot dot", QStringLiteral(".."), QStringLiteral("IMG_20261216_180509") },
        { "only dots and blanks", QStringLiteral(" . "), QStringLiteral("IMG_20261216_180509") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DeviceFileNames::fatSafeBaseName(c.in, now), c.out);
    }
}

TEST(FilePlacement, ANewFileNeverReplacesOneAndAReplacementKeepsTheDate)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral(".tmp1"));
    const QString dest = dir.filePath(QStringLiteral("IMG_1.jpg"));
    touch(dest);
    touch(temp);
    // The name was free when it was chosen, and someone took it meanwhile.
    auto placed = placeFile(temp, dest, FilePlacement::asNewFile());
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, dir.filePath(QStringLiteral("IMG_1-1.jpg")));
    EXPECT_FALSE(QFile::exists(temp));
    QFile old(dest);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("x"));

    const QDateTime date(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);
    {
        // The first placement moved the temporary file away, so it is written anew, with three
        // bytes to tell it from the one-byte "x".
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("new");
    }
    placed = placeFile(temp, dest, FilePlacement::replacing(date));
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, dest);
    EXPECT_EQ(existingModificationDate(dest), date);
    EXPECT_EQ(QFileInfo(dest).size(), 3);
    EXPECT_EQ(existingModificationDate(dir.filePath(QStringLiteral("none.jpg"))), std::nullopt);
}

} // namespace
} // namespace korvel::test
