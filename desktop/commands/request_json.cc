/*
 * Guards request parsing against deep nesting. A flat scan counts how deep arrays and objects go,
 * ignoring brackets inside strings. Only text within the limit reaches the JSON library's parser,
 * which is told not to throw, so malformed text is reported as Invalid.
 */
#include "desktop/commands/request_json.h"

namespace tr {

size_t json_nesting_depth(std::string_view text, size_t stop_after) {
  size_t depth = 0;
  size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          // Returning here bounds the scan on huge inputs. Depth rises one step at a time, so the
          // result is then exactly stop_after plus one, e.g. 257 for a limit of 256.
          if (deepest > stop_after) return deepest;
        }
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

std::expected<Json, RequestJsonError> parse_request_json(std::string_view text, size_t max_depth) {
  if (json_nesting_depth(text, max_depth) > max_depth) return std::unexpected(RequestJsonError::TooDeep);
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::unexpected(RequestJsonError::Invalid);
  return value;
}

std::string too_deep_text() {
  return "The request is nested deeper than " + std::to_string(kMaxRequestDepth) + " levels.";
}

}  // namespace tr
