#pragma once

#include <QAbstractSocket>
#include <QString>

namespace korvel {

// Why the loopback listener of a browser sign-in could not listen, or stopped accepting: the
// socket layer's own code and text, unchanged.
struct LoopbackListenerError {
    QAbstractSocket::SocketError code = QAbstractSocket::UnknownSocketError;
    QString message;

    QString description() const { return message; }

    friend bool operator==(const LoopbackListenerError&, const LoopbackListenerError&) = default;
};

} // namespace korvel
