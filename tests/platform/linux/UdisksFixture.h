#pragma once

#include "UdisksFakeService.h"
#include "core/Log.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::test {

// udisks2 faked on a D-Bus daemon of the suite's own, with the device's disk mounted at
// mountPoint, and a client connection to it.
class UdisksFixture : public ::testing::Test {
protected:
    explicit UdisksFixture(QString mountPoint)
        : mountPoint(std::move(mountPoint))
    {
    }

    static void SetUpTestSuite() { bus = new PrivateBus; }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(bus->isUp()) << "dbus-daemon did not start";
        freshService();
        client = bus->connect(QStringLiteral("client%1").arg(round));
    }
    void TearDown() override { service.reset(); }

    // The service name has one owner at a time: the old fake goes before the new one comes.
    void freshService(bool removable = true, bool ejectable = true, bool canPowerOff = true)
    {
        service.reset();
        service = std::make_unique<UdisksFakeService>(bus->connect(QStringLiteral("udisks%1").arg(++round)));
        service->addDisk(QStringLiteral("sdb"), removable, mountPoint, ejectable, canPowerOff);
    }

    static inline PrivateBus* bus = nullptr;
    static inline int round = 0;
    const QString mountPoint;
    log::Silence silence;
    std::unique_ptr<UdisksFakeService> service;
    QDBusConnection client { QString() };
};

} // namespace korvel::test
