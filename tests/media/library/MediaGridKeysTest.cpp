#include "MediaViewFixture.h"

#include "media/library/MediaGridController.h"

#include <QFile>
#include <QMap>
#include <QQuickItem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The Photos page's grid as the dashboard shows it, used with the keyboard alone.
class MediaGridKeys : public MediaViewFixture {
protected:
    void SetUp() override
    {
        plugInDevice(QStringLiteral("3.0.0"));
        const int files = putVolumeFiles();
        showView();
        showPage(Item::photos, MediaScreen::listing);
        QQuickItem* gridView = item("mediaGrid");
        ASSERT_NE(gridView, nullptr);
        grid = gridView->property("controller").value<MediaGridController*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(waitUntil([&] { return grid->rowCount() == files; })) << grid->rowCount() << " files listed";
    }

    // Fills the Photos folder; returns how many files it holds.
    virtual int putVolumeFiles()
    {
        putFiles(QStringLiteral("photo"), numbered(7));
        return 7;
    }

    QString focused() const
    {
        QQuickItem* focus = harness->window.activeFocusItem();
        return focus ? focus->objectName() : QString();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&harness->window, key, modifiers);
        clock.settle();
    }
    QStringList listed() const { return grid->listedPaths(); }
    QSet<QString> selected() const { return browser()->state().selectedPaths; }
    // The cell of that file as the grid draws it.
    QQuickItem* cellOf(const QString& path) const
    {
        QList<QQuickItem*> pending { item("grid") };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeFirst();
            if (next->property("path").toString() == path && next->property("showsKeyFocus").isValid())
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    bool ringOn(const QString& path) const
    {
        QQuickItem* cell = cellOf(path);
        QQuickItem* ring = cell ? findItem(cell, QStringLiteral("keyRing")) : nullptr;
        return ring && ring->isVisible();
    }

    void expectNoWarnings() const
    {
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }

    MediaGridController* grid = nullptr;
};

// The Photos folder holding names that are not UTF-8: one of them reads, once decoded with
// replacement characters, as the name of another file.
class MediaGridNames : public MediaGridKeys {
protected:
    static inline const QByteArray rawName = "\xff\xfe-hostile.jpg";
    static inline const QByteArray lookalikeName = "\xef\xbf\xbd\xef\xbf\xbd-hostile.jpg"; // U+FFFD twice
    static inline const QByteArray latin1Name = "IMG_\xe9t\xe9.jpg";

    QByteArray folder() const { return QFile::encodeName(volumePath) + "/photo"; }

    // Made with the system's own calls, by the names' bytes; the first oldest.
    int putVolumeFiles() override
    {
        ::mkdir(folder().constData(), 0755);
        timespec time { 1'767'254'400, 0 };
        for (const QByteArray& name : { rawName, lookalikeName, latin1Name }) {
            const QByteArray path = folder() + '/' + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            EXPECT_GE(fd, 0) << name.toHex().toStdString();
            EXPECT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
            const timespec times[2] = { time, time };
            ::futimens(fd, times);
            ::close(fd);
            time.tv_sec += 60;
        }
        return 3;
    }

    // Each file on the volume by its name's bytes, with what it holds.
    QMap<QByteArray, QByteArray> onVolume() const
    {
        QMap<QByteArray, QByteArray> found;
        DIR* dir = ::opendir(folder().constData());
        if (!dir)
            return found;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name.startsWith('.'))
                continue;
            // Read by descriptor: Qt cannot name such a file.
            const int fd = ::open((folder() + '/' + name).constData(), O_RDONLY | O_CLOEXEC);
            char bytes[256] = {};
            const ssize_t got = fd >= 0 ? ::read(fd, bytes, sizeof bytes) : -1;
            if (fd >= 0)
                ::close(fd);
            found.insert(name, QByteArray(bytes, int(std::max<ssize_t>(got, 0))));
        }
        ::closedir(dir);
        return found;
    }

    QString shownName(const QString& path) const
    {
        QQuickItem* cell = cellOf(path);
        QQuickItem* name = cell ? findItem(cell, QStringLiteral("name")) : nullptr;
        return name ? name->property("text").toString() : QStringLiteral("(no cell)");
    }
};

} // namespace

// Tab reaches the grid, whose first cell then wears the ring; the arrows move it over the columns
// and rows, Space selects (Shift+Space a range), Ctrl+A selects every file.
TEST_F(MediaGridKeys, ArrowsMoveTheRingSpaceSelectsCtrlASelectsAll)
{
    QStringList passed;
    for (int i = 0; i < 30 && focused() != u"grid"; ++i) {
        press(Qt::Key_Tab);
        passed << focused();
    }
    ASSERT_EQ(focused(), QStringLiteral("grid")) << passed.join(u',').toStdString();
    const QStringList files = listed();
    EXPECT_EQ(grid->currentPath(), files[0]);
    EXPECT_TRUE(ringOn(files[0]));
    // The grid counts its columns from its width, which the window may still be laying out.
    ASSERT_TRUE(waitUntil([&] { return grid->columns() == 4; }))
        << "the steps below are laid out for 4 columns: 0-3 over 4-6, not " << grid->columns();

    struct Step {
        Qt::Key key;
        int current;
    };
    const Step steps[] = {
        { Qt::Key_Left, 0 }, // nothing before the first
        { Qt::Key_Up, 0 },
        { Qt::Key_Right, 1 },
        { Qt::Key_Down, 5 },
        { Qt::Key_Down, 5 }, // no row below
        { Qt::Key_Up, 1 },
        { Qt::Key_Right, 2 },
        { Qt::Key_Right, 3 },
        { Qt::Key_Down, 6 }, // nothing below the last column: the last file, on the next row
        { Qt::Key_Right, 6 },
        { Qt::Key_Left, 5 },
        { Qt::Key_Left, 4 },
        { Qt::Key_Left, 3 }, // back over the row's start
        { Qt::Key_Up, 3 },
    };
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(grid->currentPath(), files[s.current]) << "key " << s.key << " to " << s.current;
        EXPECT_TRUE(ringOn(files[s.current])) << s.current;
    }
    EXPECT_TRUE(selected().isEmpty()) << "moving selects nothing";

    press(Qt::Key_Space);
    EXPECT_EQ(selected(), QSet<QString> { files[3] });
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QSet<QString> { files[1], files[2], files[3] }));
    press(Qt::Key_Space);
    EXPECT_EQ(selected(), (QSet<QString> { files[2], files[3] }));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected(), QSet<QString>(files.cbegin(), files.cend()));
    EXPECT_EQ(focused(), QStringLiteral("grid"));

    // The ring shows only while the grid has the keyboard.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(focused(), QStringLiteral("grid"));
    EXPECT_FALSE(ringOn(files[1]));
    expectNoWarnings();
}

// Return opens the preview of the ringed file and Escape comes back to the grid; Delete asks to
// delete the selection, and the file is deleted from the confirmation by the keyboard too. The
// ring then stands on the file that took the deleted one's place.
TEST_F(MediaGridKeys, ReturnOpensThePreviewAndDeleteAsksToDeleteTheSelection)
{
    for (int i = 0; i < 30 && focused() != u"grid"; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("grid"));
    const QStringList files = listed();
    press(Qt::Key_Right);
    ASSERT_EQ(grid->currentPath(), files[1]);

    press(Qt::Key_Return);
    // The preview shows once it has listed the folder's files, off the GUI thread.
    ASSERT_TRUE(waitUntil([&] { return browser()->preview()->isShown(); }));
    EXPECT_EQ(browser()->preview()->url(), QUrl::fromLocalFile(files[1]));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !browser()->preview()->isShown(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == u"grid"; })) << focused().toStdString();

    // Nothing selected: Delete asks nothing.
    press(Qt::Key_Delete);
    EXPECT_FALSE(browser()->showDeleteConfirmation());

    press(Qt::Key_Space);
    press(Qt::Key_Delete);
    ASSERT_TRUE(browser()->showDeleteConfirmation());
    EXPECT_EQ(browser()->state().pendingDeletePaths, QSet<QString> { files[1] });
    press(Qt::Key_Escape);
    EXPECT_FALSE(browser()->showDeleteConfirmation());
    EXPECT_TRUE(QFile::exists(files[1]));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == u"grid"; })) << focused().toStdString();

    press(Qt::Key_Delete);
    ASSERT_TRUE(browser()->showDeleteConfirmation());
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(files[1]) && grid->rowCount() == 6; }));
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == u"grid"; })) << focused().toStdString();
    EXPECT_EQ(grid->currentPath(), files[2]);
    EXPECT_TRUE(ringOn(files[2]));
    expectNoWarnings();
}

// Names that are not UTF-8 were left out of the grid, and "\xff\xfe-hostile.jpg" beside
// "\ufffd\ufffd-hostile.jpg" showed as one cell: every file is listed by its own bytes, shown with
// replacement characters, and renamed or deleted exactly.
TEST_F(MediaGridNames, NamesThatAreNotUTF8AreListedShownRenamedAndDeletedExactly)
{
    const QStringList files = listed();
    ASSERT_EQ(files.size(), 3);
    // Newest first, each a name of its own.
    const QString latin1 = files[0], lookalike = files[1], raw = files[2];
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), 3);
    // As the cells show them, once they are laid out.
    const QString twice = QStringLiteral("\ufffd\ufffd-hostile.jpg");
    EXPECT_TRUE(waitUntil([&] { return shownName(latin1) == QStringLiteral("IMG_\ufffdt\ufffd.jpg"); }))
        << shownName(latin1).toStdString();
    EXPECT_TRUE(waitUntil([&] { return shownName(lookalike) == twice; })) << shownName(lookalike).toStdString();
    EXPECT_TRUE(waitUntil([&] { return shownName(raw) == twice; })) << shownName(raw).toStdString();

    // The keyboard deletes the Latin-1 file, the newest, and that file alone.
    for (int i = 0; i < 30 && focused() != u"grid"; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("grid"));
    // The newest, the first cell.
    for (int i = 0; i < 3 && grid->currentPath() != latin1; ++i)
        press(Qt::Key_Left);
    ASSERT_EQ(grid->currentPath(), latin1);
    press(Qt::Key_Space);
    press(Qt::Key_Delete);
    ASSERT_TRUE(browser()->showDeleteConfirmation());
    press(Qt::Key_Return);
    const QMap<QByteArray, QByteArray> left { { rawName, rawName }, { lookalikeName, lookalikeName } };
    ASSERT_TRUE(waitUntil([&] { return onVolume() == left && grid->rowCount() == 2; }));

    // The rename field starts with the name as shown; kept as it is, it is the other file's name,
    // which is never taken over.
    grid->nameTap(raw);
    grid->nameTap(raw);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == u"renameField"; })) << focused().toStdString();
    EXPECT_EQ(grid->renameText(), QStringLiteral("\ufffd\ufffd-hostile"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return browser()->hasImportError(); }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !browser()->hasImportError(); }));
    EXPECT_EQ(onVolume(), left);

    grid->nameTap(raw);
    grid->nameTap(raw);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == u"renameField"; })) << focused().toStdString();
    for (const char key : std::string_view("renamed"))
        QTest::keyClick(&harness->window, key);
    press(Qt::Key_Return);
    const QMap<QByteArray, QByteArray> renamed { { "renamed.jpg", rawName }, { lookalikeName, lookalikeName } };
    ASSERT_TRUE(waitUntil([&] { return onVolume() == renamed && grid->rowCount() == 2; }));

    expectNoWarnings();
}

} // namespace korvel::test
