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

// "Request failed (<status>).", the text of a failure whose body gives none.
QString requestFailedText(int status);

} // namespace korvel
