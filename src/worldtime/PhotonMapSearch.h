#pragma once

#include "core/Clock.h"
#include "worldtime/MapSearchService.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <expected>

class QNetworkReply;

namespace korvel {

class CityDatabase;

// The map search on a Photon geocoding service (GET <base>/api, GeoJSON answers). Typed text is
// sent only after it has rested for 0.3 s, and only the latest completion request is kept alive.
// Every request ends within 10 s and reads at most 1 MiB. The base address must be https; plain
// http is taken only for a loopback host (a local stand-in), any other base leaves the service
// off, so that every completion is empty and every geocode finds nothing.
class PhotonMapSearch final : public QObject, public MapSearchService {
    Q_OBJECT

public:
    struct Config {
        QString baseAddress;
        QStringList languages; // the "lang" values the service knows; others send "default"
    };

    static constexpr Millis debounce { 300 };
    static constexpr Millis requestTimeout { 10000 };
    static constexpr qint64 maxBodyBytes = 1024 * 1024;
    static constexpr int completionLimit = 8;
    // A map result takes the zone of the nearest database city of its country within this radius.
    static constexpr double zoneRadiusKm = 300;

    // database finds the zones of resolved places; it must outlive the service.
    PhotonMapSearch(Config config, const CityDatabase& database, QObject* parent = nullptr);
    ~PhotonMapSearch() override;

    // Whether the base address is one the service may use.
    bool isEnabled() const { return m_base.isValid(); }
    // The base address when it is https, or http on a loopback host; none otherwise.
    static std::optional<QUrl> acceptedBase(const QString& address);
    // The "lang" value sent for an interface language code.
    QString photonLanguage(const QString& languageCode) const;

    void setCompletionHandler(CompletionHandler handler) override;
    void setQueryFragment(const QString& fragment, const QString& languageCode) override;
    QCoro::Task<std::expected<std::optional<MapItem>, MapSearchError>> resolve(MapCompletion completion) override;
    QCoro::Task<QList<GeocodedPlace>> geocode(QString query) override;

    // The body of an answer, or why there is none.
    struct Fetched {
        std::optional<QByteArray> body;
        QString error;
    };

private:
    QCoro::Task<> runCompletion(QString fragment, QString language, quint64 generation);
    QCoro::Task<Fetched> fetch(QUrl url, bool isCompletion);
    QUrl apiUrl(const QString& query, const QString& language, bool settlementsOnly) const;

    QUrl m_base;
    QStringList m_languages;
    const CityDatabase& m_database;
    QNetworkAccessManager m_network;
    CompletionHandler m_handler;
    Clock::TimerId m_debounceTimer = 0;
    quint64 m_generation = 0;
    QPointer<QNetworkReply> m_completionReply;
};

} // namespace korvel
