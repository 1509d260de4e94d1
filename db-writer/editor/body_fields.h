// The keys of a command's `body` that an update may set or clear. A key is looked up only when the
// body is a JSON object, and a key of another JSON type counts as absent, as for the request's
// member readers (`text_member`, `i64_member`, `number_member`, `flag_member`), which the
// command bodies use for every other key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-writer/editor/request.h"

namespace tr {

// The member, or nullptr when the body is not an object or has no such key.
[[nodiscard]] const Json* body_member(const Json& body, std::string_view key);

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
