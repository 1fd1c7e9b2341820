/*
 * Keeps the grid's selection as paths and changes it on clicks, name clicks and drags. A plain
 * click toggles one path and sets the anchor from which a later shift-click selects a range. A
 * rubber band works the selection out again from cellFrames on each move. A set dragRect marks a
 * band in progress, so endDrag must run before the next drag, or that one skips the threshold and
 * keeps the old snapshot.
 */
#include "media/library/MediaGridSelection.h"

#include "media/library/MediaGridLayout.h"

#include <algorithm>
#include <cmath>

namespace korvel {

void MediaGridSelection::click(const QString& path, bool shift, const QStringList& listed)
{
    highlightedPath.reset();
    if (shift && anchorPath) {
        const qsizetype a = listed.indexOf(*anchorPath);
        const qsizetype b = listed.indexOf(path);
        // If either path has left the listing, the shift-click falls through and acts as a plain
        // toggle.
        if (a >= 0 && b >= 0) {
            QSet<QString> range;
            for (qsizetype i = std::min(a, b); i <= std::max(a, b); ++i)
                range.insert(listed[i]);
            // The range replaces the selection and the anchor stays, so the next shift-click
            // measures from the same cell.
            selectedPaths = std::move(range);
            return;
        }
    }
    if (selectedPaths.contains(path)) {
        selectedPaths.remove(path);
        if (anchorPath == path)
            anchorPath.reset();
        return;
    }
    selectedPaths.insert(path);
    anchorPath = path;
}

MediaGridSelection::NameClick MediaGridSelection::nameClick(const QString& path)
{
    if (highlightedPath == path) {
        highlightedPath.reset();
        return NameClick::startRename;
    }
    highlightedPath = path;
    return NameClick::highlighted;
}

bool MediaGridSelection::drag(QPointF start, QPointF current, bool shift)
{
    if (!dragRect) {
        const double dx = current.x() - start.x();
        const double dy = current.y() - start.y();
        if (std::hypot(dx, dy) < mediagrid::rubberBandThreshold)
            return false;
        // Taken once as the band starts: with shift, cells the band leaves again drop out while
        // those selected earlier stay.
        preSelectionPaths = selectedPaths;
    }
    const QRectF rect(QPointF(std::min(start.x(), current.x()), std::min(start.y(), current.y())),
        QSizeF(std::abs(current.x() - start.x()), std::abs(current.y() - start.y())));
    dragRect = rect;
    // A band of no height or width still meets the cells it crosses.
    const QRectF probe(rect.topLeft(), QSizeF(std::max(rect.width(), 1e-9), std::max(rect.height(), 1e-9)));
    QSet<QString> hits;
    for (auto it = cellFrames.cbegin(); it != cellFrames.cend(); ++it) {
        if (it.value().intersects(probe))
            hits.insert(it.key());
    }
    selectedPaths = shift ? preSelectionPaths + hits : hits;
    return true;
}

void MediaGridSelection::endDrag()
{
    // A press that never became a band keeps its anchor.
    if (!dragRect)
        return;
    dragRect.reset();
    preSelectionPaths.clear();
    anchorPath.reset();
}

void MediaGridSelection::clickOnEmptyGrid()
{
    selectedPaths.clear();
    anchorPath.reset();
    highlightedPath.reset();
}

void MediaGridSelection::reset()
{
    selectedPaths.clear();
    preSelectionPaths.clear();
    anchorPath.reset();
    highlightedPath.reset();
    cellFrames.clear();
    dragRect.reset();
}

} // namespace korvel
