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

namespace {

// The month of a date, counted from year 0, for month arithmetic on plain integers.
int month_number(Date d) {
  return static_cast<int>(d.year()) * 12 + static_cast<int>(static_cast<unsigned>(d.month())) - 1;
}

// The first of the dates anchor + k * period (k >= 0) on or after `first_day`.
sys_days first_pay_day(sys_days anchor, days period, sys_days first_day) {
  sys_days d = anchor;
  if (d < first_day) {
    // First date of the anchor's cycle on or after the month's first day.
    days gap = first_day - d;
    d += ((gap + period - days{1}) / period) * period;
  }
  return d;
}

}  // namespace

Occurrences pay_dates_in_month(Date anchor, int period_days, Date month_first) {
  // Only 7 and 14 are asked for; a period that would never advance yields nothing.
  if (period_days <= 0) return Occurrences::not_due();
  const sys_days end{add_months(month_first, 1)};
  const days period{period_days};
  std::vector<Date> dates;
  for (sys_days d = first_pay_day(sys_days{anchor}, period, sys_days{month_first}); d < end; d += period) {
    dates.push_back(Date{d});
  }
  return Occurrences::from_dates(std::move(dates));
}

Schedule::Schedule(std::string_view frequency, std::optional<Date> pay_anchor_date, Date start_month) {
  if (frequency == "every_2_weeks" || frequency == "weekly") {
    rule_ = Rule::EveryNDays;
    step_ = frequency == "weekly" ? 7 : 14;
    from_ = pay_anchor(pay_anchor_date, start_month);
    from_count_ = sys_days{from_}.time_since_epoch().count();
  } else if (frequency == "twice_a_month") {
    rule_ = Rule::TwiceAMonth;
    step_ = 0;
    from_ = start_month;
  } else if (frequency == "when_planned") {
    rule_ = Rule::WhenPlanned;
    step_ = 0;
    from_ = start_month;
  } else {
    rule_ = Rule::EveryNMonths;
    step_ = month_interval(frequency);
    from_ = month_start(start_month);
    from_count_ = month_number(from_);
  }
}

Schedule::Month::Month(Date month) {
  const Date m = month_start(month);
  const sys_days first_day{m};
  number_ = month_number(m);
  first_day_ = static_cast<int>(first_day.time_since_epoch().count());
  end_day_ = static_cast<int>(sys_days{add_months(m, 1)}.time_since_epoch().count());
}

inline unsigned Schedule::by_step(unsigned n) const {
  // The steps are a few small numbers; a division by a number known here is a multiplication,
  // while one by a stored number is a slow divide, asked for every item every month.
  switch (step_) {
    case 2:
      return n / 2;
    case 3:
      return n / 3;
    case 6:
      return n / 6;
    case 7:
      return n / 7;
    case 12:
      return n / 12;
    case 14:
      return n / 14;
    default:
      return n / static_cast<unsigned>(step_);
  }
}

Schedule::Count Schedule::count_in_month(Date month) const { return count_in(Month(month)); }

Schedule::Count Schedule::count_in(const Month& month) const {
  using Kind = Occurrences::Kind;
  switch (rule_) {
    case Rule::TwiceAMonth:
      return {Kind::Count, 2};
    case Rule::WhenPlanned:
      return {Kind::NotDue, 0};
    case Rule::EveryNDays: {
      // The first pay day on or after the month's first day, then the pay days up to its end.
      int d = from_count_;
      if (d < month.first_day_) d += by_step(static_cast<unsigned>(month.first_day_ - d) + step_ - 1) * step_;
      if (d >= month.end_day_) return {Kind::NotDue, 0};
      return {Kind::Dates, by_step(static_cast<unsigned>(month.end_day_ - d - 1)) + 1};
    }
    case Rule::EveryNMonths:
      break;
  }
  const int d = month.number_ - from_count_;
  if (d < 0 || (step_ != 1 && by_step(static_cast<unsigned>(d)) * step_ != static_cast<unsigned>(d))) {
    return {Kind::NotDue, 0};
  }
  return {Kind::Once, 1};
}

Occurrences Schedule::in_month(Date month) const {
  if (rule_ == Rule::EveryNDays) return pay_dates_in_month(from_, step_, month_start(month));
  const Count c = count_in_month(month);
  switch (c.kind) {
    case Occurrences::Kind::Once:
      return Occurrences::once();
    case Occurrences::Kind::Count:
      return Occurrences::count_of(c.times);
    case Occurrences::Kind::NotDue:
    case Occurrences::Kind::Dates:
      break;
  }
  return Occurrences::not_due();
}

Occurrences occurrences_in_month(std::string_view frequency, std::optional<Date> pay_anchor_date,
                                 Date start_month, Date month) {
  return Schedule(frequency, pay_anchor_date, start_month).in_month(month);
}

bool is_due_in_month(const IncomeStream& stream, Date month) {
  return occurrences_in_month(stream.frequency, stream.pay_anchor_date, stream.start_month, month)
      .is_due();
}

}  // namespace tr
