#pragma once

#include <QString>

#include <cstdint>

namespace korvel {

// The major number of a firmware version text such as "V3.1.4": horizontal white space at both
// ends and any leading "v"/"V" are skipped, empty pieces between points are left out, and the
// first piece must be an optionally signed decimal number within 64 bits. 0 when unreadable.
std::int64_t firmwareMajorVersion(const QString& version);

} // namespace korvel
