#pragma once

#include <QString>

namespace korvel {

// Whether the application version `candidate` is newer than `reference`.
//
// Only a release number counts as newer: one or more decimal numbers joined by single dots
// ("1.10.2"). A candidate written otherwise ("1.2.0-rc.5", "v2", "1..2", "+3", a number beyond
// 64 bits) is never newer, so a pre-release or a mislabelled build is neither offered, nor
// required, nor installed over a release.
//
// The reference (the running version) is read leniently: split at "." with empty pieces dropped,
// only pieces that read whole as a signed 64-bit decimal number count and the rest move up, so
// "1.2.3-beta" reads as 1.2. Positions are compared in order, a missing one counting as 0: "2.0"
// is not newer than "2".
bool isVersionNewer(const QString& candidate, const QString& reference);

// Whether `version` is a release number as above.
bool isReleaseVersion(const QString& version);

} // namespace korvel
