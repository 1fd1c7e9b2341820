#pragma once

#include "core/Clock.h"
#include "device/hid/HIDTransport.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace korvel::test {

// A transport whose device the test plays by hand: it records every written report with the
// clock's time, and answers a command when the test has scripted a reply for it.
class FakeHIDTransport final : public HIDTransport {
public:
    struct Write {
        Report report;
        Nanos at;
        std::uint8_t command() const { return report[2]; }
    };

    Result startResult = Success;
    Result openResult = Success;
    Result writeResult = Success;
    std::vector<Write> writes;
    std::vector<HIDDeviceInfo> opened;
    int closes = 0;
    // Scripted answers: the report sent back (after `latency`) when a command is written.
    std::map<std::uint8_t, QByteArray> answers;
    Nanos latency { 0 };

    Result start() override { return startResult; }
    Result open(const HIDDeviceInfo& device) override
    {
        opened.push_back(device);
        return openResult;
    }
    void close() override { ++closes; }
    Result writeReport(const Report& report) override
    {
        writes.push_back({ report, Clock::instance().now() });
        if (writeResult != Success)
            return writeResult;
        if (auto it = answers.find(report[2]); it != answers.end()) {
            const QByteArray answer = it->second;
            Clock::instance().callAfter(latency, [this, answer] { Q_EMIT inputReport(answer); });
        }
        return writeResult;
    }

    void plugIn(const HIDDeviceInfo& device) { Q_EMIT deviceMatched(device); }
    void unplug(const HIDDeviceInfo& device = {}) { Q_EMIT deviceRemoved(device); }
    void deliver(const QByteArray& report) { Q_EMIT inputReport(report); }

    std::vector<std::uint8_t> commands() const
    {
        std::vector<std::uint8_t> out;
        for (const auto& w : writes)
            out.push_back(w.command());
        return out;
    }
    std::vector<Nanos> timesOf(std::uint8_t command) const
    {
        std::vector<Nanos> out;
        for (const auto& w : writes)
            if (w.command() == command)
                out.push_back(w.at);
        return out;
    }
};

// A device reply: 5A, length, command, status, then the payload, padded to `length` bytes.
inline QByteArray replyReport(
    std::uint8_t command, std::uint8_t status, const QByteArray& payload = {}, int length = 32)
{
    QByteArray r(std::max<int>(length, 4 + payload.size()), '\0');
    r[0] = char(0x5A);
    r[1] = char(0x20);
    r[2] = char(command);
    r[3] = char(status);
    for (int i = 0; i < payload.size(); ++i)
        r[4 + i] = payload[i];
    return r.left(length);
}

// The Cmd05 reply carrying a version text in bytes 4 to 19.
inline QByteArray versionReply(const QByteArray& version)
{
    return replyReport(0x05, 0x01, version.left(16));
}

// The Cmd07 reply carrying a home type in byte 5.
inline QByteArray homeTypeReply(std::uint8_t type, std::uint8_t status = 0x01)
{
    QByteArray payload(2, '\0');
    payload[1] = char(type);
    return replyReport(0x07, status, payload);
}

} // namespace korvel::test
