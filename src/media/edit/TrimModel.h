#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace korvel {

// What the current filmstrip drag moves; chosen at its first event and kept until it ends.
enum class FilmstripDrag { none, left, right, scrub };

// The trim range and playhead of the video editor, as fractions of the video's duration.
class TrimModel {
public:
    static constexpr double minimumGap = 0.02;
    static constexpr int thumbnailCount = 10;
    // Playback stops at the first tick this close to the trim end, so the last frames shown are
    // still inside the kept range.
    static constexpr double stopLead = 0.05;
    static constexpr double gripCatchPoints = 16;
    static constexpr double gripCatchFraction = 0.08;

    double videoDuration = 0;
    double videoProgress = 0;
    double trimStart = 0;
    double trimEnd = 1;
    FilmstripDrag filmstripDrag = FilmstripDrag::none;

    // A duration that is not a number counts as no duration: no frames and no playback.
    bool hasDuration() const;

    // The duration has loaded: take it and open the saved trims, brought into order.
    void applyLoadedDuration(
        double seconds, std::optional<double> initialTrimStart, std::optional<double> initialTrimEnd);

    static FilmstripDrag chooseGrip(double x, double width, double trimStart, double trimEnd);
    // One event of the filmstrip drag at locationX in a filmstrip of the given width; returns
    // false when the event was ignored (no width).
    bool handleFilmstripDrag(double locationX, double width);
    void endFilmstripDrag() { filmstripDrag = FilmstripDrag::none; }
    // Puts what a filmstrip drag moves (a grip or the playhead) at x, a fraction of the duration,
    // within the same limits as the drag.
    void moveTo(FilmstripDrag what, double x);

    // How far an arrow key moves the playhead or a grip: a hundredth of the video, as a slider's
    // single step; 0 before the duration is known, when the filmstrip does nothing yet.
    static constexpr double keyStepFraction = 0.01;
    double keyStep() const { return hasDuration() ? keyStepFraction : 0; }

    // The time slider may put the playhead anywhere in the video, also outside the kept range.
    void setProgressFromSlider(double value);

    // Where playback starts: always the trim start, never the playhead.
    double playbackStartSeconds() const { return trimStart * videoDuration; }
    enum class Tick { ignored, keepPlaying, stop };
    // One playback tick with the player's current time.
    Tick playbackTick(double currentTime);

    // The times of the filmstrip thumbnails: i/9 of the duration for i = 0..9.
    static std::vector<double> thumbnailTimes(double duration);

    // "m:ss" with minutes uncapped; negative and non-finite times read "0:00".
    static QString formatTime(double seconds);
};

} // namespace korvel
