/*
 * Walks folder trees through open handles, one name at a time, and opens each folder with links
 * refused. openFolderBelow() goes down and can make what is missing. removeAllAt() empties a
 * folder by calling itself for each entry before it removes the folder.
 */
#include "core/FolderTree.h"

#include <QFile>
#include <QStringList>

#include <cerrno>

namespace korvel::files {

Result<Handle> openFolderBelow(const Handle& folder, const QString& relative, bool makeMissing, QStringList* made)
{
    // Opening "." gives the walk a handle of its own, which is the result when `relative` is
    // empty.
    auto at = openFolderAt(folder, QByteArrayLiteral("."), Links::refuse);
    QString walked;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!at)
            break;
        walked = walked.isEmpty() ? part : walked + QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(part);
        auto next = openFolderAt(*at, name, Links::refuse);
        if (!next && next.error() == std::errc::no_such_file_or_directory && makeMissing) {
            const auto error = makeFolderAt(*at, name);
            // Another process may have made the folder since the failed open. That is accepted but
            // not entered in `made`, and the second open still refuses a link.
            if (error && error != std::errc::file_exists)
                return std::unexpected(error);
            if (!error && made)
                made->append(walked);
            next = openFolderAt(*at, name, Links::refuse);
        }
        at = std::move(next);
    }
    return at;
}

std::error_code removeAllAt(const Handle& folder, const QByteArray& name)
{
    const auto status = statusAt(folder, name, Links::refuse);
    if (!status)
        return status.error() == std::errc::no_such_file_or_directory ? std::error_code() : status.error();
    if (status->kind != Kind::folder) {
        const auto removed = removeAt(folder, name);
        return removed == std::errc::no_such_file_or_directory ? std::error_code() : removed;
    }
    const auto inner = openFolderAt(folder, name, Links::refuse);
    if (!inner)
        return inner.error();
    const auto entries = list(*inner);
    if (!entries)
        return entries.error();
    // The first failure ends the loop: entries removed so far stay removed and this folder
    // remains.
    for (const Entry& entry : *entries) {
        if (const auto error = removeAllAt(*inner, entry.name))
            return error;
    }
    const auto removed = removeFolderAt(folder, name);
    return removed == std::errc::no_such_file_or_directory ? std::error_code() : removed;
}

} // namespace korvel::files
