#include "device/gate/TemporarySibling.h"

#include <algorithm>

namespace korvel {

namespace {
const QStringView suffix = u".tmp";
constexpr qsizetype maxTokenDigits = 16; // a 64-bit number
} // namespace

QString TemporarySibling::name(const QString& fileName, std::uint64_t token)
{
    return u'.' + fileName + u'.' + QString::number(token, 16) + suffix.toString();
}

bool TemporarySibling::isOne(QStringView fileName)
{
    if (fileName.size() <= 1 + suffix.size() || !fileName.startsWith(u'.') || !fileName.endsWith(suffix))
        return false;
    const QStringView middle = fileName.sliced(1, fileName.size() - 1 - suffix.size());
    const qsizetype dot = middle.lastIndexOf(u'.');
    if (dot < 1) // no token, or nothing before it
        return false;
    const QStringView token = middle.sliced(dot + 1);
    if (token.isEmpty() || token.size() > maxTokenDigits)
        return false;
    // QString::number(token, 16): lower-case digits, no leading zero.
    if (token.size() > 1 && token.front() == u'0')
        return false;
    return std::all_of(
        token.begin(), token.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

bool TemporarySibling::isOneFor(QStringView fileName, QStringView original)
{
    // The token follows the original's name and a dot; the original may hold dots itself.
    return isOne(fileName) && fileName.size() > original.size() + 2 && fileName.sliced(1).startsWith(original)
        && fileName[original.size() + 1] == u'.' && fileName.indexOf(u'.', original.size() + 2) == fileName.size() - 4;
}

} // namespace korvel
