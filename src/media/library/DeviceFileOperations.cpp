/*
 * Checks typed names and changes single directory entries of a device folder through the write
 * gate. renamedName() only works on text and touches no disk; rename() does not repeat its checks,
 * so its new name has to come from there. rename() and remove() share one pattern: inside the
 * gate's call they open the parent folder, refusing a link, and act on the entry relative to that
 * open folder. The call's result has two layers: an empty outer value means that the gate refused,
 * and the inner number is a system error, with zero for success.
 */
#include "media/library/DeviceFileOperations.h"

#include "core/Files.h"
#include "core/Log.h"
#include "core/SpacesAndTabs.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvel::DeviceFileOperations {

namespace {

QString gridText(const char* source)
{
    return QCoreApplication::translate("MediaGridView", source);
}

RenameError unsafe(const char* text)
{
    return RenameError::unsafeText(gridText(text));
}

bool isForbidden(QChar c)
{
    static const QString reserved = QStringLiteral("/\\<>:\"|?*");
    // The first two tests cover the ASCII control characters; the category adds U+0080 to U+009F,
    // which are just as invisible in a name.
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control || reserved.contains(c);
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The last dot counts, and only after the first character: "a.tar.gz" gives "gz", while
    // ".hidden" and "clip." both give an empty extension.
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString RenameError::description() const
{
    // storageClosed() leaves `message` empty, so the text is taken from the gate, which words its
    // refusal the same way here and in DeleteOutcome::message().
    if (code == Code::storageClosed)
        return WriteGate::Closed {}.description();
    return message;
}

std::expected<std::optional<QString>, RenameError> renamedName(const QString& fileName, const QString& text)
{
    const QString trimmed = trimmedOfSpacesAndTabs(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Runs on the trimmed text: a tab before or after the name is already gone, but one in the
    // middle is refused as a control character.
    if (std::any_of(trimmed.cbegin(), trimmed.cend(), isForbidden))
        return std::unexpected(unsafe(
            QT_TRANSLATE_NOOP("MediaGridView", "A name can't contain / \\ : * ? \" < > | or control characters.")));
    if (trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return std::unexpected(unsafe(QT_TRANSLATE_NOOP("MediaGridView", "A name can't be \".\" or \"..\".")));
    const QString extension = extensionOf(fileName);
    // An extension the user types becomes part of the stem: "cat.png" typed for "IMG_1.jpg" gives
    // "cat.png.jpg", so the file's type can't change by renaming.
    const QString name = extension.isEmpty() ? trimmed : trimmed + QLatin1Char('.') + extension;
    // `trimmed` is not empty here, so back() has a character to read. isBlank() also catches
    // Unicode spaces such as U+00A0, which trimming spaces and tabs leaves in place.
    if (name.endsWith(QLatin1Char('.')) || isBlank(name.back()))
        return std::unexpected(unsafe(QT_TRANSLATE_NOOP("MediaGridView", "A name can't end with a dot or a space.")));
    // The limit includes the dot and the extension: with ".jpg" kept, 251 typed units make 255 and
    // pass, and 252 are refused.
    if (name.size() > 255)
        return std::unexpected(unsafe(QT_TRANSLATE_NOOP("MediaGridView", "This name is too long.")));
    return name;
}

std::expected<QString, RenameError> rename(WriteGate& gate, const QString& path, const QString& newName)
{
    const QFileInfo info(path);
    // This string is only the return value. The move itself uses the open folder and the two bare
    // names.
    const QString destination = info.path() + QLatin1Char('/') + newName;
    // Never over a taken name. A file system that cannot refuse one itself is looked at first:
    // while the storage is the computer's, only this program renames here. The folder is the
    // volume's own: a link in its place is refused, never followed.
    const auto moved = gate.performWrite([&] {
        const auto folder = files::openFolder(info.path(), files::Links::refuse);
        if (!folder)
            return folder.error().value();
        // Both names are looked up in the same open folder, so the file stays in it even if the
        // path comes to mean another folder meanwhile.
        return files::renameNoReplaceAt(*folder, files::encodeName(info.fileName()), files::encodeName(newName))
            .value();
    });
    if (!moved)
        return std::unexpected(RenameError::storageClosed());
    // The gate let the call through, but opening the folder or moving the entry failed; both
    // arrive as the same kind of number.
    if (*moved != 0) {
        log::tagged("Import",
            QStringLiteral("could not rename %1: %2")
                .arg(log::outside(QFileInfo(path).fileName()), systemText(*moved)));
        return std::unexpected(RenameError::moveFailed(systemText(*moved)));
    }
    return destination;
}

QString DeleteOutcome::message() const
{
    // A closed gate outranks single failures: with both counts above zero the user reads only the
    // gate's text.
    if (refused > 0)
        return WriteGate::Closed {}.description();
    if (failed > 0)
        return QCoreApplication::translate("MediaGridView", "%n file(s) could not be deleted.", nullptr, int(failed));
    return {};
}

DeleteOutcome remove(WriteGate& gate, const QSet<QString>& paths)
{
    DeleteOutcome outcome;
    for (const QString& path : paths) {
        // The gate is asked anew for each file, so it may close halfway. Of five files, two can
        // end in `removed` and three in `refused`; the loop still goes on, and each path is
        // counted once.
        const auto removed = gate.performWrite([&] {
            // The entry itself, never what a link points at, and only inside the volume's own
            // folder: a link in the folder's place is refused. A folder is not a device file.
            const QFileInfo info(path);
            const auto folder = files::openFolder(info.path(), files::Links::refuse);
            if (!folder)
                return folder.error().value();
            return files::removeAt(*folder, files::encodeName(info.fileName())).value();
        });
        if (!removed) {
            ++outcome.refused;
        } else if (*removed != 0) {
            log::tagged("Import",
                QStringLiteral("could not delete %1: %2")
                    .arg(log::outside(QFileInfo(path).fileName()), systemText(*removed)));
            ++outcome.failed;
        } else {
            // The paths come from a set, so their order here is arbitrary.
            outcome.removed.append(path);
        }
    }
    return outcome;
}

} // namespace korvel::DeviceFileOperations
