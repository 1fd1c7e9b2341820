#include "app/window/AppTranslations.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace korvel::AppTranslations {

namespace {
QPointer<QTranslator> g_installed;
}

QString resourcePath(const QString& code)
{
    return QStringLiteral(":/i18n/korvel_%1.qm").arg(code);
}

bool install(const AppLanguage& language)
{
    if (g_installed) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed;
    }
    // English needs its table too: it holds the singular and plural of counted texts.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(resourcePath(language.code))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    g_installed = translator;
    return true;
}

} // namespace korvel::AppTranslations
