#pragma once

#include "core/Cancellation.h"
#include "dashboard/DashboardServices.h"
#include "dashboard/SidebarRowsModel.h"
#include "dashboard/SidebarRules.h"
#include "pagekit/PageHost.h"
#include "pagekit/SidebarItem.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace korvel {

class URLOpener;

// The state and the decisions of the signed-in dashboard: the selected page, the dialogs and
// sheets that are up, the bookkeeping of the two device links, the sidebar's rows and footer,
// and the reactions to the device coming and going. The state objects of the pages that outlive
// page switches (device sync, world time, feedback draft) belong to the signed-in user's session,
// which the application makes at sign-in; the view hands them to the pages.
//
// In the window it is created by MainDashboardView with its services set, and told when the view
// appears and disappears; tests construct it with the services directly.
class MainDashboardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(korvel::DashboardServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // What the pages report through.
    Q_PROPERTY(korvel::PageHost* pageHost READ pageHost CONSTANT)

    Q_PROPERTY(korvel::sidebar::SidebarItem selected READ selected NOTIFY selectedChanged)
    // The three media items share one page, so it stays put while the user moves between them.
    Q_PROPERTY(korvel::pages::PageKind pageKind READ pageKind NOTIFY selectedChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY selectedChanged)
    Q_PROPERTY(korvel::SidebarRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)

    Q_PROPERTY(bool showLogoutConfirm READ showLogoutConfirm NOTIFY overlaysChanged)
    Q_PROPERTY(bool showAccountDialog READ showAccountDialog NOTIFY overlaysChanged)
    Q_PROPERTY(bool showForgotPassword READ showForgotPassword WRITE setShowForgotPassword NOTIFY overlaysChanged)
    Q_PROPERTY(bool showSystemLibraryTip READ showSystemLibraryTip WRITE setShowSystemLibraryTip NOTIFY overlaysChanged)
    Q_PROPERTY(bool showStorageModeWarning READ showStorageModeWarning NOTIFY overlaysChanged)
    Q_PROPERTY(bool showSyncDoneCard READ showSyncDoneCard NOTIFY showSyncDoneCardChanged)

    Q_PROPERTY(bool isMediaEditing READ isMediaEditing WRITE setMediaEditing NOTIFY busyChanged)
    Q_PROPERTY(bool isFirmwareOperationInProgress READ isFirmwareOperationInProgress WRITE
            setFirmwareOperationInProgress NOTIFY busyChanged)
    Q_PROPERTY(bool isSwitchingToStorage READ isSwitchingToStorage NOTIFY busyChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool isHIDReady READ isHIDReady NOTIFY isHIDReadyChanged)
    Q_PROPERTY(QRectF syncDoneCardAnchorFrame READ syncDoneCardAnchorFrame WRITE setSyncDoneCardAnchorFrame NOTIFY
            syncDoneCardAnchorFrameChanged)

    Q_PROPERTY(bool showsStorageGauge READ showsStorageGauge NOTIFY storageChanged)
    Q_PROPERTY(double storageFraction READ storageFraction NOTIFY storageChanged)
    Q_PROPERTY(QString storageCaption READ storageCaption NOTIFY storageChanged)

    Q_PROPERTY(QVariantList systemLibraryTipSteps READ systemLibraryTipSteps CONSTANT)

public:
    static constexpr std::chrono::seconds disconnectGrace { 2 };
    // How long the dashboard, shown with a dual-mode device's volume but not yet its HID link,
    // waits for that link before it takes the device for storage-only: the link's whole pairing
    // (six attempts 1 s apart) and its discovery.
    static constexpr std::chrono::seconds hidLinkSettleLimit { 8 };

    // For QML: the services are set before the component completes.
    explicit MainDashboardModel(QObject* parent = nullptr);
    explicit MainDashboardModel(DashboardServices* services, QObject* parent = nullptr);
    ~MainDashboardModel() override;

    DashboardServices* services() const { return m_env; }
    void setServices(DashboardServices* services);
    PageHost* pageHost() const { return m_pageHost; }

    void classBegin() override { }
    void componentComplete() override;

    // --- view state
    SidebarItem selected() const { return m_selected; }
    PageKind pageKind() const;
    QString pageTitle() const;
    SidebarRowsModel* rows() const { return m_rows; }
    QString userName() const;

    bool showLogoutConfirm() const { return m_showLogoutConfirm; }
    bool showAccountDialog() const { return m_showAccountDialog; }
    bool showForgotPassword() const { return m_showForgotPassword; }
    void setShowForgotPassword(bool shown);
    bool showSystemLibraryTip() const { return m_showSystemLibraryTip; }
    void setShowSystemLibraryTip(bool shown);
    bool showStorageModeWarning() const { return m_showStorageModeWarning; }
    bool showSyncDoneCard() const { return m_showSyncDoneCard; }

    bool isMediaEditing() const { return m_isMediaEditing; }
    void setMediaEditing(bool editing);
    bool isFirmwareOperationInProgress() const { return firmwareOperation().isRunning(); }
    void setFirmwareOperationInProgress(bool running);
    bool isSwitchingToStorage() const { return m_isSwitchingToStorage; }
    bool isBusy() const { return SidebarRules::isBusy(conditions()); }
    bool isHIDReady() const { return m_isHIDReady; }
    QRectF syncDoneCardAnchorFrame() const { return m_syncDoneCardAnchorFrame; }
    void setSyncDoneCardAnchorFrame(const QRectF& frame);
    std::optional<SidebarItem> hoveredSidebarItem() const { return m_hovered; }

    bool showsStorageGauge() const;
    double storageFraction() const;
    QString storageCaption() const;

    // The Photos-library tip: five steps, ids 1 to 5, each {id, text}.
    static QVariantList systemLibraryTipSteps();

    // --- derived values
    bool isDeviceConnected() const { return SidebarRules::isDeviceConnected(conditions()); }
    bool isDualModeDevice() const;
    QList<SidebarItem> visibleItems() const;
    bool isRowEnabled(SidebarItem item) const { return SidebarRules::isRowEnabled(item, conditions()); }
    SidebarRules::Conditions conditions() const;

    // The flag behind isFirmwareOperationInProgress, which the Device page writes and reads.
    FirmwareOperation& firmwareOperation() const { return m_pageHost->firmwareOperation(); }

    // --- lifecycle
    // The view came into view / left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // --- sidebar
    // The tap rule, for a click on an enabled row.
    void selectItem(SidebarItem item);
    // A click on a row: the tap rule when the row is enabled, nothing otherwise.
    Q_INVOKABLE void clickRow(korvel::sidebar::SidebarItem item);
    Q_INVOKABLE void hoverEntered(korvel::sidebar::SidebarItem item);
    Q_INVOKABLE void hoverExited(korvel::sidebar::SidebarItem item);
    Q_INVOKABLE void openAccountDialog();

    // --- dialogs, sheets and the card
    Q_INVOKABLE void requestSignOut();
    Q_INVOKABLE void cancelSignOut();
    Q_INVOKABLE void confirmSignOut();
    Q_INVOKABLE void dismissAccountDialog();
    Q_INVOKABLE void forgotPasswordFromAccountDialog();
    Q_INVOKABLE void dismissStorageModeWarning();
    Q_INVOKABLE void dismissSyncDoneCard();

    // --- callbacks of the media page
    Q_INVOKABLE void mediaAdded();
    Q_INVOKABLE void syncAnimationDone();
    Q_INVOKABLE void showLibraryTip();
    // The help sheet's "Open Photos": the Pictures folder in the file manager; the sheet stays.
    Q_INVOKABLE void openPhotosFolder();
    // The desktop's opener unless replaced (tests).
    void setUrlOpener(URLOpener* opener) { m_urlOpener = opener; }
    // The user's Pictures folder, else the home folder.
    static QUrl picturesFolder();

    // Both device links have stayed away: forget the firmware version, go back to World Time and
    // hide the main window, where the desktop has a tray to bring it back from.
    void triggerWarning();

Q_SIGNALS:
    void servicesChanged();
    void selectedChanged();
    void userNameChanged();
    void overlaysChanged();
    void showSyncDoneCardChanged();
    void busyChanged();
    void isHIDReadyChanged();
    void syncDoneCardAnchorFrameChanged();
    void storageChanged();

private:
    void start();
    void observeServices();
    void setSelected(SidebarItem item);
    void setHIDReady(bool ready);
    void setSwitchingToStorage(bool switching);
    void setShowStorageModeWarning(bool shown);
    void setShowSyncDoneCard(bool shown);
    void setOverlay(bool& flag, bool shown);

    void hidConnectionChanged(bool connected);
    void volumeConnectionChanged(bool connected);
    void hidFirmwareVersionChanged();
    void themeOfferedChanged(bool offered);
    void startDisconnectCheck();
    void cancelDisconnectCheck();
    static QCoro::Task<> disconnectCheck(QPointer<MainDashboardModel> self, CancelToken token);
    // Photos when only the volume is there. A dual-mode device shows its volume before its HID
    // link has paired: then the rule waits until the link pairs (no Photos), gives up, or
    // hidLinkSettleLimit has passed, and the user choosing a page ends the wait.
    void openPhotosWhenStorageOnly();
    void settleStorageOnly();
    static QCoro::Task<> hidLinkSettleCheck(QPointer<MainDashboardModel> self, CancelToken token);

    // Runs step on the GUI thread after the current update has finished.
    void post(std::function<void()> step);
    void refreshRows();

    DashboardServices* m_env = nullptr;
    bool m_started = false;

    SidebarItem m_selected = SidebarItem::worldTime;
    bool m_showLogoutConfirm = false;
    bool m_showAccountDialog = false;
    bool m_showForgotPassword = false;
    bool m_isMediaEditing = false;
    bool m_showSyncDoneCard = false;
    TaskSlot m_disconnectWarningTask;
    // The check found both links gone while the page showed a failure: it acts once that is read.
    bool m_warningAwaitsDismissal = false;
    TaskSlot m_hidLinkSettleTask;
    bool m_isSwitchingToStorage = false;
    bool m_showStorageModeWarning = false;
    PageHost* m_pageHost = new PageHost(this);
    bool m_showSystemLibraryTip = false;
    URLOpener* m_urlOpener = nullptr;
    bool m_isHIDReady = false;
    QRectF m_syncDoneCardAnchorFrame;
    std::optional<SidebarItem> m_hovered;
    bool m_themeOffered = false;

    SidebarRowsModel* m_rows = nullptr;
};

} // namespace korvel
