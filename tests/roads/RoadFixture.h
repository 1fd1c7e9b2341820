#pragma once

#include "account/AuthUser.h"
#include "app/AppLaunchDelegate.h"
#include "app/DeviceBackends.h"
#include "app/KorvelApplication.h"
#include "app/window/MainWindowShell.h"
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/VolumeWriteOracle.h"
#include "support/Coro.h"
#include "support/FakeTrayHostWatch.h"
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"
#include "support/QuickHarness.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

namespace korvel::test {

using namespace std::chrono_literals;

// Korvel as a new user meets it: the whole application object on the simulated device, against the
// local maker server started in this process, with the user's folders, settings and configuration
// file in a folder of the test's own, on a desktop with a tray unless the test takes it away
// (trayHosts.setPresent(false) before launch). Device time runs on a virtual clock that moves only while the
// thread pool (volume scans, copies, flushes) is idle, so that a long wait costs no real time and a
// background step takes none of the device's.
//
// With KORVEL_SCREENSHOT_DIR set (scripts/screenshots), shot() saves the window's key moments to
// its "roads" folder.
class RoadFixture : public ::testing::Test {
protected:
    RoadFixture()
    {
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                 "XDG_PICTURES_DIR", "KORVEL_CONFIG" })
            m_saved.emplace_back(name, qgetenv(name));
        for (const char* sub : { "config", "data", "run", "Pictures" })
            QDir(home.path()).mkdir(QLatin1StringView(sub));
        QFile::setPermissions(
            home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(sharedCache()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + QStringLiteral("/run")));
        qputenv("KORVEL_CONFIG", QFile::encodeName(home.path() + QStringLiteral("/korvel.conf")));
        writeConfig();
    }

    ~RoadFixture() override
    {
        for (const auto& [name, value] : m_saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    void TearDown() override
    {
        // Whatever the road left on the volume was written while the host held it.
        if (app) {
            if (VolumeWriteOracle* oracle = app->volumeOracle()) {
                oracle->poll();
                for (const auto& change : oracle->flagged())
                    ADD_FAILURE() << "written while the device owned its storage: " << change.event.toStdString() << ' '
                                  << change.path.toStdString();
            }
        }
        // What Korvel said, for a road that went wrong; the hourly world-time sends of a long wait
        // are left out.
        if (HasFailure()) {
            QStringList lines;
            for (const QString& line : capture.lines()) {
                if (!line.contains(QStringLiteral("Cmd06")) && !line.contains(QStringLiteral("world time"))
                    && !line.contains(QStringLiteral("sendWorldTime")))
                    lines << line;
            }
            for (const QString& line : lines.mid(std::max<qsizetype>(0, lines.size() - 60)))
                std::cerr << "  | " << line.toStdString() << '\n';
        }
        if (app) {
            closeApp();
        }
    }

    // The configuration file scripts/run writes: Korvel against the local maker server, with a
    // keychain entry of its own.
    void writeConfig(const QByteArray& extra = {})
    {
        QFile conf(home.path() + QStringLiteral("/korvel.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("[server]\nproduction=" + server.baseAddress().toUtf8()
            + "\n\n[keychain]\nservice=com.kvt.qrt4410.road-test\n\n"
              "[firmware]\nheaderKey=6b6f7276656c2d746573742d6b657931\nheaderIv=6b6f7276656c2d746573742d69763031\n"
            + extra);
    }

    // An account on the server, signed in on an earlier run: its session as the previous version
    // left it in the settings (moved to the keychain at start).
    void signedInEarlier(const QString& email, const QString& password)
    {
        const auto account = server->accounts().create(email.toStdString(), password.toStdString(), "", "");
        ASSERT_TRUE(account.has_value());
        const std::string token = server->accounts().openSession(account->id);
        QSettings settings;
        settings.setValue(QStringLiteral("auth_token"), QString::fromStdString(token));
        settings.setValue(QStringLiteral("auth_user"), AuthUser { .id = account->id, .email = email }.toJsonBytes());
        settings.setValue(QStringLiteral("auth_login_method"), QStringLiteral("email"));
    }

    QString volumePath() const { return home.path() + QStringLiteral("/volume"); }

    // `korvel --simulated-device` with these options on top, up to its window; false when it would
    // not start.
    // prepare runs once the simulated device exists, before the window does.
    void launch(AppOptions options = {}, const std::function<void(SimulatedDevice&)>& prepare = {})
    {
        options.simulatedDevice = true;
        if (!options.simulatedVolume)
            options.simulatedVolume = volumePath();
        SingleInstance::Environment env;
        env.socketDirectory = home.path() + QStringLiteral("/run/korvel");
        env.ownPid = QCoreApplication::applicationPid();
        // Only the roads that start a second copy look for one: this one is the only copy there is.
        env.switchedOff = !checksSingleInstance;
        env.processRunning = [](qint64) { return false; };
        app = std::make_unique<KorvelApplication>(options, env);
        app->useTrayHostWatch(trayHosts);
        auto check = start(app->enforceSingleInstance());
        ASSERT_TRUE(clock.advanceUntil([&] { return check.done(); }, 2s));
        ASSERT_TRUE(check.value());
        if (prepare)
            prepare(device());
        ASSERT_TRUE(app->finishLaunching());
        // The test goes on after a quit: the quit's end is observed, not carried out.
        QObject::disconnect(&app->launchDelegate(), &AppLaunchDelegate::terminate, app.get(), nullptr);
        ASSERT_NE(app->shell(), nullptr);
        app->shell()->window()->resize(1280, 860);
    }

    void closeApp()
    {
        // Requests still under way (an update check the last step started) end first: a
        // coroutine that waits on a reply the closing application drops would never end.
        settleRequests();
        app.reset();
        clock.advance(1s);
        QThreadPool::globalInstance()->waitForDone();
        VirtualClock::drainEvents();
    }

    // Real time passes for what runs on it (a layer's fade, a section's unfolding) while device
    // time stands still: a click waits for the screen, and no time-out of the run it answers
    // passes meanwhile.
    void settleAnimations(int ms)
    {
        QDeadlineTimer until(ms);
        waitUntil(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                VirtualClock::drainEvents();
                return until.hasExpired();
            },
            ms + 1000);
    }
    // Turns for a while of real time (animations run on it).
    void settleRealTime(int ms)
    {
        QDeadlineTimer until(ms);
        waitUntil(
            [&] {
                step();
                return until.hasExpired();
            },
            ms + 1000);
    }

    // Turns until the server has had no new request for a while of real time.
    void settleRequests()
    {
        std::size_t seen = server->requestLog().size();
        QDeadlineTimer quiet(300);
        waitUntil(
            [&] {
                step();
                if (server->requestLog().size() != seen) {
                    seen = server->requestLog().size();
                    quiet.setRemainingTime(300);
                }
                return quiet.hasExpired();
            },
            10000);
    }

    SimulatedDevice& device() const { return *app->deviceBackends().simulatedDevice(); }
    QQuickWindow* window() const { return app->shell()->window(); }

    // One turn: events, then `by` of device time when no background work runs and no request to
    // the server is under way (the network is real: a slow machine must not turn an answer, or a
    // download's pause between two parts, into a time-out).
    void step(Nanos by = 10ms)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        VirtualClock::drainEvents();
        if (QThreadPool::globalInstance()->activeThreadCount() == 0 && (!app || app->requestsUnderWay() == 0))
            clock.advance(by);
    }
    // Turns until pred holds; false after realMs of real time.
    bool runUntil(const std::function<bool()>& pred, int realMs = 60000)
    {
        return waitUntil(
            [&] {
                step();
                return pred();
            },
            realMs);
    }
    // Device time passes (with real time for what runs on the thread pool meanwhile), in turns of
    // `by`: long quiet waits take bigger turns.
    void runFor(Nanos d, Nanos by = 10ms)
    {
        const Nanos end = clock.now() + d;
        waitUntil(
            [&] {
                step(std::min(by, end - clock.now()));
                return clock.now() >= end;
            },
            120000);
    }

    QQuickItem* item(const QString& name) const { return findItem(window()->contentItem(), name); }
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    bool shows(const char* name) const
    {
        QQuickItem* i = item(name);
        if (!i)
            return false;
        for (QQuickItem* p = i; p; p = p->parentItem()) {
            if (!p->isVisible() || p->opacity() == 0)
                return false;
        }
        return true;
    }
    // Waits until the named item shows, then clicks its centre as the user would.
    bool click(const char* name)
    {
        if (!runUntil([&] { return shows(name); }, 20000))
            return false;
        // Layers fade in and sections unfold in real time; a click lands once they stand still.
        settleAnimations(300);
        QQuickItem* i = item(name);
        if (!i)
            return false;
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        if (!QRectF(QPointF(0, 0), window()->size()).contains(centre)) {
            ADD_FAILURE() << name << " lies outside the window";
            return false;
        }
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        step();
        return true;
    }
    // Clicks the named item inside the named layer (a dialog, a confirmation), once the layer shows.
    bool clickIn(const char* layer, const char* name)
    {
        QQuickItem* target = nullptr;
        const bool found = runUntil(
            [&] {
                target = findItem(item(layer), QString::fromLatin1(name));
                return target && target->isVisible() && shows(layer);
            },
            20000);
        if (!found)
            return false;
        settleAnimations(300);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        step();
        return true;
    }
    // Types text into the named field, as the keyboard would.
    bool type(const char* name, const QString& text)
    {
        QQuickItem* field = item(name);
        if (!field)
            return false;
        window()->requestActivate();
        field->forceActiveFocus();
        field->setProperty("text", QString());
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
        step();
        return field->property("text").toString() == text;
    }

    // The type of the root view's base layer ("LoginView", "MainDashboardView").
    QString baseView() const
    {
        QQuickItem* base = item("base");
        auto* shown = base ? base->property("item").value<QQuickItem*>() : nullptr;
        return shown ? QString::fromLatin1(shown->metaObject()->className()).section(u'_', 0, 0) : QString();
    }
    // The signed-in dashboard's model, once the dashboard shows.
    QObject* dashboard() const
    {
        QQuickItem* base = item("base");
        auto* shown = base ? base->property("item").value<QQuickItem*>() : nullptr;
        return shown ? shown->property("model").value<QObject*>() : nullptr;
    }

    // The shown page of the dashboard (the item its "page" loader holds).
    QQuickItem* page() const
    {
        QQuickItem* loader = item("page");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    // The page's view model, once the page of that type shows.
    template <typename T> T* pageModel()
    {
        T* model = nullptr;
        runUntil(
            [&] {
                model = page() ? qobject_cast<T*>(page()->property("model").value<QObject*>()) : nullptr;
                return model != nullptr;
            },
            20000);
        return model;
    }
    // Clicks the sidebar's row of that page ("worldTime", "photos", "theme", "feedback", ...).
    bool openPage(const char* name) { return click(("row_" + QByteArray(name)).constData()); }

    // The cities of the last whole list of world-time packets the device received since `from`.
    QStringList citiesOnDevice(qsizetype from = 0) const
    {
        QStringList list, last;
        const auto frames = device().receivedFrames();
        for (qsizetype i = from; i < frames.size(); ++i) {
            const auto& packet = frames[i].worldTime;
            if (!packet)
                continue;
            list << packet->group.location;
            if (packet->last) {
                last = list;
                list.clear();
            }
        }
        return last;
    }

    // Saves the window as <name>.png when pictures are asked for.
    void shot(const QString& name)
    {
        const QString out = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
        if (out.isEmpty())
            return;
        settleRealTime(500);
        const QString folder = out + QStringLiteral("/roads");
        QDir().mkpath(folder);
        const QImage image = window()->grabWindow();
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_TRUE(image.save(folder + u'/' + name + QStringLiteral(".png")));
    }

    // The requests that reached the server, as "METHOD path".
    QStringList requests()
    {
        QStringList out;
        for (const auto& r : server->requestLog().requests())
            out << QString::fromStdString(r.method + ' ' + r.path);
        return out;
    }

    QTemporaryDir home;
    IsolatedSettings settings;
    LocalMakerServer server;
    VirtualClock clock;
    ScopedClock scoped { clock };
    log::Silence silence;
    log::Capture capture;
    FakeTrayHostWatch trayHosts;
    // Korvel listens for later copies (set before launch).
    bool checksSingleInstance = false;
    std::unique_ptr<KorvelApplication> app;

private:
    // The application's private work folder (downloads, dropped files) is made once per process,
    // under the cache folder of the first application that asks for it; the roads of one process
    // therefore share one cache folder, which outlives them all.
    static QString sharedCache()
    {
        static const QTemporaryDir cache;
        return cache.path();
    }

    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

} // namespace korvel::test
