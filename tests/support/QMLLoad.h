#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace korvel::test {

// Loads a QML component from Korvel's compiled-in modules and collects every warning the engine
// reports, so that a test can fail on any of them. The test binary links <target>_qml for the
// modules it loads, which imports their static plugins.
class QMLLoad {
public:
    QMLLoad()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError>& list) {
            for (const auto& e : list)
                warnings.append(e.toString());
        });
    }

    // Creates the root object of url with the given initial (required) properties.
    std::unique_ptr<QObject> create(const QUrl& url, const QVariantMap& properties = {})
    {
        QQmlComponent component(&engine, url);
        if (component.isError()) {
            for (const auto& e : component.errors())
                warnings.append(e.toString());
            return nullptr;
        }
        std::unique_ptr<QObject> obj(component.createWithInitialProperties(properties));
        for (const auto& e : component.errors())
            warnings.append(e.toString());
        return obj;
    }

    QQmlEngine engine;
    QStringList warnings;
};

} // namespace korvel::test
