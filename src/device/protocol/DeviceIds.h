#pragma once

#include <array>
#include <cstdint>

namespace korvel::deviceIds {

// The USB ids of the desk device. resources/linux/70-korvel.rules carries the same ids (a test
// keeps the two in step): change them together.
inline constexpr std::uint16_t vendorId = 0x1B3F;
// The HID interface, and the storage volume of a dual-mode device beside it.
inline constexpr std::uint16_t hidProductId = 0x880F;
// An older device while it shows only its storage volume.
inline constexpr std::uint16_t storageModeProductId = 0x8301;

inline constexpr std::array<std::uint16_t, 2> productIds { hidProductId, storageModeProductId };

} // namespace korvel::deviceIds
