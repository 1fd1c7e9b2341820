#pragma once

#include "device/storage/SleepInhibitor.h"

namespace korvel::test {

// Grants every hold and keeps none: the writers under test never reach the system's logind.
class NoSleepInhibitor final : public SleepInhibitor {
public:
    Id inhibit(Kind, const QString&) override { return 1; }
    void release(Id) override { }
};

} // namespace korvel::test
