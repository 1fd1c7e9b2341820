#pragma once

#include "device/hid/HIDDeviceManager.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace korvel {

class AppUpdateManager;
class AuthManager;
class FeedbackAPIClient;
class ServerConnection;
class URLOpener;

// What the About page and the forced-update screen need of the rest of the application, handed in
// once by the application and passed on to both.
class UpdatePageServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the application.")
    // The device the feedback sheet describes in what it sends.
    Q_PROPERTY(korvel::HIDDeviceManager* hidManager READ hidManager CONSTANT)

public:
    struct Objects {
        AppUpdateManager* updates = nullptr;
        AuthManager* auth = nullptr;
        ServerConnection* server = nullptr; // the chosen environment's base address
        URLOpener* browser = nullptr;
        // Sends what the forced-update screen's feedback sheet submits.
        FeedbackAPIClient* feedbackClient = nullptr;
        HIDDeviceManager* hidManager = nullptr;
        QString informationSite; // the maker's information site, as configured
        // Starts a new copy of Korvel and quits this one; false when it could not be started.
        std::function<bool()> relaunch;
        std::function<void()> quit;
        // The version the application carries; none when it carries none.
        std::function<std::optional<QString>()> bundleVersion;
    };

    explicit UpdatePageServices(Objects objects, QObject* parent = nullptr);

    AppUpdateManager& updates() const { return *m_objects.updates; }
    AuthManager* auth() const { return m_objects.auth; }
    ServerConnection* server() const { return m_objects.server; }
    FeedbackAPIClient* feedbackClient() const { return m_objects.feedbackClient; }
    HIDDeviceManager* hidManager() const { return m_objects.hidManager; }
    QString informationSite() const { return m_objects.informationSite; }
    std::optional<QString> bundleVersion() const;

    // Opens `url` in the browser when it is a web address the pages may open: https, or plain
    // http to a loopback host (the local maker server). Anything else is dropped.
    void open(const QUrl& url) const;
    bool relaunch() const;
    void quit() const;

    // `base` (scheme, host, port) with `path`, set as a path rather than glued on as text; an
    // invalid URL when base is not an address open() would open.
    static QUrl linkAddress(const QString& base, const QString& path);
    static bool isOpenable(const QUrl& url);
    // The whole percent of a fraction, cut toward zero: 0.999 is 99.
    static int percentOf(double fraction);

private:
    Objects m_objects;
};

} // namespace korvel
