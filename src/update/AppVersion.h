#pragma once

#include <QString>

namespace korvel {

// Whether the application version `candidate` is newer than `reference`. Both are split at "."
// (empty pieces dropped); only pieces that read whole as a signed 64-bit decimal number count, the
// others are dropped and the rest move up, so "1.2.3-beta" compares as 1.2 and "v2" as nothing.
// Positions are compared in order, a missing one counting as 0: "2.0" is not newer than "2".
bool isVersionNewer(const QString& candidate, const QString& reference);

} // namespace korvel
