/*
 * Checks, table by table, the functions that turn sysfs and udev text, report bytes and errno
 * values into what the HID transport works with. The nodes are filled in by hand, so no device has
 * to be plugged in. A node's USB ids decide whether it is the device, and deviceInfo takes the
 * product name and serial number from the same kind of node.
 */
#include "platform/linux/LinuxHIDProperties.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace korvel;
using namespace korvel::linuxhid;

namespace {

TEST(HIDLinuxProperties, UsbIdsAreReadAsSysfsWritesThem)
{
    struct Case {
        const char* text;
        std::optional<std::uint16_t> id;
    };
    // Surrounding whitespace, either letter case and fewer than four digits are accepted, so "f"
    // is 0x000F. A prefix, a sign, a fifth digit or a stray letter must give nullopt rather than
    // the part that could be read: "1g3f" is not 1.
    const Case cases[] = {
        { "1b3f", 0x1B3F },
        { "880F", 0x880F },
        { " 8301\n", 0x8301 },
        { "f", 0x000F },
        { "", std::nullopt },
        { "0x1b3f", std::nullopt },
        { "1b3f0", std::nullopt },
        { "1g3f", std::nullopt },
        { "-1", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseUsbId(QString::fromLatin1(c.text)), c.id) << c.text;
}

TEST(HIDLinuxProperties, OnlyTheHidInterfaceOfTheDeviceMatches)
{
    struct Case {
        std::optional<QString> vendor;
        std::optional<QString> product;
        bool matches;
    };
    // Both ids must be there and both must match. The upper-case row passes because letter case
    // does not count, and "1b3e" misses the vendor by one.
    const Case cases[] = {
        { QStringLiteral("1b3f"), QStringLiteral("880f"), true },
        { QStringLiteral("1B3F"), QStringLiteral("880F"), true },
        { QStringLiteral("1b3f"), QStringLiteral("8301"), false }, // storage mode shows no HID interface
        { QStringLiteral("1b3e"), QStringLiteral("880f"), false },
        { std::nullopt, QStringLiteral("880f"), false }, // not on USB
        { QStringLiteral("1b3f"), std::nullopt, false },
    };
    for (const auto& c : cases) {
        HidrawNode node;
        node.devNode = QStringLiteral("/dev/hidraw0");
        node.usbVendorId = c.vendor;
        node.usbProductId = c.product;
        EXPECT_EQ(isDeviceHidInterface(node), c.matches) << c.vendor.value_or(QStringLiteral("-")).toStdString() << ":"
                                                         << c.product.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST(HIDLinuxProperties, ProductAndSerialComeFromTheUsbStringsThenFromUdev)
{
    struct Case {
        std::optional<QString> product, serial, modelEncoded, serialShort;
        std::optional<QString> expectedProduct, expectedSerial;
    };
    // The first row fills both sources, so only the order of preference can explain its result. In
    // the last row a product string that is present but empty stays an empty string and does not
    // turn into nullopt.
    const Case cases[] = {
        { QStringLiteral("QRT4410"), QStringLiteral("A1"), QStringLiteral("Other"), QStringLiteral("B2"),
            QStringLiteral("QRT4410"), QStringLiteral("A1") },
        { std::nullopt, std::nullopt, QStringLiteral(R"(QRT4410\x20Desk)"), QStringLiteral("B2"),
            QStringLiteral("QRT4410 Desk"), QStringLiteral("B2") },
        // udev names a device without a Product string after its product id: no name at all.
        { std::nullopt, std::nullopt, QStringLiteral("880f"), std::nullopt, std::nullopt, std::nullopt },
        { QString(), std::nullopt, std::nullopt, std::nullopt, QString(), std::nullopt },
    };
    for (const auto& c : cases) {
        // The values follow the member order of HidrawNode. Several neighbours share a type, so a
        // swapped pair would still compile and only show up as wrong expectations.
        HidrawNode node { QStringLiteral("/dev/hidraw5"), QStringLiteral("1b3f"), QStringLiteral("880f"), c.product,
            c.serial, c.modelEncoded, c.serialShort };
        const HIDDeviceInfo info = deviceInfo(node);
        EXPECT_EQ(info.path, QStringLiteral("/dev/hidraw5"));
        EXPECT_EQ(info.product, c.expectedProduct);
        EXPECT_EQ(info.serialNumber, c.expectedSerial);
    }
}

TEST(HIDLinuxProperties, UdevEscapesAreUndoneAsUtf8)
{
    struct Case {
        const char* encoded;
        QString decoded;
    };
    // The two escapes \xc3\xbc make one character, so the bytes have to be gathered before they
    // are decoded. An escape with bad or too few digits stays in the text as it was written.
    const Case cases[] = {
        { R"(Desk\x20Clock)", QStringLiteral("Desk Clock") },
        { R"(Z\xc3\xbcrich)", QStringLiteral("Zürich") },
        { R"(back\x5cslash)", QStringLiteral("back\\slash") },
        { R"(bad\xZZ)", QStringLiteral(R"(bad\xZZ)") },
        { R"(cut\x2)", QStringLiteral(R"(cut\x2)") },
        { "", QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeUdevString(QString::fromLatin1(c.encoded)), c.decoded) << c.encoded;
}

TEST(HIDLinuxProperties, OutputReportIsReportIdZeroThenTheThirtyTwoBytes)
{
    HIDTransport::Report report {};
    // The 32 values run from 0xA0 to 0xBF, all different and none zero, so a shifted, repeated or
    // dropped byte cannot pass for the right one.
    for (std::size_t i = 0; i < report.size(); ++i)
        report[i] = static_cast<std::uint8_t>(0xA0 + i);
    const OutputReport out = outputReport(report);
    // One id byte and 32 data bytes make 33. The loop below reads up to out[32], so a wrong size
    // has to stop the test here.
    ASSERT_EQ(out.size(), 33u);
    EXPECT_EQ(out[0], 0x00);
    for (std::size_t i = 0; i < report.size(); ++i)
        EXPECT_EQ(out[i + 1], report[i]);
}

TEST(HIDLinuxProperties, ErrnoMapsToTheTransportCodes)
{
    struct Case {
        int error;
        HIDTransport::Result result;
    };
    const Case cases[] = {
        { EACCES, HIDTransport::ErrorNotPermitted },
        { EPERM, HIDTransport::ErrorNotPermitted },
        { ENOENT, HIDTransport::ErrorNoDevice },
        { ENODEV, HIDTransport::ErrorNoDevice },
        { ENXIO, HIDTransport::ErrorNoDevice },
        { EBADF, HIDTransport::ErrorNotOpen },
        { EIO, HIDTransport::ErrorGeneric },
        { EPIPE, HIDTransport::ErrorGeneric },
    };
    for (const auto& c : cases)
        EXPECT_EQ(resultForErrno(c.error), c.result) << c.error;
}

} // namespace
