// Optional values of the JSON views: an absent value is written as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db-loader/json_util.h"
#include "db-loader/projection_json.h"
#include "engine/dates.h"

namespace tr {

inline Json optional_id_json(const std::optional<int64_t>& id) { return id ? Json(*id) : Json(nullptr); }

inline Json optional_text_json(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Through the cents rule, as `amount_json`.
inline Json optional_amount_json(const std::optional<double>& x) { return x ? amount_json(*x) : Json(nullptr); }

// "YYYY-MM-01".
inline Json optional_month_json(const std::optional<Date>& month) {
  return month ? Json(month_key_text(*month)) : Json(nullptr);
}

}  // namespace tr
