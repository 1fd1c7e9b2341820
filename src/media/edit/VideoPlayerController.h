#pragma once

#include "core/Clock.h"
#include "media/edit/MediaPlayback.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

// Plays one file at a time for the video preview and publishes the player's state. The
// observers (a 0.25 s time poll on the application clock and the player's end of item) live from
// attachObservers() to tearDown().
class VideoPlayerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
public:
    static constexpr Millis observerPeriod { 250 };
    static constexpr double restartThreshold = 0.5;
    static constexpr double jumpSeconds = 10;
    static constexpr double forwardStopLead = 0.1;

    explicit VideoPlayerController(QObject* parent = nullptr);
    ~VideoPlayerController() override;

    bool isPlaying() const { return m_isPlaying; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    MediaPlayback* player() const { return m_player.get(); }

    Q_INVOKABLE void attachObservers();
    Q_INVOKABLE void load(const QUrl& url);
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void skipBackward();
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE void tearDown();
    Q_INVOKABLE void setVideoOutput(QObject* output);

    // "m:ss" below an hour, "h:mm:ss" from an hour on; negative and non-finite times read "0:00".
    Q_INVOKABLE static QString formatTime(double seconds);

Q_SIGNALS:
    void isPlayingChanged();
    void currentTimeChanged();
    void durationChanged();

private:
    void setPlaying(bool playing);
    void setCurrentTime(double t);
    void setDuration(double d);
    void scheduleTimeObserver();

    std::unique_ptr<MediaPlayback> m_player;
    bool m_isPlaying = false;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_observing = false;
    Clock::TimerId m_timeObserver = 0;
    QMetaObject::Connection m_endObserver;
    QMetaObject::Connection m_stopObserver;
};

} // namespace korvel
