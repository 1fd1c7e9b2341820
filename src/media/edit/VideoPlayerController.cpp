#include "media/edit/VideoPlayerController.h"

#include "media/edit/PlayTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvel {

VideoPlayerController::VideoPlayerController(QObject* parent)
    : QObject(parent)
    , m_player(MediaPlayback::create())
{
    connect(m_player.get(), &MediaPlayback::durationLoaded, this, [this](double seconds) {
        if (std::isfinite(seconds) && seconds > 0)
            setDuration(seconds);
    });
}

VideoPlayerController::~VideoPlayerController() = default;

void VideoPlayerController::attachObservers()
{
    if (m_observing)
        return;
    m_observing = true;
    scheduleTimeObserver();
    // Only this controller's own player ends its item here; another player of the application
    // reaching its end leaves this preview alone.
    m_endObserver = connect(m_player.get(), &MediaPlayback::endOfMedia, this, [this] { setPlaying(false); });
    // A player that stops by itself (a file it cannot or will not play) is not playing, though
    // the time poll learns nothing from a player without an item.
    m_stopObserver = connect(m_player.get(), &MediaPlayback::stopped, this, [this] { setPlaying(false); });
}

void VideoPlayerController::scheduleTimeObserver()
{
    m_timeObserver = Clock::instance().callAfter(observerPeriod, [self = QPointer(this)] {
        if (!self || !self->m_observing)
            return;
        const double t = self->m_player->currentTime();
        if (std::isfinite(t)) {
            self->setCurrentTime(t);
            self->setPlaying(self->m_player->isRunning());
        }
        self->scheduleTimeObserver();
    });
}

void VideoPlayerController::load(const QUrl& url)
{
    // Reset first: a player may learn the new item's duration while it takes the item.
    setCurrentTime(0);
    setDuration(0);
    m_player->setSource(url);
    m_player->play();
    setPlaying(true);
}

void VideoPlayerController::togglePlayback()
{
    if (m_isPlaying) {
        m_player->pause();
        setPlaying(false);
        return;
    }
    if (m_duration > 0 && m_currentTime >= m_duration - restartThreshold)
        m_player->seek(0);
    m_player->play();
    setPlaying(true);
}

void VideoPlayerController::skipForward()
{
    seek(std::min(m_currentTime + jumpSeconds, std::max(m_duration - forwardStopLead, 0.0)));
}

void VideoPlayerController::skipBackward()
{
    seek(std::max(m_currentTime - jumpSeconds, 0.0));
}

void VideoPlayerController::seek(double seconds)
{
    if (std::isfinite(seconds))
        m_player->seek(seconds);
}

void VideoPlayerController::tearDown()
{
    if (m_observing) {
        m_observing = false;
        Clock::instance().cancel(m_timeObserver);
        m_timeObserver = 0;
    }
    disconnect(m_endObserver);
    disconnect(m_stopObserver);
    m_player->pause();
    m_player->setSource(QUrl());
}

void VideoPlayerController::setVideoOutput(QObject* output)
{
    m_player->setVideoOutput(output);
}

QString VideoPlayerController::formatTime(double seconds)
{
    return korvel::formatTime(seconds, HourField::fromAnHour);
}

void VideoPlayerController::setPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
}

void VideoPlayerController::setCurrentTime(double t)
{
    if (m_currentTime == t)
        return;
    m_currentTime = t;
    Q_EMIT currentTimeChanged();
}

void VideoPlayerController::setDuration(double d)
{
    if (m_duration == d)
        return;
    m_duration = d;
    Q_EMIT durationChanged();
}

} // namespace korvel
