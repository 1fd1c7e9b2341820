#pragma once

#include "pagekit/SidebarItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace korvel {

// One item chosen in the photo library picker. The loads block and run off the GUI thread.
class PhotoLibraryItem {
public:
    virtual ~PhotoLibraryItem() = default;
    // The item's content types as MIME type names, the most fitting first; may be empty.
    virtual QStringList supportedContentTypes() const = 0;
    // The item's bytes; none when they cannot be had.
    virtual std::optional<QByteArray> loadData() const = 0;
    // A video item's file as the picker hands it over: the receiver copies it and never uses it
    // in place. None when the item has no file.
    virtual std::optional<QString> movieFile() const = 0;

    // Whether one of the content types is audiovisual content.
    bool isVideo() const;
    // The preferred file-name extension of the first content type, "jpg" when it has none or the
    // item lists none.
    QString preferredExtension() const;
};

using PhotoLibraryItems = QList<std::shared_ptr<const PhotoLibraryItem>>;

// The photo library picker of a media page: on Linux the user's Pictures and Videos folders in a
// file dialog. What it offers and how many items it takes follow the page.
class PhotoLibraryPicker {
public:
    enum class Filter { images, videos, imagesAndVideos };

    // Images on Photos, videos on Videos, both on Background; images anywhere else.
    static Filter filter(SidebarItem page);
    // Any number on Photos, one anywhere else.
    static bool allowsMany(SidebarItem page) { return page == SidebarItem::photos; }
    // Where the picker opens: the Pictures folder, the Videos folder for videos only; the home
    // folder when that folder does not exist.
    static QUrl folder(SidebarItem page);
    // The dialog's name filters for the page.
    static QStringList nameFilters(SidebarItem page);

    // The picked files as items (Linux): their content types from the file's name and contents.
    static PhotoLibraryItems itemsFor(const QList<QUrl>& files);
};

} // namespace korvel
