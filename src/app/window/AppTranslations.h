#pragma once

#include "core/AppLanguage.h"

#include <QString>

class QCoreApplication;
class QTranslator;

namespace korvel {

// The interface's string tables: one compiled table per language besides English (the English
// texts are the keys themselves), built into the program.
namespace AppTranslations {

// Where the table of a language lives in the program's resources.
QString resourcePath(const QString& code);

// Installs the table of the language on the application, replacing the one installed before.
// English needs no table. Returns false when the language has no table.
bool install(const AppLanguage& language);

} // namespace AppTranslations

} // namespace korvel
