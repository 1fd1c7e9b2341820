#pragma once

#include <QString>

#include <expected>

namespace korvel {

// Whether the application is registered to start when the user logs in. The numbers are the ones
// the login-item rules are written against.
enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

struct LoginItemError {
    enum class Code {
        executableUnknown, // the program's own path could not be found or cannot be written into an entry
        writeFailed, // the autostart entry could not be written
        removeFailed, // the autostart entry could not be removed
    };
    Code code = Code::writeFailed;

    static LoginItemError executableUnknown() { return { Code::executableUnknown }; }
    static LoginItemError writeFailed() { return { Code::writeFailed }; }
    static LoginItemError removeFailed() { return { Code::removeFailed }; }

    QString description() const;
    friend bool operator==(const LoginItemError&, const LoginItemError&) = default;
};

// Registers and unregisters the application as a login item of the user's session.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual std::expected<void, LoginItemError> registerApp() = 0;
    virtual std::expected<void, LoginItemError> unregisterApp() = 0;
    virtual LoginItemStatus status() const = 0;
    // Points a registration that is on at the program running now, which may have moved since it
    // was registered; a registration that is off stays as it is.
    virtual std::expected<void, LoginItemError> followRunningProgram() = 0;
};

} // namespace korvel
