/*
 * Drives the editor: it passes gestures and keys to the crop geometry and the trim model, and runs
 * the video reader, the player and the thumbnails. start opens the video in the background;
 * loadVideo then applies the duration, sets up the player, shows the first frame and starts the
 * thumbnails. When the playhead or trim changes, a new frame is loaded, which becomes the picture
 * the geometry works on. Coroutines resume after arbitrary delays, so each checks after a wait
 * that the controller still exists. tearDown ends all background work.
 */
#include "media/edit/PhotoEditController.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "media/edit/EditImageProvider.h"
#include "media/edit/FFmpegFrameGrabber.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <cmath>

namespace korvel {

namespace {

// An absent, non-numeric or non-finite value becomes an empty optional, so QML can clear a trim
// end by assigning undefined.
std::optional<double> finiteNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

void logEdit(const QString& text)
{
    log::tagged("PhotoEdit", text);
}

// What an open on the thread pool hands back (std::expected does not pass through a task with
// this compiler).
struct Opened {
    // Null when opening failed; error then holds the reason.
    std::shared_ptr<VideoFrameSource> source;
    QString error;
};

Opened openOn(const VideoFrameSourceOpener& opener, const QString& path)
{
    auto opened = opener(path);
    if (!opened)
        return { nullptr, opened.error() };
    return { *opened, {} };
}

} // namespace

PhotoEditController::PhotoEditController(QObject* parent)
    : QObject(parent)
    , m_opener(&openFfmpegFrameSource)
{
}

PhotoEditController::~PhotoEditController()
{
    // Background work and the player end first; the published images are withdrawn after that,
    // since they would otherwise stay in the shared table.
    tearDown();
    EditImageProvider::withdraw(m_displayedSource);
    clearThumbnails();
}

void PhotoEditController::classBegin()
{
    // Needs the QML engine, so it is done here rather than in the constructor, where the object
    // has none yet.
    EditImageProvider::installOn(qmlEngine(this));
}

void PhotoEditController::setImage(const QImage& image)
{
    m_image = image;
    setDisplayedImage(image);
    Q_EMIT imageChanged();
}

QString PhotoEditController::titleText() const
{
    // The titles the media pages pass, so that the string tables carry them.
    [[maybe_unused]] static constexpr const char* knownTitles[]
        = { QT_TRANSLATE_NOOP("PhotoEditView", "PHOTO EDIT"), QT_TRANSLATE_NOOP("PhotoEditView", "VIDEO EDIT") };
    // The title itself is the translation key and is looked up at each call; one without a
    // translation comes back unchanged.
    return QCoreApplication::translate("PhotoEditView", m_title.toUtf8().constData());
}

void PhotoEditController::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void PhotoEditController::setVideoURL(const QUrl& url)
{
    if (m_videoURL == url)
        return;
    m_videoURL = url;
    Q_EMIT videoURLChanged();
}

QVariant PhotoEditController::initialCropRect() const
{
    return m_initialCropRect ? QVariant(*m_initialCropRect) : QVariant();
}

void PhotoEditController::setInitialCropRect(const QVariant& rect)
{
    // A null value or one that cannot become a rectangle clears the saved rectangle, and the fit
    // then uses the minimum zoom.
    m_initialCropRect = rect.canConvert<QRectF>() && !rect.isNull() ? std::optional(rect.toRectF()) : std::nullopt;
    Q_EMIT initialChanged();
}

QVariant PhotoEditController::initialTrimStart() const
{
    return m_initialTrimStart ? QVariant(*m_initialTrimStart) : QVariant();
}

void PhotoEditController::setInitialTrimStart(const QVariant& v)
{
    m_initialTrimStart = finiteNumber(v);
    Q_EMIT initialChanged();
}

QVariant PhotoEditController::initialTrimEnd() const
{
    return m_initialTrimEnd ? QVariant(*m_initialTrimEnd) : QVariant();
}

void PhotoEditController::setInitialTrimEnd(const QVariant& v)
{
    m_initialTrimEnd = finiteNumber(v);
    Q_EMIT initialChanged();
}

void PhotoEditController::setDisplayedImage(const QImage& image)
{
    const QUrl old = m_displayedSource;
    QImage shown = image;
    // Just the copy for the screen is reduced. The geometry below gets the full size, so crop
    // rectangles stay in the original picture's pixels.
    if (std::max(image.width(), image.height()) > displayedSideLimit)
        shown = image.scaled(displayedSideLimit, displayedSideLimit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_displayedSource = image.isNull() ? QUrl() : EditImageProvider::publish(shown);
    m_displayedSize = image.size();
    m_geometry.setPictureSize(QSizeF(image.size()));
    Q_EMIT displayedImageChanged();
    geometryChangedBy(NoAnimation);
    // Withdrawn last, after the signals have let the QML items move on to the new URL.
    EditImageProvider::withdraw(old);
}

void PhotoEditController::geometryChangedBy(ZoomAnimation animation)
{
    // The kind of animation is announced before the geometry, so whatever reacts to the new
    // geometry already finds the matching animation.
    if (m_zoomAnimation != animation) {
        m_zoomAnimation = animation;
        Q_EMIT zoomAnimationChanged();
    }
    Q_EMIT geometryChanged();
}

// Crop geometry -------------------------------------------------------------------------------

void PhotoEditController::setViewSize(double width, double height)
{
    // The saved rectangle is passed with each size; the geometry uses it until the user first
    // zooms or moves the picture.
    m_geometry.setViewSize(QSizeF(width, height), m_initialCropRect);
    geometryChangedBy(NoAnimation);
}

void PhotoEditController::dragChanged(double dx, double dy)
{
    m_geometry.dragChanged(QPointF(dx, dy));
    geometryChangedBy(NoAnimation);
}

void PhotoEditController::dragEnded()
{
    m_geometry.dragEnded();
    geometryChangedBy(NoAnimation);
}

void PhotoEditController::pinchChanged(double magnification)
{
    m_geometry.pinchChanged(magnification);
    geometryChangedBy(NoAnimation);
}

void PhotoEditController::pinchEnded(double magnification)
{
    m_geometry.pinchEnded(magnification);
    geometryChangedBy(NoAnimation);
}

void PhotoEditController::zoomIn()
{
    m_geometry.zoomIn();
    geometryChangedBy(EaseAnimation);
}

void PhotoEditController::zoomOut()
{
    m_geometry.zoomOut();
    geometryChangedBy(EaseAnimation);
}

void PhotoEditController::resetZoom()
{
    m_geometry.resetZoom();
    geometryChangedBy(SpringAnimation);
}

namespace {

// -1 for the arrows and keys that step back, +1 for those that step forward, 0 for any other.
int arrowDirection(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        return -1;
    case Qt::Key_Right:
    case Qt::Key_Up:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Returns true when the key was used, even if a limit kept the value from changing; false leaves
// it to others. The target says which control has the focus and so what the arrows do.
bool PhotoEditController::keyPressed(int target, int key, int modifiers)
{
    // The keypad flag is dropped so that arrows, plus, minus and Enter on the keypad act like the
    // main keys.
    const auto mods = Qt::KeyboardModifiers(modifiers) & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    // + comes with Shift on most layouts, and = is the same key without it.
    const bool plain = mods == Qt::NoModifier;
    if (target == CropArea) {
        if (plain) {
            // The two arrays belong together by index: the right arrow, second in the list, moves
            // the crop by (1, 0) times cropKeyStep.
            const QPointF steps[] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
            const int arrows[] = { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down };
            for (int i = 0; i < 4; ++i) {
                if (key == arrows[i]) {
                    m_geometry.moveCropBy(steps[i] * cropKeyStep);
                    geometryChangedBy(NoAnimation);
                    return true;
                }
            }
        }
        if ((plain || mods == Qt::ShiftModifier) && (key == Qt::Key_Plus || key == Qt::Key_Equal)) {
            zoomIn();
            return true;
        }
        if (plain && key == Qt::Key_Minus) {
            zoomOut();
            return true;
        }
        return false;
    }
    if (target == PlayButton || target == Position || target == TrimStartHandle || target == TrimEndHandle) {
        if (!plain)
            return false;
        // On the play button Space is not used here: it falls through to arrowDirection, which
        // gives 0, and the key is returned unused.
        if (key == Qt::Key_Space && target != PlayButton) {
            togglePlayback();
            return true;
        }
        const int direction = arrowDirection(key);
        if (direction == 0)
            return false;
        const double step = direction * m_trim.keyStep();
        // The model may limit the step, so a copy is kept to see whether anything moved. Without a
        // change there is no signal and no frame to load.
        const TrimModel before = m_trim;
        if (target == TrimStartHandle)
            m_trim.moveTo(FilmstripDrag::left, m_trim.trimStart + step);
        else if (target == TrimEndHandle)
            m_trim.moveTo(FilmstripDrag::right, m_trim.trimEnd + step);
        else
            m_trim.setProgressFromSlider(m_trim.videoProgress + step);
        if (m_trim.videoProgress != before.videoProgress || m_trim.trimStart != before.trimStart
            || m_trim.trimEnd != before.trimEnd) {
            Q_EMIT trimChanged();
            restartFrameTask();
        }
        return true;
    }
    if (target == Editor && plain) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmCrop();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
    }
    return false;
}

void PhotoEditController::cancel()
{
    Q_EMIT cancelled();
}

int PhotoEditController::playerRotation() const
{
    // Before a reader is open the picture counts as upright, which gives 0 degrees.
    switch (m_imageGenerator ? m_imageGenerator->orientation() : ImageOrientation::up) {
    case ImageOrientation::right:
        return 90;
    case ImageOrientation::left:
        return 270;
    case ImageOrientation::down:
        return 180;
    case ImageOrientation::up:
        break;
    }
    return 0;
}

void PhotoEditController::confirmCrop()
{
    // Playback stops even when there is no usable rectangle; in that case nothing is confirmed and
    // the editor stays as it is.
    stopPlayback();
    const auto rect = m_geometry.cropRect();
    if (!rect)
        return;
    // The trim ends are fractions of the duration, not seconds.
    Q_EMIT confirmed(*rect, m_trim.trimStart, m_trim.trimEnd);
}

// Video side ----------------------------------------------------------------------------------

void PhotoEditController::start()
{
    if (m_started)
        return;
    // tearDown leaves this set, so a later call to start does nothing.
    m_started = true;
    m_ticking = true;
    scheduleTick();
    loadVideo(m_loadTask.restart());
}

void PhotoEditController::tearDown()
{
    if (m_ticking) {
        // Cleared before the cancel, so a tick that is already running finds it false and does not
        // schedule another.
        m_ticking = false;
        Clock::instance().cancel(m_tick);
    }
    m_loadTask.reset();
    if (m_player)
        m_player->pause();
    setPlaying(false);
    // The frame task that stopping would start finds no generator: the picture stays.
    m_frameTask.reset();
    m_thumbnailTask.reset();
    m_player.reset();
    // A frame grab still running on the pool holds its own shared pointer, so its reader lives
    // until that grab returns.
    m_imageGenerator.reset();
    setLoadingFrame(false);
}

QCoro::Task<> PhotoEditController::loadVideo(CancelToken token)
{
    // The controller may be destroyed while the coroutine waits. The pointer then turns null, and
    // members must not be touched before it has been checked.
    QPointer<PhotoEditController> self(this);
    if (m_videoURL.isEmpty())
        co_return;
    const QString path = m_videoURL.toLocalFile();
    // The work is made in a statement of its own: g++ 12 destroys a capturing temporary inside a
    // co_await expression twice.
    auto opening = runBlocking([opener = m_opener, path] { return openOn(opener, path); });
    const Opened opened = co_await std::move(opening);
    if (!self || token.isCancelled())
        co_return;
    if (!opened.source) {
        logEdit(QStringLiteral("could not load the video: %1").arg(log::outside(opened.error)));
        co_return;
    }
    // Comes before the first frame is loaded, because loadFrame does nothing without a duration
    // and the starting position comes from the trim.
    m_trim.applyLoadedDuration(opened.source->duration(), m_initialTrimStart, m_initialTrimEnd);
    Q_EMIT trimChanged();
    m_imageGenerator = opened.source;
    m_player = MediaPlayback::create();
    // The player can stop by itself before a tick sees the trim's end: at the end of the clip,
    // where it may stop short of the duration the file announced, or when it cannot decode it.
    // Playback has ended then, and the button shows it.
    connect(m_player.get(), &MediaPlayback::stopped, this, [this] {
        // A stop while playback is already off is ignored, as stopPlayback would load the frame
        // once more.
        if (m_isPlaying)
            stopPlayback();
    });
    m_player->setSource(m_videoURL);
    // The output may have been set before there was a player; setVideoOutput kept it for this
    // moment.
    if (m_videoOutput)
        m_player->setVideoOutput(m_videoOutput);
    Q_EMIT videoStateChanged();
    // The first frame is awaited, so the user sees a picture before the thumbnails begin to
    // compete for decoding time.
    co_await loadFrame(m_trim.trimStart, m_frameTask.restart());
    // Either may have changed during the frame load, so both are checked again before the
    // thumbnails start.
    if (!self || token.isCancelled())
        co_return;
    generateThumbnails(path, m_thumbnailTask.restart());
}

QCoro::Task<> PhotoEditController::loadFrame(double fraction, CancelToken token)
{
    QPointer<PhotoEditController> self(this);
    if (!m_imageGenerator || !m_trim.hasDuration())
        co_return;
    setLoadingFrame(true);
    // The fraction runs over the whole clip: 0.25 of 40 seconds is second 10.
    const double seconds = fraction * m_trim.videoDuration;
    // The task captures the reader by shared pointer and not the controller, so it can finish
    // after tearDown.
    auto grabbing = runBlocking([source = m_imageGenerator, seconds, token] {
        // The empty size sets no limit, so the frame arrives in full resolution and the crop
        // rectangle is measured in its pixels.
        return source->frameAt(seconds, frameTolerance, QSize(), token);
    });
    auto image = co_await std::move(grabbing);
    if (!self)
        co_return;
    // A failed or cancelled grab keeps the picture already shown.
    if (image && !token.isCancelled())
        setDisplayedImage(*image);
    setLoadingFrame(false);
}

void PhotoEditController::restartFrameTask()
{
    loadFrame(m_trim.videoProgress, m_frameTask.restart());
}

QCoro::Task<> PhotoEditController::generateThumbnails(QString path, CancelToken token)
{
    QPointer<PhotoEditController> self(this);
    // A second reader of its own, so that thumbnails and playhead frames do not wait for each other.
    auto opening = runBlocking([opener = m_opener, path] { return openOn(opener, path); });
    const Opened opened = co_await std::move(opening);
    if (!self || token.isCancelled() || !opened.source)
        co_return;
    // Kept in the coroutine, apart from m_imageGenerator, and released when the thumbnails are
    // done or cancelled.
    auto source = opened.source;
    clearThumbnails();
    for (double seconds : TrimModel::thumbnailTimes(m_trim.videoDuration)) {
        if (token.isCancelled())
            co_return;
        auto grabbing = runBlocking([source, seconds, token] {
            return source->frameAt(seconds, thumbnailTolerance, QSize(thumbnailSide, thumbnailSide), token);
        });
        auto image = co_await std::move(grabbing);
        if (!self || token.isCancelled())
            co_return;
        // A time without a readable frame is skipped, so the strip can hold fewer pictures than
        // there are times.
        if (!image)
            continue;
        m_thumbnails.append(EditImageProvider::publish(*image));
        // Announced after each picture, so the filmstrip fills up step by step.
        Q_EMIT thumbnailsChanged();
    }
}

void PhotoEditController::clearThumbnails()
{
    // Clearing the list alone would leave the images in the provider's table, so each one is
    // withdrawn first. No signal is sent here.
    for (const QUrl& url : std::as_const(m_thumbnails))
        EditImageProvider::withdraw(url);
    m_thumbnails.clear();
}

void PhotoEditController::setSliderProgress(double value)
{
    const double before = m_trim.videoProgress;
    m_trim.setProgressFromSlider(value);
    // Compared after the model has taken the value, since it may end up where it was; no frame is
    // loaded then.
    if (m_trim.videoProgress == before)
        return;
    Q_EMIT trimChanged();
    restartFrameTask();
}

void PhotoEditController::filmstripDragChanged(double x, double width)
{
    // False means the drag changed nothing, so signal and frame load are skipped.
    if (!m_trim.handleFilmstripDrag(x, width))
        return;
    Q_EMIT trimChanged();
    restartFrameTask();
}

void PhotoEditController::filmstripDragEnded()
{
    m_trim.endFilmstripDrag();
}

void PhotoEditController::togglePlayback()
{
    if (m_isPlaying)
        stopPlayback();
    else
        startPlayback();
}

void PhotoEditController::startPlayback()
{
    if (!m_player || !m_trim.hasDuration())
        return;
    // Playing starts from the seek's callback, so it does not begin at the old position. By then
    // the controller or its player may be gone, which is why both are checked.
    m_player->seek(m_trim.playbackStartSeconds(), [self = QPointer(this)] {
        if (!self || !self->m_player)
            return;
        self->m_player->play();
        self->setPlaying(true);
    });
}

void PhotoEditController::stopPlayback()
{
    if (m_player)
        m_player->pause();
    // Safe to repeat for the state, which signals just on a change; the frame at the playhead is
    // loaded again each time.
    setPlaying(false);
    restartFrameTask();
}

void PhotoEditController::setVideoOutput(QObject* output)
{
    // Remembered even without a player, so that loadVideo can pass it on.
    m_videoOutput = output;
    if (m_player)
        m_player->setVideoOutput(output);
}

void PhotoEditController::scheduleTick()
{
    // Each callback fires once and schedules the next, so a new tick is not queued until the
    // current one is done.
    m_tick = Clock::instance().callAfter(tickPeriod, [self = QPointer(this)] {
        if (!self || !self->m_ticking)
            return;
        self->playbackTick();
        // Checked again because the signals sent by playbackTick may destroy the controller or
        // tear it down.
        if (self && self->m_ticking)
            self->scheduleTick();
    });
}

void PhotoEditController::playbackTick()
{
    // Ticks keep coming while paused and end here, so starting playback needs no timer of its own.
    if (!m_isPlaying || !m_player)
        return;
    const double before = m_trim.videoProgress;
    const auto tick = m_trim.playbackTick(m_player->currentTime());
    if (tick == TrimModel::Tick::ignored)
        return;
    // The new position is announced before the stop below, so stopPlayback loads the frame where
    // playback ended.
    if (m_trim.videoProgress != before) {
        Q_EMIT trimChanged();
        restartFrameTask();
    }
    if (tick == TrimModel::Tick::stop)
        stopPlayback();
}

void PhotoEditController::setLoadingFrame(bool loading)
{
    if (m_isLoadingFrame == loading)
        return;
    m_isLoadingFrame = loading;
    Q_EMIT videoStateChanged();
}

void PhotoEditController::setPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    Q_EMIT videoStateChanged();
}

} // namespace korvel
