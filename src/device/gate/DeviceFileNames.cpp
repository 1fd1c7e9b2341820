/*
 * Finds names that fit on a FAT volume. Uniqueness is decided by collecting the folder's names
 * case-folded and trying candidates against that set; the cleaning of outside names works on the
 * text alone. A found name is only free at the time of listing, so the caller must still cope with
 * it being taken.
 */
#include "device/gate/DeviceFileNames.h"

#include <QDir>
#include <QSet>

namespace korvel {

namespace {

QSet<QString> foldedNames(const QString& folder)
{
    QSet<QString> names;
    // Hidden and system entries occupy names as well, so leaving them out could offer a taken
    // name.
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        names.insert(entry.toCaseFolded());
    return names;
}

QSet<QString> foldedNames(const files::Handle& folder)
{
    QSet<QString> names;
    // A folder that cannot be listed gives an empty set, and then the base name counts as free.
    if (const auto entries = files::list(folder)) {
        for (const files::Entry& entry : *entries)
            names.insert(entry.text().toCaseFolded());
    }
    return names;
}

QString firstFree(const QSet<QString>& taken, const QString& base, const QString& extension)
{
    const auto isFree
        = [&](const QString& candidate) { return !taken.contains((candidate + u'.' + extension).toCaseFolded()); };
    if (isFree(base))
        return base;
    // Needs no upper bound: the set is finite, so some number is free.
    for (int n = 1;; ++n) {
        const QString candidate = base + u'-' + QString::number(n);
        if (isFree(candidate))
            return candidate;
    }
}

bool isReserved(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"/\\|?*").contains(c);
}

void dropTrailingDotsAndBlanks(QString& name)
{
    while (!name.isEmpty() && (name.back() == u'.' || name.back() == u' '))
        name.chop(1);
}

} // namespace

QString DeviceFileNames::uniqueDestinationName(const QString& base, const QString& extension, const QString& folder)
{
    return firstFree(foldedNames(folder), base, extension);
}

QString DeviceFileNames::uniqueDestinationName(
    const QString& base, const QString& extension, const files::Handle& folder)
{
    return firstFree(foldedNames(folder), base, extension);
}

// Turns "trips/Day: 1. " into "Day_ 1": the path goes first, then reserved characters are
// replaced, then the end is trimmed. Without a separator both searches give -1, and the slice
// starts at 0.
QString DeviceFileNames::fatSafeBaseName(const QString& outsideName, const QDateTime& now)
{
    // Both separators count: a name from another system may carry either.
    QString name = outsideName.sliced(std::max(outsideName.lastIndexOf(u'/'), outsideName.lastIndexOf(u'\\')) + 1);
    for (QChar& c : name) {
        if (isReserved(c))
            c = u'_';
    }
    dropTrailingDotsAndBlanks(name);
    if (name.size() > maxBaseLength) {
        qsizetype cut = maxBaseLength;
        // Never half of a surrogate pair.
        if (name.at(cut - 1).isHighSurrogate())
            --cut;
        name.truncate(cut);
        // The cut may leave a dot or blank at the new end, so trimming runs again.
        dropTrailingDotsAndBlanks(name);
    }
    // A name such as "..." is trimmed to nothing and gets the time-based name.
    if (name.isEmpty() || name == u"." || name == u"..")
        return QStringLiteral("IMG_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    return name;
}

} // namespace korvel
