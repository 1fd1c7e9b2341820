#pragma once

#include <QString>

#include <cstdint>

namespace korvel {

// Why a storage command (Cmd03/04 in dual mode, Cmd09 to Cmd0D) did not go through. The storage
// coordinator and the firmware page only show or log description(); the payload of timeout and
// rejected is kept for callers that branch on it.
struct StorageCommandError {
    enum class Kind { Timeout, Rejected, NotConnected, Busy, SendFailed };

    Kind kind = Kind::SendFailed;
    int seconds = 0; // Timeout: the time-out that ran out
    std::uint8_t status = 0; // Rejected: the status byte of the reply

    static StorageCommandError timeout(int seconds) { return { Kind::Timeout, seconds, 0 }; }
    static StorageCommandError rejected(std::uint8_t status) { return { Kind::Rejected, 0, status }; }
    static StorageCommandError notConnected() { return { Kind::NotConnected, 0, 0 }; }
    static StorageCommandError busy() { return { Kind::Busy, 0, 0 }; }
    static StorageCommandError sendFailed() { return { Kind::SendFailed, 0, 0 }; }

    QString description() const
    {
        switch (kind) {
        case Kind::Timeout:
            return QStringLiteral("no reply within %1 s").arg(seconds);
        case Kind::Rejected:
            return QStringLiteral("device answered status 0x")
                + QString::number(status, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        case Kind::NotConnected:
            return QStringLiteral("device not connected");
        case Kind::Busy:
            return QStringLiteral("another storage command is in flight");
        case Kind::SendFailed:
            return QStringLiteral("HID send failed");
        }
        return {};
    }

    friend bool operator==(const StorageCommandError&, const StorageCommandError&) = default;
};

} // namespace korvel
