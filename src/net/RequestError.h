#pragma once

#include "net/APIError.h"
#include "net/DecoderError.h"
#include "net/TransportError.h"

#include <variant>

namespace korvel {

// What a request to the maker's server fails with: the server's answer judged as failed
// (APIError), or no answer at all (TransportError); a few clients also pass on the decoder's own
// finding (DecoderError). Callers match the kind they care about.
class RequestError {
public:
    RequestError(APIError error)
        : m_error(std::move(error))
    {
    }
    RequestError(TransportError error)
        : m_error(std::move(error))
    {
    }
    RequestError(DecoderError error)
        : m_error(std::move(error))
    {
    }

    const APIError* api() const { return std::get_if<APIError>(&m_error); }
    const TransportError* transport() const { return std::get_if<TransportError>(&m_error); }
    const DecoderError* decoder() const { return std::get_if<DecoderError>(&m_error); }
    bool isHttpStatus(int status) const { return api() && api()->isHttpStatus(status); }
    bool isApi(APIError::Code code) const { return api() && api()->code == code; }

    QString description() const
    {
        return std::visit([](const auto& e) { return e.description(); }, m_error);
    }

    friend bool operator==(const RequestError&, const RequestError&) = default;

private:
    std::variant<APIError, TransportError, DecoderError> m_error;
};

} // namespace korvel
