#include "net/RedirectRequest.h"

#include <QUrl>

namespace korvel {

namespace {

QString percentDecoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

RedirectRequest RedirectRequest::parse(QStringView text, const QStringList& wanted)
{
    RedirectRequest request;
    QStringView line;
    for (const QStringView piece : text.tokenize(u"\r\n", Qt::SkipEmptyParts)) {
        line = piece;
        break;
    }
    QStringView target;
    int word = 0;
    for (const QStringView piece : line.tokenize(u' ', Qt::SkipEmptyParts)) {
        if (word++ == 1) {
            target = piece;
            break;
        }
    }
    if (word < 2)
        return request;

    // The target must make an address together with the listener's own; what the browser sent is
    // then read as it came, so that encoded "&", "=" and "+" inside a value stay part of it.
    const QString address = QStringLiteral("http://127.0.0.1") + target.toString();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery())
        return request;
    QStringView query = target.mid(target.indexOf(u'?') + 1);
    if (const qsizetype fragment = query.indexOf(u'#'); fragment >= 0)
        query = query.left(fragment);

    for (const QString& name : wanted) {
        if (auto value = queryValue(query, name))
            request.m_values.insert(name, *std::move(value));
    }
    return request;
}

std::optional<QString> RedirectRequest::value(const QString& name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> RedirectRequest::queryValue(QStringView rawQuery, QStringView name)
{
    for (const QStringView item : rawQuery.tokenize(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        if (percentDecoded(equals < 0 ? item : item.left(equals)) != name)
            continue;
        // The first item of that name decides, also when it has no value at all.
        if (equals < 0)
            return std::nullopt;
        return percentDecoded(item.mid(equals + 1));
    }
    return std::nullopt;
}

} // namespace korvel
