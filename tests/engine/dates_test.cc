/*
 * Pins down the date helpers and cent rounding with table-driven cases: strict text parsing with
 * exact error messages, first-of-month normalisation and formatting, month arithmetic, and the
 * local current month.
 */
#include "engine/dates.h"

#include <gtest/gtest.h>

#include "engine/money.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

using test::ymd;

// Besides valid dates, the table fixes which error wins when more than one applies. For example,
// "2024-02-30x" reports trailing input rather than the impossible day, and a one-digit month or a
// leading space counts as an invalid character.
TEST(ParseDateText, Cases) {
  struct Case {
    const char* text;
    std::optional<Date> date;
    const char* error;
  } cases[] = {
      {"2024-02-29", ymd(2024, 2, 29), nullptr},
      {"2025-03-07", ymd(2025, 3, 7), nullptr},
      {"0999-05-01", ymd(999, 5, 1), nullptr},
      {"0000-01-01", ymd(0, 1, 1), nullptr},
      {"2024-02-30", std::nullopt, "input is out of range"},
      {"2023-02-29", std::nullopt, "input is out of range"},
      {"2024-13-01", std::nullopt, "input is out of range"},
      {"2024-00-10", std::nullopt, "input is out of range"},
      {"2024-01-00", std::nullopt, "input is out of range"},
      {"2024-01-05x", std::nullopt, "trailing input"},
      {"2024-02-30x", std::nullopt, "trailing input"},
      {"bad", std::nullopt, "input contains invalid characters"},
      {"2024/01/05", std::nullopt, "input contains invalid characters"},
      {"2024-1-05", std::nullopt, "input contains invalid characters"},
      {" 2024-01-05", std::nullopt, "input contains invalid characters"},
      {"2024-02", std::nullopt, "premature end of input"},
      {"", std::nullopt, "premature end of input"},
      {"2024-02-0", std::nullopt, "premature end of input"},
  };
  for (const auto& c : cases) {
    auto r = parse_date_text(c.text);
    if (c.date) {
      ASSERT_TRUE(r.has_value()) << c.text << ": " << r.error();
      EXPECT_EQ(*r, *c.date) << c.text;
    } else {
      ASSERT_FALSE(r.has_value()) << c.text;
      EXPECT_EQ(r.error(), c.error) << c.text;
    }
  }
}

TEST(MonthHelpers, StartAndKey) {
  EXPECT_EQ(month_start(ymd(2025, 1, 31)), ymd(2025, 1, 1));
  EXPECT_EQ(month_start(ymd(2024, 3, 1)), ymd(2024, 3, 1));
  EXPECT_EQ(month_start(ymd(2024, 2, 29)), ymd(2024, 2, 1));
  for (unsigned d = 1; d <= 30; ++d) EXPECT_EQ(month_key_text(ymd(2031, 9, d)), "2031-09-01");
  EXPECT_EQ(month_key_text(ymd(2025, 3, 7)), "2025-03-01");
  // Years below 1000 are zero-padded to four digits, and a five-digit year is printed in full.
  EXPECT_EQ(month_key_text(ymd(987, 12, 5)), "0987-12-01");
  EXPECT_EQ(month_key_text(ymd(12345, 1, 5)), "12345-01-01");
  EXPECT_EQ(date_text(ymd(24, 2, 9)), "0024-02-09");
  // The result is always the first of the target month, so 30 November plus 3 gives 1 February
  // 2025 with no day to clamp, and minus 1 from January crosses back a year.
  EXPECT_EQ(add_months(ymd(2024, 11, 30), 3), ymd(2025, 2, 1));
  EXPECT_EQ(add_months(ymd(2024, 1, 15), -1), ymd(2023, 12, 1));
}

TEST(MonthHelpers, CurrentMonthIsTheFirstOfTheLocalMonth) {
  Date m = current_month_local();
  EXPECT_EQ(m.day(), day{1});
  EXPECT_EQ(m, month_start(today_local()));
}

// The expectations hold for the double each literal becomes: 0.125 rounds to 0.13 with either
// sign, while 1.005 gives 1.0.
TEST(RoundCents, HalvesAwayFromZeroOnBinaryDoubles) {
  struct Case {
    double in, out;
  } cases[] = {{1.005, 1.0}, {-0.125, -0.13}, {0.125, 0.13}, {2.675, 2.68}, {123.456, 123.46}, {-1.5, -1.5}, {0.0, 0.0}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(round_cents(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tr
