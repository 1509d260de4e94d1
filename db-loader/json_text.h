// Pieces of JSON text appended straight to an output buffer, byte for byte what `dump_json` writes
// for the same value, for answers too large to build as a tree first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tr {

// An amount as `dump_json(amount_json(x))` writes it: rounded to cents, "null" when not finite,
// never "-0.0".
void append_amount(std::string& out, double x);

// A JSON integer.
void append_int(std::string& out, int64_t n);

// A quoted JSON string; invalid UTF-8 becomes U+FFFD, as `dump_json` writes it.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tr
