/*
 * Prepares a file dialog for a media page and wraps the files chosen in it as items. filter()
 * reduces the page to images, videos or both, and folder() and nameFilters() build on that answer.
 * itemsFor() makes a PickedFile for each local URL, which settles its MIME type at construction.
 * isVideo() and preferredExtension() work from those type names, while loadData() and movieFile()
 * go back to the disk when called.
 */
#include "media/library/PhotoLibraryPicker.h"

#include "media/library/DropIntake.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace korvel {

namespace {

// A file of the user's Pictures or Videos folder, picked in the file dialog.
class PickedFile final : public PhotoLibraryItem {
public:
    explicit PickedFile(QString path)
        : m_path(std::move(path))
    {
        // Detection may read the file's contents, so constructing an item can block. An
        // unrecognised file leaves the list empty, which makes isVideo() false and
        // preferredExtension() "jpg".
        const QMimeDatabase mimes;
        const QMimeType type = mimes.mimeTypeForFile(m_path);
        if (type.isValid() && !type.isDefault())
            m_types.append(type.name());
    }

    QStringList supportedContentTypes() const override { return m_types; }

    // An empty file gives an empty array; nullopt means that the file could not be opened.
    std::optional<QByteArray> loadData() const override
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    std::optional<QString> movieFile() const override
    {
        // Checks that the file is there now, not that it is a video; isVideo() answers that.
        if (!QFileInfo(m_path).isFile())
            return std::nullopt;
        return m_path;
    }

private:
    QString m_path;
    QStringList m_types;
};

QString libraryText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

} // namespace

bool PhotoLibraryItem::isVideo() const
{
    const QMimeDatabase mimes;
    for (const QString& name : supportedContentTypes()) {
        const QMimeType type = mimes.mimeTypeForName(name);
        // The prefix test works even for names the MIME database does not know. The inheritance
        // test adds types that are named differently but derive from video/mp4.
        if (name.startsWith(QLatin1String("video/")) || (type.isValid() && type.inherits(QStringLiteral("video/mp4"))))
            return true;
    }
    return false;
}

QString PhotoLibraryItem::preferredExtension() const
{
    const QStringList types = supportedContentTypes();
    if (!types.isEmpty()) {
        // Later types are not tried, even when the first one has no preferred suffix.
        const QMimeType type = QMimeDatabase().mimeTypeForName(types.first());
        if (type.isValid() && !type.preferredSuffix().isEmpty())
            return type.preferredSuffix();
    }
    return QStringLiteral("jpg");
}

PhotoLibraryPicker::Filter PhotoLibraryPicker::filter(SidebarItem page)
{
    switch (page) {
    case SidebarItem::videos:
        return Filter::videos;
    case SidebarItem::background:
        return Filter::imagesAndVideos;
    default:
        return Filter::images;
    }
}

QUrl PhotoLibraryPicker::folder(SidebarItem page)
{
    // A page that takes both kinds opens in Pictures, since its filter is not Filter::videos.
    const auto where
        = filter(page) == Filter::videos ? QStandardPaths::MoviesLocation : QStandardPaths::PicturesLocation;
    const QString folder = QStandardPaths::writableLocation(where);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QUrl::fromLocalFile(folder);
    return QUrl::fromLocalFile(QDir::homePath());
}

QStringList PhotoLibraryPicker::nameFilters(SidebarItem page)
{
    const QString images = libraryText(QT_TRANSLATE_NOOP("MediaBrowserView", "Images"))
        + QStringLiteral(" (*.jpg *.jpeg *.png *.heic *.heif *.gif *.bmp *.tif *.tiff *.webp)");
    // The patterns follow DropIntake::videoExtensions(), so an extension added there is offered
    // here too. For "mp4" and "mov" the filter would end in "(*.mp4 *.mov)".
    QStringList videoPatterns;
    for (const QString& extension : DropIntake::videoExtensions())
        videoPatterns.append(QStringLiteral("*.") + extension);
    const QString videos = libraryText(QT_TRANSLATE_NOOP("MediaBrowserView", "Videos")) + QStringLiteral(" (")
        + videoPatterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    switch (filter(page)) {
    case Filter::images:
        return { images };
    case Filter::videos:
        return { videos };
    case Filter::imagesAndVideos:
        return { images, videos };
    }
    return { images };
}

PhotoLibraryItems PhotoLibraryPicker::itemsFor(const QList<QUrl>& files)
{
    PhotoLibraryItems items;
    for (const QUrl& url : files) {
        // URLs that are not local are dropped silently, so the result can be shorter than the
        // input; order and duplicates are kept.
        if (url.isLocalFile())
            items.append(std::make_shared<PickedFile>(url.toLocalFile()));
    }
    return items;
}

} // namespace korvel
