#include "engine/schedule.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/dates.h"

namespace tr {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::sys_days;
using test::ym;
using test::ymd;

Occurrences dates_in(int y, unsigned m, std::initializer_list<unsigned> days_of_month) {
  std::vector<Date> v;
  for (unsigned d : days_of_month) v.push_back(ymd(y, m, d));
  return Occurrences::from_dates(std::move(v));
}

std::string describe(const Occurrences& o) {
  switch (o.kind()) {
    case Occurrences::Kind::NotDue:
      return "NotDue";
    case Occurrences::Kind::Once:
      return "Once";
    case Occurrences::Kind::Count:
      return "Count " + std::to_string(o.times());
    case Occurrences::Kind::Dates: {
      std::string s = "Dates";
      for (const Date& d : o.dates()) s += " " + date_text(d);
      return s;
    }
  }
  return "?";
}

TEST(Occurrences, EmptyDatesAreNotDue) {
  Occurrences o = Occurrences::from_dates({});
  EXPECT_EQ(o.kind(), Occurrences::Kind::NotDue);
  EXPECT_FALSE(o.is_due());
  EXPECT_EQ(o.times(), 0u);
  EXPECT_FALSE(Occurrences::count_of(0).is_due());
  EXPECT_TRUE(Occurrences::count_of(2).is_due());
  EXPECT_EQ(dates_in(2024, 1, {5, 12}).times(), 2u);
}

TEST(OccurrencesInMonth, Cases) {
  const Occurrences not_due = Occurrences::not_due();
  const Occurrences once = Occurrences::once();
  struct Case {
    const char* frequency;
    std::optional<Date> anchor;
    Date start;
    Date month;
    Occurrences want;
  } cases[] = {
      // Month-counted rules from the start month.
      {"monthly", std::nullopt, ym(2024, 3), ym(2024, 2), not_due},
      {"monthly", std::nullopt, ym(2024, 3), ym(2024, 3), once},
      {"monthly", std::nullopt, ym(2024, 3), ym(2031, 11), once},
      {"quarterly", std::nullopt, ym(2024, 11), ym(2024, 11), once},
      {"quarterly", std::nullopt, ym(2024, 11), ym(2024, 12), not_due},
      {"quarterly", std::nullopt, ym(2024, 11), ym(2025, 1), not_due},
      {"quarterly", std::nullopt, ym(2024, 11), ym(2025, 2), once},
      {"quarterly", std::nullopt, ym(2024, 11), ym(2025, 5), once},
      {"annual", std::nullopt, ym(2023, 6), ym(2024, 5), not_due},
      {"annual", std::nullopt, ym(2023, 6), ym(2024, 6), once},
      {"annual", std::nullopt, ym(2023, 6), ym(2024, 7), not_due},
      {"semiannual", std::nullopt, ym(2024, 9), ym(2025, 3), once},
      {"semiannual", std::nullopt, ym(2024, 9), ym(2025, 6), not_due},
      {"every_2_months", std::nullopt, ym(2024, 12), ym(2025, 2), once},
      {"every_2_months", std::nullopt, ym(2024, 12), ym(2025, 1), not_due},
      // Unknown texts, including other spellings, count as monthly.
      {"bimonthly", std::nullopt, ym(2024, 3), ym(2024, 4), once},
      {"Quarterly", std::nullopt, ym(2024, 3), ym(2024, 4), once},
      {"", std::nullopt, ym(2024, 3), ym(2024, 2), not_due},
      // Any day of the month stands for the month; a start stored mid-month still counts by month.
      {"quarterly", std::nullopt, ym(2024, 11), ymd(2025, 2, 28), once},
      {"annual", std::nullopt, ymd(2023, 6, 20), ymd(2024, 6, 2), once},
      // Fixed rules, before the start month too.
      {"twice_a_month", std::nullopt, ym(2024, 3), ym(2024, 1), Occurrences::count_of(2)},
      {"twice_a_month", std::nullopt, ym(2024, 3), ym(2030, 7), Occurrences::count_of(2)},
      {"when_planned", std::nullopt, ym(2024, 3), ym(2024, 3), not_due},
      {"when_planned", std::nullopt, ym(2024, 3), ym(2026, 8), not_due},
      // Day-counted rules: the default anchor is the first Friday on or after the start.
      {"weekly", std::nullopt, ym(2024, 1), ym(2024, 1), dates_in(2024, 1, {5, 12, 19, 26})},
      {"weekly", std::nullopt, ym(2024, 1), ym(2023, 12), not_due},
      {"weekly", std::nullopt, ym(2024, 1), ym(2024, 3), dates_in(2024, 3, {1, 8, 15, 22, 29})},
      {"weekly", ymd(2024, 3, 20), ym(2024, 1), ym(2024, 3), dates_in(2024, 3, {20, 27})},
      {"weekly", ymd(2024, 3, 20), ym(2024, 1), ym(2024, 2), not_due},
      {"every_2_weeks", ymd(2024, 1, 5), ym(2024, 1), ym(2024, 2), dates_in(2024, 2, {2, 16})},
      {"every_2_weeks", ymd(2024, 1, 5), ym(2024, 1), ym(2024, 3), dates_in(2024, 3, {1, 15, 29})},
      {"every_2_weeks", std::nullopt, ym(2024, 1), ym(2024, 1), dates_in(2024, 1, {5, 19})},
      // Across a year end and a leap day.
      {"every_2_weeks", ymd(2024, 12, 27), ym(2024, 12), ym(2025, 1), dates_in(2025, 1, {10, 24})},
      {"weekly", ymd(2024, 2, 1), ym(2024, 2), ym(2024, 2), dates_in(2024, 2, {1, 8, 15, 22, 29})},
      {"every_2_weeks", ymd(2024, 1, 31), ym(2024, 1), ym(2024, 2), dates_in(2024, 2, {14, 28})},
      // A stored anchor wins over the start month, even one before it.
      {"weekly", ymd(2023, 12, 30), ym(2024, 1), ym(2024, 1), dates_in(2024, 1, {6, 13, 20, 27})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.frequency) + " start " + date_text(c.start) + " month " + date_text(c.month));
    Occurrences got = occurrences_in_month(c.frequency, c.anchor, c.start, c.month);
    EXPECT_EQ(describe(got), describe(c.want));
    EXPECT_EQ(got, c.want);
  }
}

TEST(DefaultPayAnchor, FirstFridayOnOrAfter) {
  struct Case {
    Date start;
    Date want;
  } cases[] = {
      {ym(2024, 1), ymd(2024, 1, 5)},         // Monday
      {ymd(2024, 1, 5), ymd(2024, 1, 5)},     // a Friday is its own anchor
      {ymd(2024, 1, 6), ymd(2024, 1, 12)},    // Saturday: six days on
      {ymd(2024, 2, 29), ymd(2024, 3, 1)},    // Thursday on a leap day
      {ymd(2024, 12, 28), ymd(2025, 1, 3)},   // across the year end
      {ym(2025, 8), ymd(2025, 8, 1)},         // the first is a Friday
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_text(default_pay_anchor(c.start)), date_text(c.want)) << date_text(c.start);
  }
}

TEST(PayDatesInMonth, Cases) {
  struct Case {
    Date anchor;
    int period;
    Date month;
    Occurrences want;
  } cases[] = {
      {ymd(2024, 3, 20), 7, ym(2024, 3), dates_in(2024, 3, {20, 27})},
      {ymd(2024, 4, 1), 7, ym(2024, 3), Occurrences::not_due()},      // anchor after the month
      {ymd(2024, 3, 31), 14, ym(2024, 3), dates_in(2024, 3, {31})},   // anchor on the last day
      {ymd(2024, 3, 1), 14, ym(2024, 3), dates_in(2024, 3, {1, 15, 29})},
      {ymd(2024, 2, 29), 14, ym(2024, 3), dates_in(2024, 3, {14, 28})},
      {ymd(2024, 2, 16), 14, ym(2024, 3), dates_in(2024, 3, {1, 15, 29})},  // gap a whole period
      {ymd(1999, 12, 31), 7, ym(2025, 6), dates_in(2025, 6, {6, 13, 20, 27})},  // many years back
      {ymd(2023, 12, 29), 14, ym(2024, 12), dates_in(2024, 12, {13, 27})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(date_text(c.anchor) + " every " + std::to_string(c.period) + " in " + date_text(c.month));
    EXPECT_EQ(describe(pay_dates_in_month(c.anchor, c.period, c.month)), describe(c.want));
  }
}

TEST(IsDueInMonth, FollowsTheStreamsRule) {
  auto stream = [](const char* frequency, Date start, std::optional<Date> anchor) {
    IncomeStream s;
    s.frequency = frequency;
    s.start_month = start;
    s.pay_anchor_date = anchor;
    return s;
  };
  struct Case {
    IncomeStream s;
    Date month;
    bool want;
  } cases[] = {
      {stream("quarterly", ym(2024, 11), std::nullopt), ym(2024, 12), false},
      {stream("quarterly", ym(2024, 11), std::nullopt), ym(2025, 2), true},
      {stream("twice_a_month", ym(2024, 11), std::nullopt), ym(2024, 1), true},
      {stream("when_planned", ym(2024, 11), std::nullopt), ym(2024, 11), false},
      {stream("weekly", ym(2024, 1), ymd(2024, 3, 20)), ym(2024, 2), false},
      {stream("weekly", ym(2024, 1), ymd(2024, 3, 20)), ym(2024, 3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_due_in_month(c.s, c.month), c.want) << c.s.frequency << " " << date_text(c.month);
  }
}

// Over many generated anchors and months: every pay date lies inside its month, on the
// anchor's cycle and not before the anchor, ascending by exactly one period; and no date of the
// cycle inside the month is missing.
TEST(PayDatesInMonth, GeneratedSchedulesStayOnTheAnchorsCycle) {
  std::mt19937 rng(20240105);
  std::uniform_int_distribution<int> anchor_day(0, 365 * 30);
  std::uniform_int_distribution<int> month_offset(-3, 40);
  const sys_days base{ymd(1999, 1, 1)};
  int dated_answers = 0;
  for (int i = 0; i < 20000; ++i) {
    const int period = (i % 2 == 0) ? 7 : 14;
    const Date anchor{base + days{anchor_day(rng)}};
    const Date month_first = add_months(anchor, month_offset(rng));
    const sys_days first{month_first};
    const sys_days end{add_months(month_first, 1)};
    const sys_days a{anchor};
    SCOPED_TRACE("anchor " + date_text(anchor) + " period " + std::to_string(period) + " month " +
                 date_text(month_first));

    const Occurrences o = pay_dates_in_month(anchor, period, month_first);
    if (o.kind() == Occurrences::Kind::NotDue) {
      // Nothing of the cycle falls in the month: the anchor lies after it.
      ASSERT_GE(a, end);
      continue;
    }
    ASSERT_EQ(o.kind(), Occurrences::Kind::Dates);
    ASSERT_FALSE(o.dates().empty());
    ASSERT_EQ(o.times(), o.dates().size());
    ++dated_answers;
    for (size_t k = 0; k < o.dates().size(); ++k) {
      const sys_days d{o.dates()[k]};
      ASSERT_GE(d, first);
      ASSERT_LT(d, end);
      ASSERT_GE(d, a);
      ASSERT_EQ((d - a).count() % period, 0);
      if (k > 0) {
        ASSERT_EQ((d - sys_days{o.dates()[k - 1]}).count(), period);
      }
    }
    const sys_days earliest{o.dates().front()};
    const sys_days latest{o.dates().back()};
    ASSERT_TRUE(earliest == a || earliest - days{period} < first);
    ASSERT_GE(latest + days{period}, end);

    // The same through the item's frequency text with the anchor stored, asked mid-month.
    const char* frequency = period == 7 ? "weekly" : "every_2_weeks";
    const Date mid{month_first.year(), month_first.month(), day{15}};
    ASSERT_EQ(occurrences_in_month(frequency, anchor, ym(1990, 1), mid), o);
  }
  EXPECT_GT(dated_answers, 0);
}

}  // namespace
}  // namespace tr
