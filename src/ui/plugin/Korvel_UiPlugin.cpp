#include "ui/ButtonKeys.h"

#include <QtQml/qqmlextensionplugin.h>

extern void qml_register_types_Korvel_Ui();

// The Korvel.Ui module's plugin: it registers the module's types and, for each engine that imports
// the module, makes sure the application-wide keyboard rules of the controls are in force. Its
// name is the one Qt gives a module's plugin, which the program imports.
class Korvel_UiPlugin : public QQmlEngineExtensionPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlEngineExtensionInterface_iid)

public:
    explicit Korvel_UiPlugin(QObject* parent = nullptr)
        : QQmlEngineExtensionPlugin(parent)
    {
        // Keeps the type registration linked into every program that links the plugin.
        volatile auto registration = &qml_register_types_Korvel_Ui;
        Q_UNUSED(registration)
    }

    void initializeEngine(QQmlEngine*, const char*) override { korvel::ButtonKeys::install(); }
};

#include "Korvel_UiPlugin.moc"
