#pragma once

#include <QString>

namespace korvel::citydb {

// ICU's exemplar city of a zone in an interface language ("Singapur" for Asia/Singapore in
// "de"), the zone's own last part with blanks for underscores when ICU has none.
QString exemplarCity(const QString& zone, const QString& languageCode);

} // namespace korvel::citydb
