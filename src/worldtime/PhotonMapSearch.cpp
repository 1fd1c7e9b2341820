/*
 * Asks a Photon server over HTTP for places and turns its GeoJSON features into completions or
 * geocoded places. Typed text goes from setQueryFragment through a debounce timer to
 * runCompletion, which awaits fetch and passes the list to the handler. geocode awaits the same
 * fetch directly, while resolve works from the completion and the city database without a request.
 * The generation number and the remembered completion reply let a newer fragment displace an older
 * one; geocode requests use neither.
 */
#include "worldtime/PhotonMapSearch.h"

#include "core/Log.h"
#include "core/ReplySlot.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/LocationLog.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace korvel {

namespace {

// The kinds of place a completion may be: towns and cities, and the named parts of them.
const QStringList settlementLayers { QStringLiteral("city"), QStringLiteral("locality"), QStringLiteral("district") };
// The values of a feature's "osm_value" that name a settlement itself.
const QStringList settlementValues { QStringLiteral("city"), QStringLiteral("town"), QStringLiteral("village"),
    QStringLiteral("hamlet") };

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The missing body marks the failure. An empty answer is still a body, so callers test the
// optional and not its size.
PhotonMapSearch::Fetched failure(QString why)
{
    return { std::nullopt, std::move(why) };
}

QString userAgent()
{
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Korvel/%1 (world-time city search)").arg(version.isEmpty() ? QStringLiteral("1") : version);
}

// Trimming serves only the test: a text of spaces counts as missing, but a text that is returned
// keeps its outer spaces.
std::optional<QString> nonEmptyString(const QJsonObject& o, const char* key)
{
    const QJsonValue value = o.value(QLatin1StringView(key));
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString();
}

// A GeoJSON point: [longitude, latitude], both finite and in range.
std::optional<std::pair<double, double>> pointOf(const QJsonObject& feature)
{
    // A missing or mistyped member becomes an empty object or array here, so the size check below
    // catches those cases too.
    const QJsonObject geometry = feature.value(QLatin1StringView("geometry")).toObject();
    const QJsonArray coordinates = geometry.value(QLatin1StringView("coordinates")).toArray();
    if (coordinates.size() < 2 || !coordinates[0].isDouble() || !coordinates[1].isDouble())
        return std::nullopt;
    const double longitude = coordinates[0].toDouble();
    const double latitude = coordinates[1].toDouble();
    if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180))
        return std::nullopt;
    // GeoJSON puts longitude first and the pair puts latitude first: [2.35, 48.85] becomes {48.85,
    // 2.35}.
    return std::pair { latitude, longitude };
}

// The features of an answer, none when it is not a GeoJSON feature collection.
QList<QJsonObject> featuresOf(const QByteArray& body)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    QList<QJsonObject> features;
    for (const QJsonValue& value : document.object().value(QLatin1StringView("features")).toArray()) {
        if (value.isObject())
            features.append(value.toObject());
    }
    return features;
}

// A feature without a name or a valid point gives no completion, so each completion made here has
// coordinates for resolve().
std::optional<MapCompletion> completionOf(const QJsonObject& feature)
{
    const QJsonObject properties = feature.value(QLatin1StringView("properties")).toObject();
    const auto name = nonEmptyString(properties, "name");
    const auto point = pointOf(feature);
    if (!name || !point)
        return std::nullopt;
    MapCompletion completion;
    completion.title = *name;
    QStringList subtitle;
    // Only parts that are present are joined, so the line reads "Bavaria, Germany", or just
    // "Germany" without a stray comma when the state is missing.
    for (const char* key : { "state", "country" }) {
        if (const auto part = nonEmptyString(properties, key))
            subtitle.append(*part);
    }
    completion.subtitle = subtitle.join(QLatin1StringView(", "));
    completion.latitude = point->first;
    completion.longitude = point->second;
    completion.countryCode = nonEmptyString(properties, "countrycode").value_or(QString()).toUpper();
    completion.countryName = nonEmptyString(properties, "country").value_or(QString());
    return completion;
}

// Unlike completionOf, this keeps every feature: a missing point or locality just leaves those
// members unset.
GeocodedPlace placeOf(const QJsonObject& feature)
{
    const QJsonObject properties = feature.value(QLatin1StringView("properties")).toObject();
    GeocodedPlace place;
    if (const auto point = pointOf(feature)) {
        place.latitude = point->first;
        place.longitude = point->second;
    }
    place.locality = nonEmptyString(properties, "city");
    // The feature's own name stands in only when the feature is itself a settlement. A town
    // without a "city" property gives its name; a street without one gives no locality.
    if (!place.locality) {
        const QString type = properties.value(QLatin1StringView("type")).toString();
        const QString value = properties.value(QLatin1StringView("osm_value")).toString();
        if (type == QLatin1StringView("city") || settlementValues.contains(value))
            place.locality = nonEmptyString(properties, "name");
    }
    return place;
}

} // namespace

PhotonMapSearch::PhotonMapSearch(Config config, const CityDatabase& database, QObject* parent)
    : QObject(parent)
    , m_languages(std::move(config.languages))
    , m_database(database)
{
    // A refused address leaves m_base a default, invalid URL, which is what isEnabled() tests
    // before any request.
    if (const auto base = acceptedBase(config.baseAddress))
        m_base = *base;
    else
        qCWarning(lcLocation).noquote() << "map search off: the base address must be https (or http on this computer)";
    // Redirects are followed, but never from https down to http.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

PhotonMapSearch::~PhotonMapSearch()
{
    // The timer's callback holds a bare pointer to this object, so it must not fire after
    // destruction.
    Clock::instance().cancel(m_debounceTimer);
    // Every request still open ends now, so that no waiter is left behind.
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>())
        reply->abort();
}

std::optional<QUrl> PhotonMapSearch::acceptedBase(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // The base may carry a path but no query or fragment, because apiUrl() extends the path and
    // sets its own query.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1StringView("https") || (scheme == QLatin1StringView("http") && isLoopbackHost(url.host())))
        return url;
    return std::nullopt;
}

QString PhotonMapSearch::photonLanguage(const QString& languageCode) const
{
    // The match is exact: with only "en" in the list, "en-GB" sends "default".
    return m_languages.contains(languageCode) ? languageCode : QStringLiteral("default");
}

QUrl PhotonMapSearch::apiUrl(const QString& query, const QString& language, bool settlementsOnly) const
{
    QUrl url = m_base;
    // Base paths "/geo" and "/geo/" both lead to "/geo/api", and an empty path leads to "/api".
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("api"));
    QUrlQuery items;
    // The text is encoded before it is added because QUrlQuery leaves a plus sign as it is, which
    // servers commonly read as a space. "A+B" is sent as "A%2BB".
    items.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(query)));
    items.addQueryItem(QStringLiteral("limit"), QString::number(completionLimit));
    items.addQueryItem(QStringLiteral("lang"), language);
    if (settlementsOnly) {
        // addQueryItem appends and does not replace, so "layer" appears once for each kind of
        // settlement.
        for (const QString& layer : settlementLayers)
            items.addQueryItem(QStringLiteral("layer"), layer);
    }
    url.setQuery(items.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void PhotonMapSearch::setCompletionHandler(CompletionHandler handler)
{
    m_handler = std::move(handler);
}

void PhotonMapSearch::setQueryFragment(const QString& fragment, const QString& languageCode)
{
    // The number must rise before the abort below: abort() emits finished at once, and a
    // runCompletion() that wakes from it has to find itself outdated.
    const quint64 generation = ++m_generation;
    Clock::instance().cancel(m_debounceTimer);
    if (m_completionReply)
        m_completionReply->abort();
    const QString language = photonLanguage(languageCode);
    m_debounceTimer = Clock::instance().callAfter(debounce, [this, fragment, language, generation] {
        m_debounceTimer = 0;
        runCompletion(fragment, language, generation);
    });
}

// The parameters are taken by value because the coroutine goes on after the timer callback that
// started it has returned.
QCoro::Task<> PhotonMapSearch::runCompletion(QString fragment, QString language, quint64 generation)
{
    QList<MapCompletion> completions;
    if (isEnabled()) {
        QPointer<PhotonMapSearch> self(this);
        const Fetched body = co_await fetch(apiUrl(fragment, language, true), true);
        // The object may be gone after the wait, so self is tested before any member is read. An
        // outdated run ends without calling the handler.
        if (!self || generation != self->m_generation)
            co_return; // a later fragment took over
        if (body.body) {
            for (const QJsonObject& feature : featuresOf(*body.body)) {
                if (auto completion = completionOf(feature))
                    completions.append(std::move(*completion));
                // The limit is applied here as well, in case the server sends more features than
                // were asked for.
                if (completions.size() == completionLimit)
                    break;
            }
        } else {
            qCWarning(lcLocation).noquote() << "map search failed:" << body.error;
        }
    }
    // Reached with an empty list too, when the service is off or the request failed, so that old
    // suggestions can be replaced.
    if (m_handler)
        m_handler(completions);
}

QCoro::Task<std::expected<std::optional<MapItem>, MapSearchError>> PhotonMapSearch::resolve(MapCompletion completion)
{
    // A completion carries its own place; there is nothing more to ask the service.
    if (!completion.latitude || !completion.longitude)
        co_return std::optional<MapItem> {};
    MapItem item;
    item.latitude = *completion.latitude;
    item.longitude = *completion.longitude;
    if (!completion.countryName.isEmpty())
        item.countryName = completion.countryName;
    // The zone is looked up only within the place's own country, so that a nearer city across a
    // border does not lend its zone. Without a country code, or without a city in the radius, the
    // zone stays unset.
    if (!completion.countryCode.isEmpty()) {
        if (const auto city
            = m_database.nearestCityInCountry(item.latitude, item.longitude, zoneRadiusKm, completion.countryCode))
            item.timeZoneIdentifier = city->timezoneIdentifier;
    }
    co_return item;
}

QCoro::Task<QList<GeocodedPlace>> PhotonMapSearch::geocode(QString query)
{
    if (!isEnabled())
        co_return QList<GeocodedPlace> {};
    // The search is not limited to settlements, and its reply is not remembered as the
    // completion's, so typing a new fragment does not abort it.
    const Fetched body = co_await fetch(apiUrl(query, QStringLiteral("en"), false), false);
    QList<GeocodedPlace> places;
    if (body.body) {
        for (const QJsonObject& feature : featuresOf(*body.body))
            places.append(placeOf(feature));
    }
    co_return places;
}

// Sends one GET and waits for the first outcome: an answer, an error, an oversized body or the
// timeout. The outcome comes back as a value, so callers have only the body to test.
QCoro::Task<PhotonMapSearch::Fetched> PhotonMapSearch::fetch(QUrl url, bool isCompletion)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = m_network.get(request);
    if (isCompletion)
        m_completionReply = reply;

    // The slot is shared because the timer and reply callbacks can outlive this coroutine's frame.
    auto slot = std::make_shared<ReplySlot<Fetched>>();
    auto ticket = slot->arm();
    const QPointer<QNetworkReply> guard(reply);
    Clock& clock = Clock::instance();
    const Clock::TimerId timer = clock.callAfter(requestTimeout, [slot, guard] {
        // The reason is resolved before abort(), since abort() emits finished and that handler
        // resolves the slot as well, with a less exact text.
        slot->resolve(failure(QStringLiteral("no answer within 10 s")));
        if (guard)
            guard->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [slot, reply](qint64 received, qint64 total) {
        // The total is -1 when the server does not announce a length, so the bytes received are
        // checked as well.
        if (received > maxBodyBytes || total > maxBodyBytes) {
            slot->resolve(failure(QStringLiteral("answer larger than 1 MiB")));
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, reply, [slot, reply] {
        // Scheduled before any branch, so that the reply is released on success, error and abort
        // alike.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            // The status is 0 when no HTTP answer came, as with a refused connection; then Qt's
            // error text is used. A 404 gives "HTTP 404".
            slot->resolve(failure(status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString()));
            return;
        }
        // Reading one byte past the limit tells a full body from an oversized one: 1048576 bytes
        // pass, 1048577 do not.
        const QByteArray body = reply->read(maxBodyBytes + 1);
        if (body.size() > maxBodyBytes)
            slot->resolve(failure(QStringLiteral("answer larger than 1 MiB")));
        else
            slot->resolve(Fetched { body, {} });
    });
    Fetched result = co_await ticket;
    // From here on only locals are used, so it does not matter whether the service still exists.
    clock.cancel(timer);
    co_return result;
}

} // namespace korvel
