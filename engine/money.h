// Money is a 64-bit float in US dollars; rounding to cents happens only where a rule says so.
#pragma once

#include <cmath>

namespace tr {

// round(x * 100) / 100 with halves away from zero. Binary doubles make 1.005 give 1.0
// and -0.125 give -0.13; that is the documented behaviour, not a fault.
inline double round_cents(double x) { return std::round(x * 100.0) / 100.0; }

// Below zero as the user sees it, to the cent: money moved to the last cent leaves float noise
// around 0 (-0.0, -0.004), which reads $0.00 and is no shortfall. NaN is not below zero.
inline bool below_zero_to_the_cent(double x) { return round_cents(x) < 0; }

// round(x * 100) / 100 with halves to the even cent (28.125 gives 28.12, 28.375 gives 28.38), as
// the debt-payoff strategy rounds. Relies on the default round-to-nearest mode, which nothing in
// the program changes.
inline double round_cents_half_even(double x) { return std::nearbyint(x * 100.0) / 100.0; }

}  // namespace tr
