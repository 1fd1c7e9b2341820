/*
 * Flips the flags behind the dashboard's dialogs and sheets and signals each real change once. The
 * dialog flags share overlaysChanged, mostly through setOverlay, while the sync-done card has a
 * signal of its own, so its coming and going does not announce a change of the dialogs. The rest
 * serves the library help: the translated steps of its text and the opening of the pictures folder
 * in the desktop's file manager.
 */
#include "dashboard/MainDashboardModel.h"

#include "account/AuthManager.h"
#include "net/URLOpener.h"
#include "pagekit/DesktopURLOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

// The dashboard's dialogs, sheets and sync-done card: what shows them and what their buttons do.

namespace korvel {

// Takes the flag by reference so that one function serves several members. A call that changes
// nothing stays silent, so a handler that writes the same value back ends here instead of looping.
void MainDashboardModel::setOverlay(bool& flag, bool shown)
{
    if (flag == shown)
        return;
    // Written before the signal, because directly connected slots run inside the emit and read the
    // flag there.
    flag = shown;
    Q_EMIT overlaysChanged();
}

void MainDashboardModel::requestSignOut()
{
    setOverlay(m_showLogoutConfirm, true);
}

void MainDashboardModel::cancelSignOut()
{
    setOverlay(m_showLogoutConfirm, false);
}

void MainDashboardModel::confirmSignOut()
{
    // The dialog stays up: signing out ends the whole dashboard.
    m_env->auth().logout();
}

void MainDashboardModel::dismissAccountDialog()
{
    setOverlay(m_showAccountDialog, false);
}

// Swaps one dialog for the other with a single signal. Two setOverlay calls would signal in
// between, with neither or both of them up. The early return covers just the finished state; with
// both flags down the sheet still opens.
void MainDashboardModel::forgotPasswordFromAccountDialog()
{
    if (!m_showAccountDialog && m_showForgotPassword)
        return;
    m_showAccountDialog = false;
    m_showForgotPassword = true;
    Q_EMIT overlaysChanged();
}

void MainDashboardModel::setShowForgotPassword(bool shown)
{
    setOverlay(m_showForgotPassword, shown);
}

void MainDashboardModel::setShowSystemLibraryTip(bool shown)
{
    setOverlay(m_showSystemLibraryTip, shown);
}

void MainDashboardModel::setShowStorageModeWarning(bool shown)
{
    setOverlay(m_showStorageModeWarning, shown);
}

void MainDashboardModel::dismissStorageModeWarning()
{
    setShowStorageModeWarning(false);
}

// Same guard as setOverlay, written out because the signal differs.
void MainDashboardModel::setShowSyncDoneCard(bool shown)
{
    if (shown == m_showSyncDoneCard)
        return;
    m_showSyncDoneCard = shown;
    Q_EMIT showSyncDoneCardChanged();
}

void MainDashboardModel::dismissSyncDoneCard()
{
    setShowSyncDoneCard(false);
}

// New media takes the card down again; without a card this does nothing and signals nothing.
void MainDashboardModel::mediaAdded()
{
    setShowSyncDoneCard(false);
}

void MainDashboardModel::syncAnimationDone()
{
    setShowSyncDoneCard(true);
}

void MainDashboardModel::showLibraryTip()
{
    setShowSystemLibraryTip(true);
}

// Qt may name a folder that does not exist, or none, so the path is checked on disk. Without a
// Pictures folder the result is the home folder, which gives the file manager something to show.
QUrl MainDashboardModel::picturesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QUrl::fromLocalFile(folder);
    return QUrl::fromLocalFile(QDir::homePath());
}

void MainDashboardModel::openPhotosFolder()
{
    // An opener set on the model takes precedence; the shared desktop one is used when the pointer
    // is null.
    URLOpener* opener = m_urlOpener ? m_urlOpener : &DesktopURLOpener::shared();
    opener->open(picturesFolder());
}

QVariantList MainDashboardModel::systemLibraryTipSteps()
{
    // The photo picker reads the Pictures and Videos folders of the desktop's user folders; on the
    // Videos page, where the help is offered, it opens the Videos folder.
    static const char* const steps[] = {
        QT_TRANSLATE_NOOP("MainDashboardView", "Open your file manager."),
        QT_TRANSLATE_NOOP("MainDashboardView", "Go to your home folder and open the Videos folder."),
        QT_TRANSLATE_NOOP(
            "MainDashboardView", "Check that the videos you want to use are in it, or in folders inside it."),
        QT_TRANSLATE_NOOP("MainDashboardView",
            "If your videos are kept in another folder, make it your Videos folder with the command "
            "\"xdg-user-dirs-update --set VIDEOS <folder>\"."),
        QT_TRANSLATE_NOOP("MainDashboardView", "Restart this app and trigger the picker again."),
    };
    // The table above only marks the texts for extraction. They are translated here on each call,
    // so the list follows the language in use now; a static translated list would keep the first
    // one.
    QVariantList list;
    // Numbers the steps 1 to 5 in table order, which gives each entry a distinct id.
    int id = 1;
    for (const char* text : steps)
        list.append(QVariantMap { { QStringLiteral("id"), id++ },
            { QStringLiteral("text"), QCoreApplication::translate("MainDashboardView", text) } });
    return list;
}

} // namespace korvel
