#pragma once

#include "media/edit/MediaPlayback.h"

class QAudioOutput;
class QMediaPlayer;

namespace korvel {

// MediaPlayback on Qt Multimedia's QMediaPlayer, with sound where the machine has a sound output.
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
    // Whether the clip's sound is played: only when the machine has a sound output.
    bool playsSound() const { return m_audio != nullptr; }

private:
    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
};

} // namespace korvel
