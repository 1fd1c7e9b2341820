#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace korvel {

// Follows one published property of another object by its name and reports each change of its
// value; the value present when the watch starts is not a change. The window reads the device
// links this way, by the property names they publish (isConnected, pairingState, ...), so that it
// works with any object that publishes them.
class PropertyWatch : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QVariant& value)>;

    // target may be null (then nothing is ever reported and value() is invalid). A property
    // without a notify signal is read but never reported.
    PropertyWatch(QObject* target, const char* name, Handler onChange, QObject* parent = nullptr);

    QVariant value() const;

private Q_SLOTS:
    void targetNotified();

private:
    QPointer<QObject> m_target;
    QByteArray m_name;
    Handler m_onChange;
    QVariant m_last;
};

// Reading helpers for published properties.
namespace published {
// An optional text published as a QVariant (null or undefined when absent) or as a plain string.
std::optional<QString> optionalText(const QVariant& value);
// Whether an enumeration value published through Q_ENUM has the given key, e.g. "failed".
bool hasEnumKey(const QVariant& value, const char* key);
} // namespace published

} // namespace korvel
