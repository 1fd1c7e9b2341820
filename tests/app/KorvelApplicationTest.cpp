#include "app/KorvelApplication.h"
#include "app/AppLaunchDelegate.h"
#include "app/DeviceBackends.h"

#include "account/AuthManager.h"
#include "app/window/LoginItemManager.h"
#include "app/window/MainWindowShell.h"
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/storage/CoordinatorFakes.h"
#include "device/storage/FakeSleepInhibitor.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "platform/linux/SyncfsVolumeFlusher.h"
#include "platform/linux/XDGAutostartLoginItem.h"
#include "support/Coro.h"
#include "update/AppUpdateManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSessionManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// Keeps the test's settings, autostart entry and simulated volume out of the user's folders.
class IsolatedHome {
public:
    IsolatedHome()
    {
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" }) {
            m_saved.emplace_back(name, qgetenv(name));
            qputenv(name, QFile::encodeName(m_dir.path() + u'/' + QLatin1StringView(name)));
        }
    }
    ~IsolatedHome()
    {
        for (const auto& [name, value] : m_saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

SingleInstance::Environment instanceEnvironment(const QString& runtime, qint64 pid)
{
    SingleInstance::Environment e;
    e.socketDirectory = runtime + QStringLiteral("/korvel");
    e.ownPid = pid;
    e.processRunning = [](qint64 p) { return p == getpid(); };
    e.executableOf = [](qint64) { return QString(); };
    return e;
}

} // namespace

TEST(KorvelApplication, SecondCopyCreatesNoStateObjectAndNoWindow)
{
    IsolatedHome home;
    VirtualClock clock;
    ScopedClock scoped { clock };
    log::Silence silence;
    log::Capture capture;

    SingleInstance running(instanceEnvironment(home.path(), getpid()));
    auto first = test::start(running.enforce(std::nullopt, false));
    ASSERT_TRUE(first.done());

    AppOptions options;
    options.simulatedDevice = true;
    KorvelApplication copy(options, instanceEnvironment(home.path(), 999999));
    auto check = test::start(copy.enforceSingleInstance());
    ASSERT_TRUE(clock.advanceUntil([&] { return check.done(); }, 4s));
    EXPECT_FALSE(check.value());
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[SingleInstance] already running (pid %1, ?) — showed its window, quitting").arg(getpid())));

    EXPECT_TRUE(copy.findChildren<AuthManager*>().isEmpty());
    EXPECT_TRUE(copy.findChildren<LoginItemManager*>().isEmpty());
    EXPECT_TRUE(copy.findChildren<USBDeviceManager*>().isEmpty());
    EXPECT_TRUE(copy.findChildren<HIDDeviceManager*>().isEmpty());
    EXPECT_TRUE(copy.findChildren<AppUpdateManager*>().isEmpty());
    EXPECT_TRUE(copy.findChildren<FirmwareUpdateManager*>().isEmpty());
    EXPECT_EQ(copy.shell(), nullptr);
}

TEST(KorvelApplication, ADemoOnTheSimulatedDeviceNeverRegistersTheLoginItem)
{
    struct Case {
        bool simulated;
        bool registered;
    };
    for (const Case c : { Case { true, false }, Case { false, true } }) {
        IsolatedHome home;
        log::Silence silence;
        // The application's own settings: a first run each time.
        QSettings().remove(QLatin1StringView(LoginItemManager::configuredKey));
        AppOptions options;
        options.simulatedDevice = c.simulated;
        KorvelApplication app(options);
        const LoginItemManager& loginItem = app.loginItem();

        const QString entry = home.path() + QStringLiteral("/XDG_CONFIG_HOME/autostart/korvel.desktop");
        EXPECT_EQ(QFile::exists(entry), c.registered) << c.simulated;
        EXPECT_EQ(loginItem.isEnabled(), c.registered) << c.simulated;
        EXPECT_EQ(loginItem.canChange(), !c.simulated);
        if (c.registered) {
            QFile f(entry);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll().contains(
                "\nExec=" + XDGAutostartLoginItem::execValue(AppLaunchDelegate::runningExecutable()).toUtf8() + '\n'));
        }
        QSettings().remove(QLatin1StringView(LoginItemManager::configuredKey));
    }
}

// The entry that desktops match Korvel's windows with ships in the source tree, under the name
// the program gives its windows, with an icon of the same name beside it.
TEST(KorvelApplication, TheShippedDesktopEntryNamesTheProgramAndItsIcon)
{
    const QString folder = QStringLiteral(KORVEL_SOURCE_DIR "/resources/linux/");
    QFile entry(folder + QLatin1StringView(KorvelApplication::desktopFileName) + QStringLiteral(".desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << entry.fileName().toStdString();
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    for (const char* line : { "Type=Application", "Name=Korvel", "Exec=korvel", "Icon=korvel" })
        EXPECT_TRUE(lines.contains(QLatin1StringView(line))) << line;
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("korvel.svg")));
    EXPECT_FALSE(KorvelApplication::applicationIcon().pixmap(64, 64).isNull());
}

TEST(KorvelApplication, TrayLabelIsTheTemplateImage)
{
    const QIcon icon = KorvelApplication::trayLabelImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.isMask());
    EXPECT_EQ(icon.actualSize(QSize(18, 18)), QSize(18, 18));
    EXPECT_FALSE(icon.pixmap(18, 18).toImage().isNull());

    // Panels are dark or light: on either the drawing must stand out from the panel.
    for (const QColor panel :
        { QColor(Qt::black), QColor(Qt::white), QColor(0x3c, 0x3c, 0x3c), QColor(0xe0, 0xe0, 0xe0) }) {
        QImage tray(18, 18, QImage::Format_RGB32);
        tray.fill(panel);
        QPainter(&tray).drawPixmap(0, 0, icon.pixmap(18, 18));
        int standingOut = 0;
        for (int y = 0; y < tray.height(); ++y) {
            for (int x = 0; x < tray.width(); ++x)
                standingOut += std::abs(qGray(tray.pixel(x, y)) - qGray(panel.rgb())) > 100;
        }
        EXPECT_GE(standingOut, 40) << panel.name().toStdString();
    }
}

// The whole application on the simulated device: the storage is held for a media page, and each
// way the system asks Korvel to end (SIGTERM, SIGHUP, the session's log-out) hands it back
// (flushed, Cmd0A at the device) before Korvel ends.
TEST(KorvelApplication, SystemQuitRequestsHandTheStorageBackBeforeEnding)
{
    struct Case {
        const char* reason;
        // Asks Korvel to end; step() moves the device's time on while a request waits in place.
        std::function<void(const std::function<void()>& step)> request;
    };
    const Case cases[] = {
        { "SIGTERM", [](const auto&) { ::raise(SIGTERM); } },
        { "SIGHUP", [](const auto&) { ::raise(SIGHUP); } },
        // The session manager's request, as Qt delivers it: the handler returns only once the
        // quit has been carried out.
        { "log-out",
            [](const std::function<void()>& step) {
                auto* manager = qGuiApp->findChild<QSessionManager*>();
                ASSERT_NE(manager, nullptr);
                QTimer ticker;
                ticker.callOnTimeout(step);
                ticker.start(1);
                Q_EMIT qGuiApp->commitDataRequest(*manager);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        IsolatedHome home;
        VirtualClock clock;
        ScopedClock scoped { clock };
        log::Silence silence;
        log::Capture capture;
        // Moves the virtual clock only while the thread pool (volume scans, the flush) is idle, so
        // that its real work takes no device time.
        const auto step = [&] {
            if (QThreadPool::globalInstance()->activeThreadCount() == 0)
                clock.advance(10ms);
        };
        const auto runUntil = [&](const std::function<bool()>& pred) {
            return test::waitUntil([&] {
                step();
                return pred();
            });
        };
        test::FakeSleepInhibitor inhibitor;
        DeviceWriteGate gate { inhibitor };
        test::FakePowerMonitor power;
        SyncfsVolumeFlusher flusher;
        StorageAccessCoordinator coordinator(StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });

        AppOptions options;
        options.simulatedDevice = true;
        options.simulatedVolume = home.path() + QStringLiteral("/volume");
        auto env = instanceEnvironment(home.path(), getpid());
        env.switchedOff = true;
        {
            KorvelApplication app(options, env);
            app.useStorageCoordinator(coordinator);
            auto check = test::start(app.enforceSingleInstance());
            ASSERT_TRUE(clock.advanceUntil([&] { return check.done(); }, 1s));
            ASSERT_TRUE(check.value());
            // Signed in, so that the window opens on the dashboard whose media page takes the storage.
            auto saved = test::start(
                app.authManager().saveSession(AuthResponse { QStringLiteral("test-token"),
                                                  AuthUser { .id = 1, .email = QStringLiteral("ann@example.com") } },
                    AuthManager::LoginMethod::email));
            ASSERT_TRUE(runUntil([&] { return saved.done(); }));
            ASSERT_TRUE(app.finishLaunching());
            // The test process goes on after each quit: its end is observed, not carried out (an
            // exit() would also end every event loop the next case starts).
            QObject::disconnect(&app.launchDelegate(), &AppLaunchDelegate::terminate, &app, nullptr);
            EXPECT_TRUE(capture.contains(
                QStringLiteral("[Launch] launchedAtLogin=false appleEvent=false secondsSinceLogin=nil")));
            // The desktop matches the window with korvel.desktop and shows Korvel's icon for it.
            EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("korvel"));
            ASSERT_NE(app.shell(), nullptr);
            EXPECT_FALSE(app.shell()->window()->icon().isNull());

            SimulatedDevice* device = app.deviceBackends().simulatedDevice();
            ASSERT_NE(device, nullptr);
            ASSERT_TRUE(runUntil([&] { return capture.containsPart(QStringLiteral("dual-mode pairing complete")); }));

            // What the dashboard does when a media page is shown.
            app.storageCoordinator().setOnMediaPage(true);
            ASSERT_TRUE(runUntil([&] { return device->storageGrantedToHost(); }));
            device->clearReceivedFrames();
            capture.clear();

            QSignalSpy terminate(&app.launchDelegate(), &AppLaunchDelegate::terminate);
            c.request(step);
            ASSERT_TRUE(runUntil([&] { return terminate.count() == 1; }));
            EXPECT_FALSE(device->storageGrantedToHost());
            EXPECT_TRUE(device->receivedCommands().contains(std::uint8_t { 0x0A }));
            const QStringList lines = capture.lines();
            const auto requested = lines.indexOf(QStringLiteral("[Launch] quit requested (%1)").arg(c.reason));
            const auto releasing
                = lines.indexOf(QStringLiteral("[StorageAccess] quitting — releasing storage (abandonImports=false)"));
            const auto flushed = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
                return l.startsWith(QStringLiteral("[StorageAccess] flushed "));
            }) - lines.begin();
            const auto cmd0A = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
                return l.startsWith(QStringLiteral("[HID] TX OK  Cmd0A storage leave"));
            }) - lines.begin();
            EXPECT_GE(requested, 0);
            EXPECT_LT(requested, releasing);
            EXPECT_LT(releasing, flushed);
            EXPECT_LT(flushed, cmd0A);
            EXPECT_LT(cmd0A, lines.size());
            EXPECT_FALSE(capture.contains(QStringLiteral("[StorageAccess] gave up waiting (deadline)")));
            ASSERT_TRUE(runUntil([&] { return !coordinator.isWorkerRunning(); }));
        }
        clock.advance(1s);
    }
}
