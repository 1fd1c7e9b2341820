/*
 * Turns an unpacking error into one English sentence, adding the entry's name or the underlying
 * message where the code calls for it.
 */
#include "archive/ArchiveError.h"

namespace korvel {

QString ArchiveError::description() const
{
    // Carries its own leading space, so entry "a/b.txt" gives "Could not unpack (a/b.txt): ..."
    // and an empty entry gives "Could not unpack: ...".
    const QString subject = entry.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(entry);
    switch (code) {
    case Code::cannotCreateDestination:
        return QStringLiteral("Could not create the folder to unpack into: %1").arg(message);
    case Code::unreadable:
        return QStringLiteral("The archive cannot be read: %1").arg(message);
    case Code::unsafePath:
        return QStringLiteral("The archive names a place outside its folder%1.").arg(subject);
    case Code::unsupportedEntry:
        return QStringLiteral("The archive holds an entry that is neither a file nor a folder%1.").arg(subject);
    case Code::tooManyEntries:
        return QStringLiteral("The archive holds too many entries.");
    case Code::tooLarge:
        return QStringLiteral("The archive unpacks to more than the allowed size%1.").arg(subject);
    case Code::writeFailed:
        // Both arguments go in with one call, so a "%2" inside an entry name is not replaced.
        return QStringLiteral("Could not unpack%1: %2").arg(subject, message);
    }
    return {};
}

} // namespace korvel
