#include "dashboard/QuickHarness.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Korvel_DashboardPlugin)

using korvel::test::QuickHarness;

namespace {

QByteArray wrap(const QByteArray& dialog)
{
    return "import QtQuick\nimport Korvel.Dashboard\nItem {\n" + dialog + "\n}\n";
}

// The dialog is the harness root's only child.
QObject* dialogOf(QuickHarness& h)
{
    return h.root ? h.root->childItems().value(0) : nullptr;
}

constexpr QPoint outsideTheCard { 20, 20 };

} // namespace

TEST(SharedDialogs, AppErrorDialogClosesOnOkReturnAndTheDimmedArea)
{
    struct Case {
        const char* what;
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
        QuickHarness h;
        ASSERT_TRUE(h.show(wrap("AppErrorDialog { anchors.fill: parent; message: \"The device storage is full.\";"
                                " warningGradient: WarningGradient {} }")))
            << h.qml.warnings.join(u'\n').toStdString();
        QSignalSpy closed(dialogOf(h), SIGNAL(close()));
        ASSERT_TRUE(c.act(h)) << c.what;
        EXPECT_EQ(closed.count(), 1) << c.what;
        EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
    }
}

TEST(SharedDialogs, PairingFailedAndNoticeIgnoreTheDimmedArea)
{
    {
        QuickHarness h;
        ASSERT_TRUE(h.show(wrap("PairingFailedDialog { anchors.fill: parent; warningGradient: WarningGradient {} }")));
        QSignalSpy closed(dialogOf(h), SIGNAL(close()));
        QSignalSpy retried(dialogOf(h), SIGNAL(retry()));
        h.clickAt(outsideTheCard);
        h.key(Qt::Key_Return);
        EXPECT_EQ(closed.count() + retried.count(), 0);
        ASSERT_TRUE(h.clickItem(QStringLiteral("retryButton")));
        EXPECT_EQ(retried.count(), 1);
        EXPECT_EQ(closed.count(), 0);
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
    dialogOf(h)->setProperty("longMessage", longMessage);
    auto* card = h.find<QQuickItem>(QStringLiteral("card"));
    auto* text = h.find<QQuickItem>(QStringLiteral("message"));
    ASSERT_TRUE(card && text);
    EXPECT_EQ(card->width(), 400);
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
        return QByteArray(sourceText) == "Theme switched." ? QStringLiteral("Design gewechselt.") : QString();
    }
    bool isEmpty() const override { return false; }
};
} // namespace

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
    EXPECT_EQ(notice->findChild<QObject*>(QStringLiteral("message"))->property("text").toString(),
        QStringLiteral("Design gewechselt."));
    EXPECT_EQ(error->findChild<QObject*>(QStringLiteral("message"))->property("text").toString(),
        QStringLiteral("Theme switched."));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
}
