/*
 * Loads the shared dialogs into a small QML scene, works them with clicks and keys, and checks the
 * signals they emit and how their text and buttons are laid out. A snippet passes through wrap()
 * into the harness's show(); the items are then reached through dialogOf() or by object name, and
 * signal spies count what the dialog reports. Where a test needs translated text, the translator
 * is installed before the scene loads and removed at the end, because it is a local object
 * registered with the whole application.
 */
#include "support/QuickHarness.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

using korvel::test::QuickHarness;

namespace {

// Puts the snippet inside a plain Item with both Korvel modules imported. That Item is the parent
// which "anchors.fill: parent" in the snippets refers to.
QByteArray wrap(const QByteArray& dialog)
{
    return "import QtQuick\nimport Korvel.Dashboard\nimport Korvel.Ui\nItem {\n" + dialog + "\n}\n";
}

// The dialog is the harness root's only child.
QObject* dialogOf(QuickHarness& h)
{
    // value(0) gives null for an empty list, so a scene that failed to load yields null here, not
    // an out-of-range access.
    return h.root ? h.root->childItems().value(0) : nullptr;
}

// Close to the top left corner. The tests count on the card not reaching this point; a card that
// covered it would turn the backdrop click into a click on the card.
constexpr QPoint outsideTheCard { 20, 20 };

} // namespace

TEST(SharedDialogs, AppErrorDialogClosesOnOkReturnAndTheDimmedArea)
{
    struct Case {
        const char* what;
        // For OK this passes on the result of clickItem, which the test asserts. The key presses
        // and the backdrop click have no result to pass on, so they return true.
        std::function<bool(QuickHarness&)> act;
    };
    const Case cases[] = {
        { "OK", [](QuickHarness& h) { return h.clickItem(QStringLiteral("okButton")); } },
        { "Return",
            [](QuickHarness& h) {
                h.key(Qt::Key_Return);
                return true;
            } },
        { "Enter",
            [](QuickHarness& h) {
                h.key(Qt::Key_Enter);
                return true;
            } },
        { "backdrop",
            [](QuickHarness& h) {
                h.clickAt(outsideTheCard);
                return true;
            } },
    };
    for (const auto& c : cases) {
        // A new harness for each case, so a dialog that was already closed cannot affect the next
        // count.
        QuickHarness h;
        ASSERT_TRUE(h.show(wrap("AppErrorDialog { anchors.fill: parent; message: \"The device storage is full.\";"
                                " warningGradient: WarningGradient {} }")))
            << h.qml.warnings.join(u'\n').toStdString();
        // The dialog is known here only as a QObject, so its signal is named as a string and
        // looked up at run time.
        QSignalSpy closed(dialogOf(h), SIGNAL(close()));
        ASSERT_TRUE(c.act(h)) << c.what;
        EXPECT_EQ(closed.count(), 1) << c.what;
        EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
    }
}

// These dialogs ask for a decision, so only their buttons may answer. A click beside the card has
// to leave every spy at zero.
TEST(SharedDialogs, PairingFailedAndNoticeIgnoreTheDimmedArea)
{
    {
        QuickHarness h;
        ASSERT_TRUE(h.show(wrap("PairingFailedDialog { anchors.fill: parent; warningGradient: WarningGradient {} }")));
        QSignalSpy closed(dialogOf(h), SIGNAL(close()));
        QSignalSpy retried(dialogOf(h), SIGNAL(retry()));
        h.clickAt(outsideTheCard);
        EXPECT_EQ(closed.count() + retried.count(), 0);
        ASSERT_TRUE(h.clickItem(QStringLiteral("retryButton")));
        EXPECT_EQ(retried.count(), 1);
        EXPECT_EQ(closed.count(), 0);
        // retry() does not close the dialog by itself, so the close button can still be clicked in
        // the same scene and takes closed from 0 to 1.
        ASSERT_TRUE(h.clickItem(QStringLiteral("closeButton")));
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
    }
    {
        QuickHarness h;
        ASSERT_TRUE(h.show(wrap("NoticeDialog { anchors.fill: parent; message: \"Theme switched.\" }")));
        QSignalSpy confirmed(dialogOf(h), SIGNAL(confirm()));
        h.clickAt(outsideTheCard);
        EXPECT_EQ(confirmed.count(), 0);
        ASSERT_TRUE(h.clickItem(QStringLiteral("confirmButton")));
        EXPECT_EQ(confirmed.count(), 1);
        EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
    }
}

TEST(SharedDialogs, ALongErrorMessageWrapsInsideTheCard)
{
    QuickHarness h;
    const QString longMessage = QStringLiteral("The file could not be imported because the device storage does not "
                                               "have enough free space left for it; delete some media and try again.");
    ASSERT_TRUE(
        h.show(wrap("AppErrorDialog { anchors.fill: parent; message: longMessage; warningGradient: WarningGradient {} "
                    "property string longMessage }"),
            {}));
    // message is bound to longMessage, so setting the property after loading reaches the text
    // through the binding, and the long string need not be quoted into the QML source.
    dialogOf(h)->setProperty("longMessage", longMessage);
    auto* card = h.find<QQuickItem>(QStringLiteral("card"));
    auto* text = h.find<QQuickItem>(QStringLiteral("message"));
    ASSERT_TRUE(card && text);
    EXPECT_EQ(card->width(), 400);
    // Of the card's 400, 64 in all stays free beside the text, which leaves it at most 336. The
    // line count below shows that the text wrapped to fit and was not just cut to one line.
    EXPECT_LE(text->width(), 400 - 64);
    EXPECT_GT(text->property("lineCount").toInt(), 1);
    EXPECT_EQ(text->property("horizontalAlignment").toInt(), Qt::AlignHCenter);
}

namespace {
// Translates one text in every context, as a string table with that key would.
class OneKeyTranslator : public QTranslator {
public:
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // A null string tells Qt that there is no translation, and the source text is shown
        // unchanged.
        return QByteArray(sourceText) == "Theme switched." ? QStringLiteral("Design gewechselt.") : QString();
    }
    // The base class answers true while no translation file is loaded. This one carries its text
    // in code, so it has to say that it is not empty.
    bool isEmpty() const override { return false; }
};
} // namespace

// Gives both dialogs the same message while a translation for it is installed. Only the notice may
// change; the error dialog shows its message exactly as it was handed over.
TEST(SharedDialogs, NoticeMessagesAreLookedUpErrorMessagesAreNot)
{
    OneKeyTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QuickHarness h;
    ASSERT_TRUE(
        h.show(wrap("Column {\n"
                    " NoticeDialog { objectName: \"notice\"; width: 400; height: 300; message: \"Theme switched.\" }\n"
                    " AppErrorDialog { objectName: \"error\"; width: 400; height: 300; message: \"Theme switched.\";"
                    " warningGradient: WarningGradient {} }\n"
                    "}")));
    auto* notice = h.find(QStringLiteral("notice"));
    auto* error = h.find(QStringLiteral("error"));
    ASSERT_TRUE(notice && error);
    // The search starts at each dialog because both contain an item named "message"; from the root
    // it could find the wrong one.
    EXPECT_EQ(notice->findChild<QObject*>(QStringLiteral("message"))->property("text").toString(),
        QStringLiteral("Design gewechselt."));
    EXPECT_EQ(error->findChild<QObject*>(QStringLiteral("message"))->property("text").toString(),
        QStringLiteral("Theme switched."));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
}

namespace {
// German labels, some of them longer than the buttons were drawn for.
class GermanLabels : public QTranslator {
public:
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        const QByteArray source(sourceText);
        if (source == "Retry")
            return QStringLiteral("Erneut versuchen");
        if (source == "Confirm")
            return QStringLiteral("Bestätigen und abmelden");
        // Other labels keep their source text, so their buttons stay at the base width in the
        // cases below.
        return {};
    }
    bool isEmpty() const override { return false; }
};
} // namespace

TEST(SharedDialogs, ButtonsAreAsWideAsTheirLabels)
{
    GermanLabels german;
    QCoreApplication::installTranslator(&german);
    struct Case {
        const char* dialog;
        const char* button;
        // Whether the label needs more room than the base button width of 148.
        bool widened;
    };
    const Case cases[] = {
        { "PairingFailedDialog { anchors.fill: parent; warningGradient: WarningGradient {} }", "retryButton", true },
        { "PairingFailedDialog { anchors.fill: parent; warningGradient: WarningGradient {} }", "closeButton", false },
        { "LogoutConfirmDialog { anchors.fill: parent; warningGradient: WarningGradient {} }", "logoutConfirmButton",
            true },
        { "AppErrorDialog { anchors.fill: parent; message: \"x\"; warningGradient: WarningGradient {} }", "okButton",
            false },
    };
    for (const auto& c : cases) {
        QuickHarness h;
        ASSERT_TRUE(h.show(wrap(c.dialog))) << h.qml.warnings.join(u'\n').toStdString();
        auto* button = qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(c.button)));
        auto* card = h.find<QQuickItem>(QStringLiteral("card"));
        ASSERT_TRUE(button && card) << c.button;
        // The label is the button's content item, read by property name because the button is held
        // only as a QQuickItem.
        auto* label = button->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(label) << c.button;

        // The whole label shows, with the button's padding on both sides.
        EXPECT_FALSE(label->property("truncated").toBool()) << c.button;
        // implicitWidth is the room the text wants on one unbroken line, so a narrower label would
        // have to wrap or elide.
        EXPECT_GE(label->width(), label->implicitWidth()) << c.button;
        // Taken with the next check, a button that is not widened has to be exactly 148: not above
        // it and not below it.
        EXPECT_EQ(button->width() > 148, c.widened) << c.button << " " << button->width();
        EXPECT_GE(button->width(), 148) << c.button;
        // ... and the button stays on its card.
        const QRectF onCard = button->mapRectToItem(card, QRectF(0, 0, button->width(), button->height()));
        // In the card's coordinates, a button that outgrew the card would show a negative left
        // edge or a right edge beyond the card's width.
        EXPECT_GE(onCard.left(), 0) << c.button;
        EXPECT_LE(onCard.right(), card->width()) << c.button;
    }
    QCoreApplication::removeTranslator(&german);
}

TEST(SharedDialogs, TheStorageCaptionKeepsToOneLine)
{
    struct Case {
        const char* caption;
        // Whether the caption has to go below 12 pixels to fit on one line.
        bool shrinks;
    };
    const Case cases[] = {
        { "7.6 GB available of 8 GB", false },
        { "82.14 GB available of 270.55 GB", true },
        { "1,234.56 GB available of 2,000.41 GB", true },
    };
    for (const auto& c : cases) {
        QuickHarness h;
        // As wide as the gauge in the sidebar.
        ASSERT_TRUE(h.show(wrap(QByteArray("StorageInfoView { width: 175; caption: \"") + c.caption + "\" }")))
            << h.qml.warnings.join(u'\n').toStdString();
        auto* caption = h.find<QQuickItem>(QStringLiteral("storageCaption"));
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->property("lineCount").toInt(), 1) << c.caption;
        EXPECT_LE(caption->property("contentWidth").toReal(), caption->width()) << c.caption;
        EXPECT_FALSE(caption->property("truncated").toBool()) << c.caption;
        // The value may arrive wrapped as a JavaScript object. It is unwrapped first so that it
        // can be read as a map.
        QVariant fontInfo = caption->property("fontInfo");
        if (fontInfo.canConvert<QJSValue>())
            fontInfo = fontInfo.value<QJSValue>().toVariant();
        // fontInfo describes the font really used after fitting, while font.pixelSize would give
        // the size asked for. A missing entry would read as 0 and fail the first case, which
        // expects no shrinking.
        const int shownSize = fontInfo.toMap().value(QStringLiteral("pixelSize")).toInt();
        EXPECT_EQ(shownSize < 12, c.shrinks) << c.caption << " " << shownSize;
    }
}
