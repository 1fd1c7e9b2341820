#include "app/window/AppTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace korvel::AppTranslations {

namespace {
QPointer<QTranslator> g_installed;
QPointer<QTranslator> g_qtInstalled;

void remove(QPointer<QTranslator>& translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
} // namespace

QString resourcePath(const QString& code)
{
    return QStringLiteral(":/i18n/korvel_%1.qm").arg(code);
}

bool install(const AppLanguage& language)
{
    remove(g_installed);
    remove(g_qtInstalled);
    // Qt's own texts (the file dialog's buttons and labels) come from Qt's tables, where the system
    // has them; "pt" finds Qt's pt_BR, "zh-Hans" and "zh-Hant" its zh_CN and zh_TW.
    if (language.code != AppLanguage::english().code) {
        auto* qt = new QTranslator(QCoreApplication::instance());
        if (qt->load(QLocale(language.code), QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
            g_qtInstalled = qt;
        } else {
            delete qt;
        }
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
