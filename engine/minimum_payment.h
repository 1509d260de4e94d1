// The minimum payment of a credit card, shared by the projection, the list of bills and the
// payoff plan. Each works out what is owed and the month's interest from its own figures and
// rounds in its own way (see the callers).
#pragma once

#include <algorithm>

namespace tr {

// 1 % of what is owed but at least 25, plus the month's interest; never more than the whole debt
// plus that interest. Unrounded. When the whole debt plus interest is not a number, the floor
// plus interest.
[[nodiscard]] inline double minimum_card_payment(double owed, double interest) {
  return std::min(std::max(owed * 0.01, 25.0) + interest, owed + interest);
}

}  // namespace tr
