// Calendar helpers shared by the engine, the loader, the store and the commands.
#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

namespace tr {

using Date = std::chrono::year_month_day;

// First day of the date's month.
Date month_start(Date d);

// First day of the month `n` months after (or before, for negative n) the month of `d`.
Date add_months(Date d, int n);

// Whole months from the month of `from` to the month of `to` (days ignored; negative when
// `to` is the earlier month).
int months_between(Date from, Date to);

// "YYYY-MM-01" for the month of `d`; the year zero-padded to at least four digits.
std::string month_key_text(Date d);

// "YYYY-MM-DD" for the date itself.
std::string date_text(Date d);

// Strict reader of stored date texts, pattern "%Y-%m-%d".
//
// Only the canonical form is accepted: exactly four year digits, a hyphen, two month
// digits, a hyphen and two day digits, and nothing after. Failures read exactly:
//   "input contains invalid characters"  a character where the pattern has another
//   "premature end of input"             the text stops before the pattern does
//   "trailing input"                     anything after the day
//   "input is out of range"              no such calendar date (month 13, 30 February)
[[nodiscard]] std::expected<Date, std::string> parse_date_text(std::string_view text);

// The current month's first day from the local clock.
Date current_month_local();
// Today from the local clock.
Date today_local();

}  // namespace tr
