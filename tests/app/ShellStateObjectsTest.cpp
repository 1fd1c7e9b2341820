#include "account/AuthManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "update/AppUpdateManager.h"
#include "update/UpdateChecks.h"

#include "core/VirtualClock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korvel;

TEST(ShellStateObjects, LogoutPublishesUserThenMethodThenFlag)
{
    AuthManager auth;
    auth.setSignedIn(AuthUser { 7, QStringLiteral("a@b.c"), {}, {}, {} }, AuthManager::LoginMethod::Google);
    QStringList order;
    QObject::connect(&auth, &AuthManager::currentUserChanged, [&] { order << QStringLiteral("user"); });
    QObject::connect(&auth, &AuthManager::loginMethodChanged, [&] { order << QStringLiteral("method"); });
    QObject::connect(&auth, &AuthManager::isAuthenticatedChanged, [&] { order << QStringLiteral("auth"); });

    auth.logout();

    EXPECT_EQ(order, (QStringList { QStringLiteral("user"), QStringLiteral("method"), QStringLiteral("auth") }));
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_FALSE(auth.currentUser().has_value());
    EXPECT_FALSE(auth.currentUserValue().isValid());
    EXPECT_EQ(auth.loginMethod(), AuthManager::LoginMethod::Email);
    EXPECT_EQ(auth.logoutCalls(), 1);
}

TEST(ShellStateObjects, ViewsReadTheSignedInUsersEmail)
{
    AuthManager auth;
    auth.setSignedIn(AuthUser { 1, QStringLiteral("someone@example.org"), {}, {}, {} });
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { required property QtObject auth\n"
                      "property string email: auth.currentUser ? auth.currentUser.email : \"-\" }",
        QUrl());
    std::unique_ptr<QObject> obj(
        component.createWithInitialProperties({ { QStringLiteral("auth"), QVariant::fromValue<QObject*>(&auth) } }));
    ASSERT_TRUE(obj) << component.errorString().toStdString();
    EXPECT_EQ(obj->property("email").toString(), QStringLiteral("someone@example.org"));
    auth.logout();
    EXPECT_EQ(obj->property("email").toString(), QStringLiteral("-"));
}

TEST(ShellStateObjects, LaunchUpdateChecksReachesBothManagers)
{
    AppUpdateManager app;
    FirmwareUpdateManager firmware;
    launchUpdateChecks(app, firmware, QStringLiteral("3.1.0"));
    launchUpdateChecks(app, firmware, std::nullopt);
    VirtualClock::drainEvents();
    EXPECT_EQ(app.checkCalls(), 2);
    EXPECT_EQ(firmware.checkRequests(), (QStringList { QStringLiteral("3.1.0"), QString() }));
    EXPECT_FALSE(app.isUpdateAvailable());
    EXPECT_TRUE(app.requiredVersion().isEmpty());
}
