#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvel {

// The account service's error text in a failure body: the first of "non_field_errors" (none when
// that list is empty), else an "error" string, else the first member that is a string or a
// non-empty list of strings. None when the body is not a JSON object or nothing fits.
std::optional<QString> extractServerMessage(const QByteArray& body);

// The "detail" of a body that is a JSON object whose members are all strings; none otherwise. The
// firmware and update services answer their failures this way.
std::optional<QString> detailOfStringObject(const QByteArray& body);

// A text a server sent, cut to what a person reads where it is shown: at most
// readableServerTextLength characters and readableServerTextLines lines, the cut marked by "…".
// A server's text has no bound of its own; shown whole, one of megabytes would take the window
// and the memory with it.
inline constexpr qsizetype readableServerTextLength = 400;
inline constexpr qsizetype readableServerTextLines = 8;
QString readableServerText(QString text);

// "Request failed (<status>).", the text of a failure whose body gives none.
QString requestFailedText(int status);

} // namespace korvel
