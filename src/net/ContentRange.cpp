/*
 * Parses a Content-Range header and holds an answer's range and announced length against the range
 * asked for.
 */
#include "net/ContentRange.h"

#include <QRegularExpression>

namespace korvel {

std::optional<ContentRange> ContentRange::parse(const QByteArray& value)
{
    // Eighteen digits always fit a qint64, so the conversions below cannot overflow.
    static const QRegularExpression pattern(QStringLiteral(R"(^bytes (\d{1,18})-(\d{1,18})/(\d{1,18})$)"));
    const auto match = pattern.match(QString::fromLatin1(value.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    const ContentRange range { match.captured(1).toLongLong(), match.captured(2).toLongLong(),
        match.captured(3).toLongLong() };
    // Offsets are inclusive and start at zero: 0-99/100 passes, 0-100/100 does not.
    if (range.last < range.first || range.last >= range.total)
        return std::nullopt;
    return range;
}

std::expected<void, ContentRange::Misfit> ContentRange::fits(
    const QByteArray& header, qint64 announced, const ContentRange& asked)
{
    const auto answered = parse(header);
    if (!answered || *answered != asked)
        return std::unexpected(Misfit::wrongRange);
    if (announced > asked.length())
        return std::unexpected(Misfit::tooLong);
    // An unannounced length (-1) passes both checks. For 100-199/200 the length is 100, so 99 is
    // too short and 101 too long.
    if (announced >= 0 && announced < asked.length())
        return std::unexpected(Misfit::tooShort);
    return {};
}

} // namespace korvel
