// Short spellings of calendar dates for test tables.
#pragma once

#include "engine/dates.h"

namespace tr::test {

inline Date ymd(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}
// The first day of a month.
inline Date ym(int y, unsigned m) { return ymd(y, m, 1); }

}  // namespace tr::test
