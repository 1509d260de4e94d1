#include "db-loader/projection_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/support/dates.h"

namespace tr {
namespace {

using test::ym;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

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
  m.one_time_income = {OneTimeItem{4, "Gift", 50, ym(2025, 3), 2}};
  m.one_time_expenses = {OneTimeItem{5, std::nullopt, 20.5, ym(2025, 3), std::nullopt}};
  m.transfers = {TransferOutcome{200, 800, 9, 200, 100, 1434.5, 1234.5, TransferReason::Full},
                 TransferOutcome{std::nullopt, std::nullopt, 11, 0, 3000, 1234.5, 1234.5, TransferReason::Nothing}};
  m.total_income = 3050;
  m.total_expenses = 160.5;
  m.net_worth = 984.5;
  m.estimated_bill_ids = {12};
  return r;
}

TEST(ProjectionToJson, WritesTheWholeAnswerWithSortedKeys) {
  const std::string want =
      R"({"accounts":{"10":"Card","2":"Checking"},"chart_series":[],"end_month":"2025-03-01","generated_at":null,)"
      R"("months":{"2025-03-01":{"account_balances":{"10":-250.0,"2":1234.5},"active_scenario_id":1,)"
      R"("active_scenario_name":"Baseline","bills_applied":{"12":40.0,"3":100.0},)"
      R"("estimated":{"bills":[12],"income":[]},"income_applied":{"7":3000.0},"month":"2025-03-01",)"
      R"("net_worth":984.5,"one_time_expenses":[{"amount":20.5,"id":5,"label":null,)"
      R"("pay_from_account_id":null,"planned_month":"2025-03-01"}],)"
      R"("one_time_income":[{"amount":50.0,"deposit_account_id":2,"id":4,"label":"Gift",)"
      R"("planned_month":"2025-03-01"}],"total_expenses":160.5,"total_income":3050.0,)"
      R"("transfers":[{"from_after":1234.5,"from_before":1434.5,"id":9,"keep":100.0,"moved":200.0,)"
      R"("planned":200.0,"reason":"full","remaining":800.0},{"from_after":1234.5,"from_before":1234.5,)"
      R"("id":11,"keep":3000.0,"moved":0.0,"planned":null,"reason":"nothing","remaining":null}]}},)"
      R"("sandbox_id":null,"scenarios":{"1":"Baseline"},"start_month":"2025-03-01"})";
  EXPECT_EQ(dump_json(projection_to_json(one_month_result())), want);
}

TEST(ProjectionToJson, NoMonthsStillNamesTheRangeAndTheSandbox) {
  ProjectionResult r;
  r.start_month = ym(2025, 4);
  r.end_month = ym(2025, 3);
  r.sandbox_id = 6;
  EXPECT_EQ(dump_json(projection_to_json(r)),
            R"({"accounts":{},"chart_series":[],"end_month":"2025-03-01","generated_at":null,"months":{},)"
            R"("sandbox_id":6,"scenarios":{},"start_month":"2025-04-01"})");
}

TEST(ProjectionToJson, MonthsComeInCalendarOrderAndOnlyEstimatedMonthsSayWhich) {
  ProjectionResult r;
  r.start_month = ym(2025, 11);
  r.end_month = ym(2026, 2);
  for (Date d : {ym(2026, 2), ym(2025, 11), ym(2026, 1), ym(2025, 12)}) r.months[d].month = d;
  r.months[ym(2026, 1)].estimated_income_ids = {8, 3};
  const Json j = projection_to_json(r);
  std::vector<std::string> keys;
  for (const auto& [key, month] : j["months"].items()) {
    keys.push_back(key);
    EXPECT_EQ(month["month"], key);
    EXPECT_EQ(month.contains("estimated"), key == "2026-01-01") << key;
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
  const Case cases[] = {
      {1.005, "1.0"},      {-0.125, "-0.13"},   {0.125, "0.13"},  {2.675, "2.68"},
      {100, "100.0"},      {-0.001, "0.0"},     {-0.0, "0.0"},    {-1234.565, "-1234.57"},
      {kNaN, "null"},      {kInf, "null"},      {-kInf, "null"},  {1e16, "1e+16"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump_json(amount_json(c.x)), c.text) << c.x;
  }
}

TEST(IdAmountsToJson, KeysSortAsTextAndNonFiniteAmountsAreNull) {
  EXPECT_EQ(id_to_text(-3), "-3");
  EXPECT_EQ(id_to_text(0), "0");
  EXPECT_EQ(id_to_text(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(dump_json(id_amounts_to_json({{-3, 1}, {2, kNaN}, {10, kInf}, {1, 0.5}})),
            R"({"-3":1.0,"1":0.5,"10":null,"2":null})");
  EXPECT_EQ(dump_json(id_names_to_json({{100, "c"}, {20, "b"}, {3, "a"}})), R"({"100":"c","20":"b","3":"a"})");
}

TEST(IdAmountsToJson, KeysComeInTheByteOrderOfTheirTexts) {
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
  std::sort(want.begin(), want.end());
  std::vector<std::string> keys;
  const std::string text = dump_json(id_amounts_to_json(amounts));
  const Json parsed = Json::parse(text);
  for (const auto& [key, value] : parsed.items()) keys.push_back(key);
  EXPECT_EQ(keys, want);
  // The written text itself is in that order, not only the parsed object.
  size_t at = 0;
  for (const std::string& key : want) {
    const size_t found = text.find("\"" + key + "\":", at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
}

TEST(ProjectionToJson, NonFiniteTotalsAndTransferAmountsAreNull) {
  ProjectionResult r = one_month_result();
  MonthProjection& m = r.months.begin()->second;
  m.total_income = kNaN;
  m.net_worth = -kInf;
  m.transfers[0].from_after = kNaN;
  m.transfers[0].planned = kInf;
  const Json month = projection_to_json(r)["months"]["2025-03-01"];
  EXPECT_EQ(month["total_income"], nullptr);
  EXPECT_EQ(month["net_worth"], nullptr);
  EXPECT_EQ(month["transfers"][0]["from_after"], nullptr);
  EXPECT_EQ(month["transfers"][0]["planned"], nullptr);
  EXPECT_EQ(month["transfers"][0]["moved"], 200.0);
}

}  // namespace
}  // namespace tr
