#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace korvel {

// What discovery knows of a matched HID device.
struct HIDDeviceInfo {
    QString path; // transport's own handle (a device node, or a simulator name)
    std::optional<QString> product; // USB "Product" string, when present
    std::optional<QString> serialNumber; // USB "SerialNumber" string, when present
};

// The OS side of the HID link: discovery of devices with the device's vendor and product id,
// exclusive open, 32-byte output reports with report ID 0, and input reports. The platform layer
// implements it for the real device; the simulated device implements it in-process. Everything is
// called and signalled on the GUI thread.
class HIDTransport : public QObject {
    Q_OBJECT
public:
    // Return codes in the 32-bit form the diagnostics print ("0x<code>").
    using Result = std::uint32_t;
    static constexpr Result Success = 0;
    static constexpr Result ErrorGeneric = 0xE00002BC;
    static constexpr Result ErrorNoDevice = 0xE00002C0;
    static constexpr Result ErrorExclusiveAccess = 0xE00002C5;
    static constexpr Result ErrorNotPermitted = 0xE00002E2;
    static constexpr Result ErrorNotOpen = 0xE00002CD;

    using Report = std::array<std::uint8_t, 32>;

    using QObject::QObject;
    ~HIDTransport() override = default;

    // Starts discovery and hot-plug monitoring. Devices already present are reported through
    // deviceMatched on a later turn of the event loop, never inside this call.
    virtual Result start() = 0;
    // Opens the device exclusively; input reports flow through inputReport until close() or
    // removal. Opening another device closes the previous one.
    virtual Result open(const HIDDeviceInfo& device) = 0;
    virtual void close() = 0;
    // Writes one output report (report ID 0, exactly 32 bytes), synchronously.
    virtual Result writeReport(const Report& report) = 0;

Q_SIGNALS:
    void deviceMatched(const korvel::HIDDeviceInfo& device);
    void deviceRemoved(const korvel::HIDDeviceInfo& device);
    // One input report at the length the device delivered.
    void inputReport(const QByteArray& report);
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::HIDDeviceInfo)
