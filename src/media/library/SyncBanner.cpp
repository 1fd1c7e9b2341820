/*
 * Drives the card's values through a timed sequence. show() puts the card in a small, transparent
 * start state, makes it visible, sets the full-size target and hands over to runSequence(), whose
 * nested timers lead to a fade or a flight and then hide the card. set() writes its four values
 * before it emits changed(), so a listener never reads a half-updated group. The timers hold a
 * QPointer instead of a plain pointer, which lets them run on after the object is destroyed.
 */
#include "media/library/SyncBanner.h"

#include "core/Clock.h"

#include <QCoreApplication>

namespace korvel {

namespace {

QString bannerText(const char* source)
{
    return QCoreApplication::translate("SyncCompleteCard", source);
}

bool isEmptyFrame(const QRectF& frame)
{
    return frame.width() == 0 || frame.height() == 0;
}

} // namespace

SyncBanner::SyncBanner(QObject* parent)
    : QObject(parent)
{
}

int SyncBanner::motionDuration() const
{
    // In milliseconds. The fade's 300 stays below the 350 of fadeFor, so the card is not hidden
    // before its fade has ended.
    switch (m_motion) {
    case Motion::Instant:
        return 0;
    case Motion::GrowIn:
        return 380;
    case Motion::FadeOut:
        return 300;
    case Motion::FlyOut:
        return 500;
    }
    return 0;
}

QString SyncBanner::title()
{
    return bannerText(QT_TRANSLATE_NOOP("SyncCompleteCard", "Media sync complete"));
}

QString SyncBanner::countText() const
{
    // One item needs no count. From two on, the number passed to translate() fills in %n and
    // selects the plural form.
    if (m_count < 2)
        return {};
    return QCoreApplication::translate("SyncCompleteCard", "%n items added", nullptr, int(m_count));
}

QString SyncBanner::hint() const
{
    return m_dualMode
        ? bannerText(QT_TRANSLATE_NOOP("SyncCompleteCard", "Shows on the device after you leave this page."))
        : bannerText(QT_TRANSLATE_NOOP("SyncCompleteCard", "Press the device screen to exit"));
}

void SyncBanner::setPageFrame(const QRectF& frame)
{
    if (frame == m_pageFrame)
        return;
    m_pageFrame = frame;
    Q_EMIT framesChanged();
}

void SyncBanner::setAnchorFrame(const QRectF& frame)
{
    if (frame == m_anchorFrame)
        return;
    m_anchorFrame = frame;
    Q_EMIT framesChanged();
}

QSizeF SyncBanner::flyOffset(const QRectF& anchorFrame, const QRectF& pageFrame)
{
    if (isEmptyFrame(anchorFrame) || isEmptyFrame(pageFrame))
        return { 0, 0 };
    // With the page's centre at (600, 400) and the card's at (100, 700), the offset is (-500,
    // 300): left and down.
    const QPointF d = anchorFrame.center() - pageFrame.center();
    return { d.x(), d.y() };
}

void SyncBanner::set(Motion motion, double scale, double opacity, QSizeF offset)
{
    m_motion = motion;
    m_scale = scale;
    m_opacity = opacity;
    m_offset = offset;
    Q_EMIT changed();
}

void SyncBanner::setVisible(bool visible)
{
    m_visible = visible;
    Q_EMIT changed();
}

void SyncBanner::show(int count, bool dualMode, const std::function<void()>& mediaAdded, std::function<void()> done)
{
    m_count = count;
    m_dualMode = dualMode;
    set(Motion::Instant, 0.3, 0, { 0, 0 });
    // The start state is set before this, so the end values of an earlier run, such as the scale
    // 0.15 of a flight, do not show. The GrowIn target comes afterwards, so the view has a change
    // to animate.
    setVisible(true);
    if (mediaAdded)
        mediaAdded();
    set(Motion::GrowIn, 1, 1, { 0, 0 });
    runSequence(this, dualMode, std::move(done));
}

void SyncBanner::runSequence(QPointer<SyncBanner> self, bool dualMode, std::function<void()> done)
{
    // Each step is a timer of its own on the application clock rather than a waiting coroutine:
    // a sequence whose page has gone, or whose clock is dropped, leaves nothing behind.
    Clock& clock = Clock::instance();
    // Counted from show(), a flight starts at 1900 ms, done() runs at 2400 and the card hides at
    // 2500. In dual mode the fade starts at 1900 and the card hides at 2250.
    clock.callAfter(shownFor, [self, dualMode, done = std::move(done), &clock]() mutable {
        // A later banner may have been shown meanwhile: the card's own mode decides, as long as
        // there is a card.
        if (self)
            dualMode = self->m_dualMode;
        // If the object is gone, the mode passed to show() still applies, so done() is delivered
        // for a device that is not in dual mode.
        if (dualMode) {
            if (self)
                self->set(Motion::FadeOut, self->m_scale, 0, self->m_offset);
            clock.callAfter(fadeFor, [self] {
                if (self)
                    self->setVisible(false);
            });
            return;
        }
        if (self)
            self->set(Motion::FlyOut, 0.15, 0, flyOffset(self->m_anchorFrame, self->m_pageFrame));
        clock.callAfter(flyFor, [self, done = std::move(done), &clock] {
            if (done)
                done();
            clock.callAfter(hideAfterDone, [self] {
                // Checked again because the object may have been destroyed since the previous
                // step, even by done() itself.
                if (self)
                    self->setVisible(false);
            });
        });
    });
}

} // namespace korvel
