#pragma once

#include "support/QMLLoad.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

namespace korvel::test {

// The first item named objectName in the visual tree under root (items a Repeater creates are
// found too, which QObject::findChild misses).
inline QQuickItem* findItem(QQuickItem* root, const QString& objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// Shows a piece of QML in an offscreen window, so that a test can click and type at it the way a
// user would, and collects every warning the engine reports.
class QuickHarness {
public:
    explicit QuickHarness(QSize size = { 900, 700 }) { window.resize(size); }

    // Creates the item of source (a QML document) in the window, filling it, and shows the window.
    QQuickItem* show(const QByteArray& source, const QVariantMap& properties = {})
    {
        QQmlComponent component(&qml.engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/tests/Harness.qml")));
        if (component.isError()) {
            for (const auto& e : component.errors())
                qml.warnings.append(e.toString());
            return nullptr;
        }
        QObject* obj = component.createWithInitialProperties(properties);
        for (const auto& e : component.errors())
            qml.warnings.append(e.toString());
        root.reset(qobject_cast<QQuickItem*>(obj));
        if (!root)
            return nullptr;
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        // Keys go to the focused window only. Offscreen every shown window is focused; on an X
        // server without a window manager (Xvfb, for screenshots) it must ask for the focus.
        window.requestActivate();
        if (!QTest::qWaitForWindowActive(&window))
            return nullptr;
        if (!laidOut())
            return nullptr;
        return root.get();
    }

    // Waits until the window has laid out what changed: layouts and anchors that follow a change
    // of size or visibility move their items when the window next polishes, not at once.
    bool laidOut() { return QQuickTest::qWaitForPolish(&window); }

    template <typename T = QObject> T* find(const QString& objectName) const
    {
        return root ? root->findChild<T*>(objectName) : nullptr;
    }

    // Clicks the centre of the named item.
    bool clickItem(const QString& objectName)
    {
        QQuickItem* item = findItem(root.get(), objectName);
        if (!item || !item->isVisible())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }

    void clickAt(QPoint point) { QTest::mouseClick(&window, Qt::LeftButton, {}, point); }
    void key(Qt::Key key) { QTest::keyClick(&window, key); }

    QMLLoad qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace korvel::test
