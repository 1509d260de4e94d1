// Strict readers of the keys of a command's `body`. A key is looked up only when the body is a
// JSON object, and a key of another JSON type counts as absent: a text key takes only a string,
// an integer key only an integer within signed 64 bits (5.0 is not one), a number key any number,
// a flag key only a boolean.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"

namespace tr {

// The member, or nullptr when the body is not an object or has no such key.
[[nodiscard]] const Json* body_member(const Json& body, std::string_view key);

[[nodiscard]] std::optional<std::string> body_text(const Json& body, std::string_view key);
[[nodiscard]] std::optional<int64_t> body_i64(const Json& body, std::string_view key);
[[nodiscard]] std::optional<double> body_number(const Json& body, std::string_view key);
// A flag takes only a JSON boolean.
[[nodiscard]] std::optional<bool> body_flag(const Json& body, std::string_view key);

// A key that an update may set or clear: absent keeps the stored value; present with the right
// type sets it; present with another type (such as null) clears it.
template <typename T>
struct SetOrClear {
  bool present = false;
  std::optional<T> value;  // none while present clears
};

[[nodiscard]] SetOrClear<std::string> body_text_set_or_clear(const Json& body, std::string_view key);
[[nodiscard]] SetOrClear<int64_t> body_i64_set_or_clear(const Json& body, std::string_view key);
[[nodiscard]] SetOrClear<double> body_number_set_or_clear(const Json& body, std::string_view key);

}  // namespace tr
