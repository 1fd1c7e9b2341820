/*
 * Compares dotted version numbers as lists of 64-bit integers. One splitter serves both the strict
 * check and the comparison: it drops pieces it cannot read, and the strict check notices a drop by
 * counting. The comparison applies the strict check to the candidate only, so the reference may
 * lose pieces.
 */
#include "update/AppVersion.h"

#include <QList>
#include <QStringList>

#include <charconv>

namespace korvel {

namespace {

QList<qint64> numericPieces(const QString& version)
{
    QList<qint64> numbers;
    for (const QString& piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray text = piece.toLatin1();
        // from_chars takes a "-" but no "+"; a lone sign is no number either way.
        const char* first = text.constData();
        const char* const last = first + text.size();
        // "+3" is read as 3, but "+-3" keeps its plus and so stays unreadable.
        if (text.startsWith('+') && text.size() > 1 && text.at(1) != '-')
            ++first;
        qint64 value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // Both tests are needed: "3-beta" parses as 3 but stops early, while a number beyond 64
        // bits is consumed whole and reports a range error.
        if (error == std::errc() && end == last)
            numbers.append(value);
    }
    return numbers;
}

} // namespace

bool isReleaseVersion(const QString& version)
{
    const QStringList pieces = version.split(QLatin1Char('.'));
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            return false;
        for (const QChar c : piece) {
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    // Every piece is digits only; each must also be a number that the comparison can hold.
    return numericPieces(version).size() == pieces.size();
}

bool isVersionNewer(const QString& candidate, const QString& reference)
{
    if (!isReleaseVersion(candidate))
        return false;
    const QList<qint64> a = numericPieces(candidate);
    const QList<qint64> b = numericPieces(reference);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a.at(i) : 0;
        const qint64 y = i < b.size() ? b.at(i) : 0;
        // The first differing position decides: 1.10 beats 1.9 because 10 > 9 as numbers.
        if (x != y)
            return x > y;
    }
    return false;
}

} // namespace korvel
