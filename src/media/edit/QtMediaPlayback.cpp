#include "media/edit/QtMediaPlayback.h"

#include "core/Log.h"
#include "media/video/FFmpegInput.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMetaObject>

#include <cmath>

namespace korvel {

namespace {
MediaPlayback::Factory& installedFactory()
{
    static MediaPlayback::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<MediaPlayback> MediaPlayback::create()
{
    if (auto& f = installedFactory())
        return f();
    return std::make_unique<QtMediaPlayback>();
}

void MediaPlayback::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

QtMediaPlayback::QtMediaPlayback()
    : m_player(new QMediaPlayer(this))
    , m_audio(nullptr)
{
    // Qt's FFmpeg playback writes a clip's sound into an output that never opened when the machine
    // has no sound output at all, and crashes; there the picture plays without sound.
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (ms > 0)
            Q_EMIT durationLoaded(double(ms) / 1000.0);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            Q_EMIT endOfMedia();
    });
    // Only this class pauses the player, and it stops it only as it goes: a stop is the player's
    // own, at the end of the item or on an error.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            Q_EMIT stopped();
    });
}

QtMediaPlayback::~QtMediaPlayback()
{
    m_player->disconnect(this);
    m_player->stop();
}

void QtMediaPlayback::setSource(const QUrl& url)
{
    // Qt's player probes every stream of a file; a file of many picture streams (a few megabytes
    // of them on a USB stick) would cost gigabytes before the first picture. Such a file is not
    // given to it: the preview stays dark, as for any file that cannot be played.
    if (url.isLocalFile()) {
        if (const auto checked = FFmpegInput::checkForPlayer(url.toLocalFile()); !checked) {
            log::tagged("Player",
                QStringLiteral("%1 is not played: %2").arg(log::outside(url.toLocalFile()), checked.error().message));
            m_player->setSource(QUrl());
            QMetaObject::invokeMethod(this, &MediaPlayback::stopped, Qt::QueuedConnection);
            return;
        }
    }
    m_player->setSource(url);
}

void QtMediaPlayback::play()
{
    m_player->play();
}

void QtMediaPlayback::pause()
{
    m_player->pause();
}

void QtMediaPlayback::seek(double seconds, std::function<void()> done)
{
    if (std::isfinite(seconds))
        m_player->setPosition(qint64(std::llround(std::max(0.0, seconds) * 1000.0)));
    if (done)
        QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
}

double QtMediaPlayback::currentTime() const
{
    if (m_player->source().isEmpty())
        return std::nan("");
    return double(m_player->position()) / 1000.0;
}

bool QtMediaPlayback::isRunning() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState && m_player->playbackRate() > 0;
}

void QtMediaPlayback::setVideoOutput(QObject* output)
{
    m_player->setVideoOutput(output);
}

} // namespace korvel
