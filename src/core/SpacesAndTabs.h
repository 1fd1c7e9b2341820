#pragma once

#include <QString>

namespace korvel {

// text without the spaces and tabs at either end; other white space (line breaks, no-break
// spaces) stays.
QString trimmedOfSpacesAndTabs(const QString& text);

} // namespace korvel
