// Pieces of JSON text written straight into an output buffer, byte for byte what `dump_json`
// writes for the same value, for answers too large to build as a tree first.
//
// The writers take a position in memory the caller has made room for (see `append_written`) and
// return the position after what they wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tr {

// Room for any one amount or integer.
inline constexpr size_t kNumberRoom = 32;

// Room for a text of `size` bytes: every byte escaped at worst as "\u00XX", and the quotes.
constexpr size_t json_string_room(size_t size) { return 6 * size + 2; }

// An amount as `dump_json(amount_json(x))` writes it: rounded to cents, "null" when not finite,
// never "-0.0". Writes at most `kNumberRoom` bytes.
[[nodiscard]] char* write_amount(char* at, double x);

// A JSON integer; at most `kNumberRoom` bytes.
[[nodiscard]] char* write_int(char* at, int64_t n);

// A quoted JSON string; invalid UTF-8 becomes U+FFFD, as `dump_json` writes it. At most
// `json_string_room(text.size())` bytes.
[[nodiscard]] char* write_json_string(char* at, std::string_view text);

// Bytes copied as they are.
inline char* write_raw(char* at, std::string_view bytes) {
  std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

// Grows `out` by at most `room` bytes: `write(at)` writes from the current end and returns where
// it stopped.
template <typename Write>
void append_written(std::string& out, size_t room, Write write) {
  const size_t size = out.size();
  out.resize_and_overwrite(size + room,
                           [&](char* buf, size_t) { return static_cast<size_t>(write(buf + size) - buf); });
}

// The same writers appending to a string.
void append_amount(std::string& out, double x);
void append_int(std::string& out, int64_t n);
void append_json_string(std::string& out, std::string_view text);

}  // namespace tr
