#include "RoadFixture.h"

#include "core/AppLanguage.h"
#include "core/PrivateWorkFolder.h"
#include "media/write/ImportHistoryStore.h"
#include "update/AppUpdateManager.h"
#include "update/pages/AboutModel.h"
#include "update/testing/ReleaseFixtures.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>

#include <sys/stat.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Korvel 1.0.0 installed in a folder of the test's own, the server offering a 1.1.0 signed with a
// key the configuration trusts; relaunches are recorded instead of started.
class SelfUpdateRoad : public RoadFixture {
protected:
    struct Start {
        QString program;
        QStringList arguments;
    };

    void SetUp() override
    {
        m_version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        writeConfig("\n[update]\ntrustedKeys=" + key.publicKeyBase64().toUtf8() + '\n');
        ASSERT_TRUE(QDir().mkpath(installFolder() + QStringLiteral("/resources")));
        write(installedExecutable(), "#!/bin/sh\nexit 0\n");
        write(installFolder() + QStringLiteral("/resources/cities.sqlite"), "old cities");
        ::chmod(QFile::encodeName(installedExecutable()).constData(), 0755);
        signedInEarlier(QStringLiteral("ann@example.com"), QStringLiteral("ann-secret-1"));
    }
    void TearDown() override
    {
        RoadFixture::TearDown();
        QCoreApplication::setApplicationVersion(m_version);
    }

    void offer(bool forced)
    {
        const QList<fixtures::ReleaseFile> files { { QStringLiteral("korvel"), newProgram, 0755 },
            { QStringLiteral("resources/cities.sqlite"), "new cities", 0644 } };
        const QByteArray manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), files).encode();
        server->appRelease().offer(maker::AppRelease::Offer { .version = QStringLiteral("1.1.0"),
            .releaseNotes = QStringLiteral("Clearer clocks."),
            .forceUpdate = forced,
            .minimumVersion = forced ? std::optional(QStringLiteral("1.1.0")) : std::nullopt });
        server->appRelease().setArchive(fixtures::releaseZip(manifest, key.sign(manifest), files).bytes());
    }

    void start()
    {
        launch({}, [&](SimulatedDevice&) {
            app->setInstalledExecutable(installedExecutable());
            app->launchDelegate().setProcessStarter(
                [this](const QString& program, const QStringList& arguments) -> std::expected<qint64, QString> {
                    started.append({ program, arguments });
                    return 424242;
                });
        });
        terminate = std::make_unique<QSignalSpy>(&app->launchDelegate(), &AppLaunchDelegate::terminate);
    }

    // The relaunch: a new copy of the installed program that waits for this one, then this one ends.
    void expectRelaunched()
    {
        ASSERT_TRUE(runUntil([&] { return terminate->count() == 1; }))
            << app->updateManager().failureText().toStdString();
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].program, installedExecutable());
        const qsizetype wait = started[0].arguments.indexOf(QStringLiteral("--wait-for-pid"));
        ASSERT_GE(wait, 0);
        EXPECT_EQ(started[0].arguments.value(wait + 1), QString::number(QCoreApplication::applicationPid()));
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString installFolder() const { return home.path() + QStringLiteral("/install"); }
    QString installedExecutable() const { return installFolder() + QStringLiteral("/korvel"); }

    const QByteArray newProgram = "#!/bin/sh\necho 1.1.0\n";
    const fixtures::ReleaseSigningKey key = fixtures::ReleaseSigningKey::generate();
    QList<Start> started;
    std::unique_ptr<QSignalSpy> terminate;

private:
    QString m_version;
};

} // namespace

// The About page offers the new version; "Update Now" downloads it, checks its signature, puts it
// in place of the installed program and its resources, and starts the new copy.
TEST_F(SelfUpdateRoad, TheAboutPageUpdatesKorvelAndRelaunchesIt)
{
    offer(false);
    start();
    ASSERT_TRUE(runUntil([&] { return baseView() == u"MainDashboardView"; })) << baseView().toStdString();
    ASSERT_TRUE(openPage("about"));
    AboutModel* about = pageModel<AboutModel>();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(runUntil([&] { return app->updateManager().isUpdateAvailable(); }));
    EXPECT_TRUE(requests().contains(QStringLiteral("GET /api/update/linux/qrt4410/")))
        << requests().join(u'\n').toStdString();
    shot(QStringLiteral("6-01-about-update-available"));

    ASSERT_TRUE(click("updateNowButton"));
    expectRelaunched();
    EXPECT_EQ(read(installedExecutable()), newProgram);
    EXPECT_EQ(read(installFolder() + QStringLiteral("/resources/cities.sqlite")), QByteArray("new cities"));
    EXPECT_TRUE(requests().contains(QStringLiteral("GET /api/update/linux/qrt4410/download/")));
}

// What killed runs left goes when Korvel starts: an install's staged copies beside the installation
// (a kill between staging and renaming), and a run's work folder in the cache with its download.
// The installation itself, and names that only look like Korvel's, stay.
TEST_F(SelfUpdateRoad, AStartRemovesWhatKilledRunsLeftBehind)
{
    write(installFolder() + QStringLiteral("/.korvel.new-3kq8x1"), "half a new korvel");
    ASSERT_TRUE(QDir().mkpath(installFolder() + QStringLiteral("/.resources.new-3kq8x1")));
    write(installFolder() + QStringLiteral("/.resources.new-3kq8x1/cities.sqlite"), "half");
    write(installFolder() + QStringLiteral("/.korvel.new-keep.txt"), "the user's");
    const auto workBase = privateTempDir();
    ASSERT_TRUE(workBase.has_value());
    const QString killedRun = *workBase + QStringLiteral("/run-k1lled");
    ASSERT_TRUE(QDir().mkpath(killedRun + QStringLiteral("/firmware/downloads")));
    write(killedRun + QStringLiteral("/.lock"), {});
    write(killedRun + QStringLiteral("/firmware/downloads/fw.part"), QByteArray(1 << 20, 'f'));
    // A batch import killed between a photo and its record: the copy staged for the record. The
    // copy a record names stays, hidden or not.
    const QString originals = ImportHistoryStore::defaultFolder() + QStringLiteral("/originals/photo");
    ASSERT_TRUE(QDir().mkpath(originals));
    write(originals + QStringLiteral("/.staged-Qw3rTy.jpg"), "a photo's source");
    write(originals + QStringLiteral("/.harbour.jpg"), "a kept copy");
    write(ImportHistoryStore::defaultFolder() + QStringLiteral("/import_history.json"),
        R"([{"sourcePath":"/p/.harbour.jpg","destinationName":".harbour.jpg","folder":"photo","importedAt":1,)"
        R"("localOriginalPath":")"
            + originals.toUtf8() + R"(/.harbour.jpg"}])");

    start();

    EXPECT_FALSE(QFileInfo::exists(killedRun));
    EXPECT_EQ(QDir(installFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ QStringLiteral(".korvel.new-keep.txt"), QStringLiteral("korvel"), QStringLiteral("resources") }));
    EXPECT_EQ(read(installFolder() + QStringLiteral("/resources/cities.sqlite")), QByteArray("old cities"));
    EXPECT_TRUE(capture.lines().contains(QStringLiteral("[AppUpdate] removed staged copy .korvel.new-3kq8x1")))
        << capture.lines().filter(QStringLiteral("[AppUpdate]")).join(u'\n').toStdString();
    EXPECT_EQ(QDir(originals).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral(".harbour.jpg") });
}

// A release the server makes mandatory: the forced-update screen covers the dashboard, and its
// "Update Now" installs and relaunches.
TEST_F(SelfUpdateRoad, TheForcedUpdateScreenInstallsTheRequiredVersion)
{
    offer(true);
    start();
    ASSERT_TRUE(runUntil([&] { return shows("forceUpdateLayer") && shows("updateNowButton"); }));
    EXPECT_EQ(app->updateManager().requiredVersion(), QStringLiteral("1.1.0"));
    EXPECT_EQ(QSettings().value(QStringLiteral("required_app_version.production")).toString(), QStringLiteral("1.1.0"))
        << QSettings().allKeys().join(u',').toStdString();
    shot(QStringLiteral("6-02-forced-update-screen"));

    ASSERT_TRUE(click("updateNowButton"));
    expectRelaunched();
    EXPECT_EQ(read(installedExecutable()), newProgram);
}

// The forced-update screen with the keyboard, whatever lies beneath it: it has the keyboard as soon
// as it shows, so typing goes nowhere and Return and Space press nothing until Tab brings the ring
// to one of its own buttons, and Tab goes round its buttons and links without reaching the view
// beneath; Space on "Update Now" installs.
TEST_F(SelfUpdateRoad, TheForcedUpdateScreenByKeyboard)
{
    struct Case {
        const char* name;
        bool signedIn;
        const char* beneath;
    };
    const Case cases[] = {
        { "over the dashboard", true, "MainDashboardView" },
        { "over the sign-in screen, whose first field asks for the focus", false, "LoginView" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.signedIn) {
            closeApp();
            QSettings().remove(QStringLiteral("auth_token"));
            QSettings().remove(QStringLiteral("auth_user"));
        }
        offer(true);
        start();
        ASSERT_TRUE(runUntil([&] { return shows("forceUpdateLayer") && shows("updateNowButton"); }));
        ASSERT_TRUE(runUntil([&] { return baseView() == QLatin1StringView(c.beneath); })) << baseView().toStdString();
        settleRealTime(300);
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(window(), key, modifiers);
            step();
        };
        const auto focused = [&] { return window()->activeFocusItem(); };
        QQuickItem* screen = item("forceUpdateLayer");
        for (const Qt::Key key : { Qt::Key_A, Qt::Key_B, Qt::Key_Return, Qt::Key_Space })
            press(key);
        EXPECT_EQ(app->updateManager().state(), AppUpdateManager::State::available) << "nothing was pressed";
        if (QQuickItem* email = item("emailInput")) {
            EXPECT_TRUE(email->property("text").toString().isEmpty()) << "typed into the hidden sign-in screen";
        }

        QStringList reached;
        for (int i = 0; i < 8; ++i) {
            press(Qt::Key_Tab);
            QQuickItem* focus = focused();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(screen->isAncestorOf(focus)) << "Tab reached " << focus->objectName().toStdString();
            EXPECT_TRUE(focus->property("visualFocus").toBool()) << focus->objectName().toStdString();
            reached << focus->objectName();
        }
        ASSERT_EQ(reached.first(), QStringLiteral("updateNowButton")) << reached.join(u',').toStdString();
        EXPECT_TRUE(reached.contains(QStringLiteral("quitLink"))) << reached.join(u',').toStdString();
        ASSERT_GT(reached.indexOf(QStringLiteral("updateNowButton"), 1), 0)
            << "Tab goes round: " << reached.join(u',').toStdString();
    }
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(window(), key);
        step();
    };
    while (window()->activeFocusItem()->objectName() != u"updateNowButton")
        press(Qt::Key_Tab);
    shot(QStringLiteral("6-04-forced-update-by-keys"));
    press(Qt::Key_Space);
    expectRelaunched();
    EXPECT_EQ(read(installedExecutable()), newProgram);
}

// The language picker on the About page: German chosen and applied is stored and Korvel starts
// again to speak it.
TEST_F(SelfUpdateRoad, ALanguageChangeIsStoredAndRelaunches)
{
    start();
    ASSERT_TRUE(runUntil([&] { return baseView() == u"MainDashboardView"; })) << baseView().toStdString();
    ASSERT_TRUE(openPage("about"));
    AboutModel* about = pageModel<AboutModel>();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(click("languageRow"));
    ASSERT_TRUE(runUntil([&] { return about->showLanguagePicker(); }));
    ASSERT_TRUE(click("language_de"));
    ASSERT_TRUE(runUntil([&] { return about->canApplyLanguage(); }));
    shot(QStringLiteral("6-03-language-picker-german"));
    ASSERT_TRUE(click("applyButton"));
    expectRelaunched();
    EXPECT_EQ(QSettings().value(QLatin1StringView(AppLanguage::settingsKey)).toStringList(),
        QStringList { QStringLiteral("de") });
}
