#pragma once

#include <QString>

namespace korvel {

// Why a firmware update or a recovery did not go through: which way it failed, and the text the
// user sees. CodeEnum names the ways; every run's has `failed`, the way nothing more is known of.
template <typename CodeEnum> struct RunError {
    using Code = CodeEnum;

    Code code = Code::failed;
    QString message;

    static RunError of(Code code, QString message = {}) { return { code, std::move(message) }; }

    QString description() const { return message; }

    friend bool operator==(const RunError&, const RunError&) = default;
};

} // namespace korvel
