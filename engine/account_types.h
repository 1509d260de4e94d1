// The groups of account types that the projection and the plan editor both decide by.
#pragma once

#include <string_view>

namespace tr {

// "checking", "savings", "investment" or "other": the types that hold the user's own money. Money
// moved between two of them is a transfer, never a bill.
[[nodiscard]] inline bool is_own_money_type(std::string_view type) {
  return type == "checking" || type == "savings" || type == "investment" || type == "other";
}

}  // namespace tr
