/*
 * Checks the engine's amount rules for bills and income streams: how a stored amount is raised
 * each year by a rate in a chosen month, how dated changes (set, percent, ends, resume, each
 * permanent or for one month) are applied on top, and how seasonal overrides and pay frequencies
 * enter. Small helpers build changes and a bill with a fixed id of 7, and table-driven cases pass
 * them to bill_amount_for_month, apply_amount_changes, income_amount_for_month and
 * income_per_month, checking the amount, its kind and the trail of steps that explains it. The
 * last tests check amount_steady_until, the month until which an amount cannot change, first by
 * hand and then against every month of many plans.
 */
#include "engine/amounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dates.h"

namespace tr {
namespace {

using test::ym;
using test::ymd;

// Each helper builds one change of its kind dated m; one_month makes it apply in that month only.
// Ends and resume carry no value.
AmountChange set_at(Date m, double v, bool one_month = false) {
  return AmountChange{m, ChangeKind::set, v, one_month};
}
AmountChange percent_at(Date m, double p, bool one_month = false) {
  return AmountChange{m, ChangeKind::percent, p, one_month};
}
AmountChange ends_at(Date m, bool one_month = false) {
  return AmountChange{m, ChangeKind::ends, std::nullopt, one_month};
}
AmountChange resume_at(Date m, bool one_month = false) {
  return AmountChange{m, ChangeKind::resume, std::nullopt, one_month};
}

// The id is always 7, so a change map keyed by any other id (99 in the tests below) belongs to
// some other bill.
Bill bill_of(double amount, Date start, std::optional<double> rate = std::nullopt,
             std::optional<uint32_t> raise_month = std::nullopt) {
  Bill b;
  b.id = 7;
  b.label = "Rent";
  b.default_amount = amount;
  b.frequency = "monthly";
  b.start_month = start;
  b.escalation_rate = rate;
  b.raise_month = raise_month;
  return b;
}

// Gives the kind as text, so a mismatch in EXPECT_STREQ prints readable names; "?" covers a value
// outside the three kinds.
const char* kind_name(BillAmount::Kind k) {
  switch (k) {
    case BillAmount::Kind::FromOwn:
      return "FromOwn";
    case BillAmount::Kind::FromSet:
      return "FromSet";
    case BillAmount::Kind::Ended:
      return "Ended";
  }
  return "?";
}

// raise_month_of turns absent or 0 into January and anything above 12 into December, keeping 1 to
// 12 as is; escalation is on only for a rate that is present and not zero.
TEST(RaiseMonth, AbsentAndOutOfRangeValues) {
  EXPECT_EQ(raise_month_of(std::nullopt), 1u);
  EXPECT_EQ(raise_month_of(0), 1u);
  EXPECT_EQ(raise_month_of(5), 5u);
  EXPECT_EQ(raise_month_of(12), 12u);
  EXPECT_EQ(raise_month_of(13), 12u);
  EXPECT_FALSE(escalation_on(std::nullopt));
  EXPECT_FALSE(escalation_on(0.0));
  EXPECT_TRUE(escalation_on(0.03));
}

// The answer is the first of the raise month on or before the date, in the date's year or, before
// that month, the year before: 2025-03 with raise month 4 gives 2024-04.
TEST(LastRaiseDate, Cases) {
  struct Case {
    Date date;
    unsigned raise_month;
    Date want;
  } cases[] = {
      {ym(2025, 3), 1, ym(2025, 1)},
      {ym(2025, 3), 3, ym(2025, 3)},  // the raise month itself
      {ym(2025, 3), 4, ym(2024, 4)},  // before the raise month: the year before
      {ymd(2025, 1, 20), 12, ym(2024, 12)},
      {ym(2025, 3), 0, ym(2025, 1)},    // 0 counts as January
      {ym(2025, 3), 13, ym(2024, 12)},  // above 12 counts as December
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_text(last_raise_date(c.date, c.raise_month)), date_text(c.want))
        << date_text(c.date) << " raise month " << c.raise_month;
  }
}

// Counts raise months after from and up to to, then takes away each held date in that same range:
// 2024-03 to 2026-01 with raise month 1 counts 2025-01 and 2026-01, so 2; holding 2025-01 leaves
// 1.
TEST(CountRaises, Cases) {
  struct Case {
    Date from;
    Date to;
    unsigned raise_month;
    std::vector<Date> held;
    int want;
  } cases[] = {
      {ym(2024, 3), ym(2024, 3), 1, {}, 0},    // same month
      {ym(2024, 3), ym(2023, 3), 1, {}, 0},    // backwards
      {ym(2024, 3), ym(2024, 12), 1, {}, 0},   // no January in between
      {ym(2024, 3), ym(2025, 1), 1, {}, 1},
      {ym(2024, 3), ym(2025, 12), 1, {}, 1},
      {ym(2024, 3), ym(2026, 1), 1, {}, 2},
      {ym(2024, 5), ym(2024, 5), 5, {}, 0},    // a raise in the from-month is not counted
      {ym(2024, 5), ym(2025, 4), 5, {}, 0},
      {ym(2024, 5), ym(2025, 5), 5, {}, 1},
      {ymd(2024, 3, 28), ymd(2025, 1, 2), 1, {}, 1},  // days are ignored
      {ym(2024, 3), ym(2024, 12), 13, {}, 1},  // 13 counts as December
      {ym(2024, 3), ym(2025, 1), 0, {}, 1},    // 0 counts as January
      // Held dates inside (from, to] take a raise away; others do not.
      {ym(2024, 3), ym(2025, 6), 1, {ym(2025, 1)}, 0},
      {ym(2024, 3), ym(2026, 1), 1, {ym(2025, 1)}, 1},
      {ym(2024, 3), ym(2025, 6), 1, {ym(2024, 3)}, 1},   // equal to from: not inside
      {ym(2024, 3), ym(2025, 1), 1, {ym(2025, 1)}, 0},   // equal to to: inside
      {ym(2024, 3), ym(2025, 6), 1, {ym(2023, 1), ym(2027, 1)}, 1},
      // More held dates than raises give a negative count.
      {ym(2024, 3), ym(2025, 6), 1, {ym(2024, 6), ym(2025, 1)}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(count_raises(c.from, c.to, c.raise_month, c.held), c.want)
        << date_text(c.from) << " to " << date_text(c.to) << " raise month " << c.raise_month;
  }
}

// The first three calls add nothing: no rate, a zero rate, and no January between 2024-03 and
// 2024-12.
TEST(PushRaiseStep, OnlyWhenEscalatingAndRaisesFall) {
  AmountTrail trail;
  push_raise_step(trail, std::nullopt, 1, ym(2024, 3), ym(2026, 1));
  push_raise_step(trail, 0.0, 1, ym(2024, 3), ym(2026, 1));
  push_raise_step(trail, 0.03, 1, ym(2024, 3), ym(2024, 12));
  EXPECT_TRUE(trail.steps.empty());
  EXPECT_EQ(trail.raise_count, 0);

  // Raise month 13 counts as December: 2024-12 and 2025-12 give 2 raises. The next call adds 1 for
  // 2025-01, so each step records its own count, month and rate, and raise_count sums them to 3.
  push_raise_step(trail, 0.03, 13, ym(2024, 3), ym(2026, 1));
  push_raise_step(trail, 0.03, 1, ym(2024, 3), ym(2025, 1));
  ASSERT_EQ(trail.steps.size(), 2u);
  EXPECT_EQ(trail.steps[0], ExplainStep::raises_step(2, 12, 0.03));
  EXPECT_EQ(trail.steps[1], ExplainStep::raises_step(1, 1, 0.03));
  EXPECT_EQ(trail.raise_count, 3);
}

// One row of a bill table: the bill, its changes, the month asked about and the expected kind,
// amount and raise count.
struct BillCase {
  const char* name;
  Bill bill;
  std::vector<AmountChange> changes;
  Date month;
  BillAmount::Kind kind;
  double amount;
  int raise_count;
};

// Puts the changes under the bill's id only when there are some. The amount is checked only when
// the expected kind is not Ended, while the raise count is checked for every kind.
void check_bill_cases(const std::vector<BillCase>& cases, const MonthlyOverrides& overrides = {}) {
  for (const BillCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + date_text(c.month));
    AmountChangeMap changes;
    if (!c.changes.empty()) changes[c.bill.id] = c.changes;
    BillAmount got = bill_amount_for_month(c.bill, c.month, overrides, changes);
    EXPECT_STREQ(kind_name(got.kind), kind_name(c.kind));
    if (c.kind != BillAmount::Kind::Ended) {
      EXPECT_EQ(got.amount, c.amount);
    }
    EXPECT_EQ(got.trail.raise_count, c.raise_count);
  }
}

// Short names keep the case tables on few lines.
constexpr auto kOwn = BillAmount::Kind::FromOwn;
constexpr auto kSet = BillAmount::Kind::FromSet;
constexpr auto kEnded = BillAmount::Kind::Ended;

// With no rate and no changes the stored amount comes back unrounded, here 123.456, with only the
// own step in the trail and no raises.
TEST(BillAmountForMonth, OwnAmountIsUsedAsStored) {
  AmountChangeMap other;
  other[99] = {set_at(ym(2024, 1), 5.0)};  // another bill's changes are not this one's
  BillAmount got = bill_amount_for_month(bill_of(123.456, ym(2024, 3)), ym(2030, 6), {}, other);
  EXPECT_EQ(got.amount, 123.456);
  EXPECT_EQ(got.kind, kOwn);
  EXPECT_EQ(got.trail.steps, std::vector<ExplainStep>{ExplainStep::own_step()});
  EXPECT_EQ(got.trail.raise_count, 0);
}

// A 3 % raise each January on 99.99 from 2024-03: 99.99 × 1.03 = 102.9897, shown as 102.99 from
// 2025-01, and a second raise gives 106.08 from 2026-01.
TEST(BillAmountForMonth, Escalation) {
  const Bill b = bill_of(99.99, ym(2024, 3), 0.03, 1);
  // When the raise month equals the start month, the first raise comes a year later: from 2024-05
  // with raise month 5, 2025-05 is the first raised month.
  check_bill_cases({
      {"start month", b, {}, ym(2024, 3), kOwn, 99.99, 0},
      {"before the first January", b, {}, ym(2024, 12), kOwn, 99.99, 0},
      {"first raise", b, {}, ym(2025, 1), kOwn, 102.99, 1},
      {"same year", b, {}, ym(2025, 12), kOwn, 102.99, 1},
      {"second raise", b, {}, ym(2026, 1), kOwn, 106.08, 2},
      {"raise month absent is January", bill_of(99.99, ym(2024, 3), 0.03), {}, ym(2025, 1), kOwn, 102.99, 1},
      {"raise month 0 is January", bill_of(99.99, ym(2024, 3), 0.03, 0), {}, ym(2025, 1), kOwn, 102.99, 1},
      {"raise month 13 is December", bill_of(99.99, ym(2024, 3), 0.03, 13), {}, ym(2024, 12), kOwn, 102.99, 1},
      {"raise month 13 not yet", bill_of(99.99, ym(2024, 3), 0.03, 13), {}, ym(2024, 11), kOwn, 99.99, 0},
      // The raise month equal to the start month's: the first raise a year later.
      {"raise at start month", bill_of(99.99, ym(2024, 5), 0.03, 5), {}, ym(2024, 5), kOwn, 99.99, 0},
      {"raise at start month", bill_of(99.99, ym(2024, 5), 0.03, 5), {}, ym(2025, 4), kOwn, 99.99, 0},
      {"raise at start month", bill_of(99.99, ym(2024, 5), 0.03, 5), {}, ym(2025, 5), kOwn, 102.99, 1},
      // The raise month before and after the start month's.
      {"raise before start month", bill_of(99.99, ym(2024, 5), 0.03, 2), {}, ym(2025, 1), kOwn, 99.99, 0},
      {"raise before start month", bill_of(99.99, ym(2024, 5), 0.03, 2), {}, ym(2025, 2), kOwn, 102.99, 1},
      {"raise after start month", bill_of(99.99, ym(2024, 5), 0.03, 9), {}, ym(2024, 9), kOwn, 102.99, 1},
      {"rate 0 is off", bill_of(99.99, ym(2024, 3), 0.0), {}, ym(2030, 1), kOwn, 99.99, 0},
  });
}

TEST(BillAmountForMonth, PermanentChanges) {
  const Bill esc3 = bill_of(99.99, ym(2024, 3), 0.03, 1);
  const Bill esc2 = bill_of(99.99, ym(2024, 3), 0.02, 1);
  const Bill flat = bill_of(33.33, ym(2024, 3));
  // A set amount is raised only from its own month: 500 stays 500 through 2025, and 2026-01 gives
  // 500 × 1.02 = 510.
  check_bill_cases({
      // A permanent +5 % holds that year's automatic raise.
      {"percent holds the raise", esc3, {percent_at(ym(2025, 3), 5)}, ym(2025, 6), kOwn, 104.99, 0},
      {"percent holds the raise", esc3, {percent_at(ym(2025, 3), 5)}, ym(2026, 1), kOwn, 108.14, 1},
      // A set is escalated from its own month.
      {"set", esc2, {set_at(ym(2025, 2), 500)}, ym(2025, 1), kOwn, 101.99, 1},
      {"set", esc2, {set_at(ym(2025, 2), 500)}, ym(2025, 2), kSet, 500, 0},
      {"set", esc2, {set_at(ym(2025, 2), 500)}, ym(2025, 12), kSet, 500, 0},
      {"set then escalation", esc2, {set_at(ym(2025, 2), 500)}, ym(2026, 1), kSet, 510, 1},
      // A held raise after a permanent percent change on a set amount.
      {"held raise on a set", esc2, {set_at(ym(2024, 6), 500), percent_at(ym(2025, 3), 10)}, ym(2025, 2),
       kSet, 500, 0},
      {"held raise on a set", esc2, {set_at(ym(2024, 6), 500), percent_at(ym(2025, 3), 10)}, ym(2025, 3),
       kSet, 550, 0},
      {"held raise on a set", esc2, {set_at(ym(2024, 6), 500), percent_at(ym(2025, 3), 10)}, ym(2026, 1),
       kSet, 561, 1},
      // A resume drops the set: the own amount, escalated from the start month, again.
      {"set then resume", esc2, {set_at(ym(2025, 2), 500), resume_at(ym(2025, 6))}, ym(2025, 5), kSet, 500, 0},
      {"set then resume", esc2, {set_at(ym(2025, 2), 500), resume_at(ym(2025, 6))}, ym(2025, 6), kOwn, 101.99,
       1},
      // Ends stays ended, a later resume and one-month changes included.
      {"ends", flat, {ends_at(ym(2025, 5)), resume_at(ym(2025, 8))}, ym(2025, 4), kOwn, 33.33, 0},
      {"ends", flat, {ends_at(ym(2025, 5)), resume_at(ym(2025, 8))}, ym(2025, 5), kEnded, 0, 0},
      {"ends", flat, {ends_at(ym(2025, 5)), resume_at(ym(2025, 8))}, ym(2025, 8), kEnded, 0, 0},
      {"ends", flat, {ends_at(ym(2025, 5)), resume_at(ym(2025, 8))}, ym(2027, 1), kEnded, 0, 0},
      {"ends then one-month set", flat, {ends_at(ym(2025, 5)), set_at(ym(2025, 9), 42, true)}, ym(2025, 9),
       kEnded, 0, 0},
      // A change dated after the month is ignored; one dated in the month applies.
      {"later set", flat, {set_at(ym(2025, 7), 500)}, ym(2025, 6), kOwn, 33.33, 0},
      {"set in the month", flat, {set_at(ym(2025, 7), 500)}, ym(2025, 7), kSet, 500, 0},
      // Factor and Absolute percent changes.
      {"percent on own", flat, {percent_at(ym(2025, 1), 10), percent_at(ym(2025, 2), -10)}, ym(2025, 2), kOwn,
       33.0, 0},
      {"percent on own, first only", flat, {percent_at(ym(2025, 1), 10), percent_at(ym(2025, 2), -10)},
       ym(2025, 1), kOwn, 36.66, 0},
      {"percent on a set", flat, {set_at(ym(2025, 1), 33.33), percent_at(ym(2025, 2), 10),
       percent_at(ym(2025, 3), -10)}, ym(2025, 3), kSet, 32.99, 0},
      {"zero percent leaves the own amount unrounded", bill_of(123.456, ym(2024, 3)), {percent_at(ym(2025, 1), 0)},
       ym(2025, 1), kOwn, 123.456, 0},
  });
}

TEST(BillAmountForMonth, OneMonthChanges) {
  const Bill esc3 = bill_of(99.99, ym(2024, 3), 0.03, 1);
  const Bill esc2 = bill_of(99.99, ym(2024, 3), 0.02, 1);
  const std::vector<AmountChange> one_set = {set_at(ym(2025, 7), 42, true)};
  const std::vector<AmountChange> one_ends = {ends_at(ym(2025, 7), true)};
  const std::vector<AmountChange> resume_over_set = {set_at(ym(2025, 2), 500), resume_at(ym(2025, 7), true)};
  // A one-month percent holds no raise. On the own amount, 99.99 raised once and then × 1.10 gives
  // 113.29. On a set of 500 from 2024-06, the set is first raised to 510 by 2025-01 and then ×
  // 1.10 gives 561 in 2025-03, and 510 again in 2025-04.
  check_bill_cases({
      {"one-month set", esc3, one_set, ym(2025, 6), kOwn, 102.99, 1},
      {"one-month set, not escalated", esc3, one_set, ym(2025, 7), kSet, 42, 0},
      {"one-month set", esc3, one_set, ym(2025, 8), kOwn, 102.99, 1},
      {"one-month ends", esc3, one_ends, ym(2025, 6), kOwn, 102.99, 1},
      {"one-month ends", esc3, one_ends, ym(2025, 7), kEnded, 0, 0},
      {"one-month ends", esc3, one_ends, ym(2025, 8), kOwn, 102.99, 1},
      {"one-month resume over a set", esc3, resume_over_set, ym(2025, 6), kSet, 500, 0},
      {"one-month resume over a set", esc3, resume_over_set, ym(2025, 7), kOwn, 102.99, 1},
      {"one-month resume over a set", esc3, resume_over_set, ym(2025, 8), kSet, 500, 0},
      // The last one-month change of the month in list order decides.
      {"two one-month sets", esc3, {set_at(ym(2025, 7), 42, true), set_at(ym(2025, 7), 43, true)}, ym(2025, 7),
       kSet, 43, 0},
      {"one-month set then ends", esc3, {set_at(ym(2025, 7), 42, true), ends_at(ym(2025, 7), true)}, ym(2025, 7),
       kEnded, 0, 0},
      {"one-month ends then set", esc3, {ends_at(ym(2025, 7), true), set_at(ym(2025, 7), 42, true)}, ym(2025, 7),
       kSet, 42, 0},
      // A one-month percent: on the own amount with escalation from the start month, on a set amount
      // after escalating it to the month; it holds no raise.
      {"one-month percent on own", esc3, {percent_at(ym(2025, 7), 10, true)}, ym(2025, 7), kOwn, 113.29, 1},
      {"one-month percent on own", esc3, {percent_at(ym(2025, 7), 10, true)}, ym(2025, 8), kOwn, 102.99, 1},
      {"one-month percent on a set", esc2, {set_at(ym(2024, 6), 500), percent_at(ym(2025, 3), 10, true)},
       ym(2025, 3), kSet, 561, 1},
      {"one-month percent on a set", esc2, {set_at(ym(2024, 6), 500), percent_at(ym(2025, 3), 10, true)},
       ym(2025, 4), kSet, 510, 1},
  });
}

// An override is used only for a seasonal bill, only in its month, and only when it is keyed by
// this bill's id; without a rate it is used as stored (10.005).
TEST(BillAmountForMonth, SeasonalAmounts) {
  Bill seasonal = bill_of(99.99, ym(2024, 3));
  seasonal.is_seasonal = true;
  Bill plain = seasonal;
  plain.is_seasonal = false;
  Bill escalating = seasonal;
  escalating.escalation_rate = 0.03;
  MonthlyOverrides overrides;
  overrides[seasonal.id] = {{7, 150.0}, {12, 10.005}};
  overrides[99] = {{8, 1.0}};
  // Rates and changes act on the override as on the own amount: 150 × 1.03 = 154.5 with one raise,
  // and 150 × 1.10 = 165. A set replaces the override.
  check_bill_cases(
      {
          {"override", seasonal, {}, ym(2025, 7), kOwn, 150.0, 0},
          {"no override for the month", seasonal, {}, ym(2025, 8), kOwn, 99.99, 0},
          {"override used as stored", seasonal, {}, ym(2025, 12), kOwn, 10.005, 0},
          {"not seasonal", plain, {}, ym(2025, 7), kOwn, 99.99, 0},
          {"override escalated", escalating, {}, ym(2025, 7), kOwn, 154.5, 1},
          {"percent on the override", seasonal, {percent_at(ym(2025, 1), 10)}, ym(2025, 7), kOwn, 165.0, 0},
          {"set over the override", seasonal, {set_at(ym(2025, 1), 80)}, ym(2025, 7), kSet, 80, 0},
      },
      overrides);
}

// The trail shows the steps in the order they act: set to 500 in 2025-02, +10 % in 2025-09 (550),
// then one January raise, 550 × 1.02 = 561. The percent holds 2025-01, which is before the set, so
// it takes no raise away.
TEST(BillAmountForMonth, TrailOfASetAPercentAndARaise) {
  AmountChangeMap changes;
  const Bill b = bill_of(99.99, ym(2024, 3), 0.02, 1);
  changes[b.id] = {set_at(ym(2025, 2), 500), percent_at(ym(2025, 9), 10)};
  BillAmount got = bill_amount_for_month(b, ym(2026, 3), {}, changes);
  EXPECT_EQ(got.kind, kSet);
  EXPECT_EQ(got.amount, 561.0);
  EXPECT_EQ(got.trail.steps, (std::vector<ExplainStep>{
                                 ExplainStep::set_step(false, ym(2025, 2), 500),
                                 ExplainStep::percent_step(false, ym(2025, 9), 10),
                                 ExplainStep::raises_step(1, 1, 0.02),
                             }));
  EXPECT_EQ(got.trail.raise_count, 1);
  EXPECT_EQ(got.trail.held_raise_dates, std::vector<Date>{ym(2025, 1)});
}

// Each case runs with raise month 1. When a resume restarts the trail it drops the earlier steps
// but keeps their held dates: 2025-03 and 2025-01 both hold 2025-01, and 2024-11 holds 2024-01;
// the one-month percent holds none.
TEST(ApplyAmountChanges, Trails) {
  struct Case {
    const char* name;
    std::vector<AmountChange> changes;
    Date month;
    std::optional<double> rate;
    ChangeResult::Mode mode;
    std::vector<ExplainStep> steps;
    std::vector<Date> held;
  } cases[] = {
      {"no changes", {}, ym(2025, 1), 0.03, ChangeResult::Mode::Factor, {ExplainStep::own_step()}, {}},
      {"ends keeps the earlier steps",
       {percent_at(ym(2025, 1), 5), ends_at(ym(2025, 3))},
       ym(2025, 4),
       std::nullopt,
       ChangeResult::Mode::Ended,
       {ExplainStep::own_step(), ExplainStep::percent_step(false, ym(2025, 1), 5),
        ExplainStep::ends_step(false, ym(2025, 3))},
       {}},
      {"resume restarts, held dates stay",
       {percent_at(ym(2025, 3), 5), percent_at(ym(2024, 11), 2), percent_at(ym(2025, 1), 1),
        percent_at(ym(2025, 6), 4, true), resume_at(ym(2025, 8))},
       ym(2025, 9),
       0.03,
       ChangeResult::Mode::Factor,
       {ExplainStep::resume_step(ym(2025, 8))},
       {ym(2024, 1), ym(2025, 1)}},
      {"one-month resume carries no flag",
       {set_at(ym(2025, 1), 500), resume_at(ym(2025, 4), true)},
       ym(2025, 4),
       std::nullopt,
       ChangeResult::Mode::Factor,
       {ExplainStep::resume_step(ym(2025, 4))},
       {}},
      {"one-month percent on a factor",
       {percent_at(ym(2025, 4), 10, true)},
       ym(2025, 4),
       std::nullopt,
       ChangeResult::Mode::Factor,
       {ExplainStep::own_step(), ExplainStep::percent_step(true, ym(2025, 4), 10)},
       {}},
      {"one-month ends",
       {ends_at(ym(2025, 4), true)},
       ym(2025, 4),
       std::nullopt,
       ChangeResult::Mode::Ended,
       {ExplainStep::own_step(), ExplainStep::ends_step(true, ym(2025, 4))},
       {}},
      {"one-month percent on a set: raises first",
       {set_at(ym(2024, 6), 500), percent_at(ym(2025, 3), 10, true)},
       ym(2025, 3),
       0.02,
       ChangeResult::Mode::Absolute,
       {ExplainStep::set_step(false, ym(2024, 6), 500), ExplainStep::raises_step(1, 1, 0.02),
        ExplainStep::percent_step(true, ym(2025, 3), 10)},
       {}},
      {"one-month set restarts",
       {set_at(ym(2024, 6), 500), set_at(ym(2026, 2), 42, true)},
       ym(2026, 2),
       0.02,
       ChangeResult::Mode::Absolute,
       {ExplainStep::set_step(true, ym(2026, 2), 42)},
       {}},
  };
  // Only the mode, the steps and the held dates are compared here; the amounts are covered by the
  // tests above.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeResult r = apply_amount_changes(c.changes, c.month, c.rate, 1);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.trail.steps, c.steps);
    EXPECT_EQ(r.trail.held_raise_dates, c.held);
  }
}

TEST(ApplyAmountChanges, FactorIsNotRoundedBetweenChanges) {
  ChangeResult r = apply_amount_changes(
      std::vector<AmountChange>{percent_at(ym(2025, 1), 10), percent_at(ym(2025, 2), -10)}, ym(2025, 2),
      std::nullopt, 1);
  EXPECT_EQ(r.mode, ChangeResult::Mode::Factor);
  EXPECT_DOUBLE_EQ(r.value, 0.99);
}

// The id is always 3; the anchor date is the one that schedules pay every two weeks.
IncomeStream stream_of(const char* frequency, double amount, Date start, std::optional<Date> anchor = std::nullopt) {
  IncomeStream s;
  s.id = 3;
  s.frequency = frequency;
  s.amount = amount;
  s.start_month = start;
  s.pay_anchor_date = anchor;
  return s;
}

// The changes stored under 7 belong to another stream and are ignored. The set of 2600 applies
// from 2025-02, and from the end on there is no amount, with ends as the last step.
TEST(IncomeAmountForMonth, OwnSetEndedAndRaises) {
  IncomeStream s = stream_of("monthly", 2500.005, ym(2024, 3));
  AmountChangeMap changes;
  changes[s.id] = {set_at(ym(2025, 2), 2600), ends_at(ym(2025, 6))};
  changes[7] = {ends_at(ym(2024, 1))};  // a bill's id in an income map names another stream

  EXPECT_EQ(income_amount_for_month(s, ym(2025, 1), changes).amount, 2500.005);
  EXPECT_EQ(income_amount_for_month(s, ym(2025, 2), changes).amount, 2600.0);
  IncomeAmount ended = income_amount_for_month(s, ym(2025, 6), changes);
  EXPECT_FALSE(ended.amount.has_value());
  EXPECT_EQ(ended.trail.steps.back(), ExplainStep::ends_step(false, ym(2025, 6)));
  EXPECT_FALSE(income_amount_no_trail(s, ym(2025, 6), changes).has_value());
  EXPECT_EQ(income_amount_no_trail(s, ym(2025, 2), changes), 2600.0);

  // With a 3 % raise each April from 2024-03, 2025-01 has one raise (2024-04): 2500.005 × 1.03 =
  // 2575.005, shown as 2575.01.
  s.escalation_rate = 0.03;
  s.raise_month = 4;
  IncomeAmount raised = income_amount_for_month(s, ym(2025, 1), changes);
  EXPECT_EQ(raised.amount, 2575.01);
  EXPECT_EQ(raised.trail.raise_count, 1);
  EXPECT_EQ(raised.trail.steps,
            (std::vector<ExplainStep>{ExplainStep::own_step(), ExplainStep::raises_step(1, 4, 0.03)}));
}

// The month's income is the amount times the pay dates in that month, rounded to cents: 33.333 × 4
// = 133.332 gives 133.33. Monthly and not-due streams answer the amount unchanged and unrounded,
// and an ended stream answers none.
TEST(IncomePerMonth, TimesTheOccurrences) {
  AmountChangeMap none;
  AmountChangeMap ended;
  ended[3] = {ends_at(ym(2024, 2))};
  struct Case {
    const char* name;
    IncomeStream s;
    Date month;
    const AmountChangeMap* changes;
    std::optional<double> want;
  } cases[] = {
      {"weekly, five pay dates", stream_of("weekly", 200, ym(2024, 1)), ym(2024, 3), &none, 1000.0},
      {"weekly, four pay dates, rounded", stream_of("weekly", 33.333, ym(2024, 1)), ym(2024, 1), &none, 133.33},
      {"every 2 weeks, three pay dates", stream_of("every_2_weeks", 1234.5, ym(2024, 1), ymd(2024, 1, 5)),
       ym(2024, 3), &none, 3703.5},
      {"twice a month", stream_of("twice_a_month", 200, ym(2024, 1)), ym(2024, 3), &none, 400.0},
      {"monthly unchanged", stream_of("monthly", 123.456, ym(2024, 1)), ym(2024, 3), &none, 123.456},
      {"not due unchanged", stream_of("quarterly", 123.456, ym(2024, 1)), ym(2024, 3), &none, 123.456},
      {"ended", stream_of("weekly", 200, ym(2024, 1)), ym(2024, 3), &ended, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(income_per_month(c.s, c.month, *c.changes), c.want) << c.name;
  }
}

// A month holding a change is steady only for itself, so the answer is the next month. Otherwise
// the answer is the next change month or, with a rate, the next raise month: with raises each
// September, 2025-07 gives 2025-09.
TEST(AmountSteadyUntil, NextChangeMonthOrRaiseMonth) {
  const std::vector<AmountChange> changes = {set_at(ym(2025, 3), 90), percent_at(ymd(2025, 6, 15), 5),
                                             ends_at(ym(2026, 2), true)};
  Bill b = bill_of(100, ym(2024, 1), 0.03, 9);
  AmountChangeMap map{{b.id, changes}};
  const AmountBasis escalating = bill_amount_basis(b, map);
  b.escalation_rate.reset();
  const AmountBasis flat = bill_amount_basis(b, map);
  struct Case {
    const AmountBasis& basis;
    Date month;
    Date until;
  };
  // The percent dated 2025-06-15 counts in 2025-06; the one-month ends in 2026-02 still ends the
  // steady run, and after the last change a flat bill answers kNoAmountChange.
  const Case cases[] = {
      {flat, ym(2025, 1), ym(2025, 3)},        {flat, ym(2025, 3), ym(2025, 4)},
      {flat, ym(2025, 4), ym(2025, 6)},        {flat, ym(2025, 6), ym(2025, 7)},  // dated the 15th
      {flat, ym(2025, 7), ym(2026, 2)},        {flat, ym(2026, 2), ym(2026, 3)},
      {flat, ym(2026, 3), kNoAmountChange},    {escalating, ym(2025, 7), ym(2025, 9)},
      {escalating, ym(2025, 9), ym(2026, 2)}, {escalating, ym(2026, 3), ym(2026, 9)},
      {escalating, ym(2026, 9), ym(2027, 9)},
  };
  for (const Case& c : cases) EXPECT_EQ(amount_steady_until(c.basis, c.month), c.until) << month_key_text(c.month);
}

// The promise a caller relies on: every month before the answer has the same plain amount as the
// month asked about, for items with every kind of change, raise and start.
TEST(AmountSteadyUntil, NoEarlierMonthAnswersOtherwise) {
  // Five lists mix every kind of change, one-month and permanent, some dated mid-month, with sets
  // both before and after raises.
  const std::vector<std::vector<AmountChange>> change_lists = {
      {},
      {set_at(ym(2025, 3), 90), percent_at(ym(2025, 8), 4), percent_at(ym(2026, 1), -10, true)},
      {percent_at(ym(2025, 5), 3.5), ends_at(ym(2027, 2)), resume_at(ym(2027, 7)), set_at(ym(2028, 1), 70, true)},
      {ends_at(ym(2025, 4), true), set_at(ymd(2025, 9, 20), 55), percent_at(ymd(2026, 3, 2), 2.5, true),
       resume_at(ym(2026, 6), true)},
      {set_at(ym(2024, 6), 120), percent_at(ym(2025, 6), 5), percent_at(ym(2026, 6), 5), set_at(ym(2029, 2), 80)},
  };
  using Rate = std::optional<double>;
  // 3 rates × 3 raise months × 5 lists give 45 plans; each is checked month by month from 2024-01
  // to 2030-12.
  for (Rate rate : {Rate(), Rate(0.025), Rate(0.0)}) {
    for (uint32_t raise_month : {1u, 6u, 12u}) {
      for (size_t list = 0; list < change_lists.size(); ++list) {
        // The bill starts mid-month and later than the stream, and both share the id, so the same
        // changes apply to each.
        const Bill bill = bill_of(100, ymd(2024, 4, 10), rate, raise_month);
        IncomeStream stream;
        stream.id = bill.id;
        stream.amount = 2500;
        stream.start_month = ym(2024, 2);
        stream.escalation_rate = rate;
        stream.raise_month = raise_month;
        AmountChangeMap map{{bill.id, change_lists[list]}};
        const AmountBasis bill_basis = bill_amount_basis(bill, map);
        const AmountBasis income_basis = income_amount_basis(stream, map);
        for (Date month = ym(2024, 1); month < ym(2031, 1); month = add_months(month, 1)) {
          const Date until = amount_steady_until(bill_basis, month);
          // The answer must be a later month; an answer equal to the month asked would promise
          // nothing.
          ASSERT_TRUE(month < until);
          const PlainBillAmount bill_then = plain_bill_amount(bill, bill_basis, month, {});
          const PlainIncomeAmount income_then = plain_income_amount(stream, income_basis, month);
          // The bill's answer is also checked against the income's amounts. Later months are
          // walked up to that answer, but never past 2031-12, which limits the walk when no
          // further change comes.
          for (Date later = add_months(month, 1); later < until && later < ym(2032, 1); later = add_months(later, 1)) {
            SCOPED_TRACE(month_key_text(month) + " then " + month_key_text(later) + " list " + std::to_string(list));
            const PlainBillAmount bill_later = plain_bill_amount(bill, bill_basis, later, {});
            EXPECT_EQ(bill_later.amount, bill_then.amount);
            EXPECT_EQ(bill_later.kind, bill_then.kind);
            EXPECT_EQ(bill_later.estimated, bill_then.estimated);
            const PlainIncomeAmount income_later = plain_income_amount(stream, income_basis, later);
            EXPECT_EQ(income_later.amount, income_then.amount);
            EXPECT_EQ(income_later.estimated, income_then.estimated);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tr
