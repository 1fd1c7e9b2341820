#include "support/QuickHarness.h"

#include <QKeyEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

using korvel::test::findItem;
using korvel::test::QuickHarness;

namespace {

// A dialog whose default button is "ok", with a plain templates button beside it (as the pages
// build theirs), a checkable one, one that answers Return itself, one that is disabled and one
// hidden. Every press is logged.
const QByteArray dialog = R"(
import QtQuick
import QtQuick.Templates as T
import Korvel.Ui
Item {
    id: host
    property string log
    DialogFrame {
        anchors.fill: parent
        defaultButton: ok
        Column {
            CapsuleButton { id: ok; objectName: "ok"; text: "OK"; onClicked: host.log += "ok " }
            T.AbstractButton { objectName: "plain"; width: 40; height: 20; focusPolicy: Qt.TabFocus
                onClicked: host.log += "plain " }
            T.AbstractButton { objectName: "toggle"; width: 40; height: 20; focusPolicy: Qt.TabFocus
                checkable: true; onToggled: host.log += (checked ? "on " : "unchecked ") }
            Item { width: 40; height: 20
                FocusArea { objectName: "off"; enabled: false; onClicked: host.log += "off " } }
            T.AbstractButton { objectName: "own"; width: 40; height: 20; focusPolicy: Qt.TabFocus
                onClicked: host.log += "clicked "; Keys.onReturnPressed: host.log += "own " }
            T.AbstractButton { objectName: "hidden"; width: 40; height: 20; focusPolicy: Qt.TabFocus; visible: false
                onClicked: host.log += "hidden " }
            TextInput { objectName: "field"; width: 40; height: 20 }
        }
    }
}
)";

} // namespace

// Return and Enter press the focused button as Space does and go no further, unless the button
// answers Return itself; where no pressable button has the focus (a field, a hidden or disabled
// button) Return still presses the default one.
TEST(ButtonKeys, ReturnPressesTheFocusedButtonElseTheDefaultOne)
{
    struct Case {
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* log;
    };
    const Case cases[] = {
        { "plain", Qt::Key_Return, Qt::NoModifier, "plain " },
        { "plain", Qt::Key_Enter, Qt::KeypadModifier, "plain " },
        { "plain", Qt::Key_Space, Qt::NoModifier, "plain " },
        { "ok", Qt::Key_Return, Qt::NoModifier, "ok " },
        { "toggle", Qt::Key_Return, Qt::NoModifier, "on " },
        { "own", Qt::Key_Return, Qt::NoModifier, "own " },
        { "own", Qt::Key_Space, Qt::NoModifier, "clicked " },
        // Another key with Return is not Return.
        { "plain", Qt::Key_Return, Qt::ControlModifier, "ok " },
        { "hidden", Qt::Key_Return, Qt::NoModifier, "ok " },
        { "off", Qt::Key_Return, Qt::NoModifier, "ok " },
        { "field", Qt::Key_Return, Qt::NoModifier, "ok " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " / key " + std::to_string(c.key));
        QuickHarness h;
        ASSERT_TRUE(h.show(dialog)) << h.qml.warnings.join(u'\n').toStdString();
        QQuickItem* target = findItem(h.root.get(), QString::fromLatin1(c.focus));
        ASSERT_TRUE(target);
        target->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&h.window, c.key, c.modifiers);
        EXPECT_EQ(h.root->property("log").toString().toStdString(), c.log);
        EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
    }
}

// A held Return presses the focused button once: the key's repeats are swallowed, and reach
// neither the button nor the dialog's default button.
TEST(ButtonKeys, AHeldReturnPressesOnce)
{
    QuickHarness h;
    ASSERT_TRUE(h.show(dialog)) << h.qml.warnings.join(u'\n').toStdString();
    findItem(h.root.get(), QStringLiteral("plain"))->forceActiveFocus(Qt::TabFocusReason);
    for (const bool repeat : { false, true, true, true }) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        QCoreApplication::sendEvent(&h.window, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&h.window, &release);
    EXPECT_EQ(h.root->property("log").toString(), QStringLiteral("plain "));
}
