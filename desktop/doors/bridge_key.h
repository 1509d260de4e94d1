// The bridge key: every command call of the page carries it, so nothing else on the machine can
// drive the program. Made anew at every start; never stored, logged or shown.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tr {

// Z85 (ZeroMQ RFC 32): each group of 4 bytes, read big-endian, becomes 5 base-85 digits, most
// significant first. The length of `bytes` must be a multiple of 4.
[[nodiscard]] std::string z85_encode(std::span<const uint8_t> bytes);

// 16 random bytes as 20 Z85 characters, or the cause when the random source failed.
[[nodiscard]] std::expected<std::string, std::string> make_bridge_key();

// Compares a presented key with the real one in time that does not depend on where they differ.
[[nodiscard]] bool bridge_key_matches(std::string_view presented, std::string_view key);

}  // namespace tr
