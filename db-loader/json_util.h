// JSON conventions of every answer: ordered keys, money to cents, non-finite as null.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/money.h"

namespace tr {

using Json = nlohmann::json;

// A computed amount: rounded to cents; NaN and infinities become null.
inline Json money_json(double x) {
  if (!std::isfinite(x)) return nullptr;
  return round_cents(x);
}

// A number written as it is, except that a non-finite one becomes null.
inline Json number_json(double x) {
  if (!std::isfinite(x)) return nullptr;
  return x;
}

// Serialises without ever throwing on invalid UTF-8 (replaced by U+FFFD).
inline std::string dump_json(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace tr
