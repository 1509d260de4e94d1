// How often a recurring bill or income stream falls due in one calendar month.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

// The answer for one item and one month: exactly one of four cases.
//   NotDue  not due in the month                           (0 times)
//   Once    due once, on no particular day                 (1 time)
//   Count   due n times without dates ("twice_a_month")    (n times)
//   Dates   the pay dates inside the month, ascending      (one per date)
// A Dates answer is never empty; an empty list of dates is NotDue.
class Occurrences {
 public:
  enum class Kind { NotDue, Once, Count, Dates };

  static Occurrences not_due() { return Occurrences(Kind::NotDue, 0, {}); }
  static Occurrences once() { return Occurrences(Kind::Once, 1, {}); }
  static Occurrences count_of(unsigned n) { return Occurrences(Kind::Count, n, {}); }
  // NotDue when `dates` is empty, else Dates (the caller gives them ascending).
  static Occurrences from_dates(std::vector<Date> dates);

  Kind kind() const { return kind_; }
  // How many times the item falls due: 0, 1, n, or the number of dates.
  unsigned times() const { return times_; }
  // The pay dates of a Dates answer; empty for the other cases.
  const std::vector<Date>& dates() const { return dates_; }
  // Once, a Count other than 0, or Dates.
  bool is_due() const { return times_ != 0; }

  bool operator==(const Occurrences&) const = default;

 private:
  Occurrences(Kind kind, unsigned times, std::vector<Date> dates)
      : kind_(kind), times_(times), dates_(std::move(dates)) {}

  Kind kind_;
  unsigned times_;
  std::vector<Date> dates_;
};

// An item's frequency read once, for a caller that asks about many months. Its answers are
// occurrences_in_month's.
class Schedule {
 public:
  Schedule(std::string_view frequency, std::optional<Date> pay_anchor_date, Date start_month);

  // How the item falls due in the month of `month`, without listing pay dates.
  struct Count {
    Occurrences::Kind kind;
    unsigned times;
    bool is_due() const { return times != 0; }
  };
  [[nodiscard]] Count count_in_month(Date month) const;

  // A month as the schedules read it, worked out once for all the items asked about it.
  class Month {
   public:
    explicit Month(Date month);

   private:
    friend class Schedule;
    int number_;     // the first day's month counted from year 0
    int first_day_;  // the first day, counted from 1970-01-01
    int end_day_;    // the first day of the next month, likewise
  };
  [[nodiscard]] Count count_in(const Month& month) const;
  [[nodiscard]] Occurrences in_month(Date month) const;

 private:
  enum class Rule : uint8_t { EveryNMonths, TwiceAMonth, WhenPlanned, EveryNDays };

  // n / step_, for the steps of EveryNMonths and EveryNDays (never 0).
  unsigned by_step(unsigned n) const;

  Rule rule_;
  int step_;   // months or days between occurrences
  Date from_;  // EveryNMonths: the first day of the start month; EveryNDays: the pay anchor
  // `from_` as a number: EveryNMonths its month counted from year 0, EveryNDays its day
  // counted from 1970-01-01.
  int from_count_ = 0;
};

// Occurrences of an item with this frequency text in the month containing `month` (any day
// of the month may be given). Texts outside the known set count as "monthly". Bounds of the
// item's own start and end months are the caller's to check.
[[nodiscard]] Occurrences occurrences_in_month(std::string_view frequency,
                                               std::optional<Date> pay_anchor_date,
                                               Date start_month, Date month);

// The first Friday on or after `start` (`start` itself when it is a Friday).
[[nodiscard]] Date default_pay_anchor(Date start);

// The dates anchor + k * period_days (k >= 0) inside the month whose first day is
// `month_first`; NotDue when there are none.
[[nodiscard]] Occurrences pay_dates_in_month(Date anchor, int period_days, Date month_first);

// True when the stream falls due at least once in the month of `month`.
[[nodiscard]] bool is_due_in_month(const IncomeStream& stream, Date month);

}  // namespace tr
