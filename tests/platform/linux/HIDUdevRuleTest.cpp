/*
 * Compares the udev rules file in the source tree with the device ids compiled into the program,
 * so that a change to one alone makes the test fail. Each rule line is reduced to its subsystem
 * and its two ids, and the sets gathered from all rules are then compared with the constants.
 */
#include "device/protocol/DeviceIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using namespace korvel;

namespace {

QString rulePath()
{
    return QStringLiteral(KORVEL_SOURCE_DIR "/resources/linux/70-korvel.rules");
}

// Pads to four digits, so 0x00AF becomes "00af". The lower case matters because udev compares
// attribute text by case.
QString hex4(std::uint16_t id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

struct Rule {
    QString subsystem;
    QString vendor;
    QString product;
    QString line;
};

TEST(HIDUdevRule, CarriesExactlyTheDeviceIdsInLowerCaseAndGrantsSeatAccessOnly)
{
    QFile file(rulePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << rulePath().toStdString();
    const QRegularExpression subsystemRe(QStringLiteral(R"re(SUBSYSTEM=="([^"]*)")re"));
    const QRegularExpression idRe(QStringLiteral(R"re(ATTRS?\{id(Vendor|Product)\}=="([^"]*)")re"));

    std::vector<Rule> rules;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        Rule rule { subsystemRe.match(line).captured(1), {}, {}, line };
        // A rule without one of the ids keeps an empty string there, which the four-digit check
        // below rejects.
        for (auto it = idRe.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            (m.captured(1) == QStringLiteral("Vendor") ? rule.vendor : rule.product) = m.captured(2);
        }
        rules.push_back(rule);
    }
    ASSERT_FALSE(rules.empty());

    std::set<QString> vendors, products, hidrawProducts, usbProducts;
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.line.toStdString());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{4}$")).match(r.vendor).hasMatch());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{4}$")).match(r.product).hasMatch());
        EXPECT_TRUE(r.line.contains(QStringLiteral(R"(TAG+="uaccess")")));
        // MODE would grant access through file permissions, beyond the user at the seat whom
        // uaccess serves.
        EXPECT_FALSE(r.line.contains(QStringLiteral("MODE")));
        vendors.insert(r.vendor);
        products.insert(r.product);
        (r.subsystem == QStringLiteral("hidraw") ? hidrawProducts : usbProducts).insert(r.product);
    }
    // Sets ignore repeats, so several lines may name the same product. The hidraw rules must name
    // the HID product alone, while the remaining rules must name both.
    const std::set<QString> expectedProducts { hex4(deviceIds::productIds[0]), hex4(deviceIds::productIds[1]) };
    EXPECT_EQ(vendors, std::set<QString> { hex4(deviceIds::vendorId) });
    EXPECT_EQ(products, expectedProducts);
    EXPECT_EQ(hidrawProducts, std::set<QString> { hex4(deviceIds::hidProductId) });
    EXPECT_EQ(usbProducts, expectedProducts);
}

} // namespace
