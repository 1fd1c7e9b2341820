/*
 * Checks that a QML binding follows the user held by AuthManager through sign-in and logout, and
 * that launchUpdateChecks passes its work to both the app and the firmware manager. The first test
 * runs a real QML engine; the second runs on a virtual clock that starts at 0 s, so its times are
 * exact.
 */
#include "account/AuthManager.h"
#include "dashboard/UpdateChecks.h"
#include "firmware/FirmwareUpdateManager.h"
#include "support/OfflineUpdateManager.h"
#include "support/RecordingFirmwareLookup.h"
#include "support/TestAccount.h"
#include "update/AppUpdateManager.h"

#include "core/VirtualClock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;

TEST(ShellStateObjects, ViewsReadTheSignedInUsersEmail)
{
    test::TestAccount account;
    AuthManager& auth = account.manager;
    account.signIn(AuthUser { .id = 1, .email = QStringLiteral("someone@example.org") });
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The "-" branch covers a null currentUser, so one object can show both states.
    component.setData("import QtQml\nQtObject { required property QtObject auth\n"
                      "property string email: auth.currentUser ? auth.currentUser.email : \"-\" }",
        QUrl());
    std::unique_ptr<QObject> obj(
        component.createWithInitialProperties({ { QStringLiteral("auth"), QVariant::fromValue<QObject*>(&auth) } }));
    ASSERT_TRUE(obj) << component.errorString().toStdString();
    EXPECT_EQ(obj->property("email").toString(), QStringLiteral("someone@example.org"));
    auth.logout();
    // The object is not rebuilt: the new text appears only if logout() notifies the binding of the
    // change.
    EXPECT_EQ(obj->property("email").toString(), QStringLiteral("-"));
}

TEST(ShellStateObjects, LaunchUpdateChecksReachesBothManagers)
{
    VirtualClock clock;
    ScopedClock scoped { clock };
    test::OfflineUpdateManager updates;
    AppUpdateManager& app = updates.manager;
    test::RecordingFirmwareLookup lookup;
    FirmwareUpdateManager firmware { lookup.lookup() };
    launchUpdateChecks(app, firmware, QStringLiteral("3.1.0"));
    // Still at 0 s, and without a version: this call must add no firmware lookup.
    launchUpdateChecks(app, firmware, std::nullopt);
    clock.advance(1s);
    VirtualClock::drainEvents();
    EXPECT_EQ(app.lastCheckAttempt(), std::optional<Nanos>(0s)) << "the second check within a minute is skipped";
    EXPECT_EQ(lookup.versions(), QStringList { QStringLiteral("3.1.0") }) << "no lookup without a version";
    EXPECT_FALSE(app.isUpdateAvailable());
    EXPECT_TRUE(app.requiredVersion().isEmpty());
}
