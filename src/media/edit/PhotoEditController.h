#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "media/edit/CropGeometry.h"
#include "media/edit/MediaPlayback.h"
#include "media/edit/TrimModel.h"
#include "media/edit/VideoFrameSource.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRectF>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

// The crop and trim editor behind PhotoEditView: the picture (or video frame) under the circle
// with its zoom and pan, and for a video the playhead frame, filmstrip, trims and playback. It
// writes nothing; the caller gets the result through confirmed().
class PhotoEditController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    // The header's title as a key of the string tables ("PHOTO EDIT", "VIDEO EDIT"), and the
    // text shown for it in the interface language.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleChanged)
    Q_PROPERTY(QUrl videoURL READ videoURL WRITE setVideoURL NOTIFY videoURLChanged)
    // A QRectF, or undefined for none.
    Q_PROPERTY(QVariant initialCropRect READ initialCropRect WRITE setInitialCropRect NOTIFY initialChanged)
    Q_PROPERTY(QVariant initialTrimStart READ initialTrimStart WRITE setInitialTrimStart NOTIFY initialChanged)
    Q_PROPERTY(QVariant initialTrimEnd READ initialTrimEnd WRITE setInitialTrimEnd NOTIFY initialChanged)

    Q_PROPERTY(QUrl displayedImageSource READ displayedImageSource NOTIFY displayedImageChanged)
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY geometryChanged)
    Q_PROPERTY(QRectF circleRect READ circleRect NOTIFY geometryChanged)
    Q_PROPERTY(int zoomAnimation READ zoomAnimation NOTIFY zoomAnimationChanged)

    Q_PROPERTY(bool isVideo READ isVideo NOTIFY videoURLChanged)
    Q_PROPERTY(bool isLoadingFrame READ isLoadingFrame NOTIFY videoStateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY videoStateChanged)
    Q_PROPERTY(bool showsPlayer READ showsPlayer NOTIFY videoStateChanged)
    Q_PROPERTY(bool showsLoadingIndicator READ showsLoadingIndicator NOTIFY videoStateChanged)
    // Clockwise degrees for the player's VideoOutput: Qt Multimedia 6.4 shows the stored picture
    // and ignores the track's display matrix, so the view turns it as the frames are turned.
    Q_PROPERTY(int playerRotation READ playerRotation NOTIFY videoStateChanged)
    Q_PROPERTY(double videoDuration READ videoDuration NOTIFY trimChanged)
    Q_PROPERTY(double videoProgress READ videoProgress NOTIFY trimChanged)
    Q_PROPERTY(double trimStart READ trimStart NOTIFY trimChanged)
    Q_PROPERTY(double trimEnd READ trimEnd NOTIFY trimChanged)
    Q_PROPERTY(QString playheadText READ playheadText NOTIFY trimChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY trimChanged)
    Q_PROPERTY(QList<QUrl> thumbnails READ thumbnails NOTIFY thumbnailsChanged)
public:
    enum ZoomAnimation { NoAnimation = 0, EaseAnimation = 1, SpringAnimation = 2 };
    Q_ENUM(ZoomAnimation)
    // The controls that answer keys of their own; a key none of them takes reaches the editor.
    enum KeyTarget { Editor = 0, CropArea = 1, PlayButton = 2, Position = 3, TrimStartHandle = 4, TrimEndHandle = 5 };
    Q_ENUM(KeyTarget)
    // How far an arrow key moves the crop, in view points.
    static constexpr double cropKeyStep = 10;

    static constexpr Millis tickPeriod { 100 };
    static constexpr double frameTolerance = 0.25;
    static constexpr double thumbnailTolerance = 1;
    static constexpr int thumbnailSide = 120;
    // The texture behind the picture is capped; the geometry keeps the picture's full size.
    static constexpr int displayedSideLimit = 4096;

    explicit PhotoEditController(QObject* parent = nullptr);
    ~PhotoEditController() override;

    void classBegin() override;
    void componentComplete() override { }

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QString title() const { return m_title; }
    QString titleText() const;
    void setTitle(const QString& title);
    QUrl videoURL() const { return m_videoURL; }
    void setVideoURL(const QUrl& url);
    QVariant initialCropRect() const;
    void setInitialCropRect(const QVariant& rect);
    QVariant initialTrimStart() const;
    void setInitialTrimStart(const QVariant& v);
    QVariant initialTrimEnd() const;
    void setInitialTrimEnd(const QVariant& v);

    QUrl displayedImageSource() const { return m_displayedSource; }
    QSize displayedImageSize() const { return m_displayedSize; }
    QRectF pictureRect() const { return m_geometry.pictureRect(); }
    QRectF circleRect() const { return m_geometry.circleRect(); }
    int zoomAnimation() const { return m_zoomAnimation; }

    bool isVideo() const { return !m_videoURL.isEmpty(); }
    bool isLoadingFrame() const { return m_isLoadingFrame; }
    bool isPlaying() const { return m_isPlaying; }
    bool showsPlayer() const { return m_isPlaying && m_player; }
    bool showsLoadingIndicator() const { return m_isLoadingFrame && !m_isPlaying; }
    int playerRotation() const;
    double videoDuration() const { return m_trim.videoDuration; }
    double videoProgress() const { return m_trim.videoProgress; }
    double trimStart() const { return m_trim.trimStart; }
    double trimEnd() const { return m_trim.trimEnd; }
    QString playheadText() const { return TrimModel::formatTime(m_trim.videoProgress * m_trim.videoDuration); }
    QString durationText() const { return TrimModel::formatTime(m_trim.videoDuration); }
    QList<QUrl> thumbnails() const { return m_thumbnails; }

    const CropGeometry& geometry() const { return m_geometry; }
    const TrimModel& trim() const { return m_trim; }
    MediaPlayback* player() const { return m_player.get(); }
    // Where the video's frames come from (FFmpeg unless a test hands in another source).
    void setFrameSourceOpener(VideoFrameSourceOpener opener) { m_opener = std::move(opener); }

    // The editor is shown: loads the video side and starts the playback tick.
    Q_INVOKABLE void start();
    // The editor goes away: stops playback and releases the video objects.
    Q_INVOKABLE void tearDown();

    Q_INVOKABLE void setViewSize(double width, double height);
    Q_INVOKABLE void dragChanged(double dx, double dy);
    Q_INVOKABLE void dragEnded();
    Q_INVOKABLE void pinchChanged(double magnification);
    Q_INVOKABLE void pinchEnded(double magnification);
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void resetZoom();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirmCrop();

    Q_INVOKABLE void setSliderProgress(double value);
    Q_INVOKABLE void filmstripDragChanged(double x, double width);
    Q_INVOKABLE void filmstripDragEnded();
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void startPlayback();
    Q_INVOKABLE void stopPlayback();
    Q_INVOKABLE void setVideoOutput(QObject* output);

    // A key pressed on one of the editor's controls (a Qt::Key with its Qt::KeyboardModifiers);
    // true when the key did something there and goes no further. On the crop area the arrows move
    // the crop and + and - zoom, within the limits of a drag and of the zoom buttons; on the
    // position and the trim grips Left and Down step back, Right and Up forward, and Space plays
    // or pauses; on the play button the arrows step the playhead. Return anywhere else confirms
    // and Escape cancels, as the header's buttons do.
    Q_INVOKABLE bool keyPressed(int target, int key, int modifiers);

    // One tick of the playback timer (the timer calls it every 0.1 s while the editor is shown).
    void playbackTick();

Q_SIGNALS:
    void imageChanged();
    void titleChanged();
    void videoURLChanged();
    void initialChanged();
    void displayedImageChanged();
    void geometryChanged();
    // Emitted before the geometry change it applies to, so that views choose the animation first.
    void zoomAnimationChanged();
    void videoStateChanged();
    void trimChanged();
    void thumbnailsChanged();
    void cancelled();
    void confirmed(const QRectF& rect, double trimStart, double trimEnd);

private:
    QCoro::Task<> loadVideo(CancelToken token);
    QCoro::Task<> loadFrame(double fraction, CancelToken token);
    QCoro::Task<> generateThumbnails(QString path, CancelToken token);
    void restartFrameTask();
    void scheduleTick();
    void setDisplayedImage(const QImage& image);
    void setLoadingFrame(bool loading);
    void setPlaying(bool playing);
    void geometryChangedBy(ZoomAnimation animation);
    void clearThumbnails();

    QImage m_image;
    QString m_title;
    QUrl m_videoURL;
    std::optional<QRectF> m_initialCropRect;
    std::optional<double> m_initialTrimStart;
    std::optional<double> m_initialTrimEnd;

    CropGeometry m_geometry;
    TrimModel m_trim;
    QUrl m_displayedSource;
    QSize m_displayedSize;
    int m_zoomAnimation = NoAnimation;

    VideoFrameSourceOpener m_opener;
    std::shared_ptr<VideoFrameSource> m_imageGenerator;
    std::unique_ptr<MediaPlayback> m_player;
    QPointer<QObject> m_videoOutput;
    bool m_isPlaying = false;
    bool m_isLoadingFrame = false;
    QList<QUrl> m_thumbnails;
    TaskSlot m_loadTask;
    TaskSlot m_frameTask;
    TaskSlot m_thumbnailTask;
    bool m_started = false;
    bool m_ticking = false;
    Clock::TimerId m_tick = 0;
};

} // namespace korvel
