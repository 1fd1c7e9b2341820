#pragma once

#include "core/Clock.h"
#include "device/hid/HIDDeviceManager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

// The Theme page's state: the theme the user picked, the device's own, saving and the notice.
// While the page is shown (appear() to disappear()) it asks a connected device for its theme at
// once and then every 3 s, except while the HID link runs its own post-pairing sequence.
// Themes are their device numbers: 1 light, 2 dark, 3 retro; 0 is none.
class ThemeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(korvel::HIDDeviceManager* hidManager READ hidManager WRITE setHidManager NOTIFY hidManagerChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(int selection READ selection NOTIFY stateChanged)
    Q_PROPERTY(int currentTheme READ currentTheme NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(bool showSavedDialog READ showSavedDialog NOTIFY stateChanged)
    // The Cancel and Save row shows while there is something to save or a save runs, and takes
    // presses only while there is something to save and nothing runs.
    Q_PROPERTY(bool buttonsVisible READ buttonsVisible NOTIFY stateChanged)
    Q_PROPERTY(bool buttonsEnabled READ buttonsEnabled NOTIFY stateChanged)
    // The case names of the themes in list order ("light", "dark", "retro"), which name their
    // pictures, and their names shown on the rows.
    Q_PROPERTY(QStringList themeKeys READ themeKeys CONSTANT)
    Q_PROPERTY(QStringList themeNames READ themeNames CONSTANT)

public:
    static constexpr Millis pollInterval { 3000 };

    explicit ThemeViewModel(QObject* parent = nullptr);
    ~ThemeViewModel() override;

    // The page's heading.
    static QString title();
    HIDDeviceManager* hidManager() const { return m_hid; }
    void setHidManager(HIDDeviceManager* hid);

    bool isConnected() const;
    int selection() const { return m_selection; }
    int currentTheme() const;
    bool canSave() const;
    bool isSaving() const { return m_isSaving; }
    bool showSavedDialog() const { return m_showSavedDialog; }
    bool buttonsVisible() const { return canSave() || m_isSaving; }
    bool buttonsEnabled() const { return canSave() && !m_isSaving; }
    QStringList themeKeys() const;
    QStringList themeNames() const;

    // The page comes into view and goes.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // A theme row was pressed (1 to 3); ignored while saving.
    Q_INVOKABLE void select(int theme);
    // Up (-1) or Down (+1) on the row of `theme`: picks the theme next to it in the list, none past
    // either end; ignored while saving. Returns the theme whose row the keyboard is on then.
    Q_INVOKABLE int selectNext(int theme, int step);
    // Back to the device's own theme; ignored while saving.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void saveTheme();
    Q_INVOKABLE void confirmNotice();

Q_SIGNALS:
    void hidManagerChanged();
    void isConnectedChanged();
    void stateChanged();

private:
    void restartPolling();
    void poll();
    void homeTypeDidChange();
    void setSelection(int theme);

    QPointer<HIDDeviceManager> m_hid;
    QList<QMetaObject::Connection> m_connections;
    bool m_isShown = false;
    int m_selection = 0;
    int m_lastTheme = 0; // the theme of the last homeType seen, to tell a user's pick from a follow
    bool m_isSaving = false;
    bool m_showSavedDialog = false;
    Clock::TimerId m_pollTimer = 0;
};

} // namespace korvel
