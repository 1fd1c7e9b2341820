#pragma once

#include "core/Clock.h"
#include "device/hid/HIDDeviceManager.h"
#include "worldtime/pages/CityListModel.h"
#include "worldtime/pages/NetworkMonitor.h"
#include "worldtime/pages/SuggestionListModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace korvel {

class WorldTimeManager;

// The World Time page's state and every decision of it: which screen shows (no device, the
// list, no network), the search field and its limit state, the suggestions, the error line, the
// location banner, the city rows at the current minute and the drag state. The model is the
// shared WorldTimeManager; the page keeps only its search text and drag state.
class WorldTimeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(korvel::WorldTimeManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(korvel::HIDDeviceManager* hidManager READ hidManager WRITE setHidManager NOTIFY hidManagerChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isNetworkAvailable READ isNetworkAvailable NOTIFY isNetworkAvailableChanged)
    Q_PROPERTY(bool showLocationBanner READ showLocationBanner NOTIFY showLocationBannerChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool showClearButton READ showClearButton NOTIFY searchTextChanged)
    Q_PROPERTY(bool isLimitReached READ isLimitReached NOTIFY citiesChanged)
    Q_PROPERTY(QString limitText READ limitText CONSTANT)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool showSuggestions READ showSuggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(QAbstractItemModel* suggestions READ suggestionModel CONSTANT)
    // The suggestion row that Up and Down in the search field have reached, which Return adds;
    // -1 while none is (Return then adds the first).
    Q_PROPERTY(int highlightedSuggestion READ highlightedSuggestion NOTIFY highlightedSuggestionChanged)
    Q_PROPERTY(QAbstractItemModel* cities READ cityModel CONSTANT)
    Q_PROPERTY(bool hasFeaturedCity READ hasFeaturedCity NOTIFY citiesChanged)
    Q_PROPERTY(QString featuredLocalName READ featuredLocalName NOTIFY citiesChanged)
    Q_PROPERTY(QString featuredEnglishName READ featuredEnglishName NOTIFY citiesChanged)
    Q_PROPERTY(QString featuredOffset READ featuredOffset NOTIFY citiesChanged)
    Q_PROPERTY(QString featuredTime READ featuredTime NOTIFY citiesChanged)
    Q_PROPERTY(QString featuredDate READ featuredDate NOTIFY citiesChanged)
    Q_PROPERTY(bool featuredIsCurrentLocation READ featuredIsCurrentLocation NOTIFY citiesChanged)
    Q_PROPERTY(QString draggingCityId READ draggingCityId NOTIFY citiesChanged)

public:
    using LanguageSource = std::function<QString()>;

    explicit WorldTimeViewModel(QObject* parent = nullptr);
    ~WorldTimeViewModel() override;

    // The page's heading.
    static QString title();
    WorldTimeManager* manager() const { return m_manager; }
    void setManager(WorldTimeManager* manager);
    HIDDeviceManager* hidManager() const { return m_hid; }
    void setHidManager(HIDDeviceManager* hid);
    // Tests hand in their own network state and language.
    void setNetworkMonitor(NetworkMonitor* monitor);
    void setLanguageSource(LanguageSource source) { m_language = std::move(source); }

    bool isConnected() const;
    bool isNetworkAvailable() const { return m_network->isAvailable(); }
    bool showLocationBanner() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool showClearButton() const { return !m_searchText.isEmpty(); }
    bool isLimitReached() const;
    QString limitText() const;
    bool isSearching() const;
    QString errorText() const;
    bool showSuggestions() const { return !m_suggestionsDismissed && m_suggestions.rowCount() > 0; }
    int highlightedSuggestion() const { return m_highlightedSuggestion; }
    QAbstractItemModel* suggestionModel() { return &m_suggestions; }
    QAbstractItemModel* cityModel() { return &m_cities; }
    QDateTime now() const { return m_now; }
    bool hasFeaturedCity() const;
    QString featuredLocalName() const;
    QString featuredEnglishName() const;
    QString featuredOffset() const;
    QString featuredTime() const;
    QString featuredDate() const;
    bool featuredIsCurrentLocation() const;
    QString draggingCityId() const { return m_draggingCityId; }

    // The page comes into view and goes.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // Return in the search field: adds the highlighted suggestion, or the first.
    Q_INVOKABLE void submit();
    // Up (-1) and Down (+1) in the search field move the highlight over the suggestions; Up from
    // the first row leaves them. Down brings back a list that was put away.
    Q_INVOKABLE void moveSuggestionHighlight(int step);
    // Escape in the search field, or the keyboard leaving it: the suggestion list goes away and
    // the typed text stays; the next change of the text brings the list back.
    Q_INVOKABLE void dismissSuggestions();
    // The clear control of the search field.
    Q_INVOKABLE void clear();
    // A suggestion row was clicked.
    Q_INVOKABLE void chooseSuggestion(int row);
    Q_INVOKABLE void deleteCity(const QString& cityId);
    // Alt+Up (-1) and Alt+Down (+1) on a city row: the city moves one place, as a drag over the
    // next row would move it.
    Q_INVOKABLE void moveCityBy(const QString& cityId, int step);
    // Dragging a row: it starts, enters another row, and ends (dropped anywhere or cancelled).
    Q_INVOKABLE void dragStarted(const QString& cityId);
    Q_INVOKABLE void dragEntered(const QString& targetId);
    Q_INVOKABLE void dragEnded();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void tryAgain();
    // The application became active again: the user may have changed the location permission.
    void applicationBecameActive();

Q_SIGNALS:
    void managerChanged();
    void hidManagerChanged();
    void isConnectedChanged();
    void isNetworkAvailableChanged();
    void showLocationBannerChanged();
    void searchTextChanged();
    void citiesChanged();
    void isSearchingChanged();
    void errorTextChanged();
    void suggestionsChanged();
    void highlightedSuggestionChanged();

private:
    void refreshCities();
    void refreshSuggestions();
    void refreshLocationServicesState();
    void armMinuteTimer();
    void setHighlightedSuggestion(int row);
    int indexOfCity(const QString& cityId) const;
    QString languageCode() const;
    std::optional<WorldCity> featured() const;

    QPointer<WorldTimeManager> m_manager;
    QPointer<HIDDeviceManager> m_hid;
    QList<QMetaObject::Connection> m_managerConnections;
    QMetaObject::Connection m_hidConnection;
    NetworkMonitor* m_network = nullptr;
    LanguageSource m_language;
    QString m_searchText;
    QString m_draggingCityId;
    int m_highlightedSuggestion = -1;
    bool m_suggestionsDismissed = false;
    QDateTime m_now;
    Clock::TimerId m_minuteTimer = 0;
    SuggestionListModel m_suggestions;
    CityListModel m_cities;
};

} // namespace korvel
