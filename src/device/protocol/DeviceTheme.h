#pragma once

#include <array>
#include <optional>

namespace korvel {

// The device's home-screen types; the numbers are the ones the device uses in Cmd07 and Cmd08.
enum class DeviceTheme : int {
    light = 1,
    dark = 2,
    retro = 3,
};

namespace deviceTheme {

inline constexpr std::array<DeviceTheme, 3> allCases { DeviceTheme::light, DeviceTheme::dark, DeviceTheme::retro };

constexpr int rawValue(DeviceTheme theme)
{
    return static_cast<int>(theme);
}

constexpr std::optional<DeviceTheme> fromRaw(int raw)
{
    for (const DeviceTheme theme : allCases) {
        if (rawValue(theme) == raw)
            return theme;
    }
    return std::nullopt;
}

} // namespace deviceTheme
} // namespace korvel
