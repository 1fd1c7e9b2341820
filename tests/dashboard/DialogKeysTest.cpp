#include "support/QuickHarness.h"
#include "support/Screenshots.h"

#include <QQuickItem>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using korvel::test::findItem;
using korvel::test::QuickHarness;

namespace {

// A dialog as its page shows it, filling the window, with each of its actions written into the
// host's log as it runs.
QByteArray hosted(const QByteArray& dialog, const QList<QByteArray>& actions)
{
    QByteArray handlers;
    for (const QByteArray& action : actions)
        handlers += "; on" + action.left(1).toUpper() + action.mid(1) + ": host.log += \"" + action + " \"";
    return "import QtQuick\nimport Korvel.Ui\nimport Korvel.Dashboard\nimport Korvel.Account\nimport Korvel.Firmware\n"
           "import Korvel.Media\nimport Korvel.Update\nimport Korvel.Feedback\n"
           "Item {\n    id: host\n    property string log\n    "
        + dialog + "\n        anchors.fill: parent" + handlers + "\n    }\n}\n";
}

struct Family {
    const char* dialog; // the type, its opening brace and its properties
    QList<QByteArray> actions; // its signals
    const char* onReturn; // the action Return runs; empty: none
    const char* onEscape; // the action Escape runs
};

// Every family of dialog, alert and sheet, and what Return and Escape do in it: Return presses the
// default button, Escape the cancelling one (a dialog with one button: that one; a sheet: closes).
const Family families[] = {
    { "AppErrorDialog { message: \"Full.\"; warningGradient: WarningGradient {}", { "close" }, "close", "close" },
    { "NoticeDialog { message: \"Theme switched.\"", { "confirm" }, "confirm", "confirm" },
    { "UnopenedAddressDialog { message: \"m\"; informativeText: \"i\"; address: \"https://example.com\"",
        { "copy", "close" }, "close", "close" },
    { "PairingFailedDialog { warningGradient: WarningGradient {}", { "close", "retry" }, "retry", "close" },
    { "LogoutConfirmDialog { warningGradient: WarningGradient {}", { "cancel", "confirm" }, "confirm", "cancel" },
    { "StorageModeWarningDialog { confirmGradient: WarningGradient {}", { "dismiss" }, "dismiss", "dismiss" },
    { "SystemLibraryTipView { steps: [{ id: 1, text: \"Open Photos.\" }]", { "dismiss", "openPhotos" }, "openPhotos",
        "dismiss" },
    { "DashboardSheet { shown: true", { "dismiss" }, "", "dismiss" },
    { "AccountSheet { shown: true", { "dismiss" }, "", "dismiss" },
    { "FirmwareUpToDateDialog {", { "dismiss" }, "dismiss", "dismiss" },
    { "FirmwareUpdateAvailableDialog { latestVersion: \"3.1.0\"", { "cancel", "update" }, "update", "cancel" },
    { "FirmwareUpdateFailedDialog {", { "close" }, "close", "close" },
    { "FirmwareValidationFailedDialog { message: \"Checksum mismatch.\"", { "dismiss" }, "dismiss", "dismiss" },
    { "FirmwareCheckFailedDialog { message: \"Timed out.\"", { "dismiss" }, "dismiss", "dismiss" },
    { "FirmwareErrorDialog { message: \"Disconnected.\"; hint: \"\"", { "close" }, "close", "close" },
    { "RecoveryConfirmDialog {", { "cancel", "confirm" }, "confirm", "cancel" },
    { "PostFormatRetryDialog { message: \"1 file was not copied.\"", { "retry", "giveUp" }, "retry", "giveUp" },
    { "DeleteConfirmationDialog { title: \"Delete 2 items?\"; message: \"m\"", { "confirmed", "cancelled" },
        "confirmed", "cancelled" },
    { "ImportFailedDialog { message: \"Unsupported file.\"", { "close" }, "close", "close" },
    { "SoftwareDialog { result: AboutModel.CheckResult.UpToDate", { "dismiss", "update" }, "dismiss", "dismiss" },
    { "SoftwareDialog { result: AboutModel.CheckResult.CheckFailed; message: \"Offline.\"", { "dismiss", "update" },
        "dismiss", "dismiss" },
    { "SoftwareDialog { result: AboutModel.CheckResult.Available", { "dismiss", "update" }, "update", "dismiss" },
    { "SubmissionFailedAlert { message: \"Server said no.\"", { "close" }, "close", "close" },
};

} // namespace

TEST(DialogKeys, ReturnPressesTheDefaultButtonAndEscapeTheCancellingOne)
{
    struct Key {
        Qt::Key key;
        const char* Family::*expected;
    };
    const Key keys[] = {
        { Qt::Key_Return, &Family::onReturn },
        { Qt::Key_Enter, &Family::onReturn },
        { Qt::Key_Escape, &Family::onEscape },
    };
    for (const Family& family : families) {
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(family.dialog) + " / key " + std::to_string(key.key));
            QuickHarness h;
            ASSERT_TRUE(h.show(hosted(family.dialog, family.actions))) << h.qml.warnings.join(u'\n').toStdString();
            h.key(key.key);
            const QByteArray expected(family.*key.expected);
            EXPECT_EQ(h.root->property("log").toString().toStdString(),
                expected.isEmpty() ? std::string() : expected.toStdString() + " ");
            EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
        }
    }
}

// Tab and Shift+Tab go round the dialog's own buttons in order and never reach the page beneath;
// Space presses the button that has the focus, which draws its ring.
TEST(DialogKeys, TabGoesRoundTheDialogsButtonsOnly)
{
    struct Case {
        const char* dialog;
        QList<QByteArray> actions;
        QStringList order; // objectNames, as Tab reaches them from the dialog's opening
    };
    const Case cases[] = {
        { "LogoutConfirmDialog { warningGradient: WarningGradient {}", { "cancel", "confirm" },
            { "logoutCancelButton", "logoutConfirmButton" } },
        { "UnopenedAddressDialog { message: \"m\"; informativeText: \"i\"; address: \"https://example.com\"",
            { "copy", "close" }, { "addressField", "copyButton", "okButton" } },
        { "FirmwareUpdateAvailableDialog { latestVersion: \"3.1.0\"", { "cancel", "update" },
            { "cancelButton", "updateButton" } },
        { "RecoveryConfirmDialog {", { "cancel", "confirm" }, { "cancelButton", "confirmButton" } },
        { "PostFormatRetryDialog { message: \"1 file was not copied.\"", { "retry", "giveUp" },
            { "giveUpButton", "retryButton" } },
        { "FirmwareErrorDialog { message: \"Disconnected.\"; hint: \"\"", { "close" }, { "closeButton" } },
        { "DeleteConfirmationDialog { title: \"Delete 2 items?\"; message: \"m\"", { "confirmed", "cancelled" },
            { "deleteButton", "cancelButton" } },
    };
    const korvel::test::Screenshots shots { QStringLiteral("keys") };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        QuickHarness h;
        // A focusable button beneath the dialog, which Tab must never reach.
        QByteArray source = hosted(c.dialog, c.actions);
        source.replace("Item {\n    id: host\n",
            "Item {\n    id: host\n    CapsuleButton { objectName: \"beneath\"; text: \"Beneath\"; z: -1 }\n");
        ASSERT_TRUE(h.show(source)) << h.qml.warnings.join(u'\n').toStdString();
        const auto focused = [&] {
            QQuickItem* item = h.window.activeFocusItem();
            return item ? item->objectName() : QString();
        };
        QStringList forward;
        for (qsizetype i = 0; i < c.order.size() * 2; ++i) {
            h.key(Qt::Key_Tab);
            forward << focused();
        }
        EXPECT_EQ(forward, c.order + c.order);
        QStringList backward;
        for (qsizetype i = 0; i < c.order.size(); ++i) {
            QTest::keyClick(&h.window, Qt::Key_Backtab, Qt::ShiftModifier);
            backward.prepend(focused());
        }
        QStringList rotated = c.order.mid(c.order.size() - 1) + c.order.first(c.order.size() - 1);
        if (c.order.size() == 1)
            rotated = c.order;
        EXPECT_EQ(backward, rotated) << backward.join(u',').toStdString();

        // The ring shows on the focused button, and Space presses it.
        if (shots.wanted()) {
            QTest::qWait(300);
            shots.save(h.window, QString::fromLatin1(c.dialog).section(u' ', 0, 0));
        }
        QQuickItem* button = h.window.activeFocusItem();
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->property("visualFocus").toBool() || button->objectName() == u"addressField");
        EXPECT_TRUE(h.root->property("log").toString().isEmpty());
        h.key(Qt::Key_Space);
        if (button->objectName() != u"addressField") {
            EXPECT_FALSE(h.root->property("log").toString().isEmpty());
        }
        EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
    }
}

namespace {

// Shows a family's dialog, Tab pressed `tabs` times.
std::unique_ptr<QuickHarness> tabbedTo(const Family& family, int tabs)
{
    auto h = std::make_unique<QuickHarness>();
    if (!h->show(hosted(family.dialog, family.actions)))
        return nullptr;
    for (int i = 0; i < tabs; ++i)
        h->key(Qt::Key_Tab);
    return h;
}

} // namespace

// Return and Enter press the button that has the keyboard focus, exactly as Space does, in every
// family: in the sign-out dialog Tab brings the focus to "Cancel", and Return cancels instead of
// signing out. Only with no button focused does Return press the default button (above).
TEST(DialogKeys, ReturnPressesTheFocusedButton)
{
    for (const Family& family : families) {
        SCOPED_TRACE(family.dialog);
        // The dialog's stops, as Tab reaches them: until the focus comes round again.
        QStringList stops;
        {
            auto h = tabbedTo(family, 0);
            ASSERT_TRUE(h);
            for (int i = 0; i < 8; ++i) {
                h->key(Qt::Key_Tab);
                QQuickItem* item = h->window.activeFocusItem();
                const QString name
                    = item ? item->objectName() + (item->inherits("QQuickAbstractButton") ? "" : "(field)") : QString();
                if (stops.contains(name) || !item || item == h->root.get())
                    break;
                stops << name;
            }
        }
        for (qsizetype stop = 0; stop < stops.size(); ++stop) {
            if (stops[stop].endsWith(u"(field)"))
                continue;
            SCOPED_TRACE("stop " + std::to_string(stop) + " " + stops[stop].toStdString());
            std::vector<std::string> logs;
            for (const Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter }) {
                auto h = tabbedTo(family, int(stop) + 1);
                ASSERT_TRUE(h);
                ASSERT_TRUE(h->window.activeFocusItem()->property("visualFocus").toBool());
                QTest::keyClick(&h->window, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                logs.push_back(h->root->property("log").toString().toStdString());
                EXPECT_TRUE(h->qml.warnings.isEmpty()) << h->qml.warnings.join(u'\n').toStdString();
            }
            EXPECT_FALSE(logs[0].empty());
            EXPECT_EQ(logs[1], logs[0]);
            EXPECT_EQ(logs[2], logs[0]);
        }
    }

    // The sign-out dialog's "Cancel", spelled out.
    const Family& signOut = *std::ranges::find_if(
        families, [](const Family& f) { return QByteArray(f.dialog).startsWith("LogoutConfirmDialog"); });
    auto h = tabbedTo(signOut, 1);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->window.activeFocusItem()->objectName(), QStringLiteral("logoutCancelButton"));
    h->key(Qt::Key_Return);
    EXPECT_EQ(h->root->property("log").toString(), QStringLiteral("cancel "));
}
