#pragma once

#include "citydb/CityDataError.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <expected>
#include <optional>

namespace korvel::citydb {

// The messages of one compiled gettext catalogue (.mo), read straight from its bytes: every
// table entry and string is checked against the file's bounds, and every text must be UTF-8.
class MoCatalog {
public:
    static std::expected<MoCatalog, CityDataError> parse(const QByteArray& bytes, const QString& name);
    static std::expected<MoCatalog, CityDataError> load(const QString& path);

    // The translation of msgid (the first form of a plural), none when the catalogue lacks it.
    std::optional<QString> value(const QByteArray& msgid) const;
    qsizetype size() const { return m_messages.size(); }

private:
    QHash<QByteArray, QString> m_messages;
};

} // namespace korvel::citydb
