#include "maker-server/EmailIdentity.h"

#include <QString>

namespace korvel::maker {

std::optional<std::string> emailIdentity(const std::string& email)
{
    if (email.size() > maxEmailBytes)
        return std::nullopt;
    const QString text = QString::fromStdString(email);
    if (text.toStdString() != email)
        return std::nullopt; // not UTF-8
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control)
            return std::nullopt;
    }
    const QString composed = text.normalized(QString::NormalizationForm_C);
    if (text.normalized(QString::NormalizationForm_KC) != composed)
        return std::nullopt;
    // Folding the case can undo the composition; compose once more.
    return composed.toCaseFolded().normalized(QString::NormalizationForm_C).toStdString();
}

} // namespace korvel::maker
