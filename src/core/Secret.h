#pragma once

#include <QDebug>
#include <QString>

namespace korvel {

// A credential read from the configuration (a client secret, a key). Its text is only reached
// through reveal(), at the one place that sends or uses it; printing the object shows no part of it,
// so that a debug line over a configuration never carries the value.
class Secret {
public:
    Secret() = default;
    explicit Secret(QString value)
        : m_value(std::move(value))
    {
    }

    const QString& reveal() const { return m_value; }
    bool isEmpty() const { return m_value.isEmpty(); }

    friend bool operator==(const Secret&, const Secret&) = default;
    friend QDebug operator<<(QDebug debug, const Secret& secret)
    {
        QDebugStateSaver saver(debug);
        debug.nospace() << (secret.isEmpty() ? "Secret(empty)" : "Secret(set)");
        return debug;
    }

private:
    QString m_value;
};

} // namespace korvel
