/*
 * Feeds a picture size and a view size into the crop geometry, applies pinches, drags and zoom
 * steps, and reads back zoom, offset and the crop rectangle in picture pixels. The common example
 * is a 4000×3000 picture in an 800×600 view, where the circle is 468 wide and the minimum zoom is
 * 0.78. The tests check that the limits hold after gestures, that a saved rectangle leads back to
 * the same view, and that missing sizes or non-finite input do not spoil the state.
 */
#include "media/edit/CropGeometry.h"

#include "support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvel;

namespace {

using test::inf;
using test::nan;

void expectRect(const std::optional<QRectF>& r, QRectF expected, double tol = 1e-6)
{
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->x(), expected.x(), tol);
    EXPECT_NEAR(r->y(), expected.y(), tol);
    EXPECT_NEAR(r->width(), expected.width(), tol);
    EXPECT_NEAR(r->height(), expected.height(), tol);
}

// The picture size goes in before the view size, because the call with the view size does the
// first fit and takes the saved rectangle along.
CropGeometry laidOut(QSizeF picture, QSizeF view, std::optional<QRectF> initial = std::nullopt)
{
    CropGeometry g;
    g.setPictureSize(picture);
    g.setViewSize(view, initial);
    return g;
}

TEST(CropGeometry, LandscapePictureOpensAtMinimumZoomOnItsMiddleSquare)
{
    auto g = laidOut({ 4000, 3000 }, { 800, 600 });
    EXPECT_DOUBLE_EQ(g.diameter(), 468);
    EXPECT_DOUBLE_EQ(g.fillScale(), 0.2);
    // At fill scale 0.2 the shorter side is 3000 × 0.2 = 600 long on screen and has to cover the
    // circle of 468, so the zoom may go down to 468 / 600 = 0.78. The crop then spans 468 / (0.2 ×
    // 0.78) = 3000 picture pixels and starts at (4000 − 3000) / 2 = 500.
    EXPECT_NEAR(g.minimumZoomScale(), 0.78, 1e-12);
    EXPECT_NEAR(g.userScale, 0.78, 1e-12);
    EXPECT_EQ(g.userOffset, QPointF());
    EXPECT_TRUE(g.hasRestoredState);
    expectRect(g.cropRect(), { 500, 0, 3000, 3000 });
}

TEST(CropGeometry, ConfirmedRectangleRestoresToTheSameView)
{
    struct Case {
        const char* name;
        QSizeF picture;
        QSizeF view;
        double zoom;
        QPointF drag;
    };
    const Case cases[] = {
        { "worked example", { 4000, 3000 }, { 800, 600 }, 0, {} },
        { "zoomed and panned", { 4000, 3000 }, { 800, 600 }, 2.5, { -120, 45 } },
        { "portrait frame", { 1080, 1920 }, { 900, 500 }, 3, { 60, -200 } },
        { "small picture", { 320, 240 }, { 1200, 700 }, 1.4, { 10, 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = laidOut(c.picture, c.view);
        if (c.zoom > 0) {
            first.pinchChanged(c.zoom / first.userScale);
            first.pinchEnded(c.zoom / first.userScale);
        }
        first.dragChanged(c.drag);
        first.dragEnded();
        const auto rect = first.cropRect();
        ASSERT_TRUE(rect);

        // Nothing but the confirmed rectangle reaches the second geometry, so zoom and offset must
        // be fully recoverable from it and the two sizes.
        auto again = laidOut(c.picture, c.view, rect);
        EXPECT_NEAR(again.userScale, first.userScale, 1e-9);
        EXPECT_NEAR(again.userOffset.x(), first.userOffset.x(), 1e-6);
        EXPECT_NEAR(again.userOffset.y(), first.userOffset.y(), 1e-6);
        expectRect(again.cropRect(), *rect, 1e-6);
    }
}

TEST(CropGeometry, RestoreOfTheWorkedExampleGivesMinimumZoomAndNoOffset)
{
    auto g = laidOut({ 4000, 3000 }, { 800, 600 }, QRectF(500, 0, 3000, 3000));
    EXPECT_NEAR(g.userScale, 0.78, 1e-12);
    EXPECT_NEAR(g.pinchBase, 0.78, 1e-12);
    EXPECT_NEAR(g.userOffset.x(), 0, 1e-9);
    EXPECT_NEAR(g.userOffset.y(), 0, 1e-9);
}

TEST(CropGeometry, SavedRectanglesOutsideTheLimitsAreBroughtInside)
{
    struct Case {
        const char* name;
        QRectF saved;
        double zoom; // 0: the minimum zoom
        bool circleOnPicture;
    };
    // The zoom asked for is 468 / (0.2 × width). A width of 10 asks for 234 and is held at 10; a
    // width of 8000 asks for 0.2925 and is raised to 0.78. A width of 600 gives 3.9, which is
    // allowed, but its centre (4200, 3200) lies off the picture, so the offset has to be pulled
    // in.
    const Case cases[] = {
        { "asks for more than zoom 10", { 2000, 1500, 10, 10 }, 10, true },
        { "asks for less than the minimum", { 0, 0, 8000, 8000 }, 0, true },
        { "lies beyond the picture's corner", { 3900, 2900, 600, 600 }, 0.78 * 3000 / 600, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = laidOut({ 4000, 3000 }, { 800, 600 }, c.saved);
        EXPECT_NEAR(g.userScale, c.zoom > 0 ? c.zoom : g.minimumZoomScale(), 1e-9);
        const auto rect = g.cropRect();
        ASSERT_TRUE(rect);
        EXPECT_GE(rect->left(), -1e-6);
        EXPECT_GE(rect->top(), -1e-6);
        EXPECT_LE(rect->right(), 4000 + 1e-6);
        EXPECT_LE(rect->bottom(), 3000 + 1e-6);
    }
}

TEST(CropGeometry, SavedRectangleWithoutWidthKeepsZoomOneCentred)
{
    auto g = laidOut({ 4000, 3000 }, { 800, 600 }, QRectF(10, 10, 0, 0));
    EXPECT_TRUE(g.hasRestoredState);
    // A zero width would mean dividing by zero, so no zoom is derived from it. The state still
    // counts as restored, and the zoom is 1 and not the minimum of 0.78.
    EXPECT_EQ(g.userScale, 1);
    EXPECT_EQ(g.userOffset, QPointF());
}

TEST(CropGeometry, DragStopsWhereTheCircleTouchesThePictureEdge)
{
    auto g = laidOut({ 4000, 3000 }, { 800, 600 });
    // At the minimum zoom the shorter side spans the circle: no vertical play at all.
    g.dragChanged({ 5000, 5000 });
    // The picture is 4000 × 0.2 × 0.78 = 624 wide on screen, half of that is 312, and the circle's
    // radius is 234, so the offset may reach 78 to either side. Vertically, 468 / 2 − 234 leaves
    // 0.
    EXPECT_NEAR(g.userOffset.x(), (4000 * 0.2 * 0.78) / 2 - 234, 1e-9);
    EXPECT_NEAR(g.userOffset.y(), 0, 1e-9);
    g.dragEnded();
    const auto rect = g.cropRect();
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->x(), 0, 1e-6);

    g.dragChanged({ -1e9, -1e9 });
    EXPECT_NEAR(g.cropRect()->right(), 4000, 1e-6);
}

TEST(CropGeometry, ZoomStaysBetweenTheMinimumAndTen)
{
    auto g = laidOut({ 4000, 3000 }, { 800, 600 });
    const double minimum = g.minimumZoomScale();

    // 0.78 × 100 = 78 is held at 10; the later 10 × 0.5 = 5 lies inside the range and passes
    // unchanged.
    g.pinchChanged(100);
    EXPECT_DOUBLE_EQ(g.userScale, 10);
    g.pinchEnded(100);
    EXPECT_DOUBLE_EQ(g.pinchBase, 10);
    // The next pinch starts from the new zoom.
    g.pinchChanged(0.5);
    EXPECT_DOUBLE_EQ(g.userScale, 5);
    g.pinchEnded(0.001);
    EXPECT_DOUBLE_EQ(g.userScale, minimum);

    g.pinchChanged(9 / g.pinchBase);
    g.pinchEnded(9 / g.pinchBase);
    EXPECT_NEAR(g.userScale, 9, 1e-12);
    // One step multiplies by 1.15: 9 × 1.15 = 10.35 is cut to 10.
    g.zoomIn();
    EXPECT_DOUBLE_EQ(g.userScale, 10);
    g.zoomIn();
    EXPECT_DOUBLE_EQ(g.userScale, 10);

    g.resetZoom();
    g.zoomIn();
    EXPECT_NEAR(g.userScale, minimum * 1.15, 1e-12);
    g.zoomOut();
    g.zoomOut();
    EXPECT_DOUBLE_EQ(g.userScale, minimum);
}

TEST(CropGeometry, ZoomingAboutTheCentreKeepsTheCircleOnThePicture)
{
    auto g = laidOut({ 4000, 3000 }, { 800, 600 });
    g.pinchChanged(4 / g.userScale);
    g.pinchEnded(4 / g.userScale);
    g.dragChanged({ -1e6, 1e6 });
    g.dragEnded();
    // Zooming out pulls the offset in with the picture, and the clamp keeps it there.
    g.zoomOut();
    g.zoomOut();
    g.pinchChanged(0.01);
    g.pinchEnded(0.01);
    const auto rect = g.cropRect();
    ASSERT_TRUE(rect);
    EXPECT_GE(rect->left(), -1e-6);
    EXPECT_LE(rect->right(), 4000 + 1e-6);
    EXPECT_GE(rect->top(), -1e-6);
    EXPECT_LE(rect->bottom(), 3000 + 1e-6);
    // The base of the next drag must equal the clamped offset, or the picture would jump when that
    // drag begins.
    EXPECT_EQ(g.dragBase, g.userOffset);
}

TEST(CropGeometry, ResetReturnsToTheMinimumZoomCentred)
{
    auto g = laidOut({ 1920, 1080 }, { 1000, 700 });
    g.zoomIn();
    g.dragChanged({ 40, 40 });
    g.dragEnded();
    g.resetZoom();
    EXPECT_DOUBLE_EQ(g.userScale, g.minimumZoomScale());
    EXPECT_DOUBLE_EQ(g.pinchBase, g.minimumZoomScale());
    EXPECT_EQ(g.userOffset, QPointF());
    EXPECT_EQ(g.dragBase, QPointF());
}

TEST(CropGeometry, LaterResizeKeepsZoomAndOffsetUntilTheNextInteraction)
{
    auto g = laidOut({ 4000, 3000 }, { 800, 600 });
    g.zoomIn();
    g.dragChanged({ 30, 20 });
    const double zoom = g.userScale;
    const QPointF offset = g.userOffset;
    g.setViewSize({ 1200, 900 });
    EXPECT_EQ(g.userScale, zoom);
    EXPECT_EQ(g.userOffset, offset);
    EXPECT_NEAR(g.minimumZoomScale(), 0.78, 1e-12);
}

TEST(CropGeometry, BeforeLayoutNothingIsConfirmedAndClampingChangesNothing)
{
    CropGeometry g;
    g.setPictureSize({ 4000, 3000 });
    // 0.1 is the fallback while no view size is known. Without a circle there is nothing to clamp
    // against, so even a huge offset comes back as it was.
    EXPECT_DOUBLE_EQ(g.minimumZoomScale(), 0.1);
    EXPECT_EQ(g.clampedOffset({ 1e6, -1e6 }, 1), QPointF(1e6, -1e6));
    EXPECT_FALSE(g.cropRect());
    EXPECT_FALSE(g.hasRestoredState);
    // A width without a height is no layout yet: the fit waits for both.
    g.setViewSize({ 800, 0 });
    EXPECT_FALSE(g.hasRestoredState);
    g.setViewSize({ 800, 600 });
    EXPECT_TRUE(g.hasRestoredState);
    EXPECT_NEAR(g.userScale, 0.78, 1e-12);
}

TEST(CropGeometry, UnusableSizesAndInputsNeverGiveANonFiniteRectangle)
{
    struct Case {
        const char* name;
        QSizeF picture;
        QSizeF view;
    };
    // In the denormal case 800 / 1e-320 overflows to infinity, so a scale can become non-finite
    // even from finite, positive sizes.
    const Case cases[] = {
        { "empty picture", { 0, 0 }, { 800, 600 } },
        { "picture without height", { 4000, 0 }, { 800, 600 } },
        { "negative picture", { -10, 300 }, { 800, 600 } },
        { "NaN picture", { nan, 300 }, { 800, 600 } },
        { "infinite picture", { inf, inf }, { 800, 600 } },
        { "denormal picture", { 1e-320, 1e-320 }, { 800, 600 } },
        { "NaN view", { 4000, 3000 }, { nan, 600 } },
        { "infinite view", { 4000, 3000 }, { inf, 600 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = laidOut(c.picture, c.view);
        for (double m : { nan, inf, -1.0, 0.0, 3.0 })
            g.pinchChanged(m);
        g.pinchEnded(nan);
        g.dragChanged({ nan, inf });
        g.dragChanged({ 50, 50 });
        g.dragEnded();
        g.zoomIn();
        g.zoomOut();
        g.restoreCropState({ nan, 0, 100, 100 });
        g.restoreCropState({ 0, 0, inf, inf });
        EXPECT_TRUE(std::isfinite(g.userScale));
        EXPECT_TRUE(std::isfinite(g.userOffset.x()) && std::isfinite(g.userOffset.y()));
        // No rectangle at all is an accepted answer here; one that is returned must be finite with
        // a positive width.
        if (const auto rect = g.cropRect()) {
            EXPECT_TRUE(std::isfinite(rect->x()) && std::isfinite(rect->y()));
            EXPECT_TRUE(std::isfinite(rect->width()) && rect->width() > 0);
        }
    }
}

TEST(CropGeometry, NonFiniteGestureValuesLeaveAGoodStateAlone)
{
    auto g = laidOut({ 4000, 3000 }, { 800, 600 });
    g.zoomIn();
    const double zoom = g.userScale;
    const auto before = g.cropRect();
    g.dragChanged({ nan, 0 });
    g.pinchChanged(nan);
    g.pinchChanged(-2);
    // Even an infinite final factor is ignored and not turned into the upper limit of 10.
    g.pinchEnded(inf);
    EXPECT_DOUBLE_EQ(g.userScale, zoom);
    expectRect(g.cropRect(), *before);
}

} // namespace
