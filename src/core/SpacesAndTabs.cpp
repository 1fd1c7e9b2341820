/*
 * Narrows a half-open range from both ends and returns what is left; text of blanks alone gives an
 * empty string, as begin stops at end.
 */
#include "core/SpacesAndTabs.h"

namespace korvel {

QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace korvel
