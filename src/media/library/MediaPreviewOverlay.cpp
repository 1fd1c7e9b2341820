/*
 * Prepares what the preview overlay shows. open() sets the file and its companions of the same
 * kind at once, but with a device folder the overlay stays hidden until listAndShow() has the
 * names. open() and close() both raise m_generation, which makes a listing still under way stale.
 */
#include "media/library/MediaPreviewOverlay.h"

#include "core/Blocking.h"
#include "media/library/DropIntake.h"

#include <QDir>
#include <QFileInfo>

namespace korvel {

MediaPreviewOverlay::MediaPreviewOverlay(QObject* parent)
    : QObject(parent)
{
}

bool MediaPreviewOverlay::isVideoFile(const QUrl& url)
{
    return DropIntake::isVideoFile(url.path());
}

QStringList MediaPreviewOverlay::namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void MediaPreviewOverlay::open(const QUrl& url, const QList<QUrl>& pageFiles, std::optional<QString> deviceFolder)
{
    const quint64 generation = ++m_generation;
    m_url = url;
    m_isVideo = isVideoFile(url);
    m_files.clear();
    for (const QUrl& file : pageFiles) {
        if (isVideoFile(file) == m_isVideo)
            m_files.append(file);
    }
    m_editableNames.clear();
    m_shown = false;
    // With no folder there is nothing to wait for, so the overlay shows immediately and no name is
    // editable.
    if (!deviceFolder) {
        m_shown = true;
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    listAndShow(this, generation, *deviceFolder);
}

void MediaPreviewOverlay::close()
{
    // Raised before the early return, so a pending listing cannot bring a closed overlay back.
    ++m_generation;
    // Closing an overlay that is already closed sends no signal.
    if (!m_shown && m_url.isEmpty())
        return;
    m_shown = false;
    m_url = QUrl();
    m_files.clear();
    m_editableNames.clear();
    Q_EMIT changed();
}

QCoro::Task<> MediaPreviewOverlay::listAndShow(QPointer<MediaPreviewOverlay> self, quint64 generation, QString folder)
{
    auto list = [folder] { return namesIn(folder); };
    QStringList names = co_await runBlocking(std::move(list));
    if (!self || generation != self->m_generation)
        co_return;
    // The names are set before the overlay shows, so Edit is right from the start.
    self->m_editableNames = std::move(names);
    self->m_shown = true;
    Q_EMIT self->changed();
}

} // namespace korvel
