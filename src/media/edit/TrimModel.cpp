/*
 * Holds the trim range and the playhead as fractions from 0 to 1 and converts them against the
 * duration when player times come in. Loading a duration resets all three; drags, key moves, the
 * slider and playback ticks then change them. Filmstrip drags go through moveTo, which holds the
 * limits, while the slider may leave the kept range until a later grip move or tick clamps the
 * playhead back.
 */
#include "media/edit/TrimModel.h"

#include "media/edit/PlayTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvel {

bool TrimModel::hasDuration() const
{
    return std::isfinite(videoDuration) && videoDuration > 0;
}

void TrimModel::applyLoadedDuration(
    double seconds, std::optional<double> initialTrimStart, std::optional<double> initialTrimEnd)
{
    videoDuration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const double start = initialTrimStart && std::isfinite(*initialTrimStart) ? *initialTrimStart : 0;
    const double end = initialTrimEnd && std::isfinite(*initialTrimEnd) ? *initialTrimEnd : 1;
    trimStart = std::max(0.0, std::min(start, 1.0));
    // Reads trimStart after its own clamp, so a saved 0.7 to 0.3 opens as 0.7 to 0.7.
    trimEnd = std::max(trimStart, std::min(end, 1.0));
    videoProgress = trimStart;
}

FilmstripDrag TrimModel::chooseGrip(double x, double width, double trimStart, double trimEnd)
{
    // A 400-point strip catches within 16 / 400 = 0.04; under 200 points the 0.08 cap applies,
    // leaving room to scrub.
    const double tol = width >= 1 ? std::min(gripCatchPoints / width, gripCatchFraction) : gripCatchFraction;
    if (std::abs(x - trimStart) < tol)
        return FilmstripDrag::left;
    if (std::abs(x - trimEnd) < tol)
        return FilmstripDrag::right;
    return FilmstripDrag::scrub;
}

bool TrimModel::handleFilmstripDrag(double locationX, double width)
{
    if (!std::isfinite(locationX) || !std::isfinite(width) || width <= 0)
        return false;
    const double x = std::max(0.0, std::min(locationX / width, 1.0));
    // Choosing once keeps a grip held even when the pointer later crosses the other one.
    if (filmstripDrag == FilmstripDrag::none)
        filmstripDrag = chooseGrip(x, width, trimStart, trimEnd);
    moveTo(filmstripDrag, x);
    return true;
}

void TrimModel::moveTo(FilmstripDrag what, double x)
{
    if (!std::isfinite(x))
        return;
    x = std::max(0.0, std::min(x, 1.0));
    switch (what) {
    case FilmstripDrag::left:
        // With trimEnd at 0.5 the left grip stops at 0.48.
        trimStart = std::max(0.0, std::min(x, trimEnd - minimumGap));
        videoProgress = std::max(trimStart, std::min(videoProgress, trimEnd));
        break;
    case FilmstripDrag::right:
        trimEnd = std::max(trimStart + minimumGap, std::min(x, 1.0));
        videoProgress = std::max(trimStart, std::min(videoProgress, trimEnd));
        break;
    case FilmstripDrag::scrub:
    case FilmstripDrag::none:
        videoProgress = std::max(trimStart, std::min(x, trimEnd));
        break;
    }
}

void TrimModel::setProgressFromSlider(double value)
{
    if (!std::isfinite(value))
        return;
    videoProgress = std::max(0.0, std::min(value, 1.0));
}

TrimModel::Tick TrimModel::playbackTick(double currentTime)
{
    if (!hasDuration() || !std::isfinite(currentTime))
        return Tick::ignored;
    videoProgress = std::max(trimStart, std::min(currentTime / videoDuration, trimEnd));
    // Compares the unclamped player time: 10 seconds trimmed at 0.8 stop from 7.95 on.
    return currentTime >= trimEnd * videoDuration - stopLead ? Tick::stop : Tick::keepPlaying;
}

std::vector<double> TrimModel::thumbnailTimes(double duration)
{
    std::vector<double> times;
    for (int i = 0; i < thumbnailCount; ++i)
        times.push_back(double(i) / (thumbnailCount - 1) * duration);
    return times;
}

QString TrimModel::formatTime(double seconds)
{
    return korvel::formatTime(seconds, HourField::none);
}

} // namespace korvel
