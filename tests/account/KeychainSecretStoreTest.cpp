#include "support/Coro.h"
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"
#include "support/PrivateBus.h"

#include "account/KeychainSecretStore.h"
#include "account/SessionTokenStore.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::finish;

// The real keyring backend on a session bus that has no Secret Service (a desktop without a
// keyring, a locked-down session): nothing is stored, nothing fails, and no token reaches the
// settings in plain text.
TEST(KeychainSecretStore, WithoutAKeyringServiceTheTokenLastsForTheRunOnly)
{
    log::Silence quiet;
    test::IsolatedSettings settings;
    test::PrivateBus bus;
    if (!bus.isUp())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // The session bus is opened on first use, so this test's own bus is the one the backend finds.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    KeychainSecretStore keyring(QStringLiteral("korvel-tests"));
    const auto read = finish(keyring.read(QStringLiteral("session-token")));
    EXPECT_FALSE(read.has_value() && read->has_value()) << "nothing can be found";

    SessionTokenStore tokens(keyring);
    EXPECT_EQ(finish(tokens.currentToken()), std::nullopt);
    finish(tokens.save(QStringLiteral("only-in-memory")));
    EXPECT_EQ(finish(tokens.currentToken()), std::optional(QStringLiteral("only-in-memory")));
    EXPECT_FALSE(settings.fileContents().contains("only-in-memory"));

    SessionTokenStore nextRun(keyring);
    EXPECT_EQ(finish(nextRun.currentToken()), std::nullopt);

    finish(tokens.clear());
    EXPECT_EQ(finish(tokens.currentToken()), std::nullopt);
}
