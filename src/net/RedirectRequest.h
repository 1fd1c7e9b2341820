#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace korvel {

// The values that a browser's redirect to the loopback listener carries in the query of its
// request target. Only the request line is read: the method, the path, the headers and any body
// are not looked at.
class RedirectRequest {
public:
    // Reads the named values from a request's text. The request line is the first non-empty piece
    // between CR LF pairs; its second space-separated word is the target. A value is that of the
    // first query item with exactly the name (names and values percent-decoded, "+" kept as it is);
    // an item without "=" counts as absent, "name=" as present and empty. A request line of one
    // word, a target that does not form an address, or one without a query carries nothing.
    static RedirectRequest parse(QStringView text, const QStringList& wanted);

    std::optional<QString> value(const QString& name) const;
    bool has(const QString& name) const { return m_values.contains(name); }

    // The first item named `name` of a raw (still percent-encoded) query, by the rules above.
    static std::optional<QString> queryValue(QStringView rawQuery, QStringView name);

private:
    QHash<QString, QString> m_values;
};

} // namespace korvel
