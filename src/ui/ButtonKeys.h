#pragma once

#include <QObject>

class QQuickItem;

namespace korvel {

// Return and Enter press the button that has the keyboard focus, as Space does and as every Linux
// desktop has it: a button, a link, a cell or a row, anything built on an AbstractButton. The key
// then goes no further, so a dialog's default button is pressed by Return only while no other
// button has the focus. A control that answers Return itself (Keys.onReturnPressed) keeps the key;
// a button that is hidden or disabled is not pressed, and a key held down presses once.
//
// The rule holds for the whole application: the Korvel.Ui module installs it once, when the first
// QML engine imports the module, so every view gets it without doing anything of its own.
class ButtonKeys : public QObject {
    Q_OBJECT

public:
    // Installs the rule on the application object; a second call does nothing. GUI thread only.
    static void install();

    // Whether Return would press item: a button-like control, shown and enabled.
    static bool isPressable(const QQuickItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ButtonKeys(QObject* parent);
};

} // namespace korvel
