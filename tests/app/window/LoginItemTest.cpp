#include "Fakes.h"

#include "app/window/LoginItemManager.h"
#include "app/window/XdgAutostartLoginItem.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::FakeLoginItemService;

namespace {

// A settings file of its own for every test.
struct Prefs {
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat };
    bool configured() { return settings.value(QLatin1StringView(LoginItemManager::configuredKey), false).toBool(); }
};

// Points the user's config folder at a temporary one for as long as it lives.
struct TemporaryConfigHome {
    QTemporaryDir dir;
    QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    bool hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    TemporaryConfigHome() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    ~TemporaryConfigHome()
    {
        if (hadPrevious)
            qputenv("XDG_CONFIG_HOME", previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString entry() const { return dir.filePath(QStringLiteral("autostart/korvel.desktop")); }
};

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(LoginItemManager, FirstRunRegistrationAndItsRetry)
{
    struct Case {
        const char* what;
        bool alreadyConfigured;
        bool failRegister;
        LoginItemStatus before;
        LoginItemStatus afterRegister;
        int registerCalls;
        bool configuredAfter;
        bool enabledAfter;
        bool logsFailure;
    };
    const Case cases[] = {
        { "first run takes", false, false, LoginItemStatus::notRegistered, LoginItemStatus::enabled, 1, true, true,
            false },
        { "needs approval: configured, toggle off", false, false, LoginItemStatus::notRegistered,
            LoginItemStatus::requiresApproval, 1, true, false, false },
        { "register fails: tried again next start", false, true, LoginItemStatus::notRegistered,
            LoginItemStatus::enabled, 1, false, false, true },
        { "registered but not found: tried again next start", false, false, LoginItemStatus::notRegistered,
            LoginItemStatus::notFound, 1, false, false, false },
        { "failure reported, yet enabled: configured", false, true, LoginItemStatus::enabled, LoginItemStatus::enabled,
            1, true, true, true },
        { "configured, user turned it off: stays off", true, false, LoginItemStatus::notRegistered,
            LoginItemStatus::enabled, 0, true, false, false },
        { "configured and on", true, false, LoginItemStatus::enabled, LoginItemStatus::enabled, 0, true, true, false },
    };
    for (const auto& c : cases) {
        log::Silence quiet;
        log::Capture capture;
        Prefs prefs;
        if (c.alreadyConfigured)
            prefs.settings.setValue(QLatin1StringView(LoginItemManager::configuredKey), true);
        FakeLoginItemService service;
        service.currentStatus = c.before;
        service.statusAfterRegister = c.afterRegister;
        service.failRegister = c.failRegister;

        LoginItemManager manager(service, prefs.settings);

        EXPECT_EQ(service.registerCalls, c.registerCalls) << c.what;
        EXPECT_EQ(prefs.configured(), c.configuredAfter) << c.what;
        EXPECT_EQ(manager.isEnabled(), c.enabledAfter) << c.what;
        EXPECT_EQ(
            capture.contains(QStringLiteral("[LoginItem] register failed: The autostart entry could not be written.")),
            c.logsFailure)
            << c.what;
    }
}

TEST(LoginItemManager, TheToggleFallsBackToTheRealStateWhenAChangeFails)
{
    struct Case {
        const char* what;
        bool from;
        bool to;
        bool fail;
        LoginItemStatus statusAfterFailure;
        bool shownAfter;
    };
    const Case cases[] = {
        { "on", false, true, false, LoginItemStatus::notRegistered, true },
        { "off", true, false, false, LoginItemStatus::notRegistered, false },
        { "on fails", false, true, true, LoginItemStatus::notRegistered, false },
        { "off fails", true, false, true, LoginItemStatus::enabled, true },
        { "on fails, approval pending", false, true, true, LoginItemStatus::requiresApproval, false },
    };
    for (const auto& c : cases) {
        log::Silence quiet;
        Prefs prefs;
        prefs.settings.setValue(QLatin1StringView(LoginItemManager::configuredKey), true);
        FakeLoginItemService service;
        service.currentStatus = c.from ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
        LoginItemManager manager(service, prefs.settings);
        ASSERT_EQ(manager.isEnabled(), c.from);

        service.failRegister = service.failUnregister = c.fail;
        if (c.fail)
            service.currentStatus = c.statusAfterFailure;
        manager.setEnabled(c.to);

        EXPECT_EQ(manager.isEnabled(), c.shownAfter) << c.what;
        // One request per change: the correction asks nothing more of the system.
        EXPECT_EQ(service.registerCalls + service.unregisterCalls, 1) << c.what;
    }
}

TEST(XdgAutostartLoginItem, FirstRunWritesTheEntryAndTheToggleRemovesItForGood)
{
    log::Silence quiet;
    TemporaryConfigHome home;
    Prefs prefs;
    XdgAutostartLoginItem item(QStringLiteral("/opt/Korvel Apps/korvel"));
    {
        LoginItemManager manager(item, prefs.settings);
        EXPECT_TRUE(manager.isEnabled());
        EXPECT_TRUE(prefs.configured());
        const QString text = readAll(home.entry());
        EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Korvel Apps/korvel\" --launched-at-login\n")));

        manager.setEnabled(false);
        EXPECT_FALSE(manager.isEnabled());
        EXPECT_FALSE(QFile::exists(home.entry()));
    }
    // The next start leaves the user's choice alone.
    LoginItemManager nextStart(item, prefs.settings);
    EXPECT_FALSE(nextStart.isEnabled());
    EXPECT_FALSE(QFile::exists(home.entry()));
}

TEST(XdgAutostartLoginItem, AFailedFirstRunIsTriedAgainAtTheNextStart)
{
    log::Silence quiet;
    log::Capture capture;
    TemporaryConfigHome home;
    Prefs prefs;
    // A file where the autostart folder should be makes the entry impossible to write.
    QFile blocker(home.dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/korvel"));
    {
        LoginItemManager manager(item, prefs.settings);
        EXPECT_FALSE(manager.isEnabled());
        EXPECT_FALSE(prefs.configured());
        EXPECT_TRUE(capture.containsPart(QStringLiteral("[LoginItem] register failed: ")));

        // The toggle fails the same way and shows the real state again.
        QSignalSpy changed(&manager, &LoginItemManager::isEnabledChanged);
        manager.setEnabled(true);
        EXPECT_FALSE(manager.isEnabled());
        EXPECT_EQ(changed.count(), 2);
    }
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    LoginItemManager nextStart(item, prefs.settings);
    EXPECT_TRUE(nextStart.isEnabled());
    EXPECT_TRUE(prefs.configured());
    EXPECT_TRUE(QFile::exists(home.entry()));
}

TEST(XdgAutostartLoginItem, AnEntryTheSessionSkipsIsNotRegistered)
{
    TemporaryConfigHome home;
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/korvel"));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    ASSERT_TRUE(item.registerApp());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);

    struct Case {
        const char* line;
        LoginItemStatus status;
    };
    const Case cases[] = {
        { "Hidden=true", LoginItemStatus::notRegistered },
        { "X-GNOME-Autostart-enabled=false", LoginItemStatus::notRegistered },
        { "Hidden=false", LoginItemStatus::enabled },
    };
    for (const auto& c : cases) {
        QFile f(home.entry());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Desktop Entry]\nType=Application\nExec=korvel\n") + c.line + '\n');
        f.close();
        EXPECT_EQ(item.status(), c.status) << c.line;
    }
    // A key of another group does not count.
    QFile f(home.entry());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nExec=korvel\n[Desktop Action x]\nHidden=true\n");
    f.close();
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);

    // Registering again replaces a skipped entry with Korvel's own.
    ASSERT_TRUE(item.registerApp());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
}

TEST(XdgAutostartLoginItem, TheProgramPathCannotChangeWhatTheEntryRuns)
{
    struct Case {
        QString path;
        QString exec;
    };
    const Case cases[] = {
        { QStringLiteral("/usr/bin/korvel"), QStringLiteral("\"/usr/bin/korvel\" --launched-at-login") },
        { QStringLiteral("/home/a b/korvel"), QStringLiteral("\"/home/a b/korvel\" --launched-at-login") },
        { QStringLiteral("/x/\"; rm -rf ~; \"/korvel"),
            QStringLiteral("\"/x/\\\\\"; rm -rf ~; \\\\\"/korvel\" --launched-at-login") },
        { QStringLiteral("/x/$HOME/`id`/korvel"),
            QStringLiteral("\"/x/\\\\$HOME/\\\\`id\\\\`/korvel\" --launched-at-login") },
        { QStringLiteral("/x/back\\slash/korvel"),
            QStringLiteral("\"/x/back\\\\\\\\slash/korvel\" --launched-at-login") },
        { QStringLiteral("/x/100%u/korvel"), QStringLiteral("\"/x/100%%u/korvel\" --launched-at-login") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgAutostartLoginItem::execValue(c.path), c.exec) << c.path.toStdString();

    // A line break would start a line of its own in the entry.
    TemporaryConfigHome home;
    XdgAutostartLoginItem item(QStringLiteral("/x/korvel\nHidden=true"));
    const auto withBreak = item.registerApp();
    ASSERT_FALSE(withBreak.has_value());
    EXPECT_EQ(withBreak.error(), LoginItemError::executableUnknown);
    EXPECT_FALSE(QFile::exists(home.entry()));
    const auto relative = XdgAutostartLoginItem(QStringLiteral("korvel")).registerApp();
    ASSERT_FALSE(relative.has_value());
    EXPECT_EQ(relative.error(), LoginItemError::executableUnknown);
}
