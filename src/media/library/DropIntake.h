#pragma once

#include "media/library/MediaPageState.h"
#include "pagekit/SidebarItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace korvel {

// The rules of the media pages' intake of dropped and chosen files: what a file is taken for,
// which drops a page takes, and the drop's diagnostic line.
class DropIntake {
public:
    // "mp4", "mov", "avi", "mkv", "m4v", "wmv".
    static const QStringList& videoExtensions();
    // The file name's extension, in lower case, is one of videoExtensions().
    static bool isVideoFile(const QString& path);

    // In this order: no URL, or a folder (by the file system, else by a trailing "/"), is
    // unsupported; a video extension makes a video; an extension whose type is a picture makes an
    // image; anything else is unsupported.
    static DroppedKind classify(const std::optional<QUrl>& url);

    // What a page says to a drop of these kinds: accepted, refused with a text for the user, or
    // ignored altogether (a page that takes no drops).
    struct Verdict {
        enum class Outcome { accepted, refused, ignored };
        Outcome outcome = Outcome::ignored;
        QString refusal; // in the interface language, when refused

        bool accepted() const { return outcome == Outcome::accepted; }
    };
    static Verdict pageRule(SidebarItem item, const QList<DroppedKind>& kinds);

    // Which of a drag's formats (MIME types, in the drag's order) the drop takes as data: a picture
    // or movie carried as data counts only where an item has no file (a drag from a web browser,
    // or no URL at all); a file manager's files are used as they are. Empty when it takes none.
    static QString dataFormat(const QList<QUrl>& urls, const QStringList& formats);

    // `[Drop] photos received 2 item(s): ["a.jpg=image", "nil=unsupported"]`
    static QString logLine(SidebarItem item, const QStringList& entries);
};

} // namespace korvel
