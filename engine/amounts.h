// What one bill or income stream amounts to in one month: its own (or seasonal) amount,
// changed by its dated amount changes and raised yearly by its escalation rate, with the
// trail of steps that explains how the amount came about.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

// One step of the explanation trail. Only the fields of the step's kind are meaningful.
struct ExplainStep {
  // The numbers are the steps' stable codes.
  enum class Kind { own = 0, set = 1, percent = 2, resume = 3, ends = 4, raises = 5 };

  Kind kind = Kind::own;
  bool one_month = false;    // set, percent, ends
  Date month{};              // set, percent, resume, ends
  double value = 0.0;        // set: the amount set
  double percent = 0.0;      // percent: the percentage (5 means +5 %)
  int count = 0;             // raises: raises applied, at least 1
  unsigned raise_month = 0;  // raises: 1 to 12
  double rate = 0.0;         // raises: the yearly fraction

  static ExplainStep own_step() { return {}; }
  static ExplainStep set_step(bool one_month, Date month, double value) {
    return {.kind = Kind::set, .one_month = one_month, .month = month, .value = value};
  }
  static ExplainStep percent_step(bool one_month, Date month, double percent) {
    return {.kind = Kind::percent, .one_month = one_month, .month = month, .percent = percent};
  }
  static ExplainStep resume_step(Date month) { return {.kind = Kind::resume, .month = month}; }
  static ExplainStep ends_step(bool one_month, Date month) {
    return {.kind = Kind::ends, .one_month = one_month, .month = month};
  }
  static ExplainStep raises_step(int count, unsigned raise_month, double rate) {
    return {.kind = Kind::raises, .count = count, .raise_month = raise_month, .rate = rate};
  }

  bool operator==(const ExplainStep&) const = default;
};

struct AmountTrail {
  std::vector<ExplainStep> steps;
  // Raise dates taken by permanent percent changes: ascending, no repeats.
  std::vector<Date> held_raise_dates;
  // Raises in the raises steps written since the trail last restarted; above 0 marks the
  // amount as estimated.
  int raise_count = 0;

  bool operator==(const AmountTrail&) const = default;
};

struct ChangeResult {
  enum class Mode {
    Factor,    // the own amount times `value`, then escalated from the start month
    Absolute,  // `value` is the amount (a set is in force), already escalated
    Ended,     // no amount in the month
  };
  Mode mode = Mode::Factor;
  double value = 1.0;
  AmountTrail trail;
};

struct BillAmount {
  enum class Kind {
    FromOwn,  // from the bill's own or seasonal amount
    FromSet,  // an absolute value: a set change is behind it
    Ended,    // no amount; the bill does not fall due
  };
  double amount = 0.0;  // 0 when Ended
  Kind kind = Kind::FromOwn;
  AmountTrail trail;
};

struct IncomeAmount {
  std::optional<double> amount;  // absent when the stream has ended in the month
  AmountTrail trail;
};

// Escalation is on when a rate is stored and is not 0.
[[nodiscard]] bool escalation_on(std::optional<double> rate);
// The item's raise month: the stored one, January when absent, 0 as 1, above 12 as 12.
[[nodiscard]] unsigned raise_month_of(std::optional<uint32_t> stored);

// First day of the raise month in the date's year when the date's month is not before it,
// else in the year before.
[[nodiscard]] Date last_raise_date(Date date, unsigned raise_month);

// Raise dates (first days of the raise month) after the month of `from` and not after the
// month of `to`, less the held dates h with from < h <= to. May be 0 or negative.
[[nodiscard]] int count_raises(Date from, Date to, unsigned raise_month,
                               std::span<const Date> held_raise_dates);

// Appends a raises step when escalation is on and raises fall between the two dates.
void push_raise_step(AmountTrail& trail, std::optional<double> rate, unsigned raise_month,
                     Date from, Date to);

// Applies an item's change list (in effective-month, then id order; empty when it has none)
// for `month`.
[[nodiscard]] ChangeResult apply_amount_changes(std::span<const AmountChange> changes,
                                                Date month, std::optional<double> rate,
                                                unsigned raise_month);

// The bill's per-occurrence amount in `month`.
[[nodiscard]] BillAmount bill_amount_for_month(const Bill& bill, Date month,
                                               const MonthlyOverrides& monthly_overrides,
                                               const AmountChangeMap& bill_changes);

// (1 + rate) to the power of a raise count. The count changes once a year at most, so the last
// answer is kept.
class RaiseFactor {
 public:
  [[nodiscard]] double of(double rate, int count) const;

 private:
  mutable int count_ = 0;
  mutable double rate_ = 0.0;
  mutable double factor_ = 1.0;
};

// An item's amount inputs read once, for a caller that asks about many months: its change
// list, yearly rate, raise month and the raise dates its permanent percent changes hold.
struct AmountBasis {
  std::span<const AmountChange> changes;  // points into the change map it was read from
  std::optional<double> rate;
  unsigned raise_month = 1;
  std::vector<Date> held_raise_dates;
  RaiseFactor raise_factor;
};

[[nodiscard]] AmountBasis bill_amount_basis(const Bill& bill, const AmountChangeMap& bill_changes);
[[nodiscard]] AmountBasis income_amount_basis(const IncomeStream& stream,
                                              const AmountChangeMap& income_changes);

// An amount without its trail, worked out by the same steps as the one with it. `estimated`
// is what a trail's raise count above 0 says.
struct PlainBillAmount {
  double amount = 0.0;
  BillAmount::Kind kind = BillAmount::Kind::FromOwn;
  bool estimated = false;
};
struct PlainIncomeAmount {
  std::optional<double> amount;
  bool estimated = false;
};

// bill_amount_for_month without the trail; `basis` is the bill's own.
[[nodiscard]] PlainBillAmount plain_bill_amount(const Bill& bill, const AmountBasis& basis, Date month,
                                                const MonthlyOverrides& monthly_overrides);
// income_amount_for_month without the trail; `basis` is the stream's own.
[[nodiscard]] PlainIncomeAmount plain_income_amount(const IncomeStream& stream, const AmountBasis& basis,
                                                    Date month);

// The first month after `month` (a month's first day) in which `plain_bill_amount` or
// `plain_income_amount` of an item with this basis may answer otherwise than for `month`: an
// amount change's month or the month after it, or the item's next raise month when it escalates;
// `kNoAmountChange` when no later month can differ. The months before it answer as `month` does,
// except for a seasonal bill's own amount, which is the caller's to take into account. Lets a
// caller that asks month after month keep an answer while it holds.
inline constexpr Date kNoAmountChange{std::chrono::year::max(), std::chrono::December, std::chrono::day{1}};
[[nodiscard]] Date amount_steady_until(const AmountBasis& basis, Date month);

// The stream's per-occurrence amount in `month`.
[[nodiscard]] IncomeAmount income_amount_for_month(const IncomeStream& stream, Date month,
                                                   const AmountChangeMap& income_changes);
[[nodiscard]] std::optional<double> income_amount_no_trail(const IncomeStream& stream,
                                                           Date month,
                                                           const AmountChangeMap& income_changes);

// The stream's amount for the whole month: the per-occurrence amount times its pay dates or
// count, rounded; unchanged for a stream due once (or not due: the caller checks that first).
[[nodiscard]] std::optional<double> income_per_month(const IncomeStream& stream, Date month,
                                                     const AmountChangeMap& income_changes);

}  // namespace tr
