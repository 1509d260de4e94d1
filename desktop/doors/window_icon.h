// The window icon: 16 × 16 pixels, 8-bit RGBA, kept in the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tr {

inline constexpr int kWindowIconSize = 16;
inline constexpr size_t kWindowIconBytes = kWindowIconSize * kWindowIconSize * 4;

// Rows from the top, each pixel as red, green, blue, alpha.
[[nodiscard]] std::span<const uint8_t, kWindowIconBytes> window_icon_rgba();

}  // namespace tr
