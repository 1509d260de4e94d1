/*
 * Works out a bill's or income stream's amount for one month in a single walk over its change
 * list. `apply_changes` applies the permanent changes dated up to the month, then lets one
 * one-month change decide. It escalates an absolute amount by the raises counted between dated
 * points. A Factor result is then applied to the own or seasonal amount and escalated from the
 * start month. Every step goes to a sink: `TrailSink` writes the explanation trail, and
 * `RaiseCountSink` keeps only the raise count, so plain and explained answers come from the same
 * code.
 */
#include "engine/amounts.h"

#include <algorithm>
#include <cmath>

#include "engine/money.h"
#include "engine/schedule.h"

namespace tr {

namespace {

// Stored raise months outside 1 to 12 are pulled in: 0 acts as January, 13 as December.
unsigned clamp_raise_month(unsigned raise_month) { return std::clamp(raise_month, 1u, 12u); }

// An item with no entry gets an empty span, which `apply_changes` answers with factor 1, the own
// amount.
std::span<const AmountChange> changes_of(const AmountChangeMap& changes, int64_t item_id) {
  auto it = changes.find(item_id);
  if (it == changes.end()) return {};
  return it->second;
}

// A permanent percent change stands in for the automatic raise of its year, so the raise dated
// on or before it is not counted again.
std::vector<Date> held_raise_dates(std::span<const AmountChange> changes, std::optional<double> rate,
                                   unsigned raise_month) {
  std::vector<Date> held;
  if (!escalation_on(rate)) return held;
  for (const AmountChange& c : changes) {
    if (c.kind == ChangeKind::percent && !c.one_month) {
      held.push_back(last_raise_date(c.effective_month, raise_month));
    }
  }
  // Sorted and deduplicated so two permanent percents in one raise year cancel only one raise.
  // Example with raise month 3: a change on 2024-06 holds 2024-03-01, and one on 2024-02 holds
  // 2023-03-01.
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  return held;
}

// The amount is worked out once, whatever receives its steps: the trail for an explanation,
// or only the raise count for the month loop, which asks for every item every month.
class TrailSink {
 public:
  explicit TrailSink(AmountTrail& trail) : trail_(trail) {}
  // A restart drops every earlier step, because a set or resume replaces all that came before it;
  // the raise count is reset with them.
  void restart(ExplainStep first) {
    trail_.steps.assign(1, first);
    trail_.raise_count = 0;
  }
  void add(ExplainStep step) { trail_.steps.push_back(step); }
  void raises(int count, unsigned raise_month, double rate) {
    trail_.steps.push_back(ExplainStep::raises_step(count, raise_month, rate));
    trail_.raise_count += count;
  }

 private:
  AmountTrail& trail_;
};

// Keeps only the raise count, so the month loop builds no step vector. Its restart resets the
// count exactly as a trail restart does, so `estimated` matches the trail's `raise_count`.
class RaiseCountSink {
 public:
  void restart(ExplainStep) { raise_count = 0; }
  void add(ExplainStep) {}
  void raises(int count, unsigned, double) { raise_count += count; }

  int raise_count = 0;
};

// Raises between the two dates, 0 when escalation is off.
int raises_between(std::optional<double> rate, unsigned raise_month, std::span<const Date> held, Date from,
                   Date to) {
  if (!escalation_on(rate)) return 0;
  // The count goes below 0 when held dates outnumber raises; it is clamped so an amount is never
  // lowered by escalation.
  return std::max(count_raises(from, to, raise_month, held), 0);
}

// Records the item's raises between the two dates and applies them to `amount`.
template <class Sink>
double escalate_over(Sink& sink, const AmountBasis& b, Date from, Date to, double amount) {
  const int k = raises_between(b.rate, b.raise_month, b.held_raise_dates, from, to);
  if (k == 0) return amount;
  sink.raises(k, clamp_raise_month(b.raise_month), *b.rate);
  // k raises multiply by (1 + rate)^k, rounded to cents: rate 0.03 and k 2 give 1.0609.
  // `raise_factor` reuses the last power while rate and count repeat.
  return round_cents(amount * b.raise_factor.of(*b.rate, k));
}

// with_percent(200, 5) = round_cents(1.05 × 200) = 210.
double with_percent(double amount, double percent) { return round_cents((1.0 + percent / 100.0) * amount); }

// The mode, and either the multiplier (Factor) or the amount itself (Absolute). It starts as
// factor 1, the own amount unchanged.
struct Changed {
  ChangeResult::Mode mode = ChangeResult::Mode::Factor;
  double value = 1.0;
};

template <class Sink>
Changed apply_changes(const AmountBasis& b, Date month, Sink& sink) {
  using Mode = ChangeResult::Mode;
  const std::span<const AmountChange> changes = b.changes;
  Changed r;
  // The trail always begins with the own-amount step, which a set or resume later replaces.
  sink.restart(ExplainStep::own_step());
  if (changes.empty()) return r;

  // The date an absolute amount's raises are counted from. A set moves it to its own date, and a
  // percent on an absolute amount moves it again after folding in the raises so far.
  Date t{};  // from when an absolute amount is escalated
  for (const AmountChange& c : changes) {
    // One-month changes are left for the pass after the permanent ones.
    if (c.one_month) continue;
    const Date e = c.effective_month;
    // The list is in effective-month order, so the first change after the month ends the walk.
    if (month < e) break;
    switch (c.kind) {
      case ChangeKind::resume:
        sink.restart(ExplainStep::resume_step(e));
        r.mode = Mode::Factor;
        r.value = 1.0;
        break;
      case ChangeKind::set: {
        const double v = c.value.value_or(0.0);
        sink.restart(ExplainStep::set_step(false, e, v));
        r.mode = Mode::Absolute;
        r.value = v;
        t = e;
        break;
      }
      case ChangeKind::percent: {
        const double p = c.value.value_or(0.0);
        // Raises since t are applied before the percent, and t moves on so they are not counted
        // twice. Example: set 100 on 2023-01-01, rate 0.1, raise month 1, +10 % on 2024-06-01. The
        // 2024-01-01 raise is held by that percent, so no raise is counted and the amount becomes
        // 110.
        if (r.mode == Mode::Absolute) {
          r.value = with_percent(escalate_over(sink, b, t, e, r.value), p);
          t = e;
        } else {
          // In Factor mode percents multiply the factor unrounded; rounding happens once, when it
          // meets the own amount.
          r.value *= 1.0 + p / 100.0;
        }
        sink.add(ExplainStep::percent_step(false, e, p));
        break;
      }
      case ChangeKind::ends:
        sink.add(ExplainStep::ends_step(false, e));
        r.mode = Mode::Ended;
        r.value = 0.0;
        // Returning here means no later change in the list, permanent or one-month, is read.
        return r;
    }
  }

  // Of several one-month changes for the month, the last in list order (the highest id) decides.
  const AmountChange* once = nullptr;
  for (const AmountChange& c : changes) {
    if (c.one_month && c.effective_month == month) once = &c;
  }
  // A one-month change decides this month alone and returns, so no final escalation follows. A
  // one-month set is taken as given, not escalated.
  if (once != nullptr) {
    switch (once->kind) {
      case ChangeKind::set: {
        const double v = once->value.value_or(0.0);
        sink.restart(ExplainStep::set_step(true, month, v));
        r.mode = Mode::Absolute;
        r.value = v;
        return r;
      }
      case ChangeKind::percent: {
        const double p = once->value.value_or(0.0);
        if (r.mode == Mode::Absolute) {
          // The raises come before the percent: 100 with one raise at 0.1 gives 110, then +5 %
          // gives 115.50.
          const double escalated = escalate_over(sink, b, t, month, r.value);
          sink.add(ExplainStep::percent_step(true, month, p));
          r.value = with_percent(escalated, p);
        } else {
          sink.add(ExplainStep::percent_step(true, month, p));
          r.value *= 1.0 + p / 100.0;
        }
        return r;
      }
      case ChangeKind::ends:
        sink.add(ExplainStep::ends_step(true, month));
        r.mode = Mode::Ended;
        r.value = 0.0;
        return r;
      case ChangeKind::resume:
        sink.restart(ExplainStep::resume_step(month));
        r.mode = Mode::Factor;
        r.value = 1.0;
        return r;
    }
  }

  // A set still in force is escalated from t to the month. A Factor result is escalated later,
  // from the item's start month.
  if (r.mode == Mode::Absolute) r.value = escalate_over(sink, b, t, month, r.value);
  return r;
}

// Amount of a Factor result: the own amount times the multiplier, escalated from the start month.
template <class Sink>
double amount_from_own(const Changed& r, double own, Date start_month, const AmountBasis& basis, Date month,
                       Sink& sink) {
  // A factor of exactly 1 leaves the own amount unrounded; factor 1.05 on 80 gives 84.
  double amount = r.value != 1.0 ? round_cents(r.value * own) : own;
  return escalate_over(sink, basis, start_month, month, amount);
}

template <class Sink>
PlainBillAmount bill_amount_with(const Bill& bill, const AmountBasis& basis, Date month,
                                 const MonthlyOverrides& monthly_overrides, Sink& sink) {
  const Changed r = apply_changes(basis, month, sink);
  PlainBillAmount out;
  switch (r.mode) {
    case ChangeResult::Mode::Ended:
      out.kind = BillAmount::Kind::Ended;
      break;
    case ChangeResult::Mode::Absolute:
      out.kind = BillAmount::Kind::FromSet;
      out.amount = r.value;
      break;
    case ChangeResult::Mode::Factor: {
      double own = bill.default_amount;
      // Only a seasonal bill reads an override, keyed by the calendar month; a month missing from
      // its map keeps `default_amount`. Changes then act on whichever amount was chosen.
      if (bill.is_seasonal) {
        if (auto b = monthly_overrides.find(bill.id); b != monthly_overrides.end()) {
          auto m = b->second.find(static_cast<unsigned>(month.month()));
          if (m != b->second.end()) own = m->second;
        }
      }
      out.kind = BillAmount::Kind::FromOwn;
      out.amount = amount_from_own(r, own, bill.start_month, basis, month, sink);
      break;
    }
  }
  return out;
}

template <class Sink>
std::optional<double> income_amount_with(const IncomeStream& stream, const AmountBasis& basis, Date month,
                                         Sink& sink) {
  const Changed r = apply_changes(basis, month, sink);
  switch (r.mode) {
    case ChangeResult::Mode::Ended:
      // An ended stream answers with no amount, not 0.
      return std::nullopt;
    case ChangeResult::Mode::Absolute:
      return r.value;
    case ChangeResult::Mode::Factor:
      break;
  }
  return amount_from_own(r, stream.amount, stream.start_month, basis, month, sink);
}

AmountBasis basis_of(std::span<const AmountChange> changes, std::optional<double> rate,
                     unsigned raise_month) {
  return AmountBasis{.changes = changes,
                     .rate = rate,
                     .raise_month = raise_month,
                     .held_raise_dates = held_raise_dates(changes, rate, raise_month),
                     .raise_factor = {}};
}

}  // namespace

bool escalation_on(std::optional<double> rate) { return rate.has_value() && *rate != 0.0; }

double RaiseFactor::of(double rate, int count) const {
  // The cache starts at count 0, rate 0 and factor 1, which is (1 + 0)^0, so even an unrecomputed
  // first answer is right.
  if (count != count_ || rate != rate_) {
    count_ = count;
    rate_ = rate;
    factor_ = std::pow(1.0 + rate, count);
  }
  return factor_;
}

unsigned raise_month_of(std::optional<uint32_t> stored) { return clamp_raise_month(stored.value_or(1)); }

Date last_raise_date(Date date, unsigned raise_month) {
  const unsigned r = clamp_raise_month(raise_month);
  std::chrono::year y = date.year();
  // Raise month 3: 2024-06 gives 2024-03-01, and 2024-02 gives 2023-03-01.
  if (static_cast<unsigned>(date.month()) < r) --y;
  return Date{y, std::chrono::month{r}, std::chrono::day{1}};
}

int count_raises(Date from, Date to, unsigned raise_month, std::span<const Date> held_raise_dates) {
  const int d = months_between(from, to);
  // When `to` is not after `from`, no raise falls between them.
  if (d <= 0) return 0;
  const int r = static_cast<int>(clamp_raise_month(raise_month));
  // Months from the month of `from` to the first raise month strictly after it: 1 to 12.
  int first = ((r - static_cast<int>(static_cast<unsigned>(from.month()))) % 12 + 12) % 12;
  // A raise in `from`'s own month is not counted; the next one is 12 months on.
  if (first == 0) first = 12;
  if (first > d) return 0;
  // Example: from 2023-11 to 2025-03 with raise month 1 gives d 16 and first 2, so (16 − 2) / 12 +
  // 1 = 2 raises, in 2024-01 and 2025-01.
  int raises = (d - first) / 12 + 1;
  for (const Date& h : held_raise_dates) {
    // Each held date in (from, to] takes away the raise of its year, which a permanent percent
    // already stands in for.
    if (from < h && h <= to) --raises;
  }
  return raises;
}

void push_raise_step(AmountTrail& trail, std::optional<double> rate, unsigned raise_month, Date from,
                     Date to) {
  // The held dates are read from the trail itself, so it must already carry them, as the results
  // of `apply_amount_changes` and the *_for_month functions do.
  const int k = raises_between(rate, raise_month, trail.held_raise_dates, from, to);
  if (k == 0) return;
  TrailSink(trail).raises(k, clamp_raise_month(raise_month), *rate);
}

ChangeResult apply_amount_changes(std::span<const AmountChange> changes, Date month,
                                  std::optional<double> rate, unsigned raise_month) {
  const AmountBasis basis = basis_of(changes, rate, raise_month);
  ChangeResult r;
  TrailSink sink(r.trail);
  const Changed c = apply_changes(basis, month, sink);
  // Stored with the trail so a later `push_raise_step` on it counts raises the same way.
  r.trail.held_raise_dates = basis.held_raise_dates;
  r.mode = c.mode;
  r.value = c.value;
  return r;
}

AmountBasis bill_amount_basis(const Bill& bill, const AmountChangeMap& bill_changes) {
  return basis_of(changes_of(bill_changes, bill.id), bill.escalation_rate, raise_month_of(bill.raise_month));
}

AmountBasis income_amount_basis(const IncomeStream& stream, const AmountChangeMap& income_changes) {
  return basis_of(changes_of(income_changes, stream.id), stream.escalation_rate,
                  raise_month_of(stream.raise_month));
}

PlainBillAmount plain_bill_amount(const Bill& bill, const AmountBasis& basis, Date month,
                                  const MonthlyOverrides& monthly_overrides) {
  RaiseCountSink sink;
  PlainBillAmount out = bill_amount_with(bill, basis, month, monthly_overrides, sink);
  // Only raises counted after the last restart mark the amount estimated; a set or resume resets
  // the count.
  out.estimated = sink.raise_count > 0;
  return out;
}

PlainIncomeAmount plain_income_amount(const IncomeStream& stream, const AmountBasis& basis, Date month) {
  RaiseCountSink sink;
  PlainIncomeAmount out{.amount = income_amount_with(stream, basis, month, sink)};
  out.estimated = sink.raise_count > 0;
  return out;
}

Date amount_steady_until(const AmountBasis& basis, Date month) {
  Date until = kNoAmountChange;
  auto consider = [&](Date candidate) {
    // Keeps the earliest candidate strictly after `month`.
    if (month < candidate && candidate < until) until = candidate;
  };
  // A change counts from the first month on or after its date; one that is not dated on a
  // month's first day is taken for both months around it, which is never too late.
  for (const AmountChange& c : basis.changes) {
    const Date first = month_start(c.effective_month);
    consider(first);
    consider(add_months(first, 1));
  }
  // The raise count, whatever it is counted from, steps only in the raise month.
  if (escalation_on(basis.rate)) {
    const auto raise = std::chrono::month{clamp_raise_month(basis.raise_month)};
    Date next{month.year(), raise, std::chrono::day{1}};
    // A raise month not after `month` moves to the next year: month 2024-03 with raise month 3
    // gives 2025-03-01.
    if (!(month < next)) next = Date{month.year() + std::chrono::years{1}, raise, std::chrono::day{1}};
    consider(next);
  }
  // `kNoAmountChange` is returned when no change or raise month lies ahead.
  return until;
}

BillAmount bill_amount_for_month(const Bill& bill, Date month, const MonthlyOverrides& monthly_overrides,
                                 const AmountChangeMap& bill_changes) {
  AmountBasis basis = bill_amount_basis(bill, bill_changes);
  BillAmount out;
  TrailSink sink(out.trail);
  const PlainBillAmount a = bill_amount_with(bill, basis, month, monthly_overrides, sink);
  out.amount = a.amount;
  out.kind = a.kind;
  // Moved only now, because `bill_amount_with` reads the held dates through the basis while
  // counting raises.
  out.trail.held_raise_dates = std::move(basis.held_raise_dates);
  return out;
}

IncomeAmount income_amount_for_month(const IncomeStream& stream, Date month,
                                     const AmountChangeMap& income_changes) {
  AmountBasis basis = income_amount_basis(stream, income_changes);
  IncomeAmount out;
  TrailSink sink(out.trail);
  out.amount = income_amount_with(stream, basis, month, sink);
  out.trail.held_raise_dates = std::move(basis.held_raise_dates);
  return out;
}

std::optional<double> income_amount_no_trail(const IncomeStream& stream, Date month,
                                             const AmountChangeMap& income_changes) {
  // A fresh basis is built on each call; callers asking about many months can keep one and use
  // `plain_income_amount`.
  return plain_income_amount(stream, income_amount_basis(stream, income_changes), month).amount;
}

std::optional<double> income_per_month(const IncomeStream& stream, Date month,
                                       const AmountChangeMap& income_changes) {
  std::optional<double> a = income_amount_no_trail(stream, month, income_changes);
  if (!a) return std::nullopt;
  Occurrences o = occurrences_in_month(stream.frequency, stream.pay_anchor_date, stream.start_month, month);
  switch (o.kind()) {
    case Occurrences::Kind::Count:
    case Occurrences::Kind::Dates:
      // Per-occurrence amount times occurrences, rounded: 1250 paid twice gives 2500. Once and
      // NotDue keep the per-occurrence amount.
      return round_cents(*a * o.times());
    case Occurrences::Kind::Once:
    case Occurrences::Kind::NotDue:
      break;
  }
  return a;
}

}  // namespace tr
