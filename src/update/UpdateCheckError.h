#pragma once

#include "net/DecoderError.h"
#include "net/TransportError.h"
#include "update/AppUpdateError.h"

#include <variant>

namespace korvel {

// What an update check fails with: an "AppUpdate" error (no address, no HTTP answer, a refusing
// status), the network layer's own failure, or a release answer that could not be decoded.
class UpdateCheckError {
public:
    UpdateCheckError(AppUpdateError error)
        : m_error(std::move(error))
    {
    }
    UpdateCheckError(TransportError error)
        : m_error(std::move(error))
    {
    }
    UpdateCheckError(DecoderError error)
        : m_error(std::move(error))
    {
    }

    const AppUpdateError* appUpdate() const { return std::get_if<AppUpdateError>(&m_error); }
    const TransportError* transport() const { return std::get_if<TransportError>(&m_error); }
    const DecoderError* decoder() const { return std::get_if<DecoderError>(&m_error); }

    QString description() const
    {
        return std::visit([](const auto& e) { return e.description(); }, m_error);
    }

    friend bool operator==(const UpdateCheckError&, const UpdateCheckError&) = default;

private:
    std::variant<AppUpdateError, TransportError, DecoderError> m_error;
};

} // namespace korvel
