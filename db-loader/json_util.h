// The loader's JSON helpers, for reading and for every answer: ordered keys, money to cents,
// non-finite numbers and absent values as null, arrays of items. The one home of these helpers;
// the writer's request reading has its own in db-writer/editor/request.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/dates.h"
#include "engine/money.h"

namespace tr {

using Json = nlohmann::json;

// A computed amount: rounded to cents; NaN and infinities become null.
inline Json money_json(double x) {
  if (!std::isfinite(x)) return nullptr;
  return round_cents(x);
}

// An amount: rounded to cents, null when not finite, and never -0 (which a page would show
// as "-$0.00").
[[nodiscard]] Json amount_json(double x);

// A number written as it is, except that a non-finite one becomes null.
inline Json number_json(double x) {
  if (!std::isfinite(x)) return nullptr;
  return x;
}

// Serialises without ever throwing on invalid UTF-8 (replaced by U+FFFD).
inline std::string dump_json(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Optional values: an absent one is written as null.
inline Json optional_id_json(const std::optional<int64_t>& id) { return id ? Json(*id) : Json(nullptr); }

// A text, an empty one included, as a JSON string.
inline Json optional_text_json(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

inline Json optional_number_json(const std::optional<double>& x) { return x ? number_json(*x) : Json(nullptr); }

// Through the cents rule, as `amount_json`.
inline Json optional_amount_json(const std::optional<double>& x) { return x ? amount_json(*x) : Json(nullptr); }

// "YYYY-MM-01".
inline Json optional_month_json(const std::optional<Date>& month) {
  return month ? Json(month_key_text(*month)) : Json(nullptr);
}

// A JSON array of `write(item)` for every item, in order.
template <typename Item, typename Write>
Json array_of(const std::vector<Item>& items, Write write) {
  Json out = Json::array();
  for (const Item& item : items) out.push_back(write(item));
  return out;
}

}  // namespace tr
