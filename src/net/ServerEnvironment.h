#pragma once

namespace korvel {

// The user-defaults key of the server environment: "production" or "staging".
inline constexpr const char* serverEnvironmentKey = "server_environment";

// True only when the stored environment is exactly "staging"; a missing key or any other text
// means production. Read from the settings on every call, from any thread.
bool isStaging();

// Stores "staging" or "production", then posts "ServerEnvironmentDidChange", also when the value
// did not change.
void setServerEnvironment(bool staging);

} // namespace korvel
