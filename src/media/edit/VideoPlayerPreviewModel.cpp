/*
 * Turns page inputs, scrubber moves and keys into calls on a VideoPlayerController. Slider values,
 * texts and the Edit rule are computed on each read, and stateChanged tells bindings to read them
 * again. The inputs should be set before appear(), which finds the index, attaches the observers
 * and starts playback; disappear() stops it and drops them.
 */
#include "media/edit/VideoPlayerPreviewModel.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace korvel {

VideoPlayerPreviewModel::VideoPlayerPreviewModel(QObject* parent)
    : QObject(parent)
    , m_controller(new VideoPlayerController(this))
{
    // Forwarded because showsEdit, fileName and canGoNext depend on the inputs but notify through
    // stateChanged.
    connect(this, &VideoPlayerPreviewModel::inputsChanged, this, &VideoPlayerPreviewModel::stateChanged);
    connect(m_controller, &VideoPlayerController::currentTimeChanged, this, &VideoPlayerPreviewModel::stateChanged);
    connect(m_controller, &VideoPlayerController::durationChanged, this, &VideoPlayerPreviewModel::stateChanged);
}

void VideoPlayerPreviewModel::setUrl(const QUrl& url)
{
    if (m_url == url)
        return;
    // Only recorded here; playback takes the new URL at the next appear().
    m_url = url;
    Q_EMIT inputsChanged();
}

void VideoPlayerPreviewModel::setAllFiles(const QList<QUrl>& files)
{
    if (m_allFiles == files)
        return;
    m_allFiles = files;
    Q_EMIT inputsChanged();
}

void VideoPlayerPreviewModel::setEditableNames(const QStringList& names)
{
    if (m_editableNames == names)
        return;
    m_editableNames = names;
    Q_EMIT inputsChanged();
}

void VideoPlayerPreviewModel::setEditEnabled(bool enabled)
{
    if (m_editEnabled == enabled)
        return;
    m_editEnabled = enabled;
    Q_EMIT inputsChanged();
}

QString VideoPlayerPreviewModel::fileName() const
{
    return indexInside() ? QFileInfo(m_allFiles[m_currentIndex].path()).fileName() : QString();
}

bool VideoPlayerPreviewModel::showsEdit() const
{
    return m_editEnabled && indexInside() && m_editableNames.contains(fileName());
}

double VideoPlayerPreviewModel::sliderValue() const
{
    // The time poll goes on during a drag, so without the scrub value the handle would jump back
    // to the playing position.
    return m_isScrubbing ? m_scrubValue : m_controller->currentTime();
}

double VideoPlayerPreviewModel::sliderMaximum() const
{
    // load() resets the duration to 0 until the player reports one; the floor of 1 keeps the
    // slider's range from being empty meanwhile.
    return std::max(1.0, m_controller->duration());
}

QString VideoPlayerPreviewModel::elapsedText() const
{
    return VideoPlayerController::formatTime(sliderValue());
}

QString VideoPlayerPreviewModel::durationText() const
{
    return VideoPlayerController::formatTime(m_controller->duration());
}

void VideoPlayerPreviewModel::appear()
{
    m_controller->attachObservers();
    // Only the path parts are compared, and the first of several equal paths wins. A URL that is
    // not listed gives index 0, yet m_url is still what gets loaded.
    const auto it = std::find_if(
        m_allFiles.cbegin(), m_allFiles.cend(), [this](const QUrl& f) { return f.path() == m_url.path(); });
    m_currentIndex = it == m_allFiles.cend() ? 0 : int(it - m_allFiles.cbegin());
    m_controller->load(m_url);
    Q_EMIT stateChanged();
}

void VideoPlayerPreviewModel::disappear()
{
    m_controller->tearDown();
}

void VideoPlayerPreviewModel::selectFile(int index)
{
    // previous() and next() rely on this check at both ends of the list.
    if (index < 0 || index >= m_allFiles.size())
        return;
    m_currentIndex = index;
    m_controller->load(m_allFiles[index]);
    Q_EMIT stateChanged();
}

void VideoPlayerPreviewModel::scrubMoved(double value)
{
    if (!std::isfinite(value))
        return;
    m_isScrubbing = true;
    m_scrubValue = value;
    Q_EMIT stateChanged();
}

void VideoPlayerPreviewModel::scrubEnded()
{
    // An end without a preceding move must not seek to the value left from an earlier drag.
    if (!m_isScrubbing)
        return;
    m_controller->seek(m_scrubValue);
    m_isScrubbing = false;
    Q_EMIT stateChanged();
}

void VideoPlayerPreviewModel::edit()
{
    if (showsEdit())
        Q_EMIT editRequested(m_allFiles[m_currentIndex]);
}

bool VideoPlayerPreviewModel::handleKey(int key)
{
    if (key == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return true;
    }
    if (key == Qt::Key_Space) {
        m_controller->togglePlayback();
        return true;
    }
    return false;
}

} // namespace korvel
