// Every fixed text of the views, in each of the ten languages, stays inside the control that holds
// it: it fits, or wraps within it; none runs over a border or is cut short. The longest
// translation of a label decides, so each view is shown in every language and every text on it is
// measured where it is drawn.

#include "WindowFixtures.h"

#include "account/FeedbackDraft.h"
#include "account/FeedbackImageIntake.h"
#include "account/feedback/FeedbackPageModel.h"
#include "account/screens/LoginController.h"
#include "app/window/AppTranslations.h"
#include "core/AppLanguage.h"
#include "support/Coro.h"
#include "support/QuickHarness.h"

#include <QColor>
#include <QImage>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace korvel;
using korvel::test::QuickHarness;

namespace {

bool isText(const QQuickItem* item)
{
    return QLatin1StringView(item->metaObject()->className()).startsWith(QLatin1StringView("QQuickText"))
        && item->property("contentWidth").isValid() && item->property("truncated").isValid();
}

// Seen by the user: visible, and neither it nor an item it lies in faded out.
bool isSeen(const QQuickItem* item)
{
    if (!item->isVisible())
        return false;
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->opacity() == 0)
            return false;
    }
    return true;
}

// Where the text's lines are drawn, in the scene: its content box, placed inside its padding by
// its alignment (a line wider than the item runs out on the side its alignment leaves open).
QRectF drawnRect(const QQuickItem* text)
{
    const qreal contentWidth = text->property("contentWidth").toReal();
    const qreal contentHeight = text->property("contentHeight").toReal();
    const qreal left = text->property("leftPadding").toReal();
    const qreal right = text->property("rightPadding").toReal();
    const qreal top = text->property("topPadding").toReal();
    const qreal bottom = text->property("bottomPadding").toReal();
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    qreal x = left;
    if (horizontal & Qt::AlignRight)
        x = text->width() - right - contentWidth;
    else if (horizontal & Qt::AlignHCenter)
        x = left + (text->width() - left - right - contentWidth) / 2;
    qreal y = top;
    if (vertical & Qt::AlignBottom)
        y = text->height() - bottom - contentHeight;
    else if (vertical & Qt::AlignVCenter)
        y = top + (text->height() - top - bottom - contentHeight) / 2;
    return text->mapRectToScene(QRectF(x, y, contentWidth, contentHeight));
}

bool isBox(const QQuickItem* item)
{
    const QLatin1StringView type(item->metaObject()->className());
    return type.contains(QLatin1StringView("Rectangle")) || type.contains(QLatin1StringView("Shape"));
}

// A control that draws its edge: a rounded or bordered box itself, or one with such a box (a
// dashed border, a capsule) laid over its whole area. Its edge is a line on the screen, which a
// text keeps clear of.
bool drawsItsEdge(const QQuickItem* item)
{
    const auto edged = [](const QQuickItem* box) {
        if (!box->isVisible() || !isBox(box))
            return false;
        if (QLatin1StringView(box->metaObject()->className()).contains(QLatin1StringView("Shape")))
            return true;
        const QObject* border = box->property("border").value<QObject*>();
        const bool bordered = border && border->property("width").toReal() > 0;
        const bool rounded = box->property("radius").toReal() > 0 && box->property("color").value<QColor>().alpha() > 0;
        return bordered || rounded;
    };
    if (edged(item))
        return true;
    for (const QQuickItem* child : item->childItems()) {
        if (qAbs(child->x()) < 1 && qAbs(child->y()) < 1 && qAbs(child->width() - item->width()) < 1
            && qAbs(child->height() - item->height()) < 1 && edged(child))
            return true;
    }
    return false;
}

// How far a text stays from the edge a control draws.
constexpr qreal edgeClearance = 4;

QString describe(const QQuickItem* item)
{
    const QString name
        = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QStringLiteral("%1 (%2,%3 %4×%5)").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The texts that leave a control: each seen text whose drawn lines lie outside an item it is part
// of (every item up to the view that has a size of its own), or come nearer than edgeClearance to
// the edge of one that draws it, or that is cut short.
QStringList textsOutsideTheirControls(QQuickItem* view)
{
    QStringList found;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems())
            visit(child);
        if (!isText(item) || !isSeen(item) || item->property("text").toString().isEmpty())
            return;
        const QString text = item->property("text").toString();
        if (item->property("truncated").toBool()) {
            found << QStringLiteral("\"%1\" is cut short in %2").arg(text, describe(item));
            return;
        }
        const QRectF drawn = drawnRect(item);
        // A line's height holds the font's leading above and below its glyphs: a single line
        // in a field hardly taller than the glyphs (a placeholder) sticks out by that much only.
        const int lineCount = std::max(1, item->property("lineCount").toInt());
        const qreal leading = drawn.height() / lineCount / 4;
        for (QQuickItem* holder = item->parentItem(); holder; holder = holder->parentItem()) {
            if (holder->width() > 0 && holder->height() > 0) {
                QRectF bounds = holder->mapRectToScene(QRectF(0, 0, holder->width(), holder->height()));
                bounds.adjust(-0.5, -leading, 0.5, leading);
                if (drawsItsEdge(holder))
                    bounds.adjust(edgeClearance, edgeClearance, -edgeClearance, -edgeClearance);
                if (!bounds.contains(drawn)) {
                    found << QStringLiteral("\"%1\" drawn at %2,%3 %4×%5 leaves %6")
                                 .arg(text)
                                 .arg(drawn.x())
                                 .arg(drawn.y())
                                 .arg(drawn.width())
                                 .arg(drawn.height())
                                 .arg(describe(holder));
                    return;
                }
            }
            if (holder == view)
                break;
        }
    };
    visit(view);
    return found;
}

struct TextsFit : ::testing::Test {
    test::ContentModelFakes fakes;

    void TearDown() override { AppTranslations::install(AppLanguage::english()); }

    // Shows the view in each language, brings it to each of its states and collects what leaves
    // its control.
    void checkEveryLanguage(QSize size, const QByteArray& source, const QVariantMap& properties,
        const std::function<void(QuickHarness&, const std::function<void(const char*)>&)>& states)
    {
        for (const AppLanguage& language : AppLanguage::all()) {
            SCOPED_TRACE(language.code.toStdString());
            ASSERT_TRUE(AppTranslations::install(language));
            QuickHarness h(size);
            ASSERT_TRUE(h.show(source, properties)) << h.qml.warnings.join(u'\n').toStdString();
            // Layers fade and the mode's switch animates: a text may be outside its control while
            // they run, so the view is measured until it has settled.
            int frames = 0;
            QObject::connect(&h.window, &QQuickWindow::frameSwapped, &h.window, [&] { ++frames; });
            const auto check = [&](const char* state) {
                // Measured once the change has been laid out and drawn.
                const int since = frames;
                h.window.update();
                QStringList outside;
                test::waitUntil(
                    [&] {
                        if (frames < since + 2) {
                            h.window.update();
                            return false;
                        }
                        outside = textsOutsideTheirControls(h.root.get());
                        return outside.isEmpty();
                    },
                    3000);
                EXPECT_GE(frames, since + 2) << state << ": the view was not drawn";
                EXPECT_TRUE(outside.isEmpty()) << state << ":\n" << outside.join(u'\n').toStdString();
            };
            states(h, check);
            EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
        }
    }
};

} // namespace

// The feedback page: the type chips, the upload tile, an image's Delete, the Submit button.
TEST_F(TextsFit, TheFeedbackPageInEveryLanguage)
{
    FeedbackDraft draft;
    checkEveryLanguage(QSize(945, 680), "import Korvel.Feedback\nFeedbackDashboardView {}\n",
        { { QStringLiteral("draft"), QVariant::fromValue(&draft) },
            { QStringLiteral("hidManager"), QVariant::fromValue(static_cast<HIDDeviceManager*>(nullptr)) } },
        [&](QuickHarness& h, const auto& check) {
            draft.reset();
            check("empty");
            QImage image(FeedbackImageIntake::thumbnailSize, QImage::Format_RGB32);
            image.fill(QColor(200, 120, 40));
            draft.setContent(QStringLiteral("The clock drifts by a minute a day."));
            draft.appendAttachment(
                { .id = QUuid::createUuid(), .thumbnail = image, .filename = QStringLiteral("a.png") });
            auto* model = h.root->property("model").value<FeedbackPageModel*>();
            ASSERT_TRUE(model);
            model->hoverEntered(model->attachments().at(0).toMap().value(QStringLiteral("id")).toString());
            check("an image under the pointer, the upload tile beside it");
            draft.reset();
        });
}

// The sign-in screen in both its modes: the primary button, the Google and Apple buttons, the
// footer's switch.
TEST_F(TextsFit, TheSignInScreenInEveryLanguage)
{
    checkEveryLanguage(QSize(1200, 720), "import Korvel.Account\nLoginView {}\n",
        { { QStringLiteral("services"), QVariant::fromValue(&fakes.account.services) } },
        [&](QuickHarness& h, const auto& check) {
            auto* login = h.root->property("controller").value<LoginController*>();
            ASSERT_TRUE(login);
            check("sign-up");
            login->toggleMode();
            check("sign-in");
        });
}
