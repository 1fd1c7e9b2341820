#pragma once

#include "firmware/FirmwareUpdateManager.h"

#include <QStringList>

#include <memory>

namespace korvel::test {

// A firmware lookup for the shell's and the dashboard's tests: it records the versions it was
// asked about and answers with `offered` (or fails when none is set), without a server.
struct RecordingFirmwareLookup {
    struct State {
        QStringList versions; // a missing version as a null text
        std::optional<FirmwareInfo> offered;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    FirmwareUpdateManager::Lookup lookup() const
    {
        return [state = state](std::optional<QString> version) { return answer(state, std::move(version)); };
    }
    const QStringList& versions() const { return state->versions; }

    static QCoro::Task<std::expected<FirmwareInfo, RequestError>> answer(
        std::shared_ptr<State> state, std::optional<QString> version)
    {
        state->versions.append(version.value_or(QString()));
        if (!state->offered)
            co_return std::unexpected(RequestError(APIError::invalidResponse()));
        co_return *state->offered;
    }
};

} // namespace korvel::test
