// Short spellings of calendar dates for test tables.
#pragma once

#include <string>

#include "engine/dates.h"

namespace tr::test {

inline Date ymd(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}
// The first day of a month.
inline Date ym(int y, unsigned m) { return ymd(y, m, 1); }

// "YYYY-MM-01" of the month `n` months after the current one (before it for a negative `n`).
inline std::string month_from_now(int n) { return month_key_text(add_months(current_month_local(), n)); }

// The current month's first day and its "YYYY-MM-01", and today's "YYYY-MM-DD", as the test program
// starts.
inline const Date kNow = current_month_local();
inline const std::string kThisMonth = month_key_text(kNow);
inline const std::string kToday = date_text(today_local());
// The months before and after the current one, as "YYYY-MM-01".
inline const std::string kLastMonth = month_from_now(-1);
inline const std::string kNextMonth = month_from_now(1);

}  // namespace tr::test
