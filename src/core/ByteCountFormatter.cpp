/*
 * Picks megabytes or gigabytes for a byte count, then writes the number in the formatter's locale
 * without trailing zeros.
 */
#include "core/ByteCountFormatter.h"

#include <cmath>

namespace korvel {

ByteCountFormatter::ByteCountFormatter(QLocale locale)
    : m_locale(std::move(locale))
{
}

const ByteCountFormatter& ByteCountFormatter::shared()
{
    // The locale is fixed at the first call; a default locale set later does not reach this
    // formatter.
    static const ByteCountFormatter formatter;
    return formatter;
}

QString ByteCountFormatter::string(qint64 bytes) const
{
    const double megabytes = double(bytes) / 1e6;
    // Compares the value as it would be shown: 999,960,000 bytes round to 1000.0 MB and so become
    // "1 GB", while 999,940,000 stay "999.9 MB".
    if (std::round(std::abs(megabytes) * 10) / 10 < 1000)
        return QStringLiteral("%1 MB").arg(number(megabytes, 1));
    return QStringLiteral("%1 GB").arg(number(double(bytes) / 1e9, 2));
}

QString ByteCountFormatter::number(double value, int fractionDigits) const
{
    QString text = m_locale.toString(value, 'f', fractionDigits);
    const QString point = m_locale.decimalPoint();
    // Zeros are cut only after a decimal point, so the whole number 100 keeps its own.
    if (fractionDigits > 0 && text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // "-0" reads oddly for a count that rounds to nothing.
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace korvel
