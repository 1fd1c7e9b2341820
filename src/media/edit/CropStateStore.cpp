/*
 * Keeps crop rectangles and trim ranges per file path in a single JSON value in the settings.
 * Reads decode the whole map and pick one path; a save decodes it, replaces one entry and writes
 * everything back. The settings object is opened anew for each read and write, through the factory
 * when there is one.
 */
#include "media/edit/CropStateStore.h"

#include "core/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>

#include <cmath>

namespace korvel {

namespace {

void logStore(const QString& text)
{
    log::tagged("CropState", text);
}

// Gives nothing unless all four rectangle members are numbers. A missing member reads as
// undefined, which is not a double, so it fails the same test.
std::optional<CropStateStore::Entry> decodeEntry(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    CropStateStore::Entry e;
    const std::pair<const char*, double*> rectMembers[]
        = { { "x", &e.x }, { "y", &e.y }, { "width", &e.width }, { "height", &e.height } };
    for (auto [name, field] : rectMembers) {
        const QJsonValue v = o.value(QLatin1StringView(name));
        if (!v.isDouble())
            return std::nullopt;
        *field = v.toDouble();
    }
    const std::pair<const char*, std::optional<double>*> trimMembers[]
        = { { "trimStart", &e.trimStart }, { "trimEnd", &e.trimEnd } };
    for (auto [name, field] : trimMembers) {
        const QJsonValue v = o.value(QLatin1StringView(name));
        // The trim is optional: absent or null leaves the field empty, while a value of another
        // type rejects the whole entry, rectangle included.
        if (v.isUndefined() || v.isNull())
            continue;
        if (!v.isDouble())
            return std::nullopt;
        *field = v.toDouble();
    }
    return e;
}

QJsonObject encodeEntry(const CropStateStore::Entry& e)
{
    QJsonObject o { { QStringLiteral("x"), e.x }, { QStringLiteral("y"), e.y }, { QStringLiteral("width"), e.width },
        { QStringLiteral("height"), e.height } };
    // An absent trim is left out rather than written as null or 0, so decodeEntry reads it back as
    // empty.
    if (e.trimStart)
        o.insert(QStringLiteral("trimStart"), *e.trimStart);
    if (e.trimEnd)
        o.insert(QStringLiteral("trimEnd"), *e.trimEnd);
    return o;
}

bool isFinite(const CropStateStore::Entry& e)
{
    return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.width) && std::isfinite(e.height)
        && (!e.trimStart || std::isfinite(*e.trimStart)) && (!e.trimEnd || std::isfinite(*e.trimEnd));
}

} // namespace

CropStateStore::CropStateStore(SettingsFactory settings)
    : m_settings(std::move(settings))
{
}

CropStateStore& CropStateStore::shared()
{
    // Built on the first call without a factory, so it works on the application's settings.
    static CropStateStore store;
    return store;
}

std::unique_ptr<QSettings> CropStateStore::openSettings() const
{
    // The caller owns the result, which closes when it goes out of scope.
    return m_settings ? m_settings() : std::make_unique<QSettings>();
}

QMap<QString, CropStateStore::Entry> CropStateStore::loadAll() const
{
    const QVariant stored = openSettings()->value(defaultsKey);
    // Nothing saved yet is an ordinary state, so it returns an empty map without a log line.
    if (!stored.isValid())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        logStore(QStringLiteral("stored crop states are unreadable, starting empty"));
        return {};
    }
    // One damaged entry costs only that entry: the next save must not drop every other crop.
    QMap<QString, Entry> all;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (auto entry = decodeEntry(it.value()))
            all.insert(it.key(), *entry);
        else
            logStore(QStringLiteral("skipped an unreadable crop state for %1").arg(log::outside(it.key())));
    }
    return all;
}

std::optional<QRectF> CropStateStore::savedCropRect(const QString& path) const
{
    if (path.isEmpty())
        return std::nullopt;
    const auto all = loadAll();
    const auto it = all.constFind(path);
    if (it == all.cend())
        return std::nullopt;
    // The rectangle is returned as stored; checking it against the picture is left to the caller.
    return QRectF(it->x, it->y, it->width, it->height);
}

std::optional<std::pair<double, double>> CropStateStore::savedTrim(const QString& path) const
{
    if (path.isEmpty())
        return std::nullopt;
    const auto all = loadAll();
    const auto it = all.constFind(path);
    // A range needs both ends, so an entry with just one of them counts as having no trim.
    if (it == all.cend() || !it->trimStart || !it->trimEnd)
        return std::nullopt;
    return std::pair { *it->trimStart, *it->trimEnd };
}

void CropStateStore::save(const QRectF& rect, double trimStart, double trimEnd, const QString& path)
{
    if (path.isEmpty())
        return;
    // The whole map is written back below, so the other paths' entries have to be loaded first.
    auto all = loadAll();
    Entry entry { rect.x(), rect.y(), rect.width(), rect.height(), std::nullopt, std::nullopt };
    // The full range from 0 to 1 is stored as no trim, and savedTrim then returns nothing. A range
    // from 0.2 to 1 stores both ends.
    if (trimStart > 0 || trimEnd < 1) {
        entry.trimStart = trimStart;
        entry.trimEnd = trimEnd;
    }
    // JSON has no infinities or NaN: such a result is not stored and the old value stays.
    if (!isFinite(entry))
        return;
    // Replaces the path's entire entry, so saving the full range also removes a trim stored
    // earlier.
    all.insert(path, entry);
    QJsonObject root;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        root.insert(it.key(), encodeEntry(*it));
    auto settings = openSettings();
    settings->setValue(defaultsKey, QJsonDocument(root).toJson(QJsonDocument::Compact));
    // Writes the change out now instead of leaving it to the settings object's own schedule.
    settings->sync();
}

} // namespace korvel
