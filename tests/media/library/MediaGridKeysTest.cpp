#include "MediaViewFixture.h"

#include "media/library/MediaGridController.h"

#include <QFile>
#include <QQuickItem>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The Photos page's grid as the dashboard shows it, used with the keyboard alone.
class MediaGridKeys : public MediaViewFixture {
protected:
    void SetUp() override
    {
        plugInDevice(QStringLiteral("3.0.0"));
        putFiles(QStringLiteral("photo"), numbered(7));
        showView();
        showPage(Item::photos, MediaScreen::listing);
        QQuickItem* gridView = item("mediaGrid");
        ASSERT_NE(gridView, nullptr);
        grid = gridView->property("controller").value<MediaGridController*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(waitUntil([&] { return grid->rowCount() == 7; }));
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

} // namespace korvel::test
