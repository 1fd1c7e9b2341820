/*
 * Copies a received video under a fresh UUID name and reports the outcome. receive() records the
 * name, extension and size before it copies, so these are filled in even when the copy fails.
 */
#include "media/library/MovieFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace korvel {

QString MovieFile::extensionFor(const QString& receivedPath)
{
    // suffix() is the text after the last dot, and case is kept: "clip.old.MOV" gives "MOV".
    QString extension;
    for (const QChar c : QFileInfo(receivedPath).suffix()) {
        // An extension is kept only as plain ASCII letters and digits: nothing in it can reach
        // outside the name.
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            extension.append(c);
    }
    return extension.isEmpty() ? QStringLiteral("mp4") : extension;
}

MovieFile::Received MovieFile::receive(const QString& receivedPath, const QString& folder)
{
    Received received;
    const QFileInfo info(receivedPath);
    received.receivedName = info.fileName();
    received.extension = extensionFor(receivedPath);
    // Integer division rounds down, so a file under 1024 bytes reports 0, just as a missing one
    // does.
    received.sizeKB = info.exists() ? info.size() / 1024 : 0;
    const QString destination = folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('.') + received.extension;
    if (info.isFile() && QFile::copy(receivedPath, destination))
        received.copy = destination;
    return received;
}

} // namespace korvel
