/*
 * Translates between a manifest's JSON bytes and a ReleaseManifest, and looks up files by path.
 * Decoding stops at the first unusable field and returns no partial manifest. Qt's toString()
 * gives an empty string for a missing or wrongly typed value, so the checks on the resulting text
 * catch type errors as well. Encoding writes the same fields back but validates none of them.
 */
#include "update/ReleaseManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <optional>

namespace korvel {

namespace {

// Splitting keeps empty parts, so "a//b" and "a/" fail along with "." and "..". This leaves one
// spelling per path, which the duplicate check in decode relies on, and lets callers append the
// path to a folder directly.
bool isPlainRelativePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

// A mode as a manifest writes it: three or four octal digits and nothing else ("0755", "644"),
// permission bits only. Signs, blanks and any other text make it unusable, and so do the
// set-user-ID, set-group-ID and sticky bits.
std::optional<int> permissionBits(const QString& text)
{
    if (text.size() < 3 || text.size() > 4)
        return std::nullopt;
    int mode = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'7')
            return std::nullopt;
        // "644" builds up as 6, 52, 420.
        mode = mode * 8 + (c.unicode() - u'0');
    }
    // Four digits can go beyond the permission bits: "4755" gives 2541 and is refused, since 0777
    // is 511.
    if (mode > 0777)
        return std::nullopt;
    return mode;
}

} // namespace

std::expected<ReleaseManifest, QString> ReleaseManifest::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A top-level array parses without error, hence the separate object test.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::unexpected(QStringLiteral("not a JSON object"));
    const QJsonObject root = document.object();
    ReleaseManifest manifest;
    manifest.product = root.value(u"product").toString();
    manifest.platform = root.value(u"platform").toString();
    manifest.version = root.value(u"version").toString();
    if (manifest.product.isEmpty() || manifest.platform.isEmpty() || manifest.version.isEmpty())
        return std::unexpected(QStringLiteral("product, platform or version missing"));
    if (!root.value(u"files").isArray())
        return std::unexpected(QStringLiteral("no file list"));

    QSet<QString> seen;
    for (const QJsonValue& value : root.value(u"files").toArray()) {
        // An element that is not an object becomes an empty one, and its missing path is then
        // refused.
        const QJsonObject object = value.toObject();
        File file;
        file.path = object.value(u"path").toString();
        if (!isPlainRelativePath(file.path))
            return std::unexpected(QStringLiteral("unusable path \"%1\"").arg(file.path));
        // A second entry for a path could give it another size, digest or mode, leaving no single
        // answer for find.
        if (seen.contains(file.path))
            return std::unexpected(QStringLiteral("\"%1\" listed twice").arg(file.path));
        seen.insert(file.path);
        const QJsonValue size = object.value(u"size");
        // toInteger() falls back to 0 for a number without an exact 64-bit integer form, so 1.5 is
        // compared with 0 and refused.
        if (!size.isDouble() || size.toDouble() < 0 || size.toDouble() != double(size.toInteger()))
            return std::unexpected(QStringLiteral("unusable size of \"%1\"").arg(file.path));
        file.size = size.toInteger();
        file.sha256 = QByteArray::fromHex(object.value(u"sha256").toString().toLatin1());
        // A missing digest decodes to no bytes and fails here like one that is too short.
        if (file.sha256.size() != 32)
            return std::unexpected(QStringLiteral("unusable digest of \"%1\"").arg(file.path));
        const auto mode = permissionBits(object.value(u"mode").toString());
        if (!mode)
            return std::unexpected(QStringLiteral("unusable mode of \"%1\"").arg(file.path));
        file.mode = *mode;
        manifest.files.append(file);
    }
    return manifest;
}

QByteArray ReleaseManifest::encode() const
{
    QJsonArray list;
    for (const File& file : files) {
        // The mode becomes a 0 followed by three padded octal digits: 420 is written as "0644", a
        // form permissionBits accepts.
        list.append(QJsonObject {
            { QStringLiteral("path"), file.path },
            { QStringLiteral("size"), file.size },
            { QStringLiteral("sha256"), QString::fromLatin1(file.sha256.toHex()) },
            { QStringLiteral("mode"), QStringLiteral("0%1").arg(file.mode, 3, 8, QLatin1Char('0')) },
        });
    }
    const QJsonObject root {
        { QStringLiteral("product"), product },
        { QStringLiteral("platform"), platform },
        { QStringLiteral("version"), version },
        { QStringLiteral("files"), list },
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The pointer refers into this manifest's own list, so it is valid only while the manifest lives
// and the list is unchanged; it is null for an unlisted path.
const ReleaseManifest::File* ReleaseManifest::find(const QString& path) const
{
    for (const File& file : files) {
        if (file.path == path)
            return &file;
    }
    return nullptr;
}

} // namespace korvel
