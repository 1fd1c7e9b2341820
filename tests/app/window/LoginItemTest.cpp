/*
 * Checks the start-at-login setting in two halves: LoginItemManager's decisions against a fake
 * service, and the autostart entry that XDGAutostartLoginItem keeps on disk. Building a manager is
 * often the act under test, because its constructor registers the app on a first run and otherwise
 * brings an existing entry up to date. Whether the first run is over is kept in the settings under
 * configuredKey, so a second manager over the same settings plays the next start. Tests that write
 * entries point XDG_CONFIG_HOME at a temporary folder first.
 */
#include "Fakes.h"

#include "app/window/LoginItemManager.h"
#include "core/Log.h"
#include "platform/linux/XDGAutostartLoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvel;
using korvel::test::FakeLoginItemService;

namespace {

// A settings file of its own for every test.
struct Prefs {
    // Declared before the settings, which take their path from it and are destroyed, and so
    // written out, before the folder is removed.
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat };
    bool configured() { return settings.value(QLatin1StringView(LoginItemManager::configuredKey), false).toBool(); }
};

// Points the user's config folder at a temporary one for as long as it lives.
struct TemporaryConfigHome {
    QTemporaryDir dir;
    // These initialisers run before the constructor's body, so the old value is read before it is
    // replaced.
    QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // An unset variable and an empty one both read as empty, so this tells which of the two to
    // restore.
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

// Gives 0 when there is no file, so a missing entry compares equal before and after.
ino_t inode(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Gives an empty text for a file that cannot be opened, which lets a missing entry compare equal
// to a case's empty text.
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
    // The status after registering decides, not the answer of the call: an error with the item
    // enabled counts as configured, while success with notFound does not and is tried again.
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
        // What the system is really in after a failed change; rows that succeed do not use it.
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
        // Marks the first run as done, so the constructor does not register and the call count
        // below starts at 0.
        prefs.settings.setValue(QLatin1StringView(LoginItemManager::configuredKey), true);
        FakeLoginItemService service;
        service.currentStatus = c.from ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
        LoginItemManager manager(service, prefs.settings);
        ASSERT_EQ(manager.isEnabled(), c.from);

        service.failRegister = service.failUnregister = c.fail;
        // The fake keeps this status when it fails, so it is what the manager reads back. For "off
        // fails" that is enabled, and the toggle returns to on.
        if (c.fail)
            service.currentStatus = c.statusAfterFailure;
        manager.setEnabled(c.to);

        EXPECT_EQ(manager.isEnabled(), c.shownAfter) << c.what;
        // One request per change: the correction asks nothing more of the system.
        EXPECT_EQ(service.registerCalls + service.unregisterCalls, 1) << c.what;
    }
}

TEST(XDGAutostartLoginItem, FirstRunWritesTheEntryAndTheToggleRemovesItForGood)
{
    log::Silence quiet;
    TemporaryConfigHome home;
    Prefs prefs;
    // The folder name has a space in it, so the Exec line needs its quotes to stay one program
    // path.
    XDGAutostartLoginItem item(QStringLiteral("/opt/Korvel Apps/korvel"));
    {
        LoginItemManager manager(item, prefs.settings);
        EXPECT_TRUE(manager.isEnabled());
        EXPECT_TRUE(prefs.configured());
        const QString text = readAll(home.entry());
        EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Korvel Apps/korvel\" --launched-at-login\n")));

        // Removing the entry does not clear the configured mark; that is what keeps the next start
        // from registering again.
        manager.setEnabled(false);
        EXPECT_FALSE(manager.isEnabled());
        EXPECT_FALSE(QFile::exists(home.entry()));
    }
    // The next start leaves the user's choice alone.
    LoginItemManager nextStart(item, prefs.settings);
    EXPECT_FALSE(nextStart.isEnabled());
    EXPECT_FALSE(QFile::exists(home.entry()));
}

TEST(XDGAutostartLoginItem, AFailedFirstRunIsTriedAgainAtTheNextStart)
{
    log::Silence quiet;
    log::Capture capture;
    TemporaryConfigHome home;
    Prefs prefs;
    // A file where the autostart folder should be makes the entry impossible to write.
    QFile blocker(home.dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XDGAutostartLoginItem item(QStringLiteral("/usr/bin/korvel"));
    {
        LoginItemManager manager(item, prefs.settings);
        EXPECT_FALSE(manager.isEnabled());
        // Left unset on failure, which is what lets the next start try again.
        EXPECT_FALSE(prefs.configured());
        EXPECT_TRUE(capture.containsPart(QStringLiteral("[LoginItem] register failed: ")));

        // The toggle fails the same way and shows the real state again.
        QSignalSpy changed(&manager, &LoginItemManager::isEnabledChanged);
        manager.setEnabled(true);
        EXPECT_FALSE(manager.isEnabled());
        // One signal for the switch to on and one for the fall back to off.
        EXPECT_EQ(changed.count(), 2);
    }
    // With the file gone the folder can be made, and the manager below, still unconfigured,
    // registers as on a first run.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    LoginItemManager nextStart(item, prefs.settings);
    EXPECT_TRUE(nextStart.isEnabled());
    EXPECT_TRUE(prefs.configured());
    EXPECT_TRUE(QFile::exists(home.entry()));
}

TEST(XDGAutostartLoginItem, AnEntryTheSessionSkipsIsNotRegistered)
{
    TemporaryConfigHome home;
    XDGAutostartLoginItem item(QStringLiteral("/usr/bin/korvel"));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    ASSERT_TRUE(item.registerApp());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);

    struct Case {
        const char* line;
        LoginItemStatus status;
    };
    // Each line is added to an entry that would be on without it, so the status comes from that
    // line alone.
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
    // Hidden stands under the second group here, so a search of the whole file for the key would
    // wrongly find the entry off.
    f.write("[Desktop Entry]\nExec=korvel\n[Desktop Action x]\nHidden=true\n");
    f.close();
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);

    // Registering again replaces a skipped entry with Korvel's own.
    ASSERT_TRUE(item.registerApp());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
}

TEST(XDGAutostartLoginItem, TheProgramPathCannotChangeWhatTheEntryRuns)
{
    struct Case {
        QString path;
        QString exec;
    };
    // Escaping happens in two layers: inside the quotes a quote, backtick, dollar or backslash
    // gets a backslash, and then each backslash is doubled for the file's string format. So $
    // becomes \\$ in the file, and a single backslash becomes two and then four. The C++ literals
    // double all of them once more. A percent sign is doubled because %u alone would be a field
    // code that the desktop fills in.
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
        EXPECT_EQ(XDGAutostartLoginItem::execValue(c.path), c.exec) << c.path.toStdString();

    // A line break would start a line of its own in the entry.
    TemporaryConfigHome home;
    // Written as it stands, this path would add a Hidden=true line to the entry and turn it off.
    XDGAutostartLoginItem item(QStringLiteral("/x/korvel\nHidden=true"));
    const auto withBreak = item.registerApp();
    ASSERT_FALSE(withBreak.has_value());
    EXPECT_EQ(withBreak.error(), LoginItemError::executableUnknown());
    EXPECT_FALSE(QFile::exists(home.entry()));
    const auto relative = XDGAutostartLoginItem(QStringLiteral("korvel")).registerApp();
    ASSERT_FALSE(relative.has_value());
    EXPECT_EQ(relative.error(), LoginItemError::executableUnknown());
}

TEST(XDGAutostartLoginItem, AnEntryThatIsOnFollowsTheProgramThatRuns)
{
    // The test program stands in for Korvel: a file that is there.
    const QString running = QCoreApplication::applicationFilePath();
    const QString runningExec = QStringLiteral("Exec=") + XDGAutostartLoginItem::execValue(running);
    // Plays a key that someone else added and that a rewrite has to keep.
    const QString userLine = QStringLiteral("X-GNOME-Autostart-Delay=5");
    struct Case {
        const char* what;
        QString entry; // empty: no entry
        QString executable;
        bool rewritten;
        QString execAfter; // empty: the entry is unchanged
        bool logsFailure;
    };
    const QString stale = QStringLiteral("[Desktop Entry]\nType=Application\nName=Korvel\n"
                                         "Exec=\"/home/ada/old-build/korvel\" --launched-at-login\n")
        + userLine + u'\n';
    // An entry is rewritten when it is there, is on, differs from the running program and that
    // program exists on disk; each row left unchanged breaks one of these conditions.
    const Case cases[] = {
        { "on, from a build folder since deleted: points at this program", stale, running, true, runningExec, false },
        { "on, without an Exec line: gets one",
            QStringLiteral("[Desktop Entry]\nType=Application\n") + userLine + u'\n', running, true, runningExec,
            false },
        { "on and current: left alone", QStringLiteral("[Desktop Entry]\n") + runningExec + u'\n' + userLine + u'\n',
            running, false, {}, false },
        { "turned off by the session: left alone", stale + QStringLiteral("Hidden=true\n"), running, false, {}, false },
        { "no entry (the user turned it off): none made", {}, running, false, {}, false },
        { "this program is gone from disk: left alone", stale, QStringLiteral("/nonexistent/korvel"), false, {}, true },
    };
    for (const auto& c : cases) {
        log::Silence quiet;
        log::Capture capture;
        TemporaryConfigHome home;
        Prefs prefs;
        // With the first run done, the constructor takes the other way and follows the running
        // program instead of registering.
        prefs.settings.setValue(QLatin1StringView(LoginItemManager::configuredKey), true);
        if (!c.entry.isEmpty()) {
            // The temporary config folder starts empty, and opening a file does not make its
            // folders.
            QDir().mkpath(QFileInfo(home.entry()).absolutePath());
            QFile f(home.entry());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.entry.toUtf8());
        }
        const ino_t writtenAs = inode(home.entry());
        XDGAutostartLoginItem item(c.executable);

        LoginItemManager manager(item, prefs.settings);

        const QString after = readAll(home.entry());
        // With no entry both texts are empty, so this also checks that none was made.
        if (c.execAfter.isEmpty()) {
            EXPECT_EQ(after, c.entry) << c.what;
        } else {
            // Only the Exec line changes; what the user or the desktop added stays.
            QStringList expected = c.entry.split(u'\n');
            // A regular expression has to match a whole line here, so ".*" takes in the rest of
            // it.
            const qsizetype exec = expected.indexOf(QRegularExpression(QStringLiteral("^Exec=.*")));
            // An existing Exec line is exchanged in place. Without one, indexOf() gives -1 and the
            // new line goes in at 1, directly below the [Desktop Entry] header: header, Exec,
            // Type, user line.
            if (exec >= 0)
                expected[exec] = c.execAfter;
            else
                expected.insert(1, c.execAfter);
            EXPECT_EQ(after, expected.join(u'\n')) << c.what;
        }
        // A rewrite replaces the file (a new inode); an entry left alone is not even touched.
        EXPECT_EQ(inode(home.entry()) != writtenAs, c.rewritten) << c.what;
        EXPECT_EQ(capture.containsPart(QStringLiteral("[LoginItem] update failed: ")), c.logsFailure) << c.what;
    }
}

TEST(XDGAutostartLoginItem, ARefusingManagerOnlyShowsTheRealState)
{
    log::Silence quiet;
    TemporaryConfigHome home;
    Prefs prefs;
    XDGAutostartLoginItem item(QCoreApplication::applicationFilePath());
    {
        // First run of a demo: nothing registered, and the first real run still registers.
        LoginItemManager demo(item, prefs.settings, LoginItemManager::Changes::refused);
        EXPECT_FALSE(demo.canChange());
        EXPECT_FALSE(demo.isEnabled());
        demo.setEnabled(true);
        EXPECT_FALSE(demo.isEnabled());
        EXPECT_FALSE(QFile::exists(home.entry()));
        // Setting the mark here would keep the first real run from registering.
        EXPECT_FALSE(prefs.configured());
    }
    // An entry of the user's (pointing elsewhere) is shown as on and left exactly as it is.
    ASSERT_TRUE(XDGAutostartLoginItem(QStringLiteral("/usr/bin/korvel")).registerApp());
    // Taken before the manager exists, because its constructor is one of the places where an entry
    // could be rewritten.
    const QString before = readAll(home.entry());
    prefs.settings.setValue(QLatin1StringView(LoginItemManager::configuredKey), true);
    // The entry is on and names another program than item does, so a manager that may change
    // things would rewrite it here.
    LoginItemManager demo(item, prefs.settings, LoginItemManager::Changes::refused);
    EXPECT_TRUE(demo.isEnabled());
    demo.setEnabled(false);
    EXPECT_TRUE(demo.isEnabled());
    EXPECT_EQ(readAll(home.entry()), before);
}
