#pragma once

#include "core/ReplySlot.h"
#include "device/storage/QuitAlerts.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>

namespace korvel {

// The application's alerts, drawn by the main window as a dialog above its content. One alert is
// shown at a time; later ones wait their turn. The window is brought forward before an alert
// shows, so that a quit from the tray or a signal never waits on a dialog nobody can see.
class AppAlerts : public QObject, public QuitAlerts {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the application.")
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
    Q_PROPERTY(QString message READ message NOTIFY presentedChanged)
    Q_PROPERTY(QString informativeText READ informativeText NOTIFY presentedChanged)
    // Titles of the buttons, the default one first.
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY presentedChanged)

public:
    struct Alert {
        QString message;
        QString informativeText;
        QStringList buttons;
    };

    explicit AppAlerts(QObject* parent = nullptr);
    ~AppAlerts() override;

    // Called before an alert shows (the main window's "show" action).
    void setBringWindowForward(std::function<void()> bringForward) { m_bringForward = std::move(bringForward); }

    bool isPresented() const { return !m_queue.empty(); }
    QString message() const { return isPresented() ? m_queue.front().alert.message : QString(); }
    QString informativeText() const { return isPresented() ? m_queue.front().alert.informativeText : QString(); }
    QStringList buttons() const { return isPresented() ? m_queue.front().alert.buttons : QStringList(); }

    // Shows an alert and resolves with the index of the chosen button, -1 when it was dismissed
    // without one.
    QCoro::Task<int> present(Alert alert);
    // An alert with a single "OK" button whose answer nobody waits for.
    void show(const QString& message, const QString& informativeText = {});

    // The window's answer to the alert on top: a button index, or -1 (dismissed).
    Q_INVOKABLE void answer(int index);

    // QuitAlerts
    void inform(const QString& message, CancelToken withdrawn = {}) override;
    QCoro::Task<int> ask(
        QString message, QString informativeText, QStringList buttons, CancelToken withdrawn = {}) override;

Q_SIGNALS:
    void presentedChanged();

private:
    struct Pending {
        Alert alert;
        std::shared_ptr<ReplySlot<int>> reply;
        // Nobody waits for its answer (show(), inform()).
        bool notice = false;
    };
    Pending& enqueue(Alert alert);
    // Takes the alert that reply answers off the queue, unanswered.
    void withdraw(const std::shared_ptr<ReplySlot<int>>& reply);

    std::deque<Pending> m_queue;
    std::function<void()> m_bringForward;
};

} // namespace korvel
