// The month loop's paths without the explanation must give the same answers as the ones with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/amounts.h"
#include "engine/schedule.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::ym;
using test::ymd;

// Builds one dated change so each table entry stays one call. The last field is false unless a
// case passes true.
AmountChange change(Date m, ChangeKind kind, std::optional<double> v, bool one_month = false) {
  return AmountChange{m, kind, v, one_month};
}

// A monthly bill or stream, id 7, from October 2024.
template <class Item>
Item item_of(std::optional<double> rate, std::optional<uint32_t> raise_month) {
  // Id 7 is the key the overrides and change lists below are stored under, and October 2024 is the
  // first month the loop asks about.
  Item item;
  item.id = 7;
  item.frequency = "monthly";
  item.start_month = ym(2024, 10);
  item.escalation_rate = rate;
  item.raise_month = raise_month;
  return item;
}

TEST(PlainAmounts, MatchTheAmountsWithTheirTrailMonthByMonth) {
  struct Case {
    std::string name;
    std::optional<double> rate;
    std::optional<uint32_t> raise_month;
    bool seasonal;
    std::vector<AmountChange> changes;
  };
  // Cases run from no changes at all to a mix of percent, set, one-month, ends and resume changes.
  // Each one is applied to a bill and an income stream built alike.
  const std::vector<Case> cases = {
      {"own amount, no raises", std::nullopt, std::nullopt, false, {}},
      {"raised every March", 0.03, 3, false, {}},
      {"seasonal and raised", 0.02, std::nullopt, true, {}},
      {"held raise, set, one-month changes, end and resume",
       0.04,
       7,
       false,
       {change(ym(2025, 2), ChangeKind::percent, 5.0), change(ym(2025, 9), ChangeKind::percent, 10.0, true),
        change(ym(2026, 4), ChangeKind::set, 250.0), change(ym(2027, 5), ChangeKind::percent, -3.0),
        change(ym(2027, 8), ChangeKind::ends, std::nullopt, true), change(ym(2028, 1), ChangeKind::ends, std::nullopt),
        change(ym(2028, 6), ChangeKind::resume, std::nullopt)}},
      {"raises before a later set no longer count",
       0.04,
       7,
       false,
       {change(ym(2025, 1), ChangeKind::set, 250.0), change(ym(2026, 9), ChangeKind::percent, 5.0),
        change(ym(2027, 2), ChangeKind::set, 300.0)}},
  };
  // Shared by every case and keyed by id 7. Only the bill functions take overrides, so the income
  // checks run without them.
  MonthlyOverrides overrides;
  overrides[7] = {{1, 80.0}, {7, 140.5}};

  for (const Case& c : cases) {
    auto bill = item_of<Bill>(c.rate, c.raise_month);
    bill.default_amount = 123.45;
    bill.is_seasonal = c.seasonal;
    auto stream = item_of<IncomeStream>(c.rate, c.raise_month);
    stream.amount = 2500.0;
    AmountChangeMap changes;
    // A case with no changes leaves id 7 out of the map entirely, rather than mapping it to an
    // empty list.
    if (!c.changes.empty()) changes[7] = c.changes;

    // Each basis is built once from the changes and reused for all 87 months from October 2024
    // through December 2031. The plain functions are given no change map at all.
    const AmountBasis bill_basis = bill_amount_basis(bill, changes);
    const AmountBasis stream_basis = income_amount_basis(stream, changes);
    for (Date m = ym(2024, 10); m <= ym(2031, 12); m = add_months(m, 1)) {
      const BillAmount want = bill_amount_for_month(bill, m, overrides, changes);
      const PlainBillAmount got = plain_bill_amount(bill, bill_basis, m, overrides);
      // Exact equality: both paths must reach the same double, not merely a close one.
      ASSERT_EQ(got.amount, want.amount) << c.name << " " << date_text(m);
      ASSERT_EQ(got.kind, want.kind) << c.name << " " << date_text(m);
      // The plain result carries only a flag, which must be set exactly when the full trail counts
      // at least one raise.
      ASSERT_EQ(got.estimated, want.trail.raise_count > 0) << c.name << " " << date_text(m);

      const IncomeAmount want_income = income_amount_for_month(stream, m, changes);
      const PlainIncomeAmount got_income = plain_income_amount(stream, stream_basis, m);
      ASSERT_EQ(got_income.amount, want_income.amount) << c.name << " " << date_text(m);
      ASSERT_EQ(got_income.estimated, want_income.trail.raise_count > 0) << c.name << " " << date_text(m);
    }
  }
}

// For each frequency (including when_planned and an unrecognised one) and each anchor, a Schedule
// built once must report the same kind, count and occurrences as the free function asked afresh.
// This is checked on the first and on the 17th of every month from 2024 to 2028.
TEST(ScheduleCount, MatchesTheOccurrencesMonthByMonth) {
  const std::vector<std::string> frequencies = {"monthly", "annual",        "quarterly", "semiannual",
                                                "every_2_months", "every_2_weeks", "weekly",
                                                "twice_a_month", "when_planned",   "unknown"};
  const std::vector<std::optional<Date>> anchors = {std::nullopt, ymd(2024, 2, 29), ymd(2026, 12, 31)};
  for (const std::string& f : frequencies) {
    for (const std::optional<Date>& anchor : anchors) {
      const Schedule schedule(f, anchor, ym(2024, 11));
      for (Date m = ym(2024, 1); m <= ym(2028, 12); m = add_months(m, 1)) {
        for (const Date asked : {m, ymd(static_cast<int>(m.year()), static_cast<unsigned>(m.month()), 17)}) {
          const Occurrences want = occurrences_in_month(f, anchor, ym(2024, 11), asked);
          const Schedule::Count got = schedule.count_in_month(asked);
          ASSERT_EQ(got.kind, want.kind()) << f << " " << date_text(asked);
          ASSERT_EQ(got.times, want.times()) << f << " " << date_text(asked);
          ASSERT_EQ(schedule.in_month(asked), want) << f << " " << date_text(asked);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tr
