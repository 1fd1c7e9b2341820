/*
 * Reads the major number by narrowing a view of the text in steps: spaces at both ends, then
 * leading "v" letters, then the first non-empty piece between points, which must be a number as a
 * whole.
 */
#include "device/protocol/FirmwareVersion.h"

#include <QList>

#include <charconv>
#include <optional>
#include <string>

namespace korvel {

namespace {

// Space, tab and the other Unicode space separators; line breaks are deliberately not included.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

std::optional<std::int64_t> readSignedDecimal(QStringView piece)
{
    std::string ascii;
    qsizetype i = 0;
    if (!piece.isEmpty() && (piece[0] == QLatin1Char('+') || piece[0] == QLatin1Char('-'))) {
        if (piece[0] == QLatin1Char('-'))
            ascii.push_back('-');
        i = 1;
    }
    if (i == piece.size())
        return std::nullopt;
    for (; i < piece.size(); ++i) {
        const char16_t c = piece[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    std::int64_t value = 0;
    // from_chars takes a minus but no plus, which is why only the minus was copied above. A number
    // beyond 64 bits sets ec and gives none.
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

} // namespace

std::int64_t firmwareMajorVersion(const QString& version)
{
    QStringView s(version);
    while (!s.isEmpty() && isHorizontalSpace(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isHorizontalSpace(s.back()))
        s.chop(1);
    // Spaces are not skipped again after the letters: "V 3" leaves " 3", which fails the digit
    // check and gives 0.
    while (!s.isEmpty() && (s.front() == QLatin1Char('v') || s.front() == QLatin1Char('V')))
        s = s.sliced(1);
    const auto pieces = s.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    return readSignedDecimal(pieces.first()).value_or(0);
}

} // namespace korvel
