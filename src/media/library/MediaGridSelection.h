#pragma once

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

// Selection in the media grid: clicks, shift-clicks from an anchor, the highlighted name that a
// second click turns into a rename, and the rubber band over the frames of the cells laid out.
// Plain state and rules, no view; the grid controller feeds it and publishes the result.
class MediaGridSelection {
public:
    QSet<QString> selectedPaths;
    std::optional<QString> anchorPath;
    std::optional<QString> highlightedPath;
    // Every laid-out cell's frame, in the grid's own coordinates.
    QHash<QString, QRectF> cellFrames;
    std::optional<QRectF> dragRect;
    QSet<QString> preSelectionPaths;

    // A click on the circle of `path`; `listed` is the listing in its order.
    void click(const QString& path, bool shift, const QStringList& listed);

    enum class NameClick { highlighted, startRename };
    // A click on the name of `path`: the first highlights it, a click on the highlighted name
    // starts the rename (and clears the highlight).
    NameClick nameClick(const QString& path);

    // A drag from `start` to `current`. Returns false while the drag is still shorter than the
    // rubber band's threshold (and no band has started): the press may still be a click.
    bool drag(QPointF start, QPointF current, bool shift);
    void endDrag();

    // A click on the grid outside every cell.
    void clickOnEmptyGrid();

    // What a page change forgets.
    void reset();
};

} // namespace korvel
