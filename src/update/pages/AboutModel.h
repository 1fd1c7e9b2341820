#pragma once

#include "UpdatePageServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace korvel {

// The About page: the version card whose control follows the application update's state, the
// manual update check and its dialogs, the language picker and the link rows.
class AboutModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(UpdatePageServices* services READ services WRITE setServices NOTIFY servicesChanged)

    Q_PROPERTY(QString versionString READ versionString NOTIFY servicesChanged)
    Q_PROPERTY(Control control READ control NOTIFY stateChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY stateChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged)

    Q_PROPERTY(bool isCheckingUpdate READ isCheckingUpdate NOTIFY isCheckingUpdateChanged)
    Q_PROPERTY(CheckResult updateCheckResult READ updateCheckResult NOTIFY updateCheckResultChanged)
    Q_PROPERTY(QString checkFailedMessage READ checkFailedMessage NOTIFY updateCheckResultChanged)

    Q_PROPERTY(bool showLanguagePicker READ showLanguagePicker NOTIFY languagePickerChanged)
    Q_PROPERTY(QString currentLanguageName READ currentLanguageName NOTIFY languagePickerChanged)
    // {code, nativeName, selected} in the picker's grid order, two a row.
    Q_PROPERTY(QVariantList pickerLanguages READ pickerLanguages NOTIFY languagePickerChanged)
    Q_PROPERTY(QString selected READ selected WRITE select NOTIFY languagePickerChanged)
    Q_PROPERTY(bool canApplyLanguage READ canApplyLanguage NOTIFY languagePickerChanged)

    // {title, subtitle} of the three link rows below the Language row.
    Q_PROPERTY(QVariantList links READ links CONSTANT)

public:
    // Read by the views by name, hence the capitals.
    enum class Control { CheckForUpdate, UpdateNow, Downloading, Restarting, Retry };
    Q_ENUM(Control)
    enum class CheckResult { None, CheckFailed, UpToDate, Available };
    Q_ENUM(CheckResult)

    explicit AboutModel(QObject* parent = nullptr);

    // The page's heading, as the dashboard's table of pages has it.
    static QString title();

    UpdatePageServices* services() const { return m_services; }
    void setServices(UpdatePageServices* services);

    // The version the application carries, "—" when it carries none.
    QString versionString() const;
    Control control() const;
    // "Downloading… 42%" while downloading.
    QString progressText() const;
    QString failureText() const;

    bool isCheckingUpdate() const { return m_checking; }
    CheckResult updateCheckResult() const { return m_result; }
    QString checkFailedMessage() const { return m_failedMessage; }

    bool showLanguagePicker() const { return m_pickerShown; }
    QString currentLanguageName() const;
    QVariantList pickerLanguages() const;
    QString selected() const { return m_selected; }
    void select(const QString& code);
    bool canApplyLanguage() const;

    QVariantList links() const;
    // The address of link row `index` (Terms of Use, Privacy Policy, City Data); invalid when
    // there is none to open.
    QUrl linkAddress(int index) const;

    // The languages of the picker, in its grid order: rows of two, filled left to right.
    static QStringList pickerOrder();

    // The manual check; what it found becomes updateCheckResult.
    Q_INVOKABLE void checkForUpdate();
    QCoro::Task<> runCheck();
    Q_INVOKABLE void dismissCheckResult();
    // The update-available dialog's Update: the dialog goes, the download starts.
    Q_INVOKABLE void updateFromDialog();
    // Update Now and Retry on the card.
    Q_INVOKABLE void downloadAndInstall();
    Q_INVOKABLE void cancelDownload();

    Q_INVOKABLE void openLanguagePicker();
    Q_INVOKABLE void cancelLanguagePicker();
    // Stores the selected language as the interface language and restarts Korvel in it.
    Q_INVOKABLE void applyLanguage();

    Q_INVOKABLE void openLink(int index) const;

Q_SIGNALS:
    void servicesChanged();
    void stateChanged();
    void isCheckingUpdateChanged();
    void updateCheckResultChanged();
    void languagePickerChanged();

private:
    void setResult(CheckResult result, QString message = {});

    QPointer<UpdatePageServices> m_services;
    QMetaObject::Connection m_stateConnection;
    bool m_checking = false;
    CheckResult m_result = CheckResult::None;
    QString m_failedMessage;
    bool m_pickerShown = false;
    QString m_selected;
};

} // namespace korvel
