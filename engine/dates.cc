/*
 * Converts between calendar dates and the texts the engine stores, steps dates by whole months,
 * and reads today from the local clock. Month keys always carry day 1, and parse_date_text accepts
 * only the exact stored form.
 */
#include "engine/dates.h"

#include <cstdio>
#include <ctime>

namespace tr {

Date month_start(Date d) {
  Date r{d.year(), d.month(), std::chrono::day{1}};
  // Every stored date has a four-digit year, so the first of its month always exists.
  if (!r.ok()) return Date{std::chrono::year{1970}, std::chrono::January, std::chrono::day{1}};
  return r;
}

Date add_months(Date d, int n) {
  std::chrono::year_month ym{d.year(), d.month()};
  // Year_month arithmetic carries into the year and the day is dropped, so 2024-11-15 plus 3 gives
  // 2025-02-01.
  ym += std::chrono::months{n};
  return Date{ym.year(), ym.month(), std::chrono::day{1}};
}

int months_between(Date from, Date to) {
  // From 2023-11 to 2024-02: 12 × 1 + (2 − 11) = 3.
  return 12 * (static_cast<int>(to.year()) - static_cast<int>(from.year())) +
         (static_cast<int>(static_cast<unsigned>(to.month())) -
          static_cast<int>(static_cast<unsigned>(from.month())));
}

std::string month_key_text(Date d) {
  int y = static_cast<int>(d.year());
  unsigned m = static_cast<unsigned>(d.month());
  char buf[32];
  // The sign is written apart so the padding applies to the magnitude: year −5 gives "-0005-…".
  if (y < 0) {
    std::snprintf(buf, sizeof buf, "-%04d-%02u-01", -y, m);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02u-01", y, m);
  }
  return buf;
}

std::string date_text(Date d) {
  int y = static_cast<int>(d.year());
  unsigned m = static_cast<unsigned>(d.month());
  unsigned day = static_cast<unsigned>(d.day());
  char buf[32];
  if (y < 0) {
    std::snprintf(buf, sizeof buf, "-%04d-%02u-%02u", -y, m, day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, day);
  }
  return buf;
}

std::expected<Date, std::string> parse_date_text(std::string_view text) {
  static constexpr std::string_view kPattern = "9999-99-99";
  int fields[3] = {0, 0, 0};
  int field = 0;
  // Each '9' adds a digit to the current field and each hyphen moves to the next, checked in
  // pattern order: "2024-1" ends early, "2024/01/01" fails at the slash.
  for (size_t i = 0; i < kPattern.size(); ++i) {
    if (i >= text.size()) return std::unexpected(std::string("premature end of input"));
    char c = text[i];
    if (kPattern[i] == '9') {
      if (c < '0' || c > '9') return std::unexpected(std::string("input contains invalid characters"));
      fields[field] = fields[field] * 10 + (c - '0');
    } else {
      if (c != '-') return std::unexpected(std::string("input contains invalid characters"));
      ++field;
    }
  }
  if (text.size() > kPattern.size()) return std::unexpected(std::string("trailing input"));
  Date d{std::chrono::year{fields[0]}, std::chrono::month{static_cast<unsigned>(fields[1])},
         std::chrono::day{static_cast<unsigned>(fields[2])}};
  // Catches "2023-02-29" and month 13, which pass the digit checks.
  if (!d.ok()) return std::unexpected(std::string("input is out of range"));
  return d;
}

Date today_local() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The tm fields count years from 1900 and months from 0.
  return Date{std::chrono::year{tm.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
              std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
}

Date current_month_local() { return month_start(today_local()); }

}  // namespace tr
