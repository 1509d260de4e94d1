// Small writers shared by the JSON views: optional values, where an absent value is written as
// null, and arrays of items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/projection_json.h"
#include "engine/dates.h"

namespace tr {

inline Json optional_id_json(const std::optional<int64_t>& id) { return id ? Json(*id) : Json(nullptr); }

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
