// Reading a call's JSON text as both doors receive it. A request nested deeper than any real one is
// refused before anything walks it, since walking it recursively could exhaust the stack.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"

namespace tr {

// How deeply a command's arguments may nest arrays and objects, the argument object included.
// Real requests nest a few levels.
inline constexpr size_t kMaxRequestDepth = 256;

// The deepest nesting of arrays and objects in `text`, not counting brackets inside strings; stops
// counting once past `stop_after`. Works on any text, valid JSON or not, without recursion.
[[nodiscard]] size_t json_nesting_depth(std::string_view text, size_t stop_after);

enum class RequestJsonError { TooDeep, Invalid };

// Parses `text` when it nests no deeper than `max_depth`.
[[nodiscard]] std::expected<Json, RequestJsonError> parse_request_json(std::string_view text,
                                                                     size_t max_depth = kMaxRequestDepth);

// "The request is nested deeper than 256 levels."
[[nodiscard]] std::string too_deep_text();

}  // namespace tr
