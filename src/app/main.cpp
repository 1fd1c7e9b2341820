#include "app/AppOptions.h"
#include "app/KorvelApplication.h"
#include "app/SystemServices.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "core/SettingsFiles.h"

#include <QApplication>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoro/QCoroTask>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Korvel_UiPlugin)
Q_IMPORT_QML_PLUGIN(Korvel_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Korvel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Korvel_WorldTimePlugin)
Q_IMPORT_QML_PLUGIN(Korvel_WindowPlugin)

// The demonstration's newer release is this program linked a second time under a raised version.
#ifndef KORVEL_APP_VERSION
#define KORVEL_APP_VERSION KORVEL_VERSION
#endif

namespace {

QCoro::Task<> launch(korvel::KorvelApplication& korvel)
{
    // Another copy runs: this one ends before it creates any state object or opens the device.
    const bool proceed = co_await korvel.enforceSingleInstance();
    if (!proceed) {
        QCoreApplication::exit(0);
        co_return;
    }
    if (korvel.options().simulatedDevice)
        korvel::log::tagged("Launch",
            QStringLiteral("simulated device, firmware %1")
                .arg(korvel::log::outside(korvel.options().simulatedFirmware)));
    if (!korvel.finishLaunching())
        QCoreApplication::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    // Read before the application object exists: --help, --version and a refused option need no
    // display, and nothing starts when the options are wrong.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    auto options = korvel::AppOptions::parse(arguments);
    if (!options) {
        std::fprintf(stderr, "korvel: %s\nTry 'korvel --help'.\n", qPrintable(options.error()));
        return 2;
    }
    if (options->showHelp) {
        std::fputs(qPrintable(korvel::AppOptions::usage()), stdout);
        return 0;
    }
    if (options->showVersion) {
        std::puts("korvel " KORVEL_APP_VERSION);
        return 0;
    }

    QApplication::setApplicationName(QStringLiteral("korvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvel"));
    QApplication::setOrganizationName(QStringLiteral("korvel"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEL_APP_VERSION));
    // Qt's FFmpeg media backend plays what the converter reads; Debian ships GStreamer's core only.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    // Before anything reads a setting: a settings file that is no regular file is left alone.
    korvel::settingsFiles::keepToRegularFiles([]() -> std::optional<QString> {
        const auto folder = korvel::SystemServices::shared().workFolder().folder(QStringLiteral("settings"));
        return folder ? std::optional<QString>(*folder) : std::nullopt;
    });
    // Closing the main window leaves Korvel running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    korvel::KorvelApplication korvel(*options);
    // The whole start runs in the application's one event loop, none of its own: a quit at any
    // moment of it ends that loop, and nothing is left waiting in another.
    QTimer::singleShot(0, &korvel, [&korvel] { launch(korvel); });
    return app.exec();
}
