#pragma once

#include <QString>

#include <optional>

namespace korvel {

// A failure of the application's self-update, in the "AppUpdate" error domain. Each code keeps the
// number it has in that domain (number()), which the About page and the logs show.
struct AppUpdateError {
    enum class Code {
        systemFailure = 0, // the file system or another part of the system refused; `message` holds its words
        extractFailed = 1, // the downloaded archive could not be unpacked
        noApplicationFound = 2, // the archive holds no application
        signerMismatch = 3, // the update is not signed by this application's developer
        authorizationFailed = 5, // the administrator step failed or was refused
        invalidUpdateAddress = 6, // no update address could be formed
        noResponse = 7, // the answer to the update check was not an HTTP answer
        serverRefused = 8, // the update check was answered with a status other than 200 and 404
        // A release signed by a trusted key that is still not installed; `message` says why.
        notNewer = 9, // its version is not newer than the running one
        otherProduct = 10, // it is made for another product or platform
        unusableManifest = 11, // its list of files cannot be installed
    };

    Code code = Code::noResponse;
    // serverRefused: the text shown (the server's "detail", else the status text);
    // systemFailure: the system's own words; notNewer, otherProduct, unusableManifest: the
    // localised text.
    QString message;

    static AppUpdateError system(QString text) { return { Code::systemFailure, std::move(text) }; }
    static AppUpdateError extractFailed() { return { Code::extractFailed, {} }; }
    static AppUpdateError noApplicationFound() { return { Code::noApplicationFound, {} }; }
    static AppUpdateError signerMismatch() { return { Code::signerMismatch, {} }; }
    static AppUpdateError authorizationFailed() { return { Code::authorizationFailed, {} }; }
    static AppUpdateError invalidUpdateAddress() { return { Code::invalidUpdateAddress, {} }; }
    static AppUpdateError noResponse() { return { Code::noResponse, {} }; }
    static AppUpdateError serverRefused(int status, const std::optional<QString>& detail);
    // `offered` is the release's version as its manifest gives it, `running` this application's.
    static AppUpdateError notNewer(const QString& offered, const QString& running);
    static AppUpdateError otherProduct();
    static AppUpdateError unusableManifest();

    // The number of the code in the "AppUpdate" domain.
    int number() const { return static_cast<int>(code); }
    QString description() const;

    friend bool operator==(const AppUpdateError&, const AppUpdateError&) = default;
};

} // namespace korvel
