/*
 * Supplies an about page with its version text, update control, language picker and links. Update
 * state is not copied here: the getters ask the update manager each time, and its stateChanged
 * signal is passed on so that views read again. The services may be null, and the methods that
 * need them then fall back to a neutral answer or do nothing. A picked language stays in
 * m_selected until applyLanguage() stores it and asks for a relaunch.
 */
#include "AboutModel.h"

#include "core/AppLanguage.h"
#include "core/Log.h"
#include "update/AppUpdateManager.h"

#include <QCoreApplication>
#include <QSettings>

namespace korvel {

QString AboutModel::title()
{
    // Looks the text up in the "SidebarItem" context, not this class's own, so the title shares
    // that context's translation.
    return QCoreApplication::translate("SidebarItem", "About");
}

namespace {

// Holds untranslated source texts. QT_TRANSLATE_NOOP only marks them for extraction; links()
// translates them on each call. The order of the rows must match the cases in linkAddress().
struct Link {
    const char* title;
    const char* subtitle;
};

// The rows' texts; their addresses come from linkAddress().
const Link linkRows[] = {
    { QT_TRANSLATE_NOOP("korvel::AboutModel", "Terms of Use"),
        QT_TRANSLATE_NOOP("korvel::AboutModel", "This application's terms of use.") },
    { QT_TRANSLATE_NOOP("korvel::AboutModel", "Privacy Policy"),
        QT_TRANSLATE_NOOP("korvel::AboutModel", "This application's privacy policy.") },
    { QT_TRANSLATE_NOOP("korvel::AboutModel", "City Data"),
        QT_TRANSLATE_NOOP(
            "korvel::AboutModel", "City names from GeoNames (CC BY 4.0); time zones from the tz database.") },
};

} // namespace

AboutModel::AboutModel(QObject* parent)
    : QObject(parent)
{
}

void AboutModel::setServices(UpdatePageServices* services)
{
    if (m_services == services)
        return;
    // Without this the model would go on forwarding signals from the former services' update
    // manager. On the first call the connection is empty and nothing happens.
    disconnect(m_stateConnection);
    m_services = services;
    if (m_services)
        m_stateConnection
            = connect(&m_services->updates(), &AppUpdateManager::stateChanged, this, &AboutModel::stateChanged);
    // Both signals go out, even for null, because the version and the update state are each read
    // through the services.
    Q_EMIT servicesChanged();
    Q_EMIT stateChanged();
}

QString AboutModel::versionString() const
{
    // Without services, or when they know no version, the text is a dash.
    const auto version = m_services ? m_services->bundleVersion() : std::nullopt;
    return version.value_or(QStringLiteral("\u2014"));
}

AboutModel::Control AboutModel::control() const
{
    if (!m_services)
        return Control::CheckForUpdate;
    // No default case, so a compiler can warn when a new state is not handled; the return after
    // the switch covers values outside the enumeration.
    switch (m_services->updates().state()) {
    case AppUpdateManager::State::idle:
        return Control::CheckForUpdate;
    case AppUpdateManager::State::available:
        return Control::UpdateNow;
    case AppUpdateManager::State::downloading:
        return Control::Downloading;
    case AppUpdateManager::State::installing:
        return Control::Restarting;
    case AppUpdateManager::State::failed:
        return Control::Retry;
    }
    return Control::CheckForUpdate;
}

QString AboutModel::progressText() const
{
    // control() gives Downloading only when services are set, so the line below can use m_services
    // without its own null check.
    if (control() != Control::Downloading)
        return {};
    return tr("Downloading…") + u' '
        + QStringLiteral("%1%").arg(UpdatePageServices::percentOf(m_services->updates().downloadProgress()));
}

QString AboutModel::failureText() const
{
    return m_services ? m_services->updates().failureText() : QString();
}

void AboutModel::checkForUpdate()
{
    // The returned task is dropped on purpose of the call form: a QCoro coroutine keeps running
    // without it, and the outcome arrives through signals.
    runCheck();
}

QCoro::Task<> AboutModel::runCheck()
{
    // One check at a time: the button is disabled meanwhile, this covers a second click on the way.
    if (m_checking || !m_services)
        co_return;
    m_checking = true;
    Q_EMIT isCheckingUpdateChanged();
    // The model or the services may be destroyed while the check is awaited. If the model is gone,
    // no member may be touched afterwards. The second pointer keeps to the services that the check
    // began with, even if setServices() swaps them meanwhile.
    const QPointer<AboutModel> self(this);
    const QPointer<UpdatePageServices> services(m_services);
    auto checking = m_services->updates().checkForUpdates();
    const auto checked = co_await std::move(checking);
    if (!self)
        co_return;
    if (!checked)
        setResult(CheckResult::CheckFailed, checked.error().description());
    else if (services && services->updates().state() == AppUpdateManager::State::available)
        setResult(CheckResult::Available);
    else
        setResult(CheckResult::UpToDate);
    // Cleared only after the result is set, so whoever reacts to the end of the check already
    // finds its outcome.
    m_checking = false;
    Q_EMIT isCheckingUpdateChanged();
}

void AboutModel::setResult(CheckResult result, QString message)
{
    // Result and message are both stored before the signal, so a reader never sees one without the
    // other.
    m_result = result;
    m_failedMessage = std::move(message);
    Q_EMIT updateCheckResultChanged();
}

void AboutModel::dismissCheckResult()
{
    setResult(CheckResult::None);
}

void AboutModel::updateFromDialog()
{
    // The result is reset first, so the dialog's state is cleared before the download begins to
    // change the update state.
    setResult(CheckResult::None);
    downloadAndInstall();
}

void AboutModel::downloadAndInstall()
{
    if (m_services)
        m_services->updates().downloadAndInstall();
}

void AboutModel::cancelDownload()
{
    if (m_services)
        m_services->updates().cancelDownload();
}

QString AboutModel::currentLanguageName() const
{
    return AppLanguage::current().nativeName;
}

QStringList AboutModel::pickerOrder()
{
    QStringList order;
    for (const AppLanguage& language : AppLanguage::pickerOrder())
        order << language.code;
    return order;
}

QVariantList AboutModel::pickerLanguages() const
{
    QVariantList cells;
    for (const AppLanguage& language : AppLanguage::pickerOrder()) {
        // `selected` marks the pending choice, not the language in effect; the two differ once the
        // user picks another row.
        cells.append(QVariantMap { { QStringLiteral("code"), language.code },
            { QStringLiteral("nativeName"), language.nativeName },
            { QStringLiteral("selected"), language.code == m_selected } });
    }
    return cells;
}

void AboutModel::select(const QString& code)
{
    // A code outside the picker's list is ignored, so applyLanguage() cannot store one that came
    // through here. Picking the same row again emits nothing.
    if (!pickerOrder().contains(code) || code == m_selected)
        return;
    m_selected = code;
    Q_EMIT languagePickerChanged();
}

bool AboutModel::canApplyLanguage() const
{
    // Choosing the current language leaves nothing to apply, which avoids a needless restart.
    return m_pickerShown && m_selected != AppLanguage::current().code;
}

void AboutModel::openLanguagePicker()
{
    // Each opening starts on the language in effect.
    m_selected = AppLanguage::current().code;
    m_pickerShown = true;
    Q_EMIT languagePickerChanged();
}

void AboutModel::cancelLanguagePicker()
{
    // The pending choice may stay in m_selected, since the next opening overwrites it.
    m_pickerShown = false;
    Q_EMIT languagePickerChanged();
}

void AboutModel::applyLanguage()
{
    // Also stops a second call: the first one hides the picker, and canApplyLanguage() is false
    // from then on.
    if (!canApplyLanguage())
        return;
    m_pickerShown = false;
    Q_EMIT languagePickerChanged();
    QSettings settings;
    // The setting is stored as a list, even though it holds a single code.
    settings.setValue(QLatin1StringView(AppLanguage::settingsKey), QStringList { m_selected });
    // Writes the setting out now, before the relaunch, so that the new process can read it.
    settings.sync();
    log::tagged("About", QStringLiteral("interface language %1; restarting").arg(m_selected));
    if (m_services)
        m_services->relaunch();
}

QVariantList AboutModel::links() const
{
    // A row's position in this list is the index that linkAddress() and openLink() expect.
    QVariantList rows;
    for (const Link& link : linkRows) {
        rows.append(QVariantMap {
            { QStringLiteral("title"), tr(link.title) }, { QStringLiteral("subtitle"), tr(link.subtitle) } });
    }
    return rows;
}

QUrl AboutModel::linkAddress(int index) const
{
    // The first two addresses are built on the services' information site and are empty without
    // services. The third is fixed, and an index outside 0 to 2 gives an empty address.
    switch (index) {
    case 0:
        return m_services ? UpdatePageServices::linkAddress(
                   m_services->informationSite(), QStringLiteral("/pages/end-user-license-agreement"))
                          : QUrl();
    case 1:
        return m_services
            ? UpdatePageServices::linkAddress(m_services->informationSite(), QStringLiteral("/pages/privacy-policy"))
            : QUrl();
    case 2:
        return QUrl(QStringLiteral("https://www.geonames.org/"));
    default:
        return {};
    }
}

void AboutModel::openLink(int index) const
{
    if (m_services)
        m_services->open(linkAddress(index));
}

} // namespace korvel
