#pragma once

#include "core/Secret.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

// The addresses and credentials that a build of the application would otherwise carry inside it:
// the maker's server addresses, the sign-in providers' client data, the firmware header key. They
// are read once at start from one configuration file, `~/.config/korvel/korvel.conf`, or the file
// that KORVEL_CONFIG names. Values that the file does not give keep the defaults below (the
// published endpoints of the sign-in providers; nothing for the maker's addresses, so that a
// configuration without them sends nothing anywhere). Secrets are held as Secret and never logged.
struct AppConfig {
    // [server]
    QString productionBaseAddress; // production
    QString stagingBaseAddress; // staging

    // [google]
    QString googleClientId; // clientId
    Secret googleClientSecret; // clientSecret
    QString googleAuthorizationEndpoint = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
    QString googleTokenEndpoint = QStringLiteral("https://oauth2.googleapis.com/token");

    // [apple]
    QString appleAuthorizationEndpoint = QStringLiteral("https://appleid.apple.com/auth/authorize");
    QString appleClientId = QStringLiteral("com.ombrix.qrt4410.mac");

    // [firmware], hexadecimal
    Secret firmwareHeaderKey; // headerKey
    Secret firmwareHeaderIv; // headerIv

    // [keychain] The keychain entry that holds the session token. Installed builds keep the default;
    // a demonstration against a local server names its own entry so that it never replaces (or
    // sends) a real session.
    QString keychainService = QStringLiteral("com.kvt.qrt4410");

    // [mapSearch] The place-search service (Photon's API) that finds places the city database does
    // not know. Only languages the service knows are asked for by name; others ask for its
    // default.
    QString mapSearchBaseAddress = QStringLiteral("https://photon.komoot.io"); // baseAddress
    QStringList mapSearchLanguages { QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr") }; // languages

    // [update] The Ed25519 public keys (base64) whose signature an application release must
    // carry to be installed; none: every update is refused.
    QStringList updateTrustedKeys; // trustedKeys

    // [site] The maker's information site (terms of use, privacy policy); none: not linked.
    QString informationSiteAddress; // information

    // The file to read: KORVEL_CONFIG when set and not empty, else `korvel/korvel.conf` in the
    // user's configuration folder.
    static QString filePath();
    // Reads filePath(); a missing file gives the defaults. So does a file that is a folder, cannot
    // be read, is not text or is larger than maxFileSize, and the log names it and says why.
    static AppConfig load();
    static AppConfig load(const QString& path);

    // A few kilobytes in practice.
    static constexpr qint64 maxFileSize = 1024 * 1024;
    // Why the file at path cannot be used as a configuration file; none when it can, or when
    // there is none.
    static std::optional<QString> unusableBecause(const QString& path);
};

} // namespace korvel
