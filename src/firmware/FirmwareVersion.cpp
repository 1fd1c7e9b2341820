/*
 * Reads version texts into lists of 64-bit numbers and compares the lists position by position.
 * The comparisons share parseVersionComponents and read through componentAt, so lists of different
 * lengths need no padding. Parsing reports no error: a text without a usable number behaves like
 * version 0.
 */
#include "firmware/FirmwareVersion.h"

#include <charconv>

namespace korvel {

namespace {

bool isTrimmed(QChar c)
{
    // isSpace() does not cover NUL, hence the second test.
    return c.isSpace() || c.unicode() == 0;
}

qint64 componentValue(const QString& piece)
{
    QStringView digits(piece);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return 0;
    QByteArray text;
    text.reserve(digits.size() + 1);
    // std::from_chars takes a minus but no plus, so the sign was cut off above and just a minus is
    // put back.
    if (negative)
        text.append('-');
    for (const QChar c : digits) {
        // Accepts ASCII digits alone, so a second sign or another script's digits give 0, and the
        // narrowing to char below loses nothing.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        text.append(char(c.unicode()));
    }
    qint64 value = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    // A number beyond 64 bits ends here and counts as 0, not as the largest value.
    if (error != std::errc() || end != text.constData() + text.size())
        return 0;
    return value;
}

qint64 componentAt(const QList<qint64>& components, qsizetype i)
{
    return i < components.size() ? components[i] : 0;
}

} // namespace

QList<qint64> parseVersionComponents(const QString& version)
{
    qsizetype begin = 0;
    qsizetype end = version.size();
    while (begin < end && isTrimmed(version[begin]))
        ++begin;
    while (end > begin && isTrimmed(version[end - 1]))
        --end;
    QString text = version.mid(begin, end - begin).toLower();
    qsizetype vs = 0;
    while (vs < text.size() && text[vs] == QLatin1Char('v'))
        ++vs;
    text.remove(0, vs);

    QList<qint64> components;
    for (const QString& piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        components.append(componentValue(piece));
    return components;
}

bool isFirmwareVersionNewer(const QString& candidate, const QString& current)
{
    const auto a = parseVersionComponents(candidate);
    const auto b = parseVersionComponents(current);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // For "1.10" against "1.9" the first components are equal, then 10 > 9 makes the candidate
        // newer, where text order would say the opposite.
        if (componentAt(a, i) != componentAt(b, i))
            return componentAt(a, i) > componentAt(b, i);
    }
    return false;
}

bool isMajorVersionCompatible(const QString& current, const QString& candidate)
{
    const qint64 currentMajor = componentAt(parseVersionComponents(current), 0);
    const qint64 candidateMajor = componentAt(parseVersionComponents(candidate), 0);
    if (currentMajor > 0)
        return candidateMajor >= currentMajor;
    return candidateMajor == 0;
}

bool isSameFirmwareVersion(const QString& a, const QString& b)
{
    const auto x = parseVersionComponents(a);
    const auto y = parseVersionComponents(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        if (componentAt(x, i) != componentAt(y, i))
            return false;
    }
    return true;
}

} // namespace korvel
