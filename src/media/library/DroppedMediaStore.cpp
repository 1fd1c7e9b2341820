#include "media/library/DroppedMediaStore.h"

#include "core/PrivateWorkFolder.h"
#include "device/gate/DeviceFileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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
    QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    if (suffix.isEmpty())
        suffix = QStringLiteral("bin");
    // Only the last component of whatever the drag called it ("../x", "a/b"), made FAT-safe.
    QString base;
    const QString last = suggestedName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const QString stem = QFileInfo(last).completeBaseName();
    if (!stem.isEmpty() && stem != QLatin1String(".") && stem != QLatin1String(".."))
        base = DeviceFileNames::fatSafeBaseName(stem);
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
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    const char* p = data.constData();
    qsizetype left = data.size();
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= n;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(QFile::encodeName(path).constData());
        return std::unexpected(QString::fromLocal8Bit(std::strerror(error)));
    }
    return path;
}

} // namespace korvel
