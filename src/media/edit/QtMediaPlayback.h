#pragma once

#include "media/edit/MediaPlayback.h"

class QAudioOutput;
class QMediaPlayer;

namespace korvel {

// MediaPlayback on Qt Multimedia's QMediaPlayer, with sound.
class QtMediaPlayback final : public MediaPlayback {
    Q_OBJECT
public:
    QtMediaPlayback();
    ~QtMediaPlayback() override;

    void setSource(const QUrl& url) override;
    void play() override;
    void pause() override;
    void seek(double seconds, std::function<void()> done) override;
    double currentTime() const override;
    bool isRunning() const override;
    void setVideoOutput(QObject* output) override;

private:
    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
};

} // namespace korvel
