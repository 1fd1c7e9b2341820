#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

// What the media page's preview overlay shows: the picture viewer or the video viewer, chosen by
// the file's extension, with the files of the same kind to step through and the names that are
// still on the device (only those offer Edit). The names come from a fresh listing of the
// device folder, read off the GUI thread each time the overlay opens; a listing that arrives after
// the overlay was closed or opened again is dropped.
class MediaPreviewOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the media page")
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY changed)
    Q_PROPERTY(QUrl url READ url NOTIFY changed)
    Q_PROPERTY(QList<QUrl> files READ files NOTIFY changed)
    Q_PROPERTY(QStringList editableNames READ editableNames NOTIFY changed)

public:
    explicit MediaPreviewOverlay(QObject* parent = nullptr);

    bool isShown() const { return m_shown; }
    bool isVideo() const { return m_isVideo; }
    QUrl url() const { return m_url; }
    // The files of the shown file's kind among the page's files, in the page's order.
    QList<QUrl> files() const { return m_files; }
    QStringList editableNames() const { return m_editableNames; }

    // Opens the viewer on `url` among the page's `pageFiles`; `deviceFolder` is listed for the
    // names still on the device (none: nothing can be edited).
    void open(const QUrl& url, const QList<QUrl>& pageFiles, std::optional<QString> deviceFolder);
    void close();

    static bool isVideoFile(const QUrl& url);
    // The names of the visible files in `folder`; empty when it cannot be listed. Blocking.
    static QStringList namesIn(const QString& folder);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> listAndShow(QPointer<MediaPreviewOverlay> self, quint64 generation, QString folder);

    bool m_shown = false;
    bool m_isVideo = false;
    QUrl m_url;
    QList<QUrl> m_files;
    QStringList m_editableNames;
    quint64 m_generation = 0;
};

} // namespace korvel
