/*
 * Turns dropped data into files in the run's private work folder. store() makes a new folder with
 * a random name for each item, so two drops of the same name can't collide, and fileNameFor()
 * settles the name inside it. clear() removes the common parent and with it everything stored so
 * far, so paths returned earlier are dead afterwards. Without a work folder clear() does nothing
 * and store() returns an error text.
 */
#include "media/library/DroppedMediaStore.h"

#include "core/Files.h"
#include "core/PrivateWorkFolder.h"
#include "device/gate/DeviceFileNames.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <cerrno>
#include <cstring>

namespace korvel {

void DroppedMediaStore::clear() const
{
    if (!m_workFolder)
        return;
    const auto run = m_workFolder->runFolder();
    if (run)
        m_workFolder->remove(*run + QLatin1Char('/') + QLatin1StringView(folderName));
}

QString DroppedMediaStore::fileNameFor(const QString& mimeType, const QString& suggestedName)
{
    // A type the database doesn't know has no preferred suffix, which leads to "bin".
    QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    if (suffix.isEmpty())
        suffix = QStringLiteral("bin");
    // Only the last component of whatever the drag called it ("../x", "a/b"), made FAT-safe.
    QString base;
    const QString last = suggestedName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // Drops only the last extension, because the MIME type sets the new one: "cat.old.webp"
    // carried as image/png becomes "cat.old.png".
    const QString stem = QFileInfo(last).completeBaseName();
    if (!stem.isEmpty() && stem != QLatin1String(".") && stem != QLatin1String(".."))
        base = DeviceFileNames::fatSafeBaseName(stem);
    // A leading dot would make the file hidden, so such a name is replaced as a whole.
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        base = QStringLiteral("dropped");
    return base + QLatin1Char('.') + suffix;
}

std::expected<QString, QString> DroppedMediaStore::store(
    const QByteArray& data, const QString& mimeType, const QString& suggestedName) const
{
    if (!m_workFolder)
        return std::unexpected(QStringLiteral("no private work folder"));
    const QString relative = QLatin1StringView(folderName) + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const auto folder = m_workFolder->folder(relative);
    if (!folder)
        return std::unexpected(folder.error().description());
    const QString path = *folder + QLatin1Char('/') + fileNameFor(mimeType, suggestedName);
    // Mode 0600 lets only the owner read and write the file.
    auto file = files::open(path, files::OpenMode::newFile(0600));
    if (!file)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(file.error().value())));
    std::error_code error = files::writeAll(file->get(), data.constData(), std::size_t(data.size()));
    // A failed close can mean lost data, so it counts as a failed write, but the first error is
    // the one reported.
    if (const auto closed = file->close(); closed && !error)
        error = closed;
    // Removes the partial file, so a failed store leaves no picture cut short. The empty folder
    // stays until clear().
    if (error) {
        files::remove(path);
        return std::unexpected(QString::fromLocal8Bit(std::strerror(error.value())));
    }
    return path;
}

} // namespace korvel
