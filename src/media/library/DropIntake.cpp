/*
 * Decides what dropped or chosen files are and whether a page takes them. classify() turns one URL
 * into a kind, mostly from its extension, and pageRule() judges the kinds of the whole drop for
 * one page. dataFormat() covers drags that bring data in place of local files. The functions keep
 * no state between calls apart from constant lists, and none opens a file's content.
 */
#include "media/library/DropIntake.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace korvel {

namespace {

QString intakeText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

const char* pageCaseName(SidebarItem item)
{
    switch (item) {
    case SidebarItem::photos:
        return "photos";
    case SidebarItem::videos:
        return "videos";
    case SidebarItem::background:
        return "background";
    default:
        return "other";
    }
}

} // namespace

const QStringList& DropIntake::videoExtensions()
{
    static const QStringList extensions { QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("avi"),
        QStringLiteral("mkv"), QStringLiteral("m4v"), QStringLiteral("wmv") };
    return extensions;
}

bool DropIntake::isVideoFile(const QString& path)
{
    // Only the part after the last dot counts, so "trip.jpg.MP4" is a video.
    return videoExtensions().contains(QFileInfo(path).suffix().toLower());
}

DroppedKind DropIntake::classify(const std::optional<QUrl>& url)
{
    if (!url || url->isEmpty())
        return DroppedKind::unsupported;
    const QString path = url->isLocalFile() ? url->toLocalFile() : url->path();
    const QFileInfo info(path);
    // The condition groups as (local and existing) ? isDir : trailing slash. A local path that
    // does not exist is therefore judged by its slash, like a remote one.
    if (url->isLocalFile() && info.exists() ? info.isDir() : path.endsWith(QLatin1Char('/')))
        return DroppedKind::unsupported;
    // Comes before the MIME lookup, so the fixed list alone decides what a video is, whatever the
    // system's type database says.
    if (isVideoFile(path))
        return DroppedKind::video;
    // The type the extension names, as written; the content is not looked at.
    const QString suffix = info.suffix();
    if (!suffix.isEmpty()) {
        const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + suffix);
        for (const QMimeType& type : types) {
            if (type.name().startsWith(QLatin1String("image/")))
                return DroppedKind::image;
        }
    }
    return DroppedKind::unsupported;
}

DropIntake::Verdict DropIntake::pageRule(SidebarItem item, const QList<DroppedKind>& kinds)
{
    const QString notThisPage
        = intakeText(QT_TRANSLATE_NOOP("MediaBrowserView", "These files can't be added to this page."));
    // One text with the list of formats at its end; the list itself is not translated.
    const QString format
        = intakeText(QT_TRANSLATE_NOOP("MediaBrowserView", "This file format is not supported. Supported formats: %1"));
    using O = Verdict::Outcome;
    switch (item) {
    case SidebarItem::photos:
        // One wrong item refuses the whole drop; nothing is taken in part.
        for (DroppedKind kind : kinds) {
            if (kind != DroppedKind::image)
                return { O::refused, notThisPage };
        }
        return { O::accepted, {} };
    case SidebarItem::videos:
        // The count is tested before the kind: two videos get the text about the page, while a
        // single picture gets the one that lists formats.
        if (kinds.size() != 1)
            return { O::refused, notThisPage };
        if (kinds.first() != DroppedKind::video)
            return { O::refused, format.arg(QStringLiteral("MP4, MOV, AVI, MKV, M4V, WMV")) };
        return { O::accepted, {} };
    case SidebarItem::background:
        if (kinds.size() != 1)
            return { O::refused, notThisPage };
        // Pictures and videos both pass here, so only an unsupported kind is left to refuse.
        if (kinds.first() == DroppedKind::unsupported)
            return { O::refused,
                format.arg(QStringLiteral("JPG, PNG, HEIC, GIF, BMP, TIFF, MP4, MOV, AVI, MKV, M4V, WMV")) };
        return { O::accepted, {} };
    default:
        return { O::ignored, {} };
    }
}

QString DropIntake::dataFormat(const QList<QUrl>& urls, const QStringList& formats)
{
    // One item that is no local file is enough to ask for data, even among local ones.
    const bool needsData
        = urls.isEmpty() || std::ranges::any_of(urls, [](const QUrl& url) { return !url.isLocalFile(); });
    if (!needsData)
        return {};
    // The drag's own order decides: "text/html", "image/png", "image/jpeg" gives "image/png".
    for (const QString& format : formats) {
        if (format.startsWith(QLatin1String("image/")) || format.startsWith(QLatin1String("video/")))
            return format;
    }
    return {};
}

QString DropIntake::logLine(SidebarItem item, const QStringList& entries)
{
    QStringList quoted;
    for (const QString& entry : entries)
        quoted.append(QLatin1Char('"') + log::outside(entry) + QLatin1Char('"'));
    // The three values are filled in by one arg() call, so a "%1" inside a file name stays as it
    // is. Chained calls would replace it.
    return QStringLiteral("[Drop] %1 received %2 item(s): [%3]")
        .arg(QString::fromLatin1(pageCaseName(item)), QString::number(entries.size()),
            quoted.join(QStringLiteral(", ")));
}

} // namespace korvel
