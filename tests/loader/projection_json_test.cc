/*
 * Tests that the projection writer's JSON text matches, byte for byte, a tree built from the same
 * result and dumped by the JSON library. The pieces it uses are tested the same way: amounts,
 * integers, strings and the id-keyed objects written by IdKeyOrder. Each piece is compared against
 * the library's output for a table of inputs, and amounts also over a random sweep. checked_text
 * runs that comparison on every whole-answer test, so a test that only calls it still asserts.
 */
#include "db-loader/projection_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "db-loader/json_text.h"
#include "tests/support/dates.h"
#include "tests/support/projection_tree_json.h"

namespace tr {
namespace {

using test::ym;

// Non-finite amounts must come out as JSON null in every writer tested here.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One month that fills every field, with amounts chosen to show cents rounding. For example,
// -250.004 is written as -250.0, 99.999 as 100.0 and -3.754 as -3.75 in the expected text below.
ProjectionResult one_month_result() {
  ProjectionResult r;
  r.start_month = ym(2025, 3);
  r.end_month = ym(2025, 3);
  r.account_names = {{2, "Checking"}, {10, "Card"}};
  r.scenario_names = {{1, "Baseline"}};
  MonthProjection& m = r.months[ym(2025, 3)];
  m.month = ym(2025, 3);
  m.active_scenario_id = 1;
  m.active_scenario_name = "Baseline";
  m.account_balances = {{2, 1234.5}, {10, -250.004}};
  m.income_applied = {{7, 3000}};
  m.bills_applied = {{3, 99.999}, {12, 40}};
  m.interest_applied = {{10, -3.754}};
  m.one_time_income = {OneTimeItem{4, "Gift", 50, ym(2025, 3), 2}};
  // No label and no pay-from account, so both of these keys are written as null.
  m.one_time_expenses = {OneTimeItem{5, std::nullopt, 20.5, ym(2025, 3), std::nullopt}};
  m.transfers = {TransferOutcome{200, 800, 9, 200, 100, 1434.5, 1234.5, TransferReason::Full},
                 TransferOutcome{std::nullopt, std::nullopt, 11, 0, 3000, 1234.5, 1234.5, TransferReason::Nothing}};
  m.total_income = 3050;
  m.total_expenses = 160.5;
  m.net_worth = 984.5;
  // A non-empty estimated list is what makes this month carry an "estimated" object.
  m.estimated_bill_ids = {12};
  return r;
}

// The writer's text, checked against the tree the answer used to be built as.
std::string checked_text(const ProjectionResult& r) {
  const std::string text = projection_json_text(r);
  // EXPECT rather than ASSERT, so the text is still returned and the caller's own checks also run.
  EXPECT_EQ(text, dump_json(test::projection_tree_json(r)));
  return text;
}

std::string amount_text(double x) {
  std::string out;
  append_amount(out, x);
  return out;
}

// The object of `amounts` as `order` writes it.
std::string amounts_text(IdKeyOrder& order, const IdAmounts& amounts) {
  std::string text;
  // The sizing callback returns kNumberRoom for every amount whatever its value, and write_amount
  // writes each one.
  order.write(text, amounts, [](double) { return kNumberRoom; }, write_amount);
  return text;
}

std::string string_text(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

// Keys sort as text, so account "10" comes before "2". With no timestamp or sandbox, generated_at
// and sandbox_id are null, and chart_series is an empty array.
TEST(ProjectionJsonText, WritesTheWholeAnswerWithSortedKeys) {
  const std::string want =
      R"({"accounts":{"10":"Card","2":"Checking"},"chart_series":[],"end_month":"2025-03-01","generated_at":null,)"
      R"("months":{"2025-03-01":{"account_balances":{"10":-250.0,"2":1234.5},"active_scenario_id":1,)"
      R"("active_scenario_name":"Baseline","bills_applied":{"12":40.0,"3":100.0},)"
      R"("estimated":{"bills":[12],"income":[]},"income_applied":{"7":3000.0},"interest_applied":{"10":-3.75},)"
      R"("month":"2025-03-01",)"
      R"("net_worth":984.5,"one_time_expenses":[{"amount":20.5,"id":5,"label":null,)"
      R"("pay_from_account_id":null,"planned_month":"2025-03-01"}],)"
      R"("one_time_income":[{"amount":50.0,"deposit_account_id":2,"id":4,"label":"Gift",)"
      R"("planned_month":"2025-03-01"}],"total_expenses":160.5,"total_income":3050.0,)"
      R"("transfers":[{"from_after":1234.5,"from_before":1434.5,"id":9,"keep":100.0,"moved":200.0,)"
      R"("planned":200.0,"reason":"full","remaining":800.0},{"from_after":1234.5,"from_before":1234.5,)"
      R"("id":11,"keep":3000.0,"moved":0.0,"planned":null,"reason":"nothing","remaining":null}]}},)"
      R"("sandbox_id":null,"scenarios":{"1":"Baseline"},"start_month":"2025-03-01"})";
  EXPECT_EQ(checked_text(one_month_result()), want);
}

// The start comes after the end, and nothing checks it: both months are written as given, and the
// sandbox id appears even with no months.
TEST(ProjectionJsonText, NoMonthsStillNamesTheRangeAndTheSandbox) {
  ProjectionResult r;
  r.start_month = ym(2025, 4);
  r.end_month = ym(2025, 3);
  r.sandbox_id = 6;
  EXPECT_EQ(checked_text(r),
            R"({"accounts":{},"chart_series":[],"end_month":"2025-03-01","generated_at":null,"months":{},)"
            R"("sandbox_id":6,"scenarios":{},"start_month":"2025-04-01"})");
}

TEST(ProjectionJsonText, MonthsComeInCalendarOrderAndOnlyEstimatedMonthsSayWhich) {
  ProjectionResult r;
  r.start_month = ym(2025, 11);
  r.end_month = ym(2026, 2);
  // Months are inserted out of order, and the map keyed by Date gives calendar order. This matches
  // text order here because the dates are written as YYYY-MM-DD.
  for (Date d : {ym(2026, 2), ym(2025, 11), ym(2026, 1), ym(2025, 12)}) r.months[d].month = d;
  // Estimated income ids are written sorted, so {8, 3} becomes [3,8].
  r.months[ym(2026, 1)].estimated_income_ids = {8, 3};
  const Json j = Json::parse(checked_text(r));
  std::vector<std::string> keys;
  for (const auto& [key, month] : j["months"].items()) {
    keys.push_back(key);
    EXPECT_EQ(month["month"], key);
    EXPECT_EQ(month.contains("estimated"), key == "2026-01-01") << key;
    // A month with no active scenario writes its id as null.
    EXPECT_EQ(month["active_scenario_id"], nullptr);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"2025-11-01", "2025-12-01", "2026-01-01", "2026-02-01"}));
  EXPECT_EQ(dump_json(j["months"]["2026-01-01"]["estimated"]), R"({"bills":[],"income":[3,8]})");
}

TEST(AmountJson, CentsRuleWithNullForNonFiniteAndNoNegativeZero) {
  struct Case {
    double x;
    const char* text;
  };
  // Halves round away from zero (-0.125 gives -0.13). A negative amount that rounds to zero prints
  // 0.0, never -0.0. Whole amounts keep ".0", 1e16 switches to exponent form, and NaN and both
  // infinities give null.
  const Case cases[] = {
      {1.005, "1.0"},      {-0.125, "-0.13"},   {0.125, "0.13"},  {2.675, "2.68"},
      {100, "100.0"},      {-0.001, "0.0"},     {-0.0, "0.0"},    {-1234.565, "-1234.57"},
      {kNaN, "null"},      {kInf, "null"},      {-kInf, "null"},  {1e16, "1e+16"},
  };
  for (const Case& c : cases) {
    // The library-based amount_json and the direct append_amount must both give the expected text.
    EXPECT_EQ(dump_json(amount_json(c.x)), c.text) << c.x;
    EXPECT_EQ(amount_text(c.x), c.text) << c.x;
  }
}

// The direct writer and the library write every amount alike: whole, negative, sub-cent after
// rounding, at the edges of the cents shortcut, above 10^12 and far beyond.
TEST(AmountText, SameBytesAsTheLibraryForATableOfAmounts) {
  // The maximum double, its negation and a fiftieth of it test exponent output at the far end of
  // the range.
  const double max = std::numeric_limits<double>::max();
  const double cases[] = {
      0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.01, -0.01, 0.05, 0.1, 0.1 + 0.2, 0.3, 1.0, -1.0, 1.005, 2.675,
      -2.675, 12.5, 12.50001, 99.995, 99.994999, 1234.5, -1234.565, 1e3, 1e6, 1e9 + 0.01, 123456789.12,
      999999999999.99, 1e12, -1e12, 1e12 + 0.01, 1234567890123.45, -9876543210987.65, 9999999999999.99,
      1e13, 1e13 + 0.01, 1e13 - 0.01, 1e14 + 0.02, 7.03687441776639e13, 1e15, 1e15 + 0.5, 123456789012345.67,
      1e16, -1e16, 1e17, 1.5e20, 4.5e15, 9007199254740993.0, 1e300, -1e300, max, -max, max / 50, 1e-5, -1e-5,
      5e-324, kNaN, kInf, -kInf};
  for (double x : cases) EXPECT_EQ(amount_text(x), dump_json(amount_json(x))) << x;
}

TEST(AmountText, SameBytesAsTheLibraryOverARandomSweep) {
  // A fixed seed makes any failing value reproducible.
  std::mt19937_64 rng(20240529);
  auto check = [](double x) {
    const std::string direct = amount_text(x);
    const std::string library = dump_json(amount_json(x));
    // Hexfloat prints the failing input's exact bits, which a decimal print could hide.
    if (direct != library) ADD_FAILURE() << std::hexfloat << x << ": " << direct << " != " << library;
    return direct == library;
  };
  // Both loops stop once 20 mismatches are counted, so a broken writer does not flood the log.
  size_t failures = 0;
  // Whole cents of every size up to 10^17 (both sides of the shortcut), then each of those off by
  // less than half a cent, and raw doubles of any magnitude.
  std::uniform_int_distribution<int> digits(1, 17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 400000 && failures < 20; ++i) {
    int64_t bound = 1;
    for (int d = digits(rng); d > 0; --d) bound *= 10;
    // bound is 10^d for d from 1 to 17. For example, d = 3 draws cents in [0, 999], giving x up to
    // 9.99.
    const auto cents = static_cast<int64_t>(rng() % static_cast<uint64_t>(bound));
    const double sign = (rng() & 1) != 0 ? -1.0 : 1.0;
    const double x = sign * static_cast<double>(cents) / 100.0;
    failures += !check(x);
    // The offset (unit - 0.5) * 0.00999 lies within about ±0.005, less than half a cent, with the
    // same sign as the amount.
    failures += !check(x + sign * (unit(rng) - 0.5) * 0.00999);
  }
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 200000 && failures < 20; ++i) {
    // Any bit pattern, including NaN payloads, infinities, subnormals and huge exponents.
    const double x = std::bit_cast<double>(bits(rng));
    failures += !check(x);
    // ldexp scales a value in [0, 1) by 2^e with e in [-10, 69], covering small fractions up to
    // about 2^69.
    failures += !check(std::ldexp(unit(rng), static_cast<int>(rng() % 80) - 10) * ((rng() & 1) != 0 ? -1 : 1));
  }
  EXPECT_EQ(failures, 0u);
}

TEST(IntText, SameBytesAsTheLibrary) {
  std::vector<int64_t> cases = {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), -1, 0};
  int64_t p = 1;  // 10^0 through 10^18
  // p grows from 10^0 to 10^18 and then stops multiplying, since 10^19 would overflow int64. 9 *
  // 10^18 still fits.
  for (int e = 0; e <= 18; ++e, p = e <= 18 ? p * 10 : p) {
    // Each power of ten is tested with its neighbours, its negation and nine times itself, so
    // every digit count appears.
    for (int64_t n : {p - 1, p, p + 1, -p, 9 * p}) cases.push_back(n);
  }
  for (int64_t n : cases) {
    std::string text;
    append_int(text, n);
    EXPECT_EQ(text, dump_json(Json(n)));
  }
}

TEST(JsonStringText, SameBytesAsTheLibrary) {
  // Cases include the empty string, quotes, a backslash, control characters, DEL, well-formed
  // multi-byte UTF-8, a stray high byte, a cut-off sequence and an overlong encoding.
  const std::string cases[] = {
      "",
      "Checking",
      "Rent & \"utilities\"",
      "back\\slash",
      "tab\tnew\nline\rform\fbell\x07 end",
      std::string("nul\0inside", 10),
      "\x1f\x7f",
      "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x94",
      "bad \xff byte",
      "cut \xe2\x82",
      "\xc0\xaf overlong",
  };
  // The direct writer must match the library byte for byte, whatever the library does with
  // malformed UTF-8.
  for (const std::string& s : cases) EXPECT_EQ(string_text(s), dump_json(Json(s))) << s;
}

TEST(IdKeyOrder, KeysSortAsTextAndNonFiniteAmountsAreNull) {
  EXPECT_EQ(id_to_text(-3), "-3");
  EXPECT_EQ(id_to_text(0), "0");
  EXPECT_EQ(id_to_text(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  IdKeyOrder amounts;
  // Text order puts "-3" < "1" < "10" < "2", and the NaN and infinity values become null.
  EXPECT_EQ(amounts_text(amounts, {{-3, 1}, {2, kNaN}, {10, kInf}, {1, 0.5}}),
            R"({"-3":1.0,"1":0.5,"10":null,"2":null})");
  IdKeyOrder names;
  std::string text;
  // The same ordering works for string values. Here the sizing comes from each name's length.
  names.write(
      text, std::map<int64_t, std::string>{{100, "c"}, {20, "b"}, {3, "a"}},
      [](const std::string& name) { return json_string_room(name.size()); }, write_json_string);
  EXPECT_EQ(text, R"({"100":"c","20":"b","3":"a"})");
}

TEST(IdKeyOrder, KeysComeInTheByteOrderOfTheirTexts) {
  // The ids mix widths and signs so that numeric order and text order disagree, up to both ends of
  // int64.
  const int64_t ids[] = {0,   1,   2,   9,     10,   11,  19,   20,  21,
                         200, 201, 1000, 99999, -1,  -10, -5,   -100,
                         std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                         1000000000000000000, 999999999999999999};
  IdAmounts amounts;
  std::vector<std::string> want;
  for (int64_t id : ids) {
    amounts[id] = 1;
    want.push_back(std::to_string(id));
  }
  // Sorting the decimal strings gives the byte order the writer must follow.
  std::sort(want.begin(), want.end());
  IdKeyOrder order;
  const std::string text = amounts_text(order, amounts);
  EXPECT_EQ(text, dump_json(test::id_amounts_tree_json(amounts)));
  size_t at = 0;
  for (const std::string& key : want) {
    // Each key is searched for from the previous key's position, so finding all of them proves
    // they appear in the wanted order.
    const size_t found = text.find("\"" + key + "\":", at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
}

// One order serves every month: ids it has not seen are learnt on the way, ids missing from a
// month are left out, and an empty month is an empty object.
TEST(IdKeyOrder, MonthsWithDifferentIdsEachGetTheirOwnObject) {
  // Each month has its own id set, and one is empty. Reusing a single order across them must not
  // leak keys from an earlier month.
  const IdAmounts months[] = {{{2, 1}, {10, 2}}, {{3, 1}, {10, 2}, {100, 3}}, {}, {{2, 5}}, {{-7, 1}, {3, 2}, {25, 3}}};
  IdKeyOrder order;
  for (const IdAmounts& m : months) {
    EXPECT_EQ(amounts_text(order, m), dump_json(test::id_amounts_tree_json(m)));
  }
}

TEST(ProjectionJsonText, NonFiniteTotalsAndTransferAmountsAreNull) {
  ProjectionResult r = one_month_result();
  // The result has only one month, so begin() is March.
  MonthProjection& m = r.months.begin()->second;
  m.total_income = kNaN;
  m.net_worth = -kInf;
  m.transfers[0].from_after = kNaN;
  m.transfers[0].planned = kInf;
  const Json month = Json::parse(checked_text(r))["months"]["2025-03-01"];
  EXPECT_EQ(month["total_income"], nullptr);
  EXPECT_EQ(month["net_worth"], nullptr);
  EXPECT_EQ(month["transfers"][0]["from_after"], nullptr);
  EXPECT_EQ(month["transfers"][0]["planned"], nullptr);
  // A transfer field left untouched still writes its number.
  EXPECT_EQ(month["transfers"][0]["moved"], 200.0);
}

// Names and labels that need escaping, a sandbox, huge and tiny amounts, in a month whose ids
// differ from the month before.
TEST(ProjectionJsonText, EscapedTextsAndExtremeAmountsMatchTheTree) {
  ProjectionResult r = one_month_result();
  r.sandbox_id = -4;
  r.account_names[7] = "Joint \"house\" \\ account\n";
  r.scenario_names[3] = "Caf\xc3\xa9 \xff";
  MonthProjection next = r.months.begin()->second;
  next.month = ym(2025, 4);
  next.active_scenario_name = "tab\there";
  next.account_balances = {{2, 1e16}, {7, -123456789012.345}, {10, 0.004}};
  // The smallest subnormal, a negative zero and a large value all meet the cents rule here.
  next.bills_applied = {{1, 5e-324}, {12, -0.0}, {30, 2.5e15}};
  next.income_applied.clear();
  next.interest_applied = {{2, -0.0}, {7, kNaN}, {10, 41666.665}};
  next.one_time_income[0].label = "new\nline";
  next.one_time_expenses[0].amount = -99.995;
  r.months[next.month] = next;
  r.end_month = ym(2025, 4);
  // No explicit expectation is needed here: checked_text itself compares the writer with the tree.
  checked_text(r);
}

}  // namespace
}  // namespace tr
