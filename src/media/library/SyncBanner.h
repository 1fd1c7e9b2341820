#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

namespace korvel {

// The "Media sync complete" card over the media page after a write to the device: it grows in,
// stays a moment, then either fades where it is (a dual-mode device, whose media shows once the
// page is left) or shrinks and flies to the sidebar's sync-done card, which then takes over.
//
// Every value of the card and the kind of motion that leads to it is decided here; the view only
// animates towards the values with the curve `motion` names. The sequence runs on the
// application clock and does not depend on the page: the fly-out's callback is delivered even when
// the page, and this object with it, has gone meanwhile.
class SyncBanner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the media page")
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    Q_PROPERTY(double offsetX READ offsetX NOTIFY changed)
    Q_PROPERTY(double offsetY READ offsetY NOTIFY changed)
    Q_PROPERTY(korvel::SyncBanner::Motion motion READ motion NOTIFY changed)
    Q_PROPERTY(int motionDuration READ motionDuration NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool isDualMode READ isDualMode NOTIFY changed)
    Q_PROPERTY(bool showsPicture READ showsPicture NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    // The page's frame and the sidebar card's frame, in window coordinates, kept current by the
    // view; read when the card flies off.
    Q_PROPERTY(QRectF pageFrame READ pageFrame WRITE setPageFrame NOTIFY framesChanged)
    Q_PROPERTY(QRectF anchorFrame READ anchorFrame WRITE setAnchorFrame NOTIFY framesChanged)

public:
    // How the view moves to the current values.
    enum class Motion {
        Instant, // set without animation
        GrowIn, // a lively spring (response 0.38 s, damping 0.72)
        FadeOut, // ease in and out over 0.3 s
        FlyOut, // a calm spring (response 0.5 s, damping 0.85)
    };
    Q_ENUM(Motion)

    static constexpr std::chrono::milliseconds shownFor { 1900 };
    static constexpr std::chrono::milliseconds fadeFor { 350 };
    static constexpr std::chrono::milliseconds flyFor { 500 };
    static constexpr std::chrono::milliseconds hideAfterDone { 100 };

    explicit SyncBanner(QObject* parent = nullptr);

    bool isVisible() const { return m_visible; }
    double scale() const { return m_scale; }
    double opacity() const { return m_opacity; }
    QSizeF offset() const { return m_offset; }
    double offsetX() const { return m_offset.width(); }
    double offsetY() const { return m_offset.height(); }
    Motion motion() const { return m_motion; }
    int motionDuration() const;
    int count() const { return m_count; }
    bool isDualMode() const { return m_dualMode; }
    bool showsPicture() const { return !m_dualMode; }
    static QString title();
    QString countText() const;
    QString hint() const;
    QRectF pageFrame() const { return m_pageFrame; }
    void setPageFrame(const QRectF& frame);
    QRectF anchorFrame() const { return m_anchorFrame; }
    void setAnchorFrame(const QRectF& frame);

    // Where the card flies: from the page's centre to the sidebar card's centre, or nowhere when
    // either frame is empty.
    static QSizeF flyOffset(const QRectF& anchorFrame, const QRectF& pageFrame);

    // Shows the card for `count` items and starts its sequence. `mediaAdded` is called at once;
    // `done` when the card has reached the sidebar (never on a dual-mode device), whatever became
    // of this object. A sequence already running goes on and hides the card at its own end.
    void show(int count, bool dualMode, const std::function<void()>& mediaAdded, std::function<void()> done);

Q_SIGNALS:
    void changed();
    void framesChanged();

private:
    static void runSequence(QPointer<SyncBanner> self, bool dualMode, std::function<void()> done);
    void set(Motion motion, double scale, double opacity, QSizeF offset);
    void setVisible(bool visible);

    bool m_visible = false;
    double m_scale = 0.3;
    double m_opacity = 0;
    QSizeF m_offset { 0, 0 };
    Motion m_motion = Motion::Instant;
    int m_count = 1;
    bool m_dualMode = false;
    QRectF m_pageFrame;
    QRectF m_anchorFrame;
};

} // namespace korvel
