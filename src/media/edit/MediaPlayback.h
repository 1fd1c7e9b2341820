#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace korvel {

// The little of a media player that the editor and the preview need. The application plays
// through Qt Multimedia; tests hand in a scripted player.
class MediaPlayback : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<MediaPlayback>()>;

    using QObject::QObject;

    // Makes url the current item (an empty url leaves the player without one).
    virtual void setSource(const QUrl& url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Exact seek; done runs on the GUI thread once the seek has been carried out.
    virtual void seek(double seconds, std::function<void()> done = {}) = 0;
    // The current item's position in seconds; not a number when it is unknown.
    virtual double currentTime() const = 0;
    // Whether the player is running (its rate is above 0).
    virtual bool isRunning() const = 0;
    // The QML VideoOutput (or video sink) that shows the picture.
    virtual void setVideoOutput(QObject* output) = 0;

    // A new player from the installed factory (Qt Multimedia unless a test installed another).
    static std::unique_ptr<MediaPlayback> create();
    // Installs a factory; an empty one restores the real player.
    static void setFactory(Factory factory);

Q_SIGNALS:
    // The current item's duration in seconds, once it is known and greater than 0.
    void durationLoaded(double seconds);
    // The current item of this player has played to its end.
    void endOfMedia();
    // The player stopped by itself: its item played to its end (after endOfMedia) or could not be
    // played. A pause asked for is no stop.
    void stopped();
};

// Installs a player factory for the lifetime of the guard (tests).
class ScopedPlaybackFactory {
public:
    explicit ScopedPlaybackFactory(MediaPlayback::Factory f) { MediaPlayback::setFactory(std::move(f)); }
    ~ScopedPlaybackFactory() { MediaPlayback::setFactory({}); }
    ScopedPlaybackFactory(const ScopedPlaybackFactory&) = delete;
    ScopedPlaybackFactory& operator=(const ScopedPlaybackFactory&) = delete;
};

} // namespace korvel
