#pragma once

#include <QList>
#include <QString>

namespace korvel {

// Firmware version texts ("3.0.0", "v1.9") as lists of numbers. A component missing from the
// shorter list counts as 0, so 1.2 and 1.2.0 are the same version; what cannot be read counts as 0.
// Pure functions, safe on any thread.

// White space at both ends (line breaks and NUL characters included) is dropped, then any leading
// "v" or "V"; the rest is split at "." without empty pieces. A piece that is a whole decimal number
// (optional sign, 64 bits) gives that number, any other piece 0.
QList<qint64> parseVersionComponents(const QString& version);

// The first component that differs decides; equal versions are not newer.
bool isFirmwareVersionNewer(const QString& candidate, const QString& current);

// A device on major 1 or later takes any candidate of at least its major; a device on major 0 (or
// with an unreadable version) takes only major 0.
bool isMajorVersionCompatible(const QString& current, const QString& candidate);

bool isSameFirmwareVersion(const QString& a, const QString& b);

} // namespace korvel
