/*
 * Strict readers of the `body` members. A member of the wrong JSON type yields an empty optional,
 * so callers cannot tell it apart from a missing key.
 */
#include "desktop/commands/body_members.h"

#include "db-writer/request.h"

namespace tr {

const Json* body_member(const Json& body, std::string_view key) {
  // A body that is not an object (null, an array or a text) has no members at all.
  if (!body.is_object()) return nullptr;
  auto it = body.find(key);
  return it == body.end() ? nullptr : &*it;
}

std::optional<int64_t> body_i64(const Json& body, std::string_view key) {
  const Json* v = body_member(body, key);
  // Whether a member is an integer, and whether it fits in 64 bits, is decided entirely by
  // `json_i64`.
  return v == nullptr ? std::nullopt : json_i64(*v);
}

std::optional<std::string> body_text(const Json& body, std::string_view key) {
  const Json* v = body_member(body, key);
  // A number such as 12 is absent when read as text; it is not turned into "12".
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<double> body_number(const Json& body, std::string_view key) {
  const Json* v = body_member(body, key);
  // Both integers and reals are accepted, so 5 comes back as 5.0.
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

}  // namespace tr
