#pragma once

#include "net/NetworkReachability.h"

namespace korvel::test {

// A network that is always there: the tests talk to the local maker server.
struct AlwaysConnected final : NetworkReachability {
    bool isConnected() const override { return true; }
};

} // namespace korvel::test
