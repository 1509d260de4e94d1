#include "engine/amounts.h"

#include <algorithm>
#include <cmath>

#include "engine/money.h"
#include "engine/schedule.h"

namespace tr {

namespace {

unsigned clamp_raise_month(unsigned raise_month) { return std::clamp(raise_month, 1u, 12u); }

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
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  return held;
}

// Records the raises between the two dates on the trail and applies them to `amount`.
double escalate_over(AmountTrail& trail, std::optional<double> rate, unsigned raise_month, Date from,
                     Date to, double amount) {
  push_raise_step(trail, rate, raise_month, from, to);
  if (!escalation_on(rate)) return amount;
  int k = count_raises(from, to, raise_month, trail.held_raise_dates);
  if (k <= 0) return amount;
  return round_cents(amount * std::pow(1.0 + *rate, k));
}

double with_percent(double amount, double percent) { return round_cents((1.0 + percent / 100.0) * amount); }

void restart_trail(AmountTrail& trail, ExplainStep first) {
  trail.steps.assign(1, first);
  trail.raise_count = 0;
}

// Amount of a Factor result: the own amount times the multiplier, escalated from the start month.
double amount_from_own(ChangeResult& r, double own, Date start_month, std::optional<double> rate,
                       unsigned raise_month, Date month) {
  double amount = r.value != 1.0 ? round_cents(r.value * own) : own;
  return escalate_over(r.trail, rate, raise_month, start_month, month, amount);
}

}  // namespace

bool escalation_on(std::optional<double> rate) { return rate.has_value() && *rate != 0.0; }

unsigned raise_month_of(std::optional<uint32_t> stored) { return clamp_raise_month(stored.value_or(1)); }

Date last_raise_date(Date date, unsigned raise_month) {
  const unsigned r = clamp_raise_month(raise_month);
  std::chrono::year y = date.year();
  if (static_cast<unsigned>(date.month()) < r) --y;
  return Date{y, std::chrono::month{r}, std::chrono::day{1}};
}

int count_raises(Date from, Date to, unsigned raise_month, std::span<const Date> held_raise_dates) {
  const int d = months_between(from, to);
  if (d <= 0) return 0;
  const int r = static_cast<int>(clamp_raise_month(raise_month));
  // Months from the month of `from` to the first raise month strictly after it: 1 to 12.
  int first = ((r - static_cast<int>(static_cast<unsigned>(from.month()))) % 12 + 12) % 12;
  if (first == 0) first = 12;
  if (first > d) return 0;
  int raises = (d - first) / 12 + 1;
  for (const Date& h : held_raise_dates) {
    if (from < h && h <= to) --raises;
  }
  return raises;
}

void push_raise_step(AmountTrail& trail, std::optional<double> rate, unsigned raise_month, Date from,
                     Date to) {
  if (!escalation_on(rate)) return;
  int k = count_raises(from, to, raise_month, trail.held_raise_dates);
  if (k <= 0) return;
  trail.steps.push_back(ExplainStep::raises_step(k, clamp_raise_month(raise_month), *rate));
  trail.raise_count += k;
}

ChangeResult apply_amount_changes(std::span<const AmountChange> changes, Date month,
                                  std::optional<double> rate, unsigned raise_month) {
  using Mode = ChangeResult::Mode;
  ChangeResult r;
  r.trail.held_raise_dates = held_raise_dates(changes, rate, raise_month);
  r.trail.steps.push_back(ExplainStep::own_step());
  if (changes.empty()) return r;

  Date t{};  // from when an absolute amount is escalated
  for (const AmountChange& c : changes) {
    if (c.one_month) continue;
    const Date e = c.effective_month;
    if (month < e) break;
    switch (c.kind) {
      case ChangeKind::resume:
        restart_trail(r.trail, ExplainStep::resume_step(e));
        r.mode = Mode::Factor;
        r.value = 1.0;
        break;
      case ChangeKind::set: {
        const double v = c.value.value_or(0.0);
        restart_trail(r.trail, ExplainStep::set_step(false, e, v));
        r.mode = Mode::Absolute;
        r.value = v;
        t = e;
        break;
      }
      case ChangeKind::percent: {
        const double p = c.value.value_or(0.0);
        if (r.mode == Mode::Absolute) {
          r.value = with_percent(escalate_over(r.trail, rate, raise_month, t, e, r.value), p);
          t = e;
        } else {
          r.value *= 1.0 + p / 100.0;
        }
        r.trail.steps.push_back(ExplainStep::percent_step(false, e, p));
        break;
      }
      case ChangeKind::ends:
        r.trail.steps.push_back(ExplainStep::ends_step(false, e));
        r.mode = Mode::Ended;
        r.value = 0.0;
        return r;
    }
  }

  // Of several one-month changes for the month, the last in list order (the highest id) decides.
  const AmountChange* once = nullptr;
  for (const AmountChange& c : changes) {
    if (c.one_month && c.effective_month == month) once = &c;
  }
  if (once != nullptr) {
    switch (once->kind) {
      case ChangeKind::set: {
        const double v = once->value.value_or(0.0);
        restart_trail(r.trail, ExplainStep::set_step(true, month, v));
        r.mode = Mode::Absolute;
        r.value = v;
        return r;
      }
      case ChangeKind::percent: {
        const double p = once->value.value_or(0.0);
        if (r.mode == Mode::Absolute) {
          const double escalated = escalate_over(r.trail, rate, raise_month, t, month, r.value);
          r.trail.steps.push_back(ExplainStep::percent_step(true, month, p));
          r.value = with_percent(escalated, p);
        } else {
          r.trail.steps.push_back(ExplainStep::percent_step(true, month, p));
          r.value *= 1.0 + p / 100.0;
        }
        return r;
      }
      case ChangeKind::ends:
        r.trail.steps.push_back(ExplainStep::ends_step(true, month));
        r.mode = Mode::Ended;
        r.value = 0.0;
        return r;
      case ChangeKind::resume:
        restart_trail(r.trail, ExplainStep::resume_step(month));
        r.mode = Mode::Factor;
        r.value = 1.0;
        return r;
    }
  }

  if (r.mode == Mode::Absolute) r.value = escalate_over(r.trail, rate, raise_month, t, month, r.value);
  return r;
}

BillAmount bill_amount_for_month(const Bill& bill, Date month, const MonthlyOverrides& monthly_overrides,
                                 const AmountChangeMap& bill_changes) {
  const unsigned raise_month = raise_month_of(bill.raise_month);
  ChangeResult r =
      apply_amount_changes(changes_of(bill_changes, bill.id), month, bill.escalation_rate, raise_month);
  BillAmount out;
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
      if (bill.is_seasonal) {
        if (auto b = monthly_overrides.find(bill.id); b != monthly_overrides.end()) {
          auto m = b->second.find(static_cast<unsigned>(month.month()));
          if (m != b->second.end()) own = m->second;
        }
      }
      out.kind = BillAmount::Kind::FromOwn;
      out.amount = amount_from_own(r, own, bill.start_month, bill.escalation_rate, raise_month, month);
      break;
    }
  }
  out.trail = std::move(r.trail);
  return out;
}

IncomeAmount income_amount_for_month(const IncomeStream& stream, Date month,
                                     const AmountChangeMap& income_changes) {
  const unsigned raise_month = raise_month_of(stream.raise_month);
  ChangeResult r = apply_amount_changes(changes_of(income_changes, stream.id), month,
                                        stream.escalation_rate, raise_month);
  IncomeAmount out;
  switch (r.mode) {
    case ChangeResult::Mode::Ended:
      break;
    case ChangeResult::Mode::Absolute:
      out.amount = r.value;
      break;
    case ChangeResult::Mode::Factor:
      out.amount =
          amount_from_own(r, stream.amount, stream.start_month, stream.escalation_rate, raise_month, month);
      break;
  }
  out.trail = std::move(r.trail);
  return out;
}

std::optional<double> income_amount_no_trail(const IncomeStream& stream, Date month,
                                             const AmountChangeMap& income_changes) {
  return income_amount_for_month(stream, month, income_changes).amount;
}

std::optional<double> income_per_month(const IncomeStream& stream, Date month,
                                       const AmountChangeMap& income_changes) {
  std::optional<double> a = income_amount_no_trail(stream, month, income_changes);
  if (!a) return std::nullopt;
  Occurrences o = occurrences_in_month(stream.frequency, stream.pay_anchor_date, stream.start_month, month);
  switch (o.kind()) {
    case Occurrences::Kind::Count:
    case Occurrences::Kind::Dates:
      return round_cents(*a * o.times());
    case Occurrences::Kind::Once:
    case Occurrences::Kind::NotDue:
      break;
  }
  return a;
}

}  // namespace tr
