#pragma once

#include "media/library/MediaGridSelection.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRectF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace korvel {

class MediaBrowserModel;

// The media grid's cells and everything the user does in the grid: selection by click,
// shift-click and rubber band, the inline rename, the delete of one or several files after the
// confirmation, and the requests to re-edit or preview a file. The selection, the rename target
// and the delete confirmation are the page's (MediaBrowserModel); the anchor, the highlight, the
// cell frames and the rubber band are the grid's own, and so is the current cell: the one the
// keyboard is on, which the arrow keys move and Space and Return act on.
class MediaGridController : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(korvel::MediaBrowserModel* browser READ browser WRITE setBrowser NOTIFY browserChanged)
    // The width the page gives the grid area; the columns follow from it.
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY layoutChanged)
    Q_PROPERTY(double gridWidth READ gridWidth NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(bool hasDragRect READ hasDragRect NOTIFY dragRectChanged)
    Q_PROPERTY(QRectF dragRect READ dragRect NOTIFY dragRectChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameTextChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deleteConfirmationChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage CONSTANT)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The keyboard's cell; empty and -1 until the keyboard first reaches the grid.
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        NameRole,
        URLRole,
        SelectedRole,
        HighlightedRole,
        RenamingRole,
        ThumbnailRole,
    };

    explicit MediaGridController(QObject* parent = nullptr);
    ~MediaGridController() override;

    MediaBrowserModel* browser() const { return m_browser; }
    void setBrowser(MediaBrowserModel* browser);
    double areaWidth() const { return m_areaWidth; }
    void setAreaWidth(double width);
    double gridWidth() const;
    int columns() const;
    bool hasDragRect() const { return m_selection.dragRect.has_value(); }
    QRectF dragRect() const { return m_selection.dragRect.value_or(QRectF()); }
    QString renameText() const { return m_renameText; }
    void setRenameText(const QString& text);
    QString deleteTitle() const;
    static QString deleteMessage();

    QString currentPath() const { return m_currentPath; }
    int currentIndex() const { return int(m_paths.indexOf(m_currentPath)); }

    const MediaGridSelection& selection() const { return m_selection; }
    // The listed paths, in the listing's order.
    QStringList listedPaths() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override { }
    void componentComplete() override;

    // --- what the cells and the grid report
    Q_INVOKABLE void circleTap(const QString& path, bool shift);
    Q_INVOKABLE void circleDoubleTap(const QString& path);
    Q_INVOKABLE void nameTap(const QString& path);
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void editFile(const QString& path);
    Q_INVOKABLE void deleteFile(const QString& path);
    Q_INVOKABLE void setCellFrame(const QString& path, const QRectF& frame);
    Q_INVOKABLE void removeCellFrame(const QString& path);
    // A drag over the grid from `start` to `current`; false while it is too short to be a band.
    Q_INVOKABLE bool dragTo(const QPointF& start, const QPointF& current, bool shift);
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void clickOnEmptyGrid();
    // The cell whose circle or name lies under `point`, empty when none.
    Q_INVOKABLE QString cellAt(const QPointF& point) const;
    Q_INVOKABLE bool isOnName(const QString& path, const QPointF& point) const;

    // --- the keyboard on the grid
    // The keyboard reaches the grid: the first cell becomes the current one unless one is.
    Q_INVOKABLE void keyboardEntered();
    // An arrow key: one cell to the side (columns -1 or +1), one row up or down (rows -1 or +1).
    // Down from a cell with none below goes to the last cell when that lies on a later row.
    Q_INVOKABLE void moveCurrent(int columns, int rows);
    // Space: the current cell's selection click. Return: its preview.
    Q_INVOKABLE void pressCurrent(bool shift);
    Q_INVOKABLE void openCurrent();
    // Ctrl+A.
    Q_INVOKABLE void selectAll();

    // The delete confirmation's two buttons.
    Q_INVOKABLE void deletePendingFiles();
    Q_INVOKABLE void cancelDelete();

Q_SIGNALS:
    void browserChanged();
    void layoutChanged();
    void dragRectChanged();
    void renameTextChanged();
    void deleteConfirmationChanged();
    void countChanged();
    void currentChanged();
    // For the re-edit of a device file.
    void editRequested(const QUrl& file);
    // For the preview, opened at `file` with the listed files to step through.
    void previewRequested(const QUrl& file, const QList<QUrl>& files);

private:
    void reloadCells();
    void selectionChanged();
    void refreshed();
    void pageChanged();
    void cellsChanged(const QList<int>& roles);
    void pullSelection();
    void pushSelection();
    static QCoro::Task<> forgetInHistory(QPointer<MediaGridController> self, QStringList names, QString folder);
    static QCoro::Task<> moveInHistory(
        QPointer<MediaGridController> self, QString folder, QString oldName, QString newName);
    std::optional<QString> renamingPath() const;
    void setCurrentPath(const QString& path);

    QPointer<MediaBrowserModel> m_browser;
    MediaGridSelection m_selection;
    QStringList m_paths;
    QStringList m_names;
    double m_areaWidth = 0;
    QString m_renameText;
    QString m_currentPath;
};

} // namespace korvel
