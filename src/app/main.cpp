#include "app/AppOptions.h"
#include "core/Log.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Korvel_DashboardPlugin)

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("korvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvel"));
    QApplication::setOrganizationName(QStringLiteral("korvel"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEL_VERSION));
    QApplication app(argc, argv);

    auto options = korvel::AppOptions::parse(app.arguments().mid(1));
    if (!options) {
        std::fprintf(stderr, "korvel: %s\n", qPrintable(options.error()));
        return 2;
    }
    if (options->simulatedDevice)
        korvel::log::tagged("Launch", QStringLiteral("simulated device, firmware %1").arg(options->simulatedFirmware));

    QQmlApplicationEngine engine;
    // Korvel's QML modules are compiled in; their qmldir files live under qrc:/<Uri as path>/.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Korvel/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
