/*
 * Reads the update-body keys that may be set or cleared. body_member finds a key only in a JSON
 * object, and set_or_clear turns a missing key into a result that is not present, or a present key
 * into one that holds whatever its typed reader answers.
 */
#include "db-writer/editor/body_fields.h"

namespace tr {

namespace {

// Only a JSON string yields text. Any other type, null included, yields none, which clears.
std::optional<std::string> as_text(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

std::optional<double> as_number(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

template <typename T, typename Read>
SetOrClear<T> set_or_clear(const Json& body, std::string_view key, Read read) {
  const Json* v = body_member(body, key);
  // For example, a body without "end_month" keeps the stored value, while {"end_month": null}
  // answers present with no value.
  if (v == nullptr) return {};
  return SetOrClear<T>{true, read(*v)};
}

}  // namespace

const Json* body_member(const Json& body, std::string_view key) {
  if (!body.is_object()) return nullptr;
  auto it = body.find(key);
  return it == body.end() ? nullptr : &*it;
}

SetOrClear<std::string> body_text_set_or_clear(const Json& body, std::string_view key) {
  return set_or_clear<std::string>(body, key, as_text);
}

SetOrClear<int64_t> body_i64_set_or_clear(const Json& body, std::string_view key) {
  return set_or_clear<int64_t>(body, key, json_i64);
}

SetOrClear<double> body_number_set_or_clear(const Json& body, std::string_view key) {
  return set_or_clear<double>(body, key, as_number);
}

}  // namespace tr
