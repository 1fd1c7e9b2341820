/*
 * Tests the map search over real HTTP against a small server that runs on its own thread. Two
 * kinds of time are involved: the debounce and the request time-out follow the virtual clock,
 * while replies arrive in real time. A test therefore sets the reply, asks, advances the clock,
 * and then polls with waitUntil() until the answer is there. The last test is separate and reads
 * the search settings from a configuration file.
 */
#include "worldtime/PhotonMapSearch.h"

#include "core/AppConfig.h"
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "support/Coro.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/CityDatabaseFixture.h"
#include "worldtime/LocationLogCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <httplib.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

// A Photon stand-in on 127.0.0.1: records each request and answers with what the test set.
class FakePhoton {
public:
    struct Request {
        std::string q;
        std::string lang;
        std::string limit;
        std::vector<std::string> layers;
        std::string userAgent;
    };

    FakePhoton()
    {
        m_server.Get("/api", [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on a thread of the server, so it shares the fields below with the
            // test under this mutex. Waiting on the condition needs a unique_lock.
            std::unique_lock lock(m_mutex);
            Request seen { request.get_param_value("q"), request.get_param_value("lang"),
                request.get_param_value("limit"), {}, request.get_header_value("User-Agent") };
            // The parameter occurs once for each layer, so all its values are gathered, in the
            // order sent.
            for (size_t i = 0; i < request.get_param_value_count("layer"); ++i)
                seen.layers.push_back(request.get_param_value("layer", i));
            // Recorded before any waiting, so that a test can see a held request has arrived.
            m_requests.push_back(seen);
            // Holding applies to one request: the flag is cleared at once, and the next request is
            // answered normally.
            const bool hold = m_holdNext;
            m_holdNext = false;
            // The wait gives up the mutex, so the test can still call requests() or release().
            // Status and body are read afterwards, which means a held request gets the reply set
            // at the time of its release.
            if (hold)
                m_released.wait(lock, [this] { return m_release; });
            response.status = m_status;
            response.set_content(m_body, "application/json");
        });
        // Binding comes before the thread starts, so the port is known when base() is first
        // called.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop() before the loop runs would be lost, and the join would wait for ever.
        while (!m_server.is_running())
            std::this_thread::sleep_for(1ms);
    }
    ~FakePhoton()
    {
        // A handler still waiting would keep the server from ending, so it is let go before stop()
        // and join().
        release();
        m_server.stop();
        m_thread.join();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    void answer(int status, std::string body)
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
    }
    // The next request gets no answer until release().
    void holdNext()
    {
        std::lock_guard lock(m_mutex);
        m_holdNext = true;
        // Takes back an earlier release(), which would otherwise let the held request straight
        // through.
        m_release = false;
    }
    void release()
    {
        {
            // Changed under the mutex, so that a handler about to wait cannot miss it.
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
    }
    std::vector<Request> requests()
    {
        std::lock_guard lock(m_mutex);
        // A copy, since the server may append to the list while the test reads.
        return m_requests;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<Request> m_requests;
    int m_status = 200;
    // A valid answer without places, for tests that set none.
    std::string m_body = R"({"type":"FeatureCollection","features":[]})";
    bool m_holdNext = false;
    bool m_release = false;
};

// Longitude comes before latitude, as GeoJSON has it. The extra text is put in as raw JSON behind
// the name, so it has to begin with a comma.
std::string feature(const char* name, double lon, double lat, const char* extra = "")
{
    return QStringLiteral(R"({"type":"Feature","geometry":{"type":"Point","coordinates":[%1,%2]},)"
                          R"("properties":{"name":"%3"%4}})")
        .arg(lon)
        .arg(lat)
        .arg(QString::fromUtf8(name), QString::fromUtf8(extra))
        .toStdString();
}

std::string collection(const std::vector<std::string>& features)
{
    std::string body = R"({"type":"FeatureCollection","features":[)";
    // The comma goes before every feature but the first, so an empty list still gives valid JSON.
    for (size_t i = 0; i < features.size(); ++i)
        body += (i ? "," : "") + features[i];
    return body + "]}";
}

class PhotonMapSearchTest : public ::testing::Test {
protected:
    std::unique_ptr<PhotonMapSearch> makeSearch(QString base = {})
    {
        // Uses the local server unless a test names another base. Languages outside these three
        // are sent as "default".
        auto search = std::make_unique<PhotonMapSearch>(
            PhotonMapSearch::Config { base.isEmpty() ? photon.base() : base,
                { QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr") } },
            db);
        // Each answer is stored as one list, empty ones included, so the size of answers is the
        // number of times the handler ran.
        search->setCompletionHandler([this](const QList<MapCompletion>& list) { answers.append(list); });
        return search;
    }

    // Lets the debounce pass and waits for the completer's answer.
    bool answered(int count = 1)
    {
        // Advancing the clock sends the request; the reply then needs real time. Answers count
        // from the last clear(), so a test that asks again has to clear first.
        clock.advance(PhotonMapSearch::debounce);
        return waitUntil([&] { return answers.size() >= count; });
    }

    VirtualClock clock;
    ScopedClock scopedClock { clock };
    log::Silence silence;
    LocationLogCapture location;
    // Two cities on either side of a border, in different zones, so that the zone found for a
    // place tells which city was chosen.
    CityDatabaseFile file { {
        QStringLiteral("INSERT INTO cities VALUES (1, 'Lyon', 'FR', NULL, 45.76, 4.84, 'Europe/Paris', 500000)"),
        QStringLiteral("INSERT INTO cities VALUES (2, 'Geneva', 'CH', NULL, 46.2, 6.15, 'Europe/Zurich', 200000)"),
    } };
    CityDatabase db { file.path() };
    FakePhoton photon;
    QList<QList<MapCompletion>> answers;
};

} // namespace

TEST_F(PhotonMapSearchTest, CompletionRequestAndAnswer)
{
    // Of the four features two are usable: one has no name and one has no coordinates.
    photon.answer(200,
        collection(
            { feature("Annecy", 6.12, 45.9, R"(,"state":"Auvergne-Rhône-Alpes","country":"France","countrycode":"fr")"),
                R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},"properties":{}})", // no name
                R"({"type":"Feature","properties":{"name":"Nowhere"}})", // no coordinates
                feature("Annemasse", 6.23, 46.19, R"(,"country":"France")") }));
    const auto search = makeSearch();
    struct Case {
        const char* language;
        const char* sent;
    };
    const Case cases[] = { { "de", "de" }, { "zh-Hans", "default" }, { "pt", "default" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        answers.clear();
        // The query holds characters with a meaning in a URL and one outside ASCII. They must
        // arrive as typed, which shows that they are percent-encoded.
        search->setQueryFragment(QStringLiteral("Ann & co+ é/?"), QString::fromUtf8(c.language));
        ASSERT_TRUE(answered());
        const auto request = photon.requests().back();
        EXPECT_EQ(request.q, "Ann & co+ é/?");
        EXPECT_EQ(request.lang, c.sent);
        EXPECT_EQ(request.limit, "8");
        EXPECT_EQ(request.layers, (std::vector<std::string> { "city", "locality", "district" }));
        EXPECT_NE(request.userAgent.find("Korvel/"), std::string::npos);
    }
    ASSERT_EQ(answers.back().size(), 2);
    const MapCompletion annecy = answers.back()[0];
    EXPECT_EQ(annecy.title, QStringLiteral("Annecy"));
    EXPECT_EQ(annecy.subtitle, QStringLiteral("Auvergne-Rhône-Alpes, France"));
    // The country code arrives in lower case and is stored in capitals.
    EXPECT_EQ(annecy.countryCode, QStringLiteral("FR"));
    // Without a state the country stands alone, with no comma before it.
    EXPECT_EQ(answers.back()[1].subtitle, QStringLiteral("France"));

    // The place of a completion takes the zone of the nearest city of its own country: Lyon, not
    // Geneva, though Geneva is nearer.
    const auto item = start(search->resolve(annecy));
    // No waiting is needed: the zone comes from the local database, not from another request.
    ASSERT_TRUE(item.done());
    ASSERT_TRUE(item.value().has_value() && item.value()->has_value());
    EXPECT_EQ((*item.value())->timeZoneIdentifier, QStringLiteral("Europe/Paris"));
    // Without a coordinate there is no map item; without a city nearby, no zone.
    MapCompletion bare = annecy;
    // The coordinate is optional, so removing one half of it is enough to make the place unusable.
    bare.latitude.reset();
    EXPECT_FALSE(start(search->resolve(bare)).value()->has_value());
    MapCompletion far = annecy;
    // Latitude 10 is more than 35 degrees south of both cities.
    far.latitude = 10.0;
    EXPECT_FALSE((*start(search->resolve(far)).value())->timeZoneIdentifier.has_value());
}

TEST_F(PhotonMapSearchTest, OnlyTheLatestFragmentIsAsked)
{
    photon.answer(200, collection({ feature("Tokyo", 139.69, 35.68) }));
    const auto search = makeSearch();
    search->setQueryFragment(QStringLiteral("t"), QStringLiteral("en"));
    clock.advance(100ms);
    // Each fragment restarts the debounce, and pauses of 100 ms are too short for it to pass, so
    // "t" and "to" are not sent.
    search->setQueryFragment(QStringLiteral("to"), QStringLiteral("en"));
    clock.advance(100ms);
    search->setQueryFragment(QStringLiteral("tok"), QStringLiteral("en"));
    ASSERT_TRUE(answered());
    ASSERT_EQ(photon.requests().size(), 1u);
    EXPECT_EQ(photon.requests()[0].q, "tok");

    // A slow answer to an older fragment is dropped once a newer one is asked.
    answers.clear();
    photon.holdNext();
    search->setQueryFragment(QStringLiteral("osa"), QStringLiteral("en"));
    clock.advance(PhotonMapSearch::debounce);
    // The older request has to be at the server before the next fragment is set. Otherwise the
    // debounce would swallow it and no late answer would be tested.
    ASSERT_TRUE(waitUntil([&] { return photon.requests().size() == 2; }));
    search->setQueryFragment(QStringLiteral("osak"), QStringLiteral("en"));
    photon.release();
    ASSERT_TRUE(answered());
    EXPECT_EQ(photon.requests().back().q, "osak");
    // Gives the older reply real time to come in; the count must stay at one even so.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(answers.size(), 1);
}

TEST_F(PhotonMapSearchTest, FailuresGiveNothing)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool hold; // no answer at all
    };
    // The rows with an error status carry a usable place, so an empty result shows that the status
    // was respected. The oversized body is well-formed JSON of a little more than 1 MiB.
    const Case cases[] = {
        { "HTTP 500", 500, collection({ feature("Tokyo", 139.69, 35.68) }), false },
        { "HTTP 429", 429, collection({ feature("Tokyo", 139.69, 35.68) }), false },
        { "malformed", 200, R"({"features":[{"geometry":)", false },
        { "not a collection", 200, R"([1,2,3])", false },
        { "oversized", 200, R"({"features":[],"pad":")" + std::string(1100 * 1024, 'x') + "\"}", false },
        { "no answer", 200, collection({ feature("Tokyo", 139.69, 35.68) }), true },
    };
    // One search serves all rows, so each row also shows that the failure before it did not block
    // later requests.
    const auto search = makeSearch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        photon.answer(c.status, c.body);
        const auto before = photon.requests().size();
        if (c.hold)
            photon.holdNext();
        search->setQueryFragment(QStringLiteral("tok"), QStringLiteral("en"));
        clock.advance(PhotonMapSearch::debounce);
        if (c.hold) {
            // The clock moves on once the request has reached the server, so the time-out ends a
            // request that is really under way.
            ASSERT_TRUE(waitUntil([&] { return photon.requests().size() > before; }));
            clock.advance(PhotonMapSearch::requestTimeout);
        }
        ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }));
        // A failure still calls the handler, with an empty list, so the caller is not left
        // waiting.
        EXPECT_TRUE(answers.front().isEmpty());

        if (c.hold)
            photon.holdNext();
        // Geocoding has no debounce: the request goes out without the clock being advanced. It has
        // to be held anew, since holding covers one request.
        const auto places = start(search->geocode(QStringLiteral("東京, 日本")));
        if (c.hold) {
            // The completion has already added one request to the count, so the geocode is the
            // second.
            ASSERT_TRUE(waitUntil([&] { return photon.requests().size() > before + 1; }));
            clock.advance(PhotonMapSearch::requestTimeout);
        }
        ASSERT_TRUE(waitUntil([&] { return places.done(); }));
        EXPECT_TRUE(places.value().isEmpty());
        // Lets go of the handlers still waiting, both the completion's and the geocode's, before
        // the next row.
        photon.release();
    }
}

TEST_F(PhotonMapSearchTest, GeocodeInEnglish)
{
    // The four features cover the ways to a locality. A city field wins over the place's own name,
    // so Shinjuku gives Tokyo; a place that is itself a city or a town gives its name; a street
    // gives none.
    photon.answer(200,
        collection({ feature("Shinjuku", 139.7, 35.69, R"(,"city":"Tokyo","type":"district")"),
            feature("Yokohama", 139.64, 35.44, R"(,"type":"city")"),
            feature("Hakone", 139.1, 35.2, R"(,"osm_value":"town")"),
            feature("Some Street", 139.0, 35.0, R"(,"type":"street")") }));
    const auto search = makeSearch();
    const auto places = start(search->geocode(QStringLiteral("横浜, 日本")));
    ASSERT_TRUE(waitUntil([&] { return places.done(); }));
    QStringList localities;
    for (const GeocodedPlace& p : places.value())
        localities.append(p.locality.value_or(QStringLiteral("-")));
    EXPECT_EQ(localities, (QStringList { "Tokyo", "Yokohama", "Hakone", "-" }));
    EXPECT_EQ(photon.requests().back().q, "横浜, 日本");
    EXPECT_EQ(photon.requests().back().lang, "en");
    // Unlike a completion, a geocode is not limited to certain layers.
    EXPECT_TRUE(photon.requests().back().layers.empty());
}

TEST_F(PhotonMapSearchTest, OnlySafeBaseAddressesAreUsed)
{
    struct Case {
        const char* base;
        bool accepted;
    };
    // HTTPS is accepted for any host here, with or without a path, but plain HTTP for loopback
    // addresses alone, not even for the local network. A base with a user name and password is
    // refused.
    const Case cases[] = {
        { "https://photon.komoot.io", true },
        { "https://geo.example.org/photon/", true },
        { "http://127.0.0.1:2322", true },
        { "http://localhost:2322", true },
        { "http://[::1]:2322", true },
        { "http://photon.komoot.io", false },
        { "http://192.168.1.10:2322", false },
        { "ftp://127.0.0.1", false },
        { "https://user:pw@geo.example.org", false },
        { "not a url", false },
        { "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(PhotonMapSearch::acceptedBase(QString::fromUtf8(c.base)).has_value(), c.accepted);
    }
    // A refused base sends nothing: the completer answers empty at once.
    const auto search = makeSearch(QStringLiteral("http://photon.komoot.io"));
    EXPECT_FALSE(search->isEnabled());
    search->setQueryFragment(QStringLiteral("tok"), QStringLiteral("en"));
    clock.advance(PhotonMapSearch::debounce);
    // No polling here: the answer is there as soon as the debounce has passed, because no request
    // is made.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.front().isEmpty());
    EXPECT_TRUE(photon.requests().empty());
}

TEST(MapSearchConfigTest, ReadFromTheConfigurationFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.conf"));
    // The file does not exist yet, so both loads give the built-in defaults.
    EXPECT_EQ(AppConfig::load(path).mapSearchBaseAddress, QStringLiteral("https://photon.komoot.io"));
    EXPECT_EQ(AppConfig::load(path).mapSearchLanguages, (QStringList { "en", "de", "fr" }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[mapSearch]\nbaseAddress=http://127.0.0.1:2322\nlanguages=en, it\n");
    // Closing writes the buffered text to disk before the file is loaded again.
    file.close();
    const AppConfig config = AppConfig::load(path);
    EXPECT_EQ(config.mapSearchBaseAddress, QStringLiteral("http://127.0.0.1:2322"));
    // The blank after the comma is not part of the language.
    EXPECT_EQ(config.mapSearchLanguages, (QStringList { "en", "it" }));
}
