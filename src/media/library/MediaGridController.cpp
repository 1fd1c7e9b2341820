/*
 * Mirrors the page's listing as rows for QML and turns clicks, keys and drags into changes of
 * selection or files. m_paths and m_names share their row numbers and are replaced together in
 * reloadCells(). A selection gesture usually runs in three steps: pullSelection() fetches the
 * page's selected paths, MediaGridSelection works out the change, and pushSelection() hands it
 * back. Rename and delete need the page's write gate and touch no file without it; the import
 * history is updated after the file operation, for the files that were really changed.
 */
#include "media/library/MediaGridController.h"

#include "core/Files.h"
#include "device/storage/DeviceWriteGate.h"
#include "media/library/DeviceFileOperations.h"
#include "media/library/MediaBrowserModel.h"
#include "media/library/MediaGridLayout.h"
#include "media/library/ThumbnailImageProvider.h"
#include "media/write/ImportHistoryStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlEngine>

#include <cmath>

namespace korvel {

namespace {

QString gridText(const char* source)
{
    return QCoreApplication::translate("MediaGridView", source);
}

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The name without its extension, as the rename field starts.
QString withoutExtension(const QString& name)
{
    // A dot in first place starts a hidden name, not an extension: ".nomedia" stays whole, while
    // "a.b.jpg" becomes "a.b".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

MediaGridController::MediaGridController(QObject* parent)
    : QAbstractListModel(parent)
{
}

MediaGridController::~MediaGridController() = default;

void MediaGridController::componentComplete()
{
    // Done here because qmlEngine() knows no engine yet while the constructor runs.
    ThumbnailImageProvider::installOn(qmlEngine(this));
}

void MediaGridController::setBrowser(MediaBrowserModel* browser)
{
    if (browser == m_browser)
        return;
    // Otherwise the former page's signals would go on reloading and repainting this grid.
    if (m_browser)
        disconnect(m_browser, nullptr, this, nullptr);
    m_browser = browser;
    if (browser) {
        connect(browser, &MediaBrowserModel::listingChanged, this, &MediaGridController::reloadCells);
        connect(browser, &MediaBrowserModel::selectionChanged, this, &MediaGridController::selectionChanged);
        connect(browser, &MediaBrowserModel::refreshIDChanged, this, &MediaGridController::refreshed);
        connect(browser, &MediaBrowserModel::itemChanged, this, &MediaGridController::pageChanged);
        connect(
            browser, &MediaBrowserModel::presentationChanged, this, &MediaGridController::deleteConfirmationChanged);
    }
    // Anchor, highlight and cell frames refer to the former page's files. The rows are reloaded
    // before browserChanged is sent, so its listeners already find the new ones.
    m_selection.reset();
    reloadCells();
    Q_EMIT browserChanged();
}

void MediaGridController::setAreaWidth(double width)
{
    if (width == m_areaWidth)
        return;
    m_areaWidth = width;
    Q_EMIT layoutChanged();
}

double MediaGridController::gridWidth() const
{
    return mediagrid::gridWidthFor(m_areaWidth);
}

int MediaGridController::columns() const
{
    return mediagrid::columnCount(gridWidth());
}

void MediaGridController::setRenameText(const QString& text)
{
    if (text == m_renameText)
        return;
    m_renameText = text;
    Q_EMIT renameTextChanged();
}

QString MediaGridController::deleteTitle() const
{
    // The number also picks the plural form in the translation; without a page it is 0.
    const qsizetype n = m_browser ? m_browser->state().pendingDeletePaths.size() : 0;
    return QCoreApplication::translate("MediaGridView", "Delete %n items?", nullptr, int(n));
}

QString MediaGridController::deleteMessage()
{
    return gridText(QT_TRANSLATE_NOOP("MediaGridView", "These files will be permanently removed from the device."));
}

QStringList MediaGridController::listedPaths() const
{
    return m_paths;
}

int MediaGridController::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a row has no children; Qt asks for those by passing a valid parent.
    return parent.isValid() ? 0 : int(m_paths.size());
}

std::optional<QString> MediaGridController::renamingPath() const
{
    if (!m_browser || !m_browser->state().renameTarget)
        return std::nullopt;
    // The page holds the target as a URL, while rows are compared by local path.
    return m_browser->state().renameTarget->toLocalFile();
}

QVariant MediaGridController::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_paths.size())
        return {};
    const QString& path = m_paths[index.row()];
    switch (role) {
    case PathRole:
        return path;
    case NameRole:
    case Qt::DisplayRole:
        // Only the displayed text is converted; m_names keeps the name as listed, which
        // reloadCells() compares.
        return files::shownName(m_names[index.row()]);
    case URLRole:
        return QUrl::fromLocalFile(path);
    case SelectedRole:
        return m_browser && m_browser->state().selectedPaths.contains(path);
    case HighlightedRole:
        // An unset highlight equals no path, not even an empty one, so no separate check is
        // needed. The same holds for the rename target below.
        return m_selection.highlightedPath == path;
    case RenamingRole:
        return renamingPath() == path;
    case ThumbnailRole:
        // The source is built from the refresh ID as well as the path. refreshed() announces this
        // role when the ID changes, so the view asks for the source again.
        return ThumbnailImageProvider::source(path, m_browser ? m_browser->refreshID() : 0);
    default:
        return {};
    }
}

QHash<int, QByteArray> MediaGridController::roleNames() const
{
    return {
        { PathRole, "path" },
        { NameRole, "name" },
        { URLRole, "url" },
        { SelectedRole, "isSelected" },
        { HighlightedRole, "isHighlighted" },
        { RenamingRole, "isRenaming" },
        { ThumbnailRole, "thumbnail" },
    };
}

void MediaGridController::reloadCells()
{
    QStringList paths;
    QStringList names;
    // While the page shows no listing the grid has no rows, even if the page still holds entries.
    if (m_browser && m_browser->showsListing()) {
        for (const MediaFileEntry& e : m_browser->entries()) {
            paths.append(e.path);
            names.append(e.name);
        }
    }
    // A model reset makes views rebuild their cells, so a listing with the same paths and names in
    // the same order must not cause one.
    if (paths == m_paths && names == m_names)
        return;
    // Has to be worked out before the new list is moved into m_paths.
    const bool countChange = paths.size() != m_paths.size();
    // The keyboard stays on its file; when that went (deleted, renamed), on the one now in its place.
    const qsizetype wasAt = m_paths.indexOf(m_currentPath);
    // With a, b, c and the keyboard on b, deleting b leaves a, c and row 1 is now c. Had c been
    // deleted, row 2 would be past the end and the limit gives row 1, which is b. The current path
    // becomes empty when it was not listed before either, or when no files remain.
    QString current;
    if (paths.contains(m_currentPath))
        current = m_currentPath;
    else if (wasAt >= 0 && !paths.isEmpty())
        current = paths[std::min(wasAt, paths.size() - 1)];
    beginResetModel();
    m_paths = std::move(paths);
    m_names = std::move(names);
    // Frames of cells that are gone can no longer be hit.
    const QSet<QString> listed(m_paths.cbegin(), m_paths.cend());
    m_selection.cellFrames.removeIf([&](QHash<QString, QRectF>::iterator it) { return !listed.contains(it.key()); });
    endResetModel();
    // Its place may have changed with the same file. Set before the count is told, so that what
    // hears of the count sees the current cell of these files.
    m_currentPath = current;
    if (countChange)
        Q_EMIT countChanged();
    Q_EMIT currentChanged();
}

void MediaGridController::cellsChanged(const QList<int>& roles)
{
    // An empty list has no first or last row to name in the signal.
    if (!m_paths.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_paths.size()) - 1), roles);
}

void MediaGridController::selectionChanged()
{
    cellsChanged({ SelectedRole });
}

void MediaGridController::refreshed()
{
    cellsChanged({ ThumbnailRole });
}

void MediaGridController::pageChanged()
{
    // The reset drops the rubber band too, which is why dragRectChanged follows. The selected role
    // is not announced here, as the page's own selectionChanged signal takes care of it.
    m_selection.reset();
    setCurrentPath(QString());
    Q_EMIT dragRectChanged();
    cellsChanged({ HighlightedRole, RenamingRole });
}

// Has to run before a gesture changes the selection. If the page had cleared a and b in the
// meantime, pushing without pulling would select them again.
void MediaGridController::pullSelection()
{
    // The page's selection also changes without the grid (the page change, the header's delete).
    if (m_browser)
        m_selection.selectedPaths = m_browser->state().selectedPaths;
}

void MediaGridController::pushSelection()
{
    if (!m_browser)
        return;
    m_browser->setSelectedPaths(m_selection.selectedPaths);
    m_browser->setHighlightedPath(m_selection.highlightedPath);
    // Selected cells are repainted through the page's selectionChanged signal; the highlight has
    // no such signal connected here, so it is announced directly.
    cellsChanged({ HighlightedRole });
}

void MediaGridController::circleTap(const QString& path, bool shift)
{
    if (!m_browser)
        return;
    pullSelection();
    // The listed order is passed along because a shift-click needs it to know which files lie
    // between two cells.
    m_selection.click(path, shift, m_paths);
    pushSelection();
}

void MediaGridController::circleDoubleTap(const QString& path)
{
    pullSelection();
    // Opening a file ends its highlight but leaves the selected files as they are.
    m_selection.highlightedPath.reset();
    pushSelection();
    QList<QUrl> files;
    files.reserve(m_paths.size());
    // The viewer gets the list as it stands now, in grid order; later changes to the listing do
    // not reach the list it was given.
    for (const QString& p : std::as_const(m_paths))
        files.append(QUrl::fromLocalFile(p));
    Q_EMIT previewRequested(QUrl::fromLocalFile(path), files);
}

void MediaGridController::nameTap(const QString& path)
{
    if (!m_browser)
        return;
    pullSelection();
    if (m_selection.nameClick(path) == MediaGridSelection::NameClick::startRename) {
        // The text is set before the target, so the field already has its content when the cell
        // turns into an editor. For "IMG_1.jpg" it starts as "IMG_1".
        setRenameText(files::shownName(withoutExtension(fileNameOf(path))));
        m_browser->setRenameTarget(QUrl::fromLocalFile(path));
        cellsChanged({ RenamingRole });
    }
    pushSelection();
}

void MediaGridController::cancelRename()
{
    if (!m_browser || !m_browser->state().renameTarget)
        return;
    m_browser->setRenameTarget(std::nullopt);
    cellsChanged({ RenamingRole });
}

void MediaGridController::commitRename()
{
    if (!m_browser || !m_browser->state().renameTarget)
        return;
    // The path is copied out first, then the rename is closed before anything can fail. An error
    // therefore leaves no field open, and a second commit for the same edit returns at the check
    // above.
    const QString path = m_browser->state().renameTarget->toLocalFile();
    m_browser->setRenameTarget(std::nullopt);
    cellsChanged({ RenamingRole });

    const QString name = fileNameOf(path);
    // There are three results: an error to show, an empty value when there is nothing to rename,
    // or the new full file name. The last two are told apart below.
    const auto newName = DeviceFileOperations::renamedName(name, m_renameText);
    if (!newName) {
        m_browser->setImportError(newName.error().description());
        return;
    }
    // An unchanged name ends quietly, without needing the write gate or touching the history.
    if (!*newName || **newName == name)
        return;
    DeviceWriteGate* gate = m_browser->writeGate();
    if (!gate) {
        m_browser->setImportError(WriteGate::Closed {}.description());
        return;
    }
    const auto moved = DeviceFileOperations::rename(*gate, path, **newName);
    if (!moved) {
        m_browser->setImportError(moved.error().description());
        return;
    }
    QSet<QString> selected = m_browser->state().selectedPaths;
    // A selected file stays selected under its new path; without the swap the page would hold a
    // path that no longer exists.
    if (selected.remove(path)) {
        selected.insert(*moved);
        m_browser->setSelectedPaths(std::move(selected));
    }
    // The record follows the file, so that a re-edit of the new name finds its source and a
    // later file given the old name does not.
    moveInHistory(this, m_browser->folderName(), name, **newName);
    m_browser->bumpRefreshID();
}

void MediaGridController::editFile(const QString& path)
{
    Q_EMIT editRequested(QUrl::fromLocalFile(path));
}

void MediaGridController::deleteFile(const QString& path)
{
    if (m_browser)
        m_browser->requestDelete({ path });
}

void MediaGridController::cancelDelete()
{
    if (m_browser)
        m_browser->closeDeleteConfirmation();
}

QCoro::Task<> MediaGridController::forgetInHistory(
    QPointer<MediaGridController> self, QStringList names, QString folder)
{
    // With no names, as when every delete was refused, the history is not touched.
    if (!self || !self->m_browser || names.isEmpty())
        co_return;
    ImportHistoryStore& store = self->m_browser->history();
    for (const QString& name : names)
        co_await store.removeRecords(name, folder);
}

QCoro::Task<> MediaGridController::moveInHistory(
    QPointer<MediaGridController> self, QString folder, QString oldName, QString newName)
{
    if (!self || !self->m_browser)
        co_return;
    co_await self->m_browser->history().renameRecord(folder, oldName, newName);
}

void MediaGridController::deletePendingFiles()
{
    if (!m_browser)
        return;
    // A copy, because the page's own set may change when the confirmation closes, and the paths
    // are needed to the end of this method.
    const QSet<QString> pending = m_browser->state().pendingDeletePaths;
    m_browser->closeDeleteConfirmation();
    DeviceFileOperations::DeleteOutcome outcome;
    if (DeviceWriteGate* gate = m_browser->writeGate())
        outcome = DeviceFileOperations::remove(*gate, pending);
    else
        outcome.refused = int(pending.size());

    QStringList removedNames;
    for (const QString& path : std::as_const(outcome.removed))
        removedNames.append(fileNameOf(path));
    // Only files that were really removed lose their records; one that could not be deleted can
    // still be re-edited from its source.
    forgetInHistory(this, removedNames, m_browser->folderName());

    pullSelection();
    // All the pending files leave the selection, including those that could not be deleted.
    m_selection.selectedPaths -= pending;
    // An anchor left on a deleted file would give the next shift-click a starting point that is
    // not in the list.
    if (m_selection.anchorPath && pending.contains(*m_selection.anchorPath))
        m_selection.anchorPath.reset();
    if (m_selection.highlightedPath && pending.contains(*m_selection.highlightedPath))
        m_selection.highlightedPath.reset();
    pushSelection();
    m_browser->setPendingDeletePaths({});
    if (const QString message = outcome.message(); !message.isEmpty())
        m_browser->setImportError(message);
    // The rows still include the deleted files until the new listing reaches reloadCells().
    m_browser->rereadListing();
}

void MediaGridController::setCurrentPath(const QString& path)
{
    if (path == m_currentPath)
        return;
    m_currentPath = path;
    Q_EMIT currentChanged();
}

void MediaGridController::keyboardEntered()
{
    // The index is -1 both before the first visit and when the current path is no longer listed.
    if (currentIndex() < 0 && !m_paths.isEmpty())
        setCurrentPath(m_paths.first());
}

void MediaGridController::moveCurrent(int columnStep, int rowStep)
{
    const int count = int(m_paths.size());
    const int at = currentIndex();
    if (count == 0)
        return;
    if (at < 0) {
        setCurrentPath(m_paths.first());
        return;
    }
    // At least one column, since the row numbers below are found by dividing by this.
    const int perRow = std::max(1, columns());
    // A step to the side is a step in the list, so with 4 columns going right from cell 3 lands on
    // cell 4, the start of the next row.
    int to = at + columnStep + rowStep * perRow;
    // With 10 files in 4 columns, down from cell 7 aims at 11; row 1 is above the last row, 2, so
    // it goes to cell 9. From cell 8, already in the last row, the target 12 is rejected below and
    // the keyboard stays put.
    if (to >= count && rowStep > 0 && at / perRow < (count - 1) / perRow)
        to = count - 1;
    if (to < 0 || to >= count)
        return;
    setCurrentPath(m_paths[to]);
}

void MediaGridController::pressCurrent(bool shift)
{
    // Goes through the same method as a mouse click, so keyboard and mouse share one anchor and
    // shift works across both.
    if (currentIndex() >= 0)
        circleTap(m_currentPath, shift);
}

void MediaGridController::openCurrent()
{
    if (currentIndex() >= 0)
        circleDoubleTap(m_currentPath);
}

void MediaGridController::selectAll()
{
    if (!m_browser || m_paths.isEmpty())
        return;
    pullSelection();
    m_selection.highlightedPath.reset();
    // Replaces the set rather than adding to it, so a selected path that is no longer listed drops
    // out.
    m_selection.selectedPaths = QSet<QString>(m_paths.cbegin(), m_paths.cend());
    pushSelection();
}

void MediaGridController::setCellFrame(const QString& path, const QRectF& frame)
{
    // A cell that reports again replaces its earlier frame. cellAt() and isOnName() know only
    // cells that have reported one.
    m_selection.cellFrames.insert(path, frame);
}

void MediaGridController::removeCellFrame(const QString& path)
{
    m_selection.cellFrames.remove(path);
}

bool MediaGridController::dragTo(const QPointF& start, const QPointF& current, bool shift)
{
    if (!m_browser)
        return false;
    // The page's selection is fetched only until a band exists; after that, each step continues
    // from the grid's own state.
    if (!m_selection.dragRect)
        pullSelection();
    // Too short a movement leaves the page's selection alone and sends no signal.
    if (!m_selection.drag(start, current, shift))
        return false;
    m_browser->setSelectedPaths(m_selection.selectedPaths);
    Q_EMIT dragRectChanged();
    return true;
}

void MediaGridController::endDrag()
{
    if (!m_selection.dragRect)
        return;
    m_selection.endDrag();
    Q_EMIT dragRectChanged();
}

void MediaGridController::clickOnEmptyGrid()
{
    if (!m_browser)
        return;
    pullSelection();
    m_selection.clickOnEmptyGrid();
    // The new selection is handed over before the rename is committed, because commitRename()
    // reads the page's selected paths to swap the renamed one. With no rename open that call does
    // nothing.
    pushSelection();
    commitRename();
}

QString MediaGridController::cellAt(const QPointF& point) const
{
    for (auto it = m_selection.cellFrames.cbegin(); it != m_selection.cellFrames.cend(); ++it) {
        const QRectF& f = it.value();
        // Only the frame's top left corner is used; the circle's size comes from the layout
        // constant. Measuring from the centre leaves out the corners of the square around the
        // circle.
        const double r = mediagrid::cellDiameter / 2;
        const QPointF centre(f.x() + r, f.y() + r);
        if (std::hypot(point.x() - centre.x(), point.y() - centre.y()) <= r || isOnName(it.key(), point))
            return it.key();
    }
    return {};
}

bool MediaGridController::isOnName(const QString& path, const QPointF& point) const
{
    const auto it = m_selection.cellFrames.constFind(path);
    if (it == m_selection.cellFrames.cend())
        return false;
    const QRectF& f = it.value();
    // The name's strip is as wide as the circle and begins 8 below it. A click in that gap hits
    // neither, and one beside a short name but inside the strip still counts as on the name.
    const QRectF name(f.x(), f.y() + mediagrid::cellDiameter + 8, mediagrid::cellDiameter, mediagrid::nameHeight);
    return name.contains(point);
}

} // namespace korvel
