// The members of a command's `body` object, each taken only when it has the expected JSON type.
// A body that is not an object has no members; a member of another type counts as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"

namespace tr {

// The member itself, whatever its type (null included), or nullptr when absent.
[[nodiscard]] const Json* body_member(const Json& body, std::string_view key);

// A JSON integer that fits a signed 64-bit integer (5.0 and 1e3 do not).
[[nodiscard]] std::optional<int64_t> body_i64(const Json& body, std::string_view key);

// A JSON string.
[[nodiscard]] std::optional<std::string> body_text(const Json& body, std::string_view key);

// Any JSON number, as a 64-bit real.
[[nodiscard]] std::optional<double> body_number(const Json& body, std::string_view key);

}  // namespace tr
