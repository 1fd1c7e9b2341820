#pragma once

#include "media/edit/MediaPlayback.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

namespace korvel::test {

// A player the test drives: it records what it was asked to do, and the test moves its position,
// finishes its seeks and ends its items.
class FakeMediaPlayback final : public MediaPlayback {
    Q_OBJECT
public:
    QUrl source;
    double position = 0;
    bool running = false;
    QObject* videoOutput = nullptr;
    QStringList calls;
    std::vector<std::function<void()>> pendingSeeks;
    bool finishSeeksAtOnce = false;
    // Some players know the duration as soon as they take the item.
    double durationOnSource = 0;

    void setSource(const QUrl& url) override
    {
        calls << QStringLiteral("source %1").arg(url.fileName());
        source = url;
        position = 0;
        running = false;
        if (durationOnSource > 0)
            Q_EMIT durationLoaded(durationOnSource);
    }
    void play() override
    {
        calls << QStringLiteral("play");
        running = true;
    }
    void pause() override
    {
        calls << QStringLiteral("pause");
        running = false;
    }
    void seek(double seconds, std::function<void()> done) override
    {
        calls << QStringLiteral("seek %1").arg(seconds);
        position = seconds;
        if (done) {
            if (finishSeeksAtOnce)
                done();
            else
                pendingSeeks.push_back(std::move(done));
        }
    }
    double currentTime() const override { return source.isEmpty() ? std::nan("") : position; }
    bool isRunning() const override { return running; }
    void setVideoOutput(QObject* output) override { videoOutput = output; }

    void finishSeeks()
    {
        auto seeks = std::move(pendingSeeks);
        pendingSeeks.clear();
        for (auto& s : seeks)
            s();
    }
    void loadDuration(double seconds) { Q_EMIT durationLoaded(seconds); }
    void reachEnd()
    {
        running = false;
        Q_EMIT endOfMedia();
        Q_EMIT stopped();
    }
    // The item cannot be played after all (a decoder fails).
    void fail()
    {
        running = false;
        Q_EMIT stopped();
    }
};

// Installs a factory that makes fake players and remembers the last one.
struct FakePlayers {
    FakeMediaPlayback* last = nullptr;
    int made = 0;
    ScopedPlaybackFactory scoped { [this] {
        auto p = std::make_unique<FakeMediaPlayback>();
        last = p.get();
        ++made;
        return std::unique_ptr<MediaPlayback>(std::move(p));
    } };
};

} // namespace korvel::test
