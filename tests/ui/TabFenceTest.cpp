#include "support/QuickHarness.h"

#include <QQuickItem>

#include <functional>
#include <string>

#include <gtest/gtest.h>

using korvel::test::findItem;
using korvel::test::QuickHarness;

namespace {

// A page with two buttons and a dialog over it; the dialog's content may take the focus before
// the dialog shows, as a viewer does that focuses itself as it is built. "Close" and Escape close
// the dialog.
const QByteArray page = R"(
import QtQuick
import Korvel.Ui
Item {
    id: host
    property bool open: false
    function openFromInside() { inside.forceActiveFocus(); host.open = true }
    Column {
        CapsuleButton { objectName: "first"; text: "First" }
        CapsuleButton { objectName: "opener"; text: "Open"; onClicked: host.open = true }
    }
    DialogFrame {
        objectName: "dialog"
        anchors.fill: parent
        z: 10
        visible: host.open
        cancelButton: close
        Item { id: inside; objectName: "inside"; width: 10; height: 10 }
        CapsuleButton { id: close; objectName: "close"; x: 200; y: 200; text: "Close"; onClicked: host.open = false }
    }
}
)";

} // namespace

// When a dialog goes, the focus goes back to the control that opened it, with the ring when a key
// closed the dialog and without when the mouse did; where the opener is gone, to the first control
// of the page beneath.
TEST(TabFence, FocusComesBackToTheOpenerVisibly)
{
    struct Case {
        const char* name;
        // How the dialog opens, the opener focused from the keyboard.
        std::function<void(QuickHarness&)> open;
        // How it closes.
        std::function<void(QuickHarness&)> close;
        const char* focusAfter;
        bool ring;
    };
    const auto keyOpen = [](QuickHarness& h) { QTest::keyClick(&h.window, Qt::Key_Space); };
    const auto escape = [](QuickHarness& h) { QTest::keyClick(&h.window, Qt::Key_Escape); };
    const auto click = [](QuickHarness& h) {
        QQuickItem* close = findItem(h.root.get(), QStringLiteral("close"));
        QTest::mouseClick(&h.window, Qt::LeftButton, {}, close->mapToScene(QPointF(5, 5)).toPoint());
    };
    const Case cases[] = {
        { "opened and closed by keys", keyOpen, escape, "opener", true },
        { "Close pressed by Space", keyOpen,
            [](QuickHarness& h) {
                QTest::keyClick(&h.window, Qt::Key_Tab);
                QTest::keyClick(&h.window, Qt::Key_Space);
            },
            "opener", true },
        { "closed by the mouse", keyOpen, click, "opener", false },
        { "content focused before the dialog showed",
            [](QuickHarness& h) { QMetaObject::invokeMethod(h.root.get(), "openFromInside"); }, escape, "opener",
            true },
        { "the opener gone meanwhile",
            [&](QuickHarness& h) {
                keyOpen(h);
                findItem(h.root.get(), QStringLiteral("opener"))->setVisible(false);
            },
            escape, "first", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuickHarness h;
        ASSERT_TRUE(h.show(page)) << h.qml.warnings.join(u'\n').toStdString();
        findItem(h.root.get(), QStringLiteral("opener"))->forceActiveFocus(Qt::TabFocusReason);
        c.open(h);
        ASSERT_TRUE(h.root->property("open").toBool());
        QQuickItem* dialog = findItem(h.root.get(), QStringLiteral("dialog"));
        ASSERT_TRUE(dialog->hasActiveFocus());
        c.close(h);
        ASSERT_FALSE(h.root->property("open").toBool());
        QQuickItem* focus = h.window.activeFocusItem();
        ASSERT_TRUE(focus);
        EXPECT_EQ(focus->objectName().toStdString(), c.focusAfter);
        EXPECT_EQ(focus->property("visualFocus").toBool(), c.ring);
    }
}

// A fence that is not holding lets Tab go on; holding, it keeps Tab inside. A layer stacked over
// another covers it, by z and then by order.
TEST(TabFence, HoldingAndCovering)
{
    QuickHarness h;
    ASSERT_TRUE(h.show(R"(
import QtQuick
import Korvel.Ui
Item {
    Column {
        z: 1
        TabFence {
            objectName: "fence"
            width: 100; height: 60
            holding: false
            Column {
                CapsuleButton { objectName: "a"; text: "A" }
                CapsuleButton { objectName: "b"; text: "B" }
            }
        }
        CapsuleButton { objectName: "after"; text: "After" }
    }
    Item { objectName: "under"; z: 0 }
    Item { objectName: "level"; z: 1 }
    Item { Item { objectName: "over" } z: 2 }
}
)")) << h.qml.warnings.join(u'\n').toStdString();
    auto* fence = findItem(h.root.get(), QStringLiteral("fence"));
    const auto tabs = [&] {
        QStringList reached;
        findItem(h.root.get(), QStringLiteral("a"))->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&h.window, Qt::Key_Tab);
            reached << h.window.activeFocusItem()->objectName();
        }
        return reached.join(u',').toStdString();
    };
    EXPECT_EQ(tabs(), "b,after,a");
    fence->setProperty("holding", true);
    EXPECT_EQ(tabs(), "b,a,b");

    const auto covered = [&](const char* name) {
        bool result = false;
        QMetaObject::invokeMethod(fence, "isCoveredBy", Q_RETURN_ARG(bool, result),
            Q_ARG(QQuickItem*, findItem(h.root.get(), QString::fromLatin1(name))));
        return result;
    };
    EXPECT_FALSE(covered("under"));
    EXPECT_TRUE(covered("level")) << "same z, later among the children";
    EXPECT_TRUE(covered("over"));
    EXPECT_FALSE(covered("a")) << "inside the fence";
}
