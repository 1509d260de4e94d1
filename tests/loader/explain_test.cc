/*
 * Checks build_explanation, which turns a bill or income stream and a month into JSON giving its
 * amount, its per-payment breakdown and the steps that produced it. The fixture writes a plan into
 * a database in SetUp. Each explain() call loads that plan with March 2025 as the current month,
 * projects through the month after the one asked about, and explains from the projected months.
 * Further tests call build_explanation directly on inputs built in memory with no projection. They
 * also render each kind of explanation step on its own.
 */
#include "db-loader/explain.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "db-loader/inputs.h"
#include "tests/support/dates.h"
#include "tests/support/large_plan.h"

namespace tr {
namespace {

using test::ym;
using test::ymd;

// The same date serves as the current month the plan is loaded for and as the month most cases ask
// about.
const Date kMarch = ym(2025, 3);

// A plan in a database, loaded and projected as the command does it: from the current month
// (March 2025) through the month after the one asked about.
class Explain : public ::testing::Test, protected test::PlanDb {
 protected:
  // Each row feeds one case below. Heating (14) is seasonal with an override for month 2 only, so
  // March uses its own 90. Phone (15) is set to 500 and then resumed in March. Visa extra (16) has
  // a completion in March. Water (17) is set to 80 and then raised 10% for March only. The lodger
  // income (3) is set to 1200 for March only.
  void SetUp() override {
    test::run_sql(db, R"(
      INSERT INTO accounts (id, name, type, current_balance, interest_rate, cc_payment_type) VALUES
        (1, 'Checking', 'checking', 10000, NULL, 'full'),
        (2, 'Visa', 'credit_card', 1000, 0.24, 'minimum');
      INSERT INTO income_streams (id, scenario_id, label, amount, frequency, pay_anchor_date, start_month,
                                  deposit_account_id, escalation_rate, raise_month) VALUES
        (1, 1, 'Salary', 2500, 'every_2_weeks', '2025-01-03', '2024-01-01', 1, 0.03, 1),
        (2, 1, 'Side gig', 300, 'twice_a_month', NULL, '2024-01-01', 1, NULL, NULL),
        (3, 1, 'Rent from lodger', 1000, 'monthly', NULL, '2024-01-01', 1, NULL, NULL);
      INSERT INTO bills (id, label, default_amount, frequency, pay_anchor_date, start_month, pay_from_account_id,
                         pay_to_account_id, is_seasonal, escalation_rate) VALUES
        (10, 'Gym', 20, 'every_2_weeks', '2025-01-10', '2024-01-01', 1, NULL, 0, NULL),
        (11, 'Visa payment', 10, 'monthly', NULL, '2024-01-01', 1, 2, 0, 0.05),
        (12, 'Cable', 60, 'monthly', NULL, '2024-01-01', 1, NULL, 0, NULL),
        (13, 'Streaming', 15, 'every_2_weeks', '2025-01-10', '2024-01-01', 1, NULL, 0, NULL),
        (14, 'Heating', 90, 'monthly', NULL, '2024-01-01', 1, NULL, 1, NULL),
        (15, 'Phone', 45, 'monthly', NULL, '2024-01-01', 1, NULL, 0, NULL),
        (16, 'Visa extra', 30, 'monthly', NULL, '2024-01-01', 1, 2, 0, 0.05),
        (17, 'Water', 50, 'monthly', NULL, '2024-01-01', 1, NULL, 0, NULL);
      INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (14, 2, 140);
      INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month) VALUES
        ('bill', 12, '2025-02-01', 'ends', NULL, 0),
        ('bill', 13, '2025-03-01', 'ends', NULL, 1),
        ('bill', 15, '2025-02-01', 'set', 500, 0),
        ('bill', 15, '2025-03-01', 'resume', NULL, 0),
        ('bill', 17, '2025-01-01', 'set', 80, 0),
        ('bill', 17, '2025-03-01', 'percent', 10, 1),
        ('income', 3, '2025-03-01', 'set', 1200, 1);
      INSERT INTO event_completions (event_type, event_id, month) VALUES ('bill', 16, '2025-03-01');
    )");
  }

  // The inputs are reloaded on every call. A load failure throws, which stops the test with the
  // loader's text. The projection ends at month + 1, so the month asked about is always projected.
  // Unknown items come back as the expected's error string.
  std::expected<Json, std::string> explain(ExplainItemKind kind, int64_t id, Date month) const {
    auto in = load_inputs(path, kMarch, std::nullopt);
    if (!in) throw std::runtime_error(in.error().text());
    const ProjectionResult r = run_projection(*in, kMarch, add_months(month, 1), std::nullopt);
    return build_explanation(*in, r.months, kind, id, month);
  }
};

TEST_F(Explain, AnswersStepByStep) {
  struct Case {
    const char* what;
    ExplainItemKind kind;
    int64_t id;
    const char* text;
  };
  using K = ExplainItemKind;
  // Worked numbers: Gym is every 2 weeks from Jan 10, giving Mar 7 and Mar 21, so 2 x 20 = 40.
  // Visa payment has one 5% raise, so 10 x 1.05 = 10.5; its forecast comes from the projection and
  // its raise is not flagged. Water is 80 x 1.10 = 88. Salary is 2500 x 1.03 = 2575 a paycheck,
  // paid Mar 14 and 28, so 5150. Visa extra is completed in March, so its forecast is null even
  // though its amount is 31.5. Income answers carry no worked_out_from_balance key.
  const Case cases[] = {
      {"every-2-weeks bill with two payments", K::Bill, 10,
       R"({"amount":20.0,"forecast_amount":40.0,"id":10,"includes_estimated_raises":false,"item_type":"bill",)"
       R"("label":"Gym","month":"2025-03-01","per_month":{"amount":40.0,"payments":2},)"
       R"("steps":[{"amount":20.0,"seasonal":false,"step":"own"}],"worked_out_from_balance":false})"},
      {"card payment worked out from the balance hides its raise", K::Bill, 11,
       R"({"amount":10.5,"forecast_amount":45.0,"id":11,"includes_estimated_raises":false,"item_type":"bill",)"
       R"("label":"Visa payment","month":"2025-03-01","per_month":null,)"
       R"("steps":[{"amount":10.0,"seasonal":false,"step":"own"},)"
       R"({"count":1,"estimated":true,"raise_month":1,"rate":0.05,"step":"raises"}],)"
       R"("worked_out_from_balance":true})"},
      {"ended bill", K::Bill, 12,
       R"({"amount":null,"forecast_amount":null,"id":12,"includes_estimated_raises":false,"item_type":"bill",)"
       R"("label":"Cable","month":"2025-03-01","per_month":null,"steps":[{"amount":60.0,"seasonal":false,)"
       R"("step":"own"},{"month":"2025-02-01","one_month":false,"step":"ends"}],"worked_out_from_balance":false})"},
      {"ended bill with two pay dates", K::Bill, 13,
       R"({"amount":null,"forecast_amount":null,"id":13,"includes_estimated_raises":false,"item_type":"bill",)"
       R"("label":"Streaming","month":"2025-03-01","per_month":{"amount":null,"payments":2},)"
       R"("steps":[{"amount":15.0,"seasonal":false,"step":"own"},{"month":"2025-03-01","one_month":true,)"
       R"("step":"ends"}],"worked_out_from_balance":false})"},
      {"seasonal bill without an amount for the month", K::Bill, 14,
       R"({"amount":90.0,"forecast_amount":90.0,"id":14,"includes_estimated_raises":false,"item_type":"bill",)"
       R"("label":"Heating","month":"2025-03-01","per_month":null,)"
       R"("steps":[{"amount":90.0,"seasonal":true,"step":"own"}],"worked_out_from_balance":false})"},
      {"resume shows the own amount again", K::Bill, 15,
       R"({"amount":45.0,"forecast_amount":45.0,"id":15,"includes_estimated_raises":false,"item_type":"bill",)"
       R"("label":"Phone","month":"2025-03-01","per_month":null,)"
       R"("steps":[{"amount":45.0,"month":"2025-03-01","step":"resume"}],"worked_out_from_balance":false})"},
      {"card payment not debited this month", K::Bill, 16,
       R"({"amount":31.5,"forecast_amount":null,"id":16,"includes_estimated_raises":true,"item_type":"bill",)"
       R"("label":"Visa extra","month":"2025-03-01","per_month":null,)"
       R"("steps":[{"amount":30.0,"seasonal":false,"step":"own"},)"
       R"({"count":1,"estimated":true,"raise_month":1,"rate":0.05,"step":"raises"}],)"
       R"("worked_out_from_balance":false})"},
      {"set, then a percent for the month only", K::Bill, 17,
       R"({"amount":88.0,"forecast_amount":88.0,"id":17,"includes_estimated_raises":false,"item_type":"bill",)"
       R"("label":"Water","month":"2025-03-01","per_month":null,)"
       R"("steps":[{"month":"2025-01-01","one_month":false,"step":"set","value":80.0},)"
       R"({"month":"2025-03-01","one_month":true,"percent":10.0,"step":"percent"}],)"
       R"("worked_out_from_balance":false})"},
      {"income paid every two weeks with a raise", K::Income, 1,
       R"({"amount":2575.0,"forecast_amount":5150.0,"id":1,"includes_estimated_raises":true,"item_type":"income",)"
       R"("label":"Salary","month":"2025-03-01","per_month":{"amount":5150.0,"paychecks":2},)"
       R"("steps":[{"amount":2500.0,"seasonal":false,"step":"own"},)"
       R"({"count":1,"estimated":true,"raise_month":1,"rate":0.03,"step":"raises"}]})"},
      {"income paid twice a month", K::Income, 2,
       R"({"amount":300.0,"forecast_amount":600.0,"id":2,"includes_estimated_raises":false,"item_type":"income",)"
       R"("label":"Side gig","month":"2025-03-01","per_month":{"amount":600.0,"paychecks":2},)"
       R"("steps":[{"amount":300.0,"seasonal":false,"step":"own"}]})"},
      {"income set for the month only", K::Income, 3,
       R"({"amount":1200.0,"forecast_amount":1200.0,"id":3,"includes_estimated_raises":false,"item_type":"income",)"
       R"("label":"Rent from lodger","month":"2025-03-01","per_month":null,)"
       R"("steps":[{"month":"2025-03-01","one_month":true,"step":"set","value":1200.0}]})"},
  };
  for (const Case& c : cases) {
    auto answer = explain(c.kind, c.id, kMarch);
    ASSERT_TRUE(answer) << c.what << ": " << answer.error();
    EXPECT_EQ(dump_json(*answer), c.text) << c.what;
  }
}

// March 15 is read as March: the answer, including its "month" value of 2025-03-01, equals the one
// for the first of the month.
TEST_F(Explain, ADayInsideTheMonthStandsForTheMonth) {
  for (int64_t id : {10, 11}) {
    auto whole = explain(ExplainItemKind::Bill, id, kMarch);
    auto day = explain(ExplainItemKind::Bill, id, ymd(2025, 3, 15));
    ASSERT_TRUE(whole && day);
    EXPECT_EQ(*day, *whole);
  }
}

// The error names the item kind asked for and the id. Ids are looked up only among items of that
// kind, so an existing bill id asked for as income still fails, as does a negative id.
TEST_F(Explain, UnknownItemsFailWithTheirId) {
  struct Case {
    ExplainItemKind kind;
    int64_t id;
    const char* text;
  };
  const Case cases[] = {
      {ExplainItemKind::Income, 10, "income stream 10 not found"},  // 10 is a bill
      {ExplainItemKind::Income, 42, "income stream 42 not found"},
      {ExplainItemKind::Bill, 1, "bill 1 not found"},  // 1 is an income stream
      {ExplainItemKind::Bill, -3, "bill -3 not found"},
  };
  for (const Case& c : cases) {
    auto answer = explain(c.kind, c.id, kMarch);
    ASSERT_FALSE(answer) << c.text;
    EXPECT_EQ(answer.error(), c.text);
  }
}

// Frequencies and gaps a stored plan cannot hold, on inputs built in memory with no projection.
TEST(ExplainInMemory, PaymentsPerMonthByFrequency) {
  ProjectionInputs in;
  auto add_bill = [&](int64_t id, std::string frequency) {
    Bill b;
    b.id = id;
    b.label = "Bill";
    b.default_amount = 25;
    b.frequency = std::move(frequency);
    b.start_month = ym(2024, 1);
    b.pay_anchor_date = ymd(2025, 3, 3);
    in.bills.push_back(b);
  };
  add_bill(1, "weekly");         // March 2025: 3, 10, 17, 24, 31
  add_bill(2, "twice_a_month");  // counted, not dated
  IncomeStream s;
  s.id = 5;
  s.amount = 100;
  s.frequency = "weekly";
  s.start_month = ym(2024, 1);
  s.pay_anchor_date = ymd(2025, 3, 28);  // one pay date in March
  in.income_streams.push_back(s);

  const std::map<Date, MonthProjection> none;
  auto weekly = build_explanation(in, none, ExplainItemKind::Bill, 1, kMarch);
  auto twice = build_explanation(in, none, ExplainItemKind::Bill, 2, kMarch);
  auto income = build_explanation(in, none, ExplainItemKind::Income, 5, kMarch);
  ASSERT_TRUE(weekly && twice && income);
  EXPECT_EQ(dump_json((*weekly)["per_month"]), R"({"amount":125.0,"payments":5})");
  EXPECT_EQ((*weekly)["forecast_amount"], nullptr);
  EXPECT_EQ((*twice)["per_month"], nullptr);
  EXPECT_EQ(dump_json((*income)["per_month"]), R"({"amount":100.0,"paychecks":1})");
  EXPECT_EQ((*income)["label"], nullptr);
}

// The base fills in "amount" only for own and resume steps, and a NaN base becomes null. The other
// steps ignore it. The final true shows up as "seasonal" on the own step. Keys are written in
// sorted order, and a raises step reports "estimated" as true.
TEST(ExplainStepToJson, EveryKindWithItsKeys) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    ExplainStep step;
    double base;
    const char* text;
  };
  const Case cases[] = {
      {ExplainStep::own_step(), 12.345, R"({"amount":12.345,"seasonal":true,"step":"own"})"},
      {ExplainStep::own_step(), kNaN, R"({"amount":null,"seasonal":true,"step":"own"})"},
      {ExplainStep::set_step(true, ym(2025, 7), 42.125), 1,
       R"({"month":"2025-07-01","one_month":true,"step":"set","value":42.125})"},
      {ExplainStep::percent_step(false, ym(2025, 9), -2.5), 1,
       R"({"month":"2025-09-01","one_month":false,"percent":-2.5,"step":"percent"})"},
      {ExplainStep::resume_step(ym(2025, 8)), 99.999, R"({"amount":99.999,"month":"2025-08-01","step":"resume"})"},
      {ExplainStep::ends_step(true, ym(2025, 5)), 1, R"({"month":"2025-05-01","one_month":true,"step":"ends"})"},
      {ExplainStep::raises_step(3, 12, 0.0275), 1,
       R"({"count":3,"estimated":true,"raise_month":12,"rate":0.0275,"step":"raises"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump_json(explain_step_to_json(c.step, c.base, true)), c.text);
}

}  // namespace
}  // namespace tr
