/*
 * Turns the shared manager's cities, suggestions and errors into what the page shows, and the
 * page's key presses, clicks and drags into calls on that manager. Changes flow back through the
 * manager's signals: refreshCities() and refreshSuggestions() copy the lists into the two row
 * models and then notify the properties derived from them. m_now is the one time used for the
 * featured city and the rows, and it moves on when the page appears and at each minute while it is
 * shown. Adding a city is a coroutine, so its wait does not block the page. Without a manager the
 * getters give empty or false values.
 */
#include "worldtime/pages/WorldTimeViewModel.h"

#include "core/AppLanguage.h"
#include "core/Log.h"
#include "device/hid/HIDDeviceManager.h"
#include "pagekit/SidebarItem.h"
#include "ui/UnopenedAddressNotice.h"
#include "worldtime/WorldTimeManager.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

namespace korvel {

QString WorldTimeViewModel::title()
{
    return sidebarPageTitle(SidebarItem::worldTime);
}

namespace {

// Both objects are passed as QPointer by value because either may be destroyed while the coroutine
// waits. The page is therefore tested again after the co_await, before its text is cleared.
QCoro::Task<> submitSearch(QPointer<WorldTimeManager> manager, QPointer<WorldTimeViewModel> page)
{
    if (!manager)
        co_return;
    const bool added = co_await manager->chooseFirstSuggestion();
    // The text stays when nothing was added: the model's message is about it.
    if (added && page)
        page->setSearchText(QString());
}

QCoro::Task<> submitSuggestion(
    QPointer<WorldTimeManager> manager, QPointer<WorldTimeViewModel> page, SearchSuggestion suggestion)
{
    if (!manager)
        co_return;
    const bool added = co_await manager->chooseSuggestion(std::move(suggestion));
    if (added && page)
        page->setSearchText(QString());
}

// Takes no page, because the caller has already cleared the search text and nothing is left to do
// there after the wait.
QCoro::Task<> chooseLater(QPointer<WorldTimeManager> manager, SearchSuggestion suggestion)
{
    if (!manager)
        co_return;
    co_await manager->chooseSuggestion(std::move(suggestion));
}

constexpr qint64 minuteMs = 60 * 1000;

} // namespace

WorldTimeViewModel::WorldTimeViewModel(QObject* parent)
    : QObject(parent)
    , m_now(Clock::instance().wallNow())
{
    // A monitor has to exist from construction on, since isNetworkAvailable() and tryAgain() use
    // m_network without a null check.
    setNetworkMonitor(new NetworkMonitor(this));
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
}

WorldTimeViewModel::~WorldTimeViewModel()
{
    // The timer callback captures a bare `this`, so it must be cancelled before the object goes.
    Clock::instance().cancel(m_minuteTimer);
}

void WorldTimeViewModel::setManager(WorldTimeManager* manager)
{
    if (m_manager == manager)
        return;
    // The old manager may live on, so its signals are cut off first; otherwise they would keep
    // refreshing this page.
    for (const auto& c : m_managerConnections)
        disconnect(c);
    m_managerConnections.clear();
    m_manager = manager;
    if (manager) {
        m_managerConnections = {
            connect(manager, &WorldTimeManager::citiesChanged, this, &WorldTimeViewModel::refreshCities),
            connect(manager, &WorldTimeManager::suggestionsChanged, this, &WorldTimeViewModel::refreshSuggestions),
            connect(manager, &WorldTimeManager::importErrorChanged, this, &WorldTimeViewModel::errorTextChanged),
            connect(manager, &WorldTimeManager::isSearchingChanged, this, &WorldTimeViewModel::isSearchingChanged),
            connect(manager, &WorldTimeManager::isLocationServicesDeniedChanged, this,
                &WorldTimeViewModel::showLocationBannerChanged),
        };
    }
    Q_EMIT managerChanged();
    // The properties read through to the manager, so a switch has to announce them all, also when
    // the new manager is null. refreshCities() covers the featured city and the limit state
    // through citiesChanged.
    refreshCities();
    refreshSuggestions();
    Q_EMIT errorTextChanged();
    Q_EMIT isSearchingChanged();
    Q_EMIT showLocationBannerChanged();
}

void WorldTimeViewModel::setHidManager(HIDDeviceManager* hid)
{
    if (m_hid == hid)
        return;
    disconnect(m_hidConnection);
    m_hid = hid;
    if (hid)
        m_hidConnection
            = connect(hid, &HIDDeviceManager::isConnectedChanged, this, &WorldTimeViewModel::isConnectedChanged);
    Q_EMIT hidManagerChanged();
    Q_EMIT isConnectedChanged();
}

void WorldTimeViewModel::setNetworkMonitor(NetworkMonitor* monitor)
{
    // Only a monitor parented to this object, such as the constructor's own, is deleted here; one
    // handed in with another parent stays with its owner. The new monitor must not be null.
    if (m_network && m_network->parent() == this)
        m_network->deleteLater();
    m_network = monitor;
    connect(monitor, &NetworkMonitor::isAvailableChanged, this, &WorldTimeViewModel::isNetworkAvailableChanged);
    Q_EMIT isNetworkAvailableChanged();
}

QString WorldTimeViewModel::languageCode() const
{
    // A language source that was handed in wins over the application's language. It is asked again
    // at each refresh, so a changed language shows up in the next date texts.
    return m_language ? m_language() : AppLanguage::current().code;
}

bool WorldTimeViewModel::isConnected() const
{
    return m_hid && m_hid->isConnected();
}

bool WorldTimeViewModel::showLocationBanner() const
{
    return m_manager && m_manager->isLocationServicesDenied();
}

bool WorldTimeViewModel::isLimitReached() const
{
    return m_manager && m_manager->cities().size() >= WorldTimeManager::cityLimit;
}

QString WorldTimeViewModel::limitText() const
{
    return tr("You have reached the limit of %1 locations. To add a new location, please delete one of the "
              "locations below first.")
        .arg(WorldTimeManager::cityLimit);
}

bool WorldTimeViewModel::isSearching() const
{
    return m_manager && m_manager->isSearching();
}

QString WorldTimeViewModel::errorText() const
{
    return m_manager ? m_manager->importError().value_or(QString()) : QString();
}

std::optional<WorldCity> WorldTimeViewModel::featured() const
{
    return m_manager ? m_manager->featuredCity() : std::nullopt;
}

bool WorldTimeViewModel::hasFeaturedCity() const
{
    return featured().has_value();
}

QString WorldTimeViewModel::featuredLocalName() const
{
    const auto city = featured();
    return city ? city->localName : QString();
}

QString WorldTimeViewModel::featuredEnglishName() const
{
    const auto city = featured();
    return city ? city->englishName : QString();
}

QString WorldTimeViewModel::featuredOffset() const
{
    const auto city = featured();
    return city ? city->utcOffsetLabel(m_now) : QString();
}

QString WorldTimeViewModel::featuredTime() const
{
    const auto city = featured();
    return city ? city->timeText(m_now) : QString();
}

QString WorldTimeViewModel::featuredDate() const
{
    const auto city = featured();
    return city ? city->dateText(m_now, languageCode()) : QString();
}

bool WorldTimeViewModel::featuredIsCurrentLocation() const
{
    const auto city = featured();
    return city && city->isCurrentLocation;
}

void WorldTimeViewModel::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    // Any change of the text brings back a list that was put away. The signal is sent just when
    // the flag really changes.
    if (std::exchange(m_suggestionsDismissed, false))
        Q_EMIT suggestionsChanged();
    if (!m_manager)
        return;
    // An old message is about the previous text, so it goes before the new search starts. Callers
    // that want a later message to stay must set the text first.
    m_manager->setImportError(std::nullopt);
    m_manager->updateSearch(text);
}

void WorldTimeViewModel::appear()
{
    refreshLocationServicesState();
    // The minute timer does not run while the page is hidden, so the time is read anew here. This
    // must come before refreshCities(), which formats with m_now, and before armMinuteTimer(),
    // which counts from it.
    m_now = Clock::instance().wallNow();
    refreshCities();
    armMinuteTimer();
}

void WorldTimeViewModel::disappear()
{
    Clock::instance().cancel(m_minuteTimer);
    m_minuteTimer = 0;
}

void WorldTimeViewModel::applicationBecameActive()
{
    refreshLocationServicesState();
}

void WorldTimeViewModel::refreshLocationServicesState()
{
    if (!m_manager)
        return;
    const int status = m_manager->locationProvider().authorizationStatus();
    // Only a restricted or denied status counts as denied; any other, such as one not yet decided,
    // leaves the banner off.
    m_manager->setLocationServicesDenied(status == LocationBackend::restricted || status == LocationBackend::denied);
}

void WorldTimeViewModel::armMinuteTimer()
{
    Clock::instance().cancel(m_minuteTimer);
    // Milliseconds since the last full minute. At 45.250 s past the minute this is 45250 and the
    // wait is 14750 ms; exactly on the minute it is 0 and the wait is a whole 60000 ms. The second
    // modulo keeps the value from going negative for times before 1970: -1 becomes 59999.
    const qint64 intoMinute = ((m_now.toMSecsSinceEpoch() % minuteMs) + minuteMs) % minuteMs;
    m_minuteTimer = Clock::instance().callAfter(Millis(minuteMs - intoMinute), [this] {
        m_minuteTimer = 0;
        // The clock is read again instead of adding a minute, so a late callback or a changed
        // system time does not build up an error. The next wait is then counted from this new
        // reading.
        m_now = Clock::instance().wallNow();
        refreshCities();
        armMinuteTimer();
    });
}

void WorldTimeViewModel::refreshCities()
{
    m_cities.update(m_manager ? m_manager->cities() : QList<WorldCity> {}, m_now, languageCode(), m_draggingCityId);
    Q_EMIT citiesChanged();
}

void WorldTimeViewModel::refreshSuggestions()
{
    // A list that was dismissed stays hidden when new suggestions arrive, since
    // m_suggestionsDismissed is left alone here.
    m_suggestions.setSuggestions(m_manager ? m_manager->suggestions() : QList<SearchSuggestion> {});
    // New suggestions are new rows: the highlight starts over.
    setHighlightedSuggestion(-1);
    Q_EMIT suggestionsChanged();
}

void WorldTimeViewModel::setHighlightedSuggestion(int row)
{
    if (m_highlightedSuggestion == row)
        return;
    m_highlightedSuggestion = row;
    Q_EMIT highlightedSuggestionChanged();
}

void WorldTimeViewModel::moveSuggestionHighlight(int step)
{
    const int count = m_suggestions.rowCount();
    if (count == 0)
        return;
    // While the list is put away the highlight is -1, so one step Down both shows the list and
    // lands on row 0. Up does nothing then.
    if (m_suggestionsDismissed) {
        if (step < 0)
            return;
        m_suggestionsDismissed = false;
        Q_EMIT suggestionsChanged();
    }
    // The range includes -1 for no row. With three suggestions, Down from row 2 stays at 2, and Up
    // from row 0 gives -1.
    setHighlightedSuggestion(std::clamp(m_highlightedSuggestion + step, -1, count - 1));
}

void WorldTimeViewModel::dismissSuggestions()
{
    if (m_suggestionsDismissed)
        return;
    m_suggestionsDismissed = true;
    // Without this, Return would still add a highlighted row that is no longer visible.
    setHighlightedSuggestion(-1);
    Q_EMIT suggestionsChanged();
}

void WorldTimeViewModel::submit()
{
    const int row = m_highlightedSuggestion;
    // The row is checked against the manager's own list, because that is the list read below. No
    // highlight, or a row out of range, falls back to the first suggestion; a null manager makes
    // submitSearch() end at once.
    if (!m_manager || row < 0 || row >= m_manager->suggestions().size()) {
        submitSearch(m_manager, this);
        return;
    }
    // As Return with the first row: the text goes only when the city was added.
    submitSuggestion(m_manager, this, m_manager->suggestions()[row]);
}

void WorldTimeViewModel::clear()
{
    // Done here as well as through the text, because setSearchText() returns early when the field
    // is already empty and would then leave the suggestions in place.
    if (m_manager) {
        m_manager->setSuggestions({});
        m_manager->setMapKitQuery(std::nullopt);
    }
    setSearchText(QString());
}

void WorldTimeViewModel::chooseSuggestion(int row)
{
    if (!m_manager || row < 0 || row >= m_manager->suggestions().size())
        return;
    // Copied before the text is cleared, so that the choice does not depend on what updateSearch()
    // does to the manager's list.
    const SearchSuggestion suggestion = m_manager->suggestions()[row];
    // The text goes first, so that the choice's own message is the one left standing.
    setSearchText(QString());
    chooseLater(m_manager, suggestion);
}

void WorldTimeViewModel::deleteCity(const QString& cityId)
{
    if (!m_manager)
        return;
    // A string that is not a valid id gives a null QUuid, which normally matches no city, so the
    // call ends without a change.
    const QUuid id(cityId);
    const auto& cities = m_manager->cities();
    const auto it = std::find_if(cities.cbegin(), cities.cend(), [&](const WorldCity& c) { return c.id == id; });
    // A city still looking up the computer's location cannot be deleted yet.
    if (it == cities.cend() || it->isResolving)
        return;
    m_manager->removeCity(id);
}

int WorldTimeViewModel::indexOfCity(const QString& cityId) const
{
    if (!m_manager)
        return -1;
    const auto& cities = m_manager->cities();
    const QUuid id(cityId);
    const auto it = std::find_if(cities.cbegin(), cities.cend(), [&](const WorldCity& c) { return c.id == id; });
    // The distance from the start is the row number. The result holds for the list as it is now
    // and must be looked up again after a move.
    return it == cities.cend() ? -1 : int(it - cities.cbegin());
}

void WorldTimeViewModel::moveCityBy(const QString& cityId, int step)
{
    const int from = indexOfCity(cityId);
    if (from < 0 || step == 0)
        return;
    // Steps past either end are cut to the last possible place. In A B C, moving A by +1 gives to
    // = 1 and offset 2, so B A C; moving C by -1 gives to = 1 and offset 1, so A C B.
    const int to = std::clamp(from + step, 0, int(m_manager->cities().size()) - 1);
    if (to == from)
        return;
    // The offset is where the city goes in the list as it was, as for a drag.
    m_manager->moveCity({ from }, from < to ? to + 1 : to);
}

void WorldTimeViewModel::dragStarted(const QString& cityId)
{
    m_draggingCityId = cityId;
    // Refreshing also updates the rows' isDragging state, and its citiesChanged signal is what
    // announces draggingCityId.
    refreshCities();
}

void WorldTimeViewModel::dragEntered(const QString& targetId)
{
    if (!m_manager || m_draggingCityId.isEmpty() || m_draggingCityId == targetId)
        return;
    // Both rows are looked up at each entry because earlier entries in the same drag have already
    // reordered the list.
    const int from = indexOfCity(m_draggingCityId);
    const int to = indexOfCity(targetId);
    if (from < 0 || to < 0)
        return;
    // Dragging A onto C in A B C gives offset 3 and so B C A; dragging C onto A gives offset 0 and
    // so C A B. The dragged city takes the target's place in both directions.
    m_manager->moveCity({ from }, from < to ? to + 1 : to);
}

void WorldTimeViewModel::dragEnded()
{
    if (m_draggingCityId.isEmpty())
        return;
    m_draggingCityId.clear();
    // The order was already changed while dragging, so ending a drag merely clears the mark on the
    // row, and a cancelled drag keeps the new order.
    refreshCities();
}

void WorldTimeViewModel::openSettings()
{
    // The condition itself tries to open the settings; the notice below follows only when a
    // manager exists and that attempt returned false.
    if (!m_manager || m_manager->locationProvider().openLocationSettings())
        return;
    // A desktop without a settings program: the user is told where to look, as for an address
    // that would not open.
    log::tagged("Desktop", QStringLiteral("the desktop did not open the location settings"));
    UnopenedAddressNotice::shared().showUnopened(tr("Korvel could not open the location settings."),
        tr("Turn on Location Services in your desktop's privacy settings."));
}

void WorldTimeViewModel::tryAgain()
{
    // Reads the state again; the page is notified only if the availability has changed since the
    // last reading.
    m_network->refresh();
}

} // namespace korvel
