/*
 * Checks the grid's column arithmetic, its selection rules and the making of a new file name as
 * plain values, with no window, device or files. The selection tests click and drag on one
 * selection object and compare its public fields after each step, so a later expectation depends
 * on the steps before it. Five made-up paths, named by their letters, stand for the listing. The
 * rename tests tell apart a new name, no change and a refusal with its reason.
 */
#include "media/library/MediaGridSelection.h"
#include "media/library/DeviceFileOperations.h"
#include "media/library/MediaGridLayout.h"

#include <gtest/gtest.h>

namespace korvel::test {
namespace grid_selection_tests {

// The order matters: a Shift range runs along this list, and laidOut() places the cells by it.
const QStringList listed { QStringLiteral("/v/photo/A.jpg"), QStringLiteral("/v/photo/B.jpg"),
    QStringLiteral("/v/photo/C.jpg"), QStringLiteral("/v/photo/D.jpg"), QStringLiteral("/v/photo/E.jpg") };

QString p(char name)
{
    return QStringLiteral("/v/photo/%1.jpg").arg(QLatin1Char(name));
}

// One path for each letter, so ps("AB") is the set of A.jpg and B.jpg.
QSet<QString> ps(const char* names)
{
    QSet<QString> set;
    for (const char* n = names; *n; ++n)
        set.insert(p(*n));
    return set;
}

// The widths sit on either side of each step: two cells of 170 with a gap of 24 need 364, and
// three with two gaps need 558. Zero, negative and NaN widths still give one column, so a caller
// can divide by the count.
TEST(MediaGridLayout, ColumnsFollowTheWidth)
{
    struct Case {
        double gridWidth;
        int columns;
    };
    const Case cases[] = { { 0, 1 }, { 169, 1 }, { 363, 1 }, { 364, 2 }, { 557, 2 }, { 558, 3 }, { -50, 1 },
        { std::numeric_limits<double>::quiet_NaN(), 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(mediagrid::columnCount(c.gridWidth), c.columns) << c.gridWidth;
    // The area less the grid's insets, plus the scroll view's overhang.
    EXPECT_EQ(mediagrid::gridWidthFor(380), 372);
    // Eight less than 372 is 364, the narrowest width that holds two columns.
    EXPECT_EQ(mediagrid::columnCount(mediagrid::gridWidthFor(372)), 2);
}

// The steps build on each other: each click starts from the selection and anchor that the one
// before it left.
TEST(MediaGridSelection, ClicksShiftClicksAndTheAnchor)
{
    MediaGridSelection s;
    s.click(p('A'), false, listed);
    s.click(p('E'), true, listed);
    EXPECT_EQ(s.selectedPaths, ps("ABCDE"));
    EXPECT_EQ(s.anchorPath, p('A'));
    // A Shift range replaces the earlier one and leaves the anchor in place, so going from A to E
    // and then to C drops D and E.
    s.click(p('C'), true, listed);
    EXPECT_EQ(s.selectedPaths, ps("ABC"));
    EXPECT_EQ(s.anchorPath, p('A'));

    // The anchor clicked again: deselected, and the anchor goes with it.
    s.click(p('A'), false, listed);
    EXPECT_EQ(s.selectedPaths, ps("BC"));
    EXPECT_FALSE(s.anchorPath);
    // Shift without an anchor is a plain click: it toggles and anchors.
    s.click(p('E'), true, listed);
    EXPECT_EQ(s.selectedPaths, ps("BCE"));
    EXPECT_EQ(s.anchorPath, p('E'));
    // The range also runs backwards from the anchor, here from E up to B, and takes in D, which
    // was not selected.
    s.click(p('B'), true, listed);
    EXPECT_EQ(s.selectedPaths, ps("BCDE"));

    // An anchor no longer listed: a plain toggle.
    MediaGridSelection gone;
    gone.anchorPath = QStringLiteral("/v/photo/deleted.jpg");
    gone.click(p('D'), true, listed);
    EXPECT_EQ(gone.selectedPaths, ps("D"));
    EXPECT_EQ(gone.anchorPath, p('D'));

    // A click clears the highlighted name.
    s.highlightedPath = p('C');
    s.click(p('C'), false, listed);
    EXPECT_FALSE(s.highlightedPath);
}

// Only a second click on the same name starts a rename; a click on another name moves the
// highlight there. Starting the rename takes the highlight away.
TEST(MediaGridSelection, ANameIsHighlightedThenRenamed)
{
    MediaGridSelection s;
    EXPECT_EQ(s.nameClick(p('A')), MediaGridSelection::NameClick::highlighted);
    EXPECT_EQ(s.highlightedPath, p('A'));
    EXPECT_EQ(s.nameClick(p('B')), MediaGridSelection::NameClick::highlighted);
    EXPECT_EQ(s.highlightedPath, p('B'));
    EXPECT_EQ(s.nameClick(p('B')), MediaGridSelection::NameClick::startRename);
    EXPECT_FALSE(s.highlightedPath);
}

// Two rows of the grid's cells: A B C over D E.
MediaGridSelection laidOut()
{
    MediaGridSelection s;
    // Cells of 170 by 202 with gaps of 24 give steps of 194 and 226. B thus starts at x 194, and D
    // at y 226.
    for (int i = 0; i < listed.size(); ++i)
        s.cellFrames.insert(listed[i], QRectF((i % 3) * 194, (i / 3) * 226, 170, 202));
    return s;
}

// Each drag call gives the whole band from its start, and the selection is worked out afresh from
// what was selected before the band. That is why cells drop out again when the band shrinks.
TEST(MediaGridSelection, TheRubberBandSelectsTheCellsItMeets)
{
    struct Case {
        const char* what;
        bool shift;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        { "without shift the band alone", false, "E", "AB" },
        { "with shift the earlier selection stays", true, "E", "ABE" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MediaGridSelection s = laidOut();
        s.selectedPaths = ps(c.before);
        s.anchorPath = p(c.before[0]);
        // From the empty space above A, across A and B.
        EXPECT_TRUE(s.drag(QPointF(10, -6), QPointF(200, 60), c.shift));
        // The band reaches x 200, past B's left edge at 194, but its lower edge at y 60 is far
        // above the second row at 226.
        EXPECT_EQ(s.selectedPaths, ps(c.after));
        EXPECT_EQ(s.dragRect, QRectF(10, -6, 190, 66));
        // Back over A only: B drops out again, the earlier selection stays as it was.
        EXPECT_TRUE(s.drag(QPointF(10, -6), QPointF(100, 60), c.shift));
        EXPECT_EQ(s.selectedPaths, c.shift ? ps("AE") : ps("A"));
        // Ending a real band also forgets the anchor, so the next Shift click acts as a plain one.
        s.endDrag();
        EXPECT_FALSE(s.dragRect);
        EXPECT_TRUE(s.preSelectionPaths.isEmpty());
        EXPECT_FALSE(s.anchorPath);
    }
}

TEST(MediaGridSelection, ADragShorterThanFourPointsIsNoBand)
{
    MediaGridSelection s = laidOut();
    s.selectedPaths = ps("C");
    s.anchorPath = p('C');
    // Two points each way is about 2.8 in a straight line, below the four a band needs, so nothing
    // changes.
    EXPECT_FALSE(s.drag(QPointF(50, 50), QPointF(52, 52), false));
    EXPECT_FALSE(s.dragRect);
    EXPECT_EQ(s.selectedPaths, ps("C"));
    // No band had started, so ending the drag leaves the anchor alone, unlike the end of a real
    // band.
    s.endDrag();
    EXPECT_EQ(s.anchorPath, p('C'));
    // Once it has started, the band lives on even when the pointer comes back close.
    EXPECT_TRUE(s.drag(QPointF(50, 50), QPointF(56, 50), false));
    EXPECT_TRUE(s.drag(QPointF(50, 50), QPointF(51, 50), false));
    // The band lies inside A, and without Shift it replaces the earlier selection of C.
    EXPECT_EQ(s.selectedPaths, ps("A"));
}

TEST(MediaGridSelection, AClickOnEmptyGridClearsEverything)
{
    MediaGridSelection s = laidOut();
    s.selectedPaths = ps("AB");
    s.anchorPath = p('A');
    s.highlightedPath = p('B');
    s.clickOnEmptyGrid();
    EXPECT_TRUE(s.selectedPaths.isEmpty());
    EXPECT_FALSE(s.anchorPath);
    EXPECT_FALSE(s.highlightedPath);
}

// The text is trimmed and the old extension is added, even after another typed one: "holiday.png"
// becomes "holiday.png.jpg". Blank text means no change, which is a success without a name and not
// an error. A leading dot alone starts no extension, so ".hidden" can become "shown".
TEST(RenameText, TheNewNameKeepsTheExtension)
{
    struct Case {
        const char* file;
        QString text;
        std::optional<QString> name; // none: no change
    };
    const Case cases[] = {
        { "IMG_1.jpg", QStringLiteral("  holiday  "), QStringLiteral("holiday.jpg") },
        { "IMG_1.jpg", QStringLiteral("\tholiday\t"), QStringLiteral("holiday.jpg") },
        { "IMG_1.jpg", QStringLiteral("holiday.png"), QStringLiteral("holiday.png.jpg") },
        { "IMG_1.jpg", QStringLiteral(""), std::nullopt },
        { "IMG_1.jpg", QStringLiteral("   "), std::nullopt },
        { "README", QStringLiteral("x"), QStringLiteral("x") },
        { "clip.avi", QStringLiteral("été à Zürich"), QStringLiteral("été à Zürich.avi") },
        { ".hidden", QStringLiteral("shown"), QStringLiteral("shown") },
    };
    for (const Case& c : cases) {
        const auto name = DeviceFileOperations::renamedName(QString::fromUtf8(c.file), c.text);
        ASSERT_TRUE(name.has_value()) << c.text.toStdString();
        EXPECT_EQ(*name, c.name) << c.text.toStdString();
    }
}

TEST(RenameText, UnsafeTextsAreRefused)
{
    struct Case {
        const char* file;
        QString text;
        // Part of the error's description, enough to tell which rule refused the text.
        const char* because;
    };
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // The endings are tried on README because an added ".jpg" would hide a final dot or space.
    // With the extension, 252 characters make 256, one more than a name may have.
    const Case cases[] = {
        { "IMG_1.jpg", QStringLiteral("../x"), "contain" },
        { "IMG_1.jpg", QStringLiteral("a/b"), "contain" },
        { "IMG_1.jpg", QStringLiteral("a\\b"), "contain" },
        { "IMG_1.jpg", nul, "contain" },
        { "IMG_1.jpg", QStringLiteral("a\nb"), "contain" },
        { "IMG_1.jpg", QStringLiteral("a\x7f"), "contain" },
        { "IMG_1.jpg", QStringLiteral("a:b"), "contain" },
        { "IMG_1.jpg", QStringLiteral("what?"), "contain" },
        { "IMG_1.jpg", QStringLiteral("<b>"), "contain" },
        { "IMG_1.jpg", QStringLiteral("a|b"), "contain" },
        { "IMG_1.jpg", QStringLiteral("\"q\""), "contain" },
        { "IMG_1.jpg", QStringLiteral("*"), "contain" },
        { "README", QStringLiteral("."), "\".\"" },
        { "README", QStringLiteral(".."), "\".\"" },
        { "README", QStringLiteral("name."), "end with" },
        { "README", QStringLiteral("name\u3000"), "end with" },
        { "IMG_1.jpg", QString(252, QLatin1Char('n')), "too long" },
    };
    for (const Case& c : cases) {
        const auto name = DeviceFileOperations::renamedName(QString::fromUtf8(c.file), c.text);
        ASSERT_FALSE(name.has_value()) << c.text.toStdString();
        EXPECT_TRUE(name.error().description().contains(QString::fromUtf8(c.because)))
            << name.error().description().toStdString();
    }
    // 251 characters and ".jpg" are 255: still a name.
    EXPECT_TRUE(DeviceFileOperations::renamedName(QStringLiteral("IMG_1.jpg"), QString(251, QLatin1Char('n'))));
}

} // namespace grid_selection_tests
} // namespace korvel::test
