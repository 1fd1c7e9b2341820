#pragma once

#include <QString>

#include <cstdint>

namespace korvel {

// Why a storage command (Cmd03/04 in dual mode, Cmd09 to Cmd0D) did not go through. The storage
// coordinator and the firmware page only show or log description(); the payload of timeout and
// rejected is kept for callers that branch on it.
struct StorageCommandError {
    enum class Code { timeout, rejected, notConnected, busy, sendFailed };

    Code code = Code::sendFailed;
    int seconds = 0; // Timeout: the time-out that ran out
    std::uint8_t status = 0; // Rejected: the status byte of the reply

    static StorageCommandError timeout(int seconds) { return { Code::timeout, seconds, 0 }; }
    static StorageCommandError rejected(std::uint8_t status) { return { Code::rejected, 0, status }; }
    static StorageCommandError notConnected() { return { Code::notConnected, 0, 0 }; }
    static StorageCommandError busy() { return { Code::busy, 0, 0 }; }
    static StorageCommandError sendFailed() { return { Code::sendFailed, 0, 0 }; }

    QString description() const
    {
        switch (code) {
        case Code::timeout:
            return QStringLiteral("no reply within %1 s").arg(seconds);
        case Code::rejected:
            return QStringLiteral("device answered status 0x")
                + QString::number(status, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        case Code::notConnected:
            return QStringLiteral("device not connected");
        case Code::busy:
            return QStringLiteral("another storage command is in flight");
        case Code::sendFailed:
            return QStringLiteral("HID send failed");
        }
        return {};
    }

    friend bool operator==(const StorageCommandError&, const StorageCommandError&) = default;
};

} // namespace korvel
