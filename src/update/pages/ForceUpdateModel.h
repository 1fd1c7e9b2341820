#pragma once

#include "UpdatePageServices.h"
#include "account/FeedbackDraft.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The screen that covers the window while the server requires a newer Korvel: the required
// version, the notes of the release on offer, the update's progress, and the ways out (update in
// place, the installer in the browser, feedback while signed in, quit).
class ForceUpdateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UpdatePageServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString requiredVersion READ requiredVersion WRITE setRequiredVersion NOTIFY requiredVersionChanged)

    Q_PROPERTY(QString message READ message NOTIFY requiredVersionChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY stateChanged)
    Q_PROPERTY(bool showsReleaseNotes READ showsReleaseNotes NOTIFY stateChanged)
    Q_PROPERTY(Action action READ action NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY stateChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged)
    Q_PROPERTY(QString noNewerReleaseText READ noNewerReleaseText NOTIFY stateChanged)

    Q_PROPERTY(bool showsLinkRow READ showsLinkRow NOTIFY stateChanged)
    Q_PROPERTY(bool showsDownloadInstaller READ showsDownloadInstaller NOTIFY servicesChanged)
    Q_PROPERTY(bool showsSendFeedback READ showsSendFeedback NOTIFY signedInChanged)

    Q_PROPERTY(bool showFeedback READ showFeedback NOTIFY showFeedbackChanged)
    // The one draft of the screen's whole life: closing the sheet keeps what was typed.
    Q_PROPERTY(korvel::FeedbackDraft* feedbackDraft READ feedbackDraftPointer CONSTANT)

public:
    // Read by the view by name, hence the capitals. NoNewerRelease: the server's release is known
    // not to be newer than this version, so neither Update Now nor Retry is offered.
    enum class Action { UpdateNow, Downloading, Retry, Restarting, NoNewerRelease };
    Q_ENUM(Action)

    explicit ForceUpdateModel(QObject* parent = nullptr);

    UpdatePageServices* services() const { return m_services; }
    void setServices(UpdatePageServices* services);
    QString requiredVersion() const { return m_requiredVersion; }
    void setRequiredVersion(const QString& version);

    QString message() const;
    // The notes of the release on offer while an update is available and has notes; else empty.
    QString releaseNotes() const;
    bool showsReleaseNotes() const { return !releaseNotes().isEmpty(); }
    Action action() const;
    double progress() const;
    QString progressText() const;
    QString failureText() const;
    // What NoNewerRelease shows: the failure of the refused download, else that there is no
    // newer version yet; empty in the other actions.
    QString noNewerReleaseText() const;

    bool showsLinkRow() const { return action() != Action::Restarting; }
    bool showsDownloadInstaller() const { return installerAddress().isValid(); }
    bool showsSendFeedback() const;
    // The installer page on the chosen environment's base address; invalid when there is none.
    QUrl installerAddress() const;

    bool showFeedback() const { return m_showFeedback; }
    FeedbackDraft& feedbackDraft() const { return *m_draft; }

    static constexpr const char* installerPath = "/downloads/linux/qrt4410/download/";

    // Update Now and Retry; nothing while neither is offered.
    Q_INVOKABLE void downloadAndInstall();
    Q_INVOKABLE void downloadInstaller() const;
    Q_INVOKABLE void openFeedback();
    Q_INVOKABLE void closeFeedback();
    Q_INVOKABLE void quit() const;

Q_SIGNALS:
    void servicesChanged();
    void requiredVersionChanged();
    void stateChanged();
    void signedInChanged();
    void showFeedbackChanged();

private:
    FeedbackDraft* feedbackDraftPointer() const { return m_draft; }

    QPointer<UpdatePageServices> m_services;
    QList<QMetaObject::Connection> m_connections;
    QString m_requiredVersion;
    bool m_showFeedback = false;
    FeedbackDraft* m_draft;
};

} // namespace korvel
