#pragma once

#include "net/LoopbackListenerError.h"
#include "net/TransportError.h"

#include <QString>

#include <variant>

namespace korvel {

// What a sign-in in the browser fails with: the provider's own error, the loopback listener's
// failure, or (Google's token exchange) a request that got no answer, each unchanged.
template <typename ProviderError> class BrowserSignInFailure {
public:
    BrowserSignInFailure(ProviderError error)
        : m_error(std::move(error))
    {
    }
    BrowserSignInFailure(LoopbackListenerError error)
        : m_error(std::move(error))
    {
    }
    BrowserSignInFailure(TransportError error)
        : m_error(std::move(error))
    {
    }

    const ProviderError* provider() const { return std::get_if<ProviderError>(&m_error); }
    const LoopbackListenerError* listener() const { return std::get_if<LoopbackListenerError>(&m_error); }
    const TransportError* transport() const { return std::get_if<TransportError>(&m_error); }
    bool is(typename ProviderError::Code code) const { return provider() && provider()->code == code; }

    QString description() const
    {
        return std::visit([](const auto& e) { return e.description(); }, m_error);
    }

    friend bool operator==(const BrowserSignInFailure&, const BrowserSignInFailure&) = default;

private:
    std::variant<ProviderError, LoopbackListenerError, TransportError> m_error;
};

} // namespace korvel
