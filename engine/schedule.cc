#include "engine/schedule.h"

#include <chrono>

namespace tr {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Whole months in every interval of a month-counted frequency; unknown texts are monthly.
int month_interval(std::string_view frequency) {
  if (frequency == "annual") return 12;
  if (frequency == "quarterly") return 3;
  if (frequency == "semiannual") return 6;
  if (frequency == "every_2_months") return 2;
  return 1;
}

Date pay_anchor(std::optional<Date> stored, Date start_month) {
  return stored ? *stored : default_pay_anchor(start_month);
}

}  // namespace

Occurrences Occurrences::from_dates(std::vector<Date> dates) {
  if (dates.empty()) return not_due();
  auto n = static_cast<unsigned>(dates.size());
  return Occurrences(Kind::Dates, n, std::move(dates));
}

Date default_pay_anchor(Date start) {
  sys_days s{start};
  // Weekday difference is taken modulo 7, so this is 0 on a Friday and at most 6 days on.
  days ahead = std::chrono::Friday - std::chrono::weekday{s};
  return Date{s + ahead};
}

Occurrences pay_dates_in_month(Date anchor, int period_days, Date month_first) {
  // Only 7 and 14 are asked for; a period that would never advance yields nothing.
  if (period_days <= 0) return Occurrences::not_due();
  const sys_days first_day{month_first};
  const sys_days end{add_months(month_first, 1)};
  const days period{period_days};
  sys_days d{anchor};
  if (d < first_day) {
    // First date of the anchor's cycle on or after the month's first day.
    days gap = first_day - d;
    d += ((gap + period - days{1}) / period) * period;
  }
  std::vector<Date> dates;
  for (; d < end; d += period) dates.push_back(Date{d});
  return Occurrences::from_dates(std::move(dates));
}

Occurrences occurrences_in_month(std::string_view frequency, std::optional<Date> pay_anchor_date,
                                 Date start_month, Date month) {
  const Date m = schedule_month_start(month);
  if (frequency == "every_2_weeks") return pay_dates_in_month(pay_anchor(pay_anchor_date, start_month), 14, m);
  if (frequency == "twice_a_month") return Occurrences::count_of(2);
  if (frequency == "when_planned") return Occurrences::not_due();
  if (frequency == "weekly") return pay_dates_in_month(pay_anchor(pay_anchor_date, start_month), 7, m);

  const Date s = schedule_month_start(start_month);
  const int d = months_between(s, m);
  if (d < 0) return Occurrences::not_due();
  return d % month_interval(frequency) == 0 ? Occurrences::once() : Occurrences::not_due();
}

bool is_due_in_month(const IncomeStream& stream, Date month) {
  return occurrences_in_month(stream.frequency, stream.pay_anchor_date, stream.start_month, month)
      .is_due();
}

}  // namespace tr
