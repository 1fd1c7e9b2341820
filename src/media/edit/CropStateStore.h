#pragma once

#include <QMap>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSettings;

namespace korvel {

// Remembers, per source file, the crop rectangle and trim range last confirmed in the editor,
// as one JSON object (bytes) in the settings under "cropStatesByPath". Nothing is cached: every
// call reads the settings afresh.
class CropStateStore {
public:
    struct Entry {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        std::optional<double> trimStart;
        std::optional<double> trimEnd;
        bool operator==(const Entry&) const = default;
    };
    using SettingsFactory = std::function<std::unique_ptr<QSettings>()>;

    const QString defaultsKey = QStringLiteral("cropStatesByPath");

    // Uses the application's settings; tests hand in their own settings file.
    explicit CropStateStore(SettingsFactory settings = {});

    static CropStateStore& shared();

    QMap<QString, Entry> loadAll() const;
    std::optional<QRectF> savedCropRect(const QString& path) const;
    std::optional<std::pair<double, double>> savedTrim(const QString& path) const;
    void save(const QRectF& rect, double trimStart, double trimEnd, const QString& path);

private:
    std::unique_ptr<QSettings> openSettings() const;
    SettingsFactory m_settings;
};

} // namespace korvel
