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
        switch (QChar::category(c)) {
        case QChar::Separator_Space:
            if (c == U' ')
                break;
            return std::nullopt;
        case QChar::Other_Control:
        // Invisible, or turning the text around: a zero-width space, a soft hyphen or a
        // right-to-left override makes an address that reads as another's.
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return std::nullopt;
        default:
            break;
        }
    }
    const QString composed = text.normalized(QString::NormalizationForm_C);
    if (text.normalized(QString::NormalizationForm_KC) != composed)
        return std::nullopt;
    // Folding the case can undo the composition; compose once more.
    return composed.toCaseFolded().normalized(QString::NormalizationForm_C).toStdString();
}

} // namespace korvel::maker
