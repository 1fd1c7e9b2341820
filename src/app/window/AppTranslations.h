#pragma once

#include "core/AppLanguage.h"

#include <QString>

class QCoreApplication;
class QTranslator;

namespace korvel {

// The interface's string tables: one compiled table per language, built into the program. The
// English texts are the keys themselves; English's own table holds only the plural forms of
// counted texts.
namespace AppTranslations {

// Where the table of a language lives in the program's resources.
QString resourcePath(const QString& code);

// Installs the table of the language on the application, with Qt's own table of that language
// where the system has one, replacing the ones installed before.
// Returns false when the language has no table; the English keys are shown then.
bool install(const AppLanguage& language);

} // namespace AppTranslations

} // namespace korvel
