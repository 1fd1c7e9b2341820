#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

// The one place where a page reports a refusal or failure that the whole window shows. It holds a
// single message: a new one replaces the one shown, there is no queue. The root view shows it in
// AppErrorDialog and clears it when the dialog closes.
class AppErrorPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use the shared presenter handed in by the window.")
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
    // The message shown, empty while there is none (hasMessage tells an empty message from none).
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)

public:
    explicit AppErrorPresenter(QObject* parent = nullptr);

    // The process-wide instance, created on first use and kept until the process ends.
    static AppErrorPresenter& shared();

    const std::optional<QString>& message() const { return m_message; }
    bool hasMessage() const { return m_message.has_value(); }
    QString messageText() const { return m_message.value_or(QString()); }

    // Prints "[AppError] <message>" and shows it, replacing any message already shown.
    Q_INVOKABLE void present(const QString& message);
    // None clears the message (the root view does so when the dialog closes).
    void setMessage(std::optional<QString> message);
    Q_INVOKABLE void clear() { setMessage(std::nullopt); }

Q_SIGNALS:
    void messageChanged();

private:
    std::optional<QString> m_message;
};

} // namespace korvel
