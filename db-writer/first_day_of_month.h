// The current month as the previews and the account checks take it from today's date.
#pragma once

#include "engine/dates.h"

namespace tr {

// Day 1 of the date's year and month.
[[nodiscard]] inline Date first_day_of_month(Date d) { return month_start(d); }

}  // namespace tr
