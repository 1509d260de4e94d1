// Bytes from the operating system's cryptographic random source.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tr {

// Fills `out` completely from getrandom(2), or gives the cause of the failure.
[[nodiscard]] std::expected<void, std::string> fill_random(std::span<uint8_t> out);

}  // namespace tr
