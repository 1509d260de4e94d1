/*
 * Tests preview_deletion, which takes a DeleteTarget and a start month and returns JSON describing
 * how deleting the target would change the projection. "changes" holds the item changes in each
 * month up to twelve, "change_count" their total, and "items" one summary per affected item. The
 * JSON also gives the first month whose balances move with its accounts and causes, the first new
 * shortfall in an asset account, and net worth before and after at the end of the horizon. The
 * fixture adds accounts, an unused second scenario and a sandbox session, and each test adds its
 * own bills, income and transfers. Helper steps get direct tests: the cent-level zero check,
 * per-month item amounts, debt accounts and the in-memory copy. One test also checks that previews
 * never write the live database.
 */
#include "db-writer/preview/delete_preview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"
#include "engine/money.h"
#include "tests/support/dates.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

using K = DeleteTarget::Kind;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// A fixed start keeps the horizon known: January 2030 through December 2070, 492 months.
const Date kStart{year(2030), month(1), day(1)};
// 41 years from 2030 to 2070, times 12 months, gives 492.
constexpr int64_t kHorizonMonths = 492;

using test::ym;

// Checking (1) with plenty in it, Savings (2), a card (3) and a second, unused scenario (2).
constexpr const char* kPreviewAccounts =
    "INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 100000), "
    "(2, 'Savings', 'savings', 5000), (3, 'Visa', 'credit_card', 0);"
    "INSERT INTO scenarios (id, name, is_baseline) VALUES (2, 'Unused', 0);"
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');";

// Every test starts with the accounts, the second scenario and the sandbox session from
// kPreviewAccounts.
class DeletePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { sql(kPreviewAccounts); }
  void sql(const std::string& statements) { test::run_sql(plan_.db, statements); }

  // The start defaults to January 2030. On failure the error text is reported and an empty Json is
  // returned.
  Json preview(DeleteTarget target, Date start = kStart) {
    auto p = preview_deletion(plan_.db, target, start);
    EXPECT_TRUE(p) << p.error().text();
    return p ? *p : Json();
  }
  // Returns the error text, or an empty string (with a failed expectation) when the preview
  // succeeds.
  std::string refusal(DeleteTarget target) {
    auto p = preview_deletion(plan_.db, target, kStart);
    EXPECT_FALSE(p);
    return p ? "" : p.error().text();
  }

  test::PlanDb plan_;
};

// What a deletion that changes nothing looks like: empty lists, zero changes, null first change
// and shortfall, and equal numeric net worth before and after at December 2070.
void expect_no_effect(const Json& p) {
  EXPECT_EQ(p["changes"], Json::array());
  EXPECT_EQ(p["change_count"], 0);
  EXPECT_EQ(p["items"], Json::array());
  EXPECT_EQ(p["first_balance_change"], nullptr);
  EXPECT_EQ(p["new_shortfall"], nullptr);
  EXPECT_EQ(p["net_worth_at_end"]["month"], "2070-12-01");
  EXPECT_EQ(p["net_worth_at_end"]["before"], p["net_worth_at_end"]["after"]);
  EXPECT_TRUE(p["net_worth_at_end"]["before"].is_number());
}

// None of these deletions changes the projection. Scenario 2 has no items, and the switch goes
// from scenario 1 to scenario 1. Spending entry 77 and seasonal month 13 don't exist, and bill 2
// belongs only to the sandbox session. With no strategy_config row there is no prune plan. Missing
// targets here give an empty preview, unlike the missing bill refused further down.
TEST_F(DeletePreviewTest, DeletionsThatChangeNothingGiveAnEmptyPreview) {
  sql("INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) VALUES "
      "(1, 'Rent', 1000, '2030-01-01', 1), (2, 'Trial', 50, '2030-01-01', NULL);"
      "UPDATE bills SET sandbox_session_id = 1 WHERE id = 2;"
      "INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month) "
      "VALUES (1, 1, 1, '2031-01-01');");
  const struct {
    const char* what;
    DeleteTarget target;
  } cases[] = {
      {"unused scenario", {.kind = K::Scenario, .id = 2}},
      {"switch into the scenario in force", {.kind = K::ScenarioSwitch, .id = 1}},
      {"missing spending entry", {.kind = K::Spending, .id = 77, .bill_id = 1}},
      {"missing seasonal amount", {.kind = K::SeasonalAmount, .bill_id = 1, .month_number = 13}},
      {"sandbox-only bill", {.kind = K::Bill, .id = 2}},
      {"no strategy to clear", {.kind = K::PrunePlan}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_no_effect(preview(c.target));
  }
}

// Rent began before the start, so every one of the 492 months loses it; only the first twelve are
// listed.
TEST_F(DeletePreviewTest, AConstantMonthlyBillChangesEveryMonthToTheEnd) {
  sql("INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) "
      "VALUES (1, 'Rent', 1000, '2029-06-01', 1);");
  Json p = preview({.kind = K::Bill, .id = 1});

  const Json change = {{"item_type", "bill"}, {"id", 1},    {"label", "Rent"}, {"before", 1000.0},
                       {"after", nullptr},    {"from", "Checking"}, {"to", nullptr}};
  EXPECT_EQ(p["change_count"], kHorizonMonths);
  ASSERT_EQ(p["changes"].size(), 12u);
  for (unsigned m = 1; m <= 12; ++m) {
    Json listed = change;
    listed["month"] = month_key_text(ym(2030, m));
    EXPECT_EQ(p["changes"][m - 1], listed);
  }

  // The summary covers the whole span. It is gone because every month's amount after is null, and
  // open-ended because it runs to December 2070.
  Json item = change;
  item.update(Json{{"first_month", "2030-01-01"}, {"last_month", "2070-12-01"}, {"months", kHorizonMonths},
                   {"every_year_in", nullptr}, {"varies", false}, {"is_new", false}, {"is_gone", true},
                   {"every_months", 1}, {"open_ended", true}});
  EXPECT_EQ(p["items"], Json::array({item}));

  // January: Checking is 100000 - 1000 = 99000 with Rent and stays at 100000 without it. Rent is
  // the only cause.
  EXPECT_EQ(p["first_balance_change"],
            (Json{{"month", "2030-01-01"},
                  {"accounts", Json::array({Json{{"account_id", 1}, {"name", "Checking"}, {"is_debt", false},
                                                 {"before", 99000.0}, {"after", 100000.0}}})},
                  {"cause", Json::array({change})}}));
  EXPECT_EQ(p["new_shortfall"], nullptr);
  const Json& worth = p["net_worth_at_end"];
  EXPECT_EQ(worth["month"], "2070-12-01");
  // Checking carries no interest, so the end difference is 1000 × 492 = 492000.
  EXPECT_DOUBLE_EQ(worth["after"].get<double>() - worth["before"].get<double>(), 1000.0 * kHorizonMonths);
}

// The override for month 3 makes March's amount 450 rather than the default 300. March 2030 to
// March 2070 gives 41 yearly months, and the twelfth listed change falls in March 2041.
TEST_F(DeletePreviewTest, AYearlySeasonalBillRecursEveryTwelveMonthsInItsMonth) {
  sql("INSERT INTO bills (id, label, default_amount, start_month, frequency, is_seasonal, pay_from_account_id) "
      "VALUES (1, 'Insurance', 300, '2030-03-01', 'annual', 1, 1);"
      "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 3, 450);");
  Json p = preview({.kind = K::Bill, .id = 1});

  EXPECT_EQ(p["change_count"], 41);
  ASSERT_EQ(p["items"].size(), 1u);
  const Json& item = p["items"][0];
  EXPECT_EQ(item["before"], 450.0);
  EXPECT_EQ(item["first_month"], "2030-03-01");
  EXPECT_EQ(item["last_month"], "2070-03-01");
  EXPECT_EQ(item["months"], 41);
  EXPECT_EQ(item["every_months"], 12);
  EXPECT_EQ(item["every_year_in"], 3);
  EXPECT_EQ(item["varies"], false);
  EXPECT_EQ(item["open_ended"], true);  // its last March lies within 12 months of the end
  // Nothing moves before March.
  EXPECT_EQ(p["first_balance_change"]["month"], "2030-03-01");
  EXPECT_EQ(p["changes"].size(), 12u);
  EXPECT_EQ(p["changes"][11]["month"], "2041-03-01");
}

TEST_F(DeletePreviewTest, DeletingAnAccountListsItWithoutABalanceAfterFromTheStart) {
  // Salary is paid into Savings; without Savings it lands in the default account, Checking.
  sql("INSERT INTO income_streams (id, scenario_id, label, amount, start_month, deposit_account_id) "
      "VALUES (1, 1, 'Salary', 2000, '2030-01-01', 2);"
      "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) "
      "VALUES (1, 'Rent', 1000, '2030-01-01', 1);");
  Json p = preview({.kind = K::Account, .id = 2});

  // January: Checking goes from 100000 - 1000 = 99000 to 101000 with the salary landing there.
  // Savings goes from 5000 + 2000 = 7000 to null because the account is gone.
  const Json& first = p["first_balance_change"];
  EXPECT_EQ(first["month"], "2030-01-01");
  EXPECT_EQ(first["accounts"],
            (Json::array({Json{{"account_id", 1}, {"name", "Checking"}, {"is_debt", false}, {"before", 99000.0},
                               {"after", 101000.0}},
                          Json{{"account_id", 2}, {"name", "Savings"}, {"is_debt", false}, {"before", 7000.0},
                               {"after", nullptr}}})));
  // Only the salary changes, and only in where it lands.
  EXPECT_EQ(first["cause"], Json::array({Json{{"item_type", "income"},
                                              {"id", 1},
                                              {"label", "Salary"},
                                              {"before", 2000.0},
                                              {"after", 2000.0},
                                              {"from", nullptr},
                                              {"to", "Savings"},
                                              {"from_before", nullptr},
                                              {"from_after", nullptr},
                                              {"to_before", "Savings"},
                                              {"to_after", "Checking"}}}));
  EXPECT_EQ(p["change_count"], kHorizonMonths);
  EXPECT_EQ(p["new_shortfall"], nullptr);
}

// The switch puts scenario 2 in force from January 2030. Tutoring pays only in January, Side job
// in January and February, and the Bonus belongs to Side job.
TEST_F(DeletePreviewTest, ChangesOfOneMonthComeInKeyOrder) {
  // The scenario's two streams and the one-time income tied to one of them all go with it; the
  // car expense stays.
  sql("INSERT INTO income_streams (id, scenario_id, label, amount, start_month, end_month, deposit_account_id) "
      "VALUES (5, 2, 'Side job', 300, '2030-01-01', '2030-02-01', 1), (4, 2, 'Tutoring', 200, '2030-01-01', "
      "'2030-01-01', 1);"
      "INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month) "
      "VALUES (1, NULL, 2, '2030-01-01');"
      "INSERT INTO one_time_income (id, label, amount, planned_month, deposit_account_id, income_stream_id) "
      "VALUES (1, 'Bonus', 100, '2030-01-01', NULL, 5);"
      "INSERT INTO one_time_expenses (id, label, amount, planned_month, pay_from_account_id) "
      "VALUES (1, 'Car', 900, '2030-01-01', 2);");
  Json p = preview({.kind = K::Scenario, .id = 2});
  // January brings three changes (Tutoring, Side job, Bonus) and February one (Side job), making
  // 4.
  ASSERT_EQ(p["change_count"], 4);
  const struct {
    const char* type;
    int64_t id;
    const char* month;
  } expected[] = {{"income", 4, "2030-01-01"},
                  {"income", 5, "2030-01-01"},
                  {"one_time_income", 1, "2030-01-01"},
                  {"income", 5, "2030-02-01"}};
  // Within a month, changes are ordered by item type and then id: income 4, then income 5, then
  // one_time_income 1.
  ASSERT_EQ(p["changes"].size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p["changes"][i]["item_type"], expected[i].type) << i;
    EXPECT_EQ(p["changes"][i]["id"], expected[i].id) << i;
    EXPECT_EQ(p["changes"][i]["month"], expected[i].month) << i;
  }
  EXPECT_EQ(p["first_balance_change"]["cause"].size(), 3u);
  EXPECT_EQ(p["changes"][2]["to"], "Checking");  // no account of its own: the default account

  // These cases show every_year_in set when all of an item's months fall in one calendar month
  // (Tutoring in January), and null for Side job's January and February.
  ASSERT_EQ(p["items"].size(), 3u);
  const Json& tutoring = p["items"][0];
  EXPECT_EQ(tutoring["every_months"], nullptr);  // one month only
  EXPECT_EQ(tutoring["open_ended"], false);
  EXPECT_EQ(tutoring["every_year_in"], 1);
  const Json& side_job = p["items"][1];
  EXPECT_EQ(side_job["months"], 2);
  EXPECT_EQ(side_job["every_months"], 1);
  EXPECT_EQ(side_job["every_year_in"], nullptr);
  EXPECT_EQ(side_job["open_ended"], false);
}

// A paycheck of $2,300 every two weeks from Friday 4 January 2030 into Pay (4): three paydays in
// March and August 2030 and in January 2031, two in the other months of 2030.
constexpr const char* kBiweeklyPaycheck =
    "INSERT INTO accounts (id, name, type, current_balance) VALUES (4, 'Pay', 'checking', 1500);"
    "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, pay_anchor_date, start_month, "
    "deposit_account_id) VALUES (1, 1, 'Paycheck', 2300, 'every_2_weeks', '2030-01-04', '2030-01-01', 4);";

// The paycheck's 2300 a payday comes back from October 2030. October has two paydays (4600), and
// the fourth change, January 2031, has three (6900).
TEST_F(DeletePreviewTest, AnAmountThatDiffersOnlyAfterTheDeletionVaries) {
  // Deleting "Stop work" pays the paycheck again: two paydays in October, three in January.
  sql(std::string(kBiweeklyPaycheck) +
      "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, label) "
      "VALUES (1, 'income', 1, '2030-10-01', 'set', 0, 0, 'Stop work');");
  Json p = preview({.kind = K::IncomeChange, .id = 1});

  ASSERT_EQ(p["items"].size(), 1u);
  const Json& paycheck = p["items"][0];
  EXPECT_EQ(paycheck["first_month"], "2030-10-01");
  EXPECT_EQ(paycheck["before"], nullptr);
  EXPECT_EQ(paycheck["after"], 4600.0);
  EXPECT_EQ(p["changes"][3]["month"], "2031-01-01");
  EXPECT_EQ(p["changes"][3]["after"], 6900.0);
  // It varies because the restored amount changes with the paydays. It is new because every month
  // paid nothing before.
  EXPECT_EQ(paycheck["varies"], true);
  EXPECT_EQ(paycheck["is_new"], true);  // no month paid anything before
  EXPECT_EQ(paycheck["is_gone"], false);
}

// Rent comes out of Pay, and a sweep takes everything above $1,500 to Savings: what it moves
// follows the paydays, and a month that leaves Pay below its floor takes from the next month's.
constexpr const char* kRentAndSweep =
    "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) "
    "VALUES (1, 'Rent', 1000, '2030-01-01', 4);"
    "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, keep_at_least, "
    "start_month) VALUES (1, 'Sweep', 4, 2, 'monthly', 'above', 1500, '2030-01-01');";

// Pay starts at 1500. In August with the paycheck: 1500 + 6900 - 1000 = 7400, so the sweep moves
// 5900. Without it, Pay sits at 500 and the sweep moves nothing. In September: 500 + 4600 - 1000 =
// 4100 moves 2600 before, and 1500 + 4600 - 1000 = 5100 moves 3600 after.
TEST_F(DeletePreviewTest, AnItemThatHadAnAmountBeforeInSomeOfItsMonthsIsNotNew) {
  // The one-month "Sabbatical" pays nothing in August, so the sweep moves nothing then and less in
  // September. Deleting it pays August's three paydays ($6,900): August's sweep moves $5,900 where
  // it moved nothing, September's $3,600 where it moved $2,600.
  sql(std::string(kBiweeklyPaycheck) + kRentAndSweep +
      "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, label) "
      "VALUES (1, 'income', 1, '2030-08-01', 'set', 0, 1, 'Sabbatical');");
  Json p = preview({.kind = K::IncomeChange, .id = 1});

  ASSERT_EQ(p["items"].size(), 2u);
  const Json& paycheck = p["items"][0];
  EXPECT_EQ(paycheck["months"], 1);
  EXPECT_EQ(paycheck["before"], nullptr);
  EXPECT_EQ(paycheck["after"], 6900.0);
  EXPECT_EQ(paycheck["is_new"], true);
  const Json& sweep = p["items"][1];
  EXPECT_EQ(sweep["label"], "Sweep");
  EXPECT_EQ(sweep["first_month"], "2030-08-01");
  EXPECT_EQ(sweep["last_month"], "2030-09-01");
  EXPECT_EQ(sweep["before"], nullptr);
  EXPECT_EQ(sweep["after"], 5900.0);
  // Three changes: the paycheck in August and the sweep in August and September.
  ASSERT_EQ(p["change_count"], 3);
  EXPECT_EQ(p["changes"][2]["before"], 2600.0);
  EXPECT_EQ(p["changes"][2]["after"], 3600.0);
  EXPECT_EQ(sweep["varies"], true);
  EXPECT_EQ(sweep["is_new"], false);  // it moved money before in September
  EXPECT_EQ(sweep["is_gone"], false);
}

// Without the gift, August ends at 1500 + 6900 - 7000 - 1000 = 400, below the floor, so the sweep
// moves nothing. September reaches 400 + 4600 - 1000 = 4000 and moves 2500.
TEST_F(DeletePreviewTest, AnItemThatKeepsAnAmountAfterInSomeOfItsMonthsIsNotGone) {
  // A $7,000 gift pays for a $7,000 repair in August. Without the gift Pay ends August below its
  // floor: the sweep moves nothing in August where it moved $5,900, and $2,500 in September where
  // it moved $3,600.
  sql(std::string(kBiweeklyPaycheck) + kRentAndSweep +
      "INSERT INTO one_time_income (id, label, amount, planned_month, deposit_account_id) "
      "VALUES (1, 'Gift', 7000, '2030-08-01', 4);"
      "INSERT INTO one_time_expenses (id, label, amount, planned_month, pay_from_account_id) "
      "VALUES (1, 'Repair', 7000, '2030-08-01', 4);");
  Json p = preview({.kind = K::OneTimeIncome, .id = 1});

  ASSERT_EQ(p["items"].size(), 2u);
  const Json& gift = p["items"][0];
  EXPECT_EQ(gift["is_new"], false);
  EXPECT_EQ(gift["is_gone"], true);
  const Json& sweep = p["items"][1];
  EXPECT_EQ(sweep["first_month"], "2030-08-01");
  EXPECT_EQ(sweep["last_month"], "2030-09-01");
  EXPECT_EQ(sweep["before"], 5900.0);
  EXPECT_EQ(sweep["after"], nullptr);
  EXPECT_EQ(sweep["varies"], true);
  EXPECT_EQ(sweep["is_new"], false);
  EXPECT_EQ(sweep["is_gone"], false);  // it still moves money in September
}

// Without the salary, January Checking ends at 500 - 1000 = -500 against 500 + 2000 - 1000 = 1500
// before. The card's -200 is a debt and is never the shortfall.
TEST_F(DeletePreviewTest, AnAssetAccountThatNewlyGoesBelowZeroIsTheShortfall) {
  sql("UPDATE accounts SET current_balance = 500 WHERE id = 1;"
      "UPDATE accounts SET current_balance = -200 WHERE id = 3;"
      "INSERT INTO income_streams (id, scenario_id, label, amount, start_month, deposit_account_id) "
      "VALUES (1, 1, 'Salary', 2000, '2030-01-01', 1);"
      "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) "
      "VALUES (1, 'Rent', 1000, '2030-01-01', 1);");
  Json p = preview({.kind = K::IncomeStream, .id = 1});
  EXPECT_EQ(p["new_shortfall"], (Json{{"month", "2030-01-01"},
                                      {"account_id", 1},
                                      {"name", "Checking"},
                                      {"balance", -500.0},
                                      {"before", 1500.0}}));
  ASSERT_EQ(p["items"].size(), 1u);
  EXPECT_EQ(p["items"][0]["to"], "Checking");
}

// A household that saves $440.25 a month and sweeps everything above $1,000 to Savings: "Save"
// moves only what is left, so without a paycheck it empties Checking to float noise around 0.
constexpr const char* kSweptHousehold =
    "UPDATE accounts SET current_balance = 1562.22 WHERE id = 1;"
    "UPDATE accounts SET current_balance = 12000, interest_rate = 0.042 WHERE id = 2;"
    "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, deposit_account_id) "
    "VALUES (1, 1, 'Pay A', 347.60, 'twice_a_month', '2030-01-01', 1), "
    "(2, 1, 'Pay B', 259.64, 'twice_a_month', '2030-01-01', 1), "
    "(3, 1, 'Pay C', 1249.31, 'monthly', '2030-01-01', 1);"
    "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) VALUES "
    "(1, 'Rent', 498.97, '2030-01-01', 1), (2, 'Car', 267.54, '2030-01-01', 1), "
    "(3, 'Loan', 891.12, '2030-01-01', 1), (4, 'Phone', 62.37, '2030-01-01', 1);"
    "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
    "keep_at_least, start_month) VALUES "
    "(1, 'Save', 1, 2, 'monthly', 'fixed', 440.25, NULL, '2030-01-01'), "
    "(2, 'Sweep', 1, 2, 'monthly', 'above', NULL, 1000, '2030-02-01');";

// Without Pay C, each month brings in 695.20 + 519.28 = 1214.48 against 1720.00 in bills. January
// ends at 616.45, and February's 110.93 is taken by Save. March then starts from about 0 and ends
// at -505.52.
TEST_F(DeletePreviewTest, ABalanceThatRoundsToNoCentsIsNotAShortfall) {
  sql(kSweptHousehold);
  // Without Pay C, "Save" empties Checking in February, to float noise around 0 ($0.00); Checking
  // is truly below zero only in March, when nothing is left to hold back.
  Json p = preview({.kind = K::IncomeStream, .id = 3});
  EXPECT_EQ(p["new_shortfall"], (Json{{"month", "2030-03-01"},
                                      {"account_id", 1},
                                      {"name", "Checking"},
                                      {"balance", -505.52},
                                      {"before", 1000.0}}));
}

// A balance counts as below zero only at half a cent or more under: -0.004 does not, -0.005 does,
// and NaN never does.
TEST(DeletePreviewSteps, BelowZeroIsCountedInCents) {
  const struct {
    double balance;
    bool below;
  } cases[] = {{0.0, false},   {-0.0, false},    {-1e-12, false}, {-0.004, false}, {0.004, false},
               {-0.005, true}, {-0.01, true},    {-505.52, true}, {std::nan(""), false}};
  for (const auto& c : cases) EXPECT_EQ(below_zero_to_the_cent(c.balance), c.below) << c.balance;
}

// Refusals from the deletion itself pass through with their "invalid:" text unchanged, including
// the refusal to delete the baseline scenario.
TEST_F(DeletePreviewTest, TheRefusalsOfTheDeletionComeBackUnchanged) {
  EXPECT_EQ(refusal({.kind = K::Bill, .id = 99}), "invalid: bill 99 not found");
  EXPECT_EQ(refusal({.kind = K::Scenario, .id = 1}),
            "invalid: Cannot delete the baseline scenario. Set another as baseline first.");
  EXPECT_EQ(refusal({.kind = K::Transfer, .id = 7}), "invalid: transfer 7 not found");
  EXPECT_EQ(refusal({.kind = K::Account, .id = 42}), "invalid: account 42 not found");
}

// The snapshot comes from a separate read-only connection. Scenario 1 is the baseline and is
// refused, while the bill, transfer and account previews succeed, and none of them alters the
// file.
TEST_F(DeletePreviewTest, TheLiveDatabaseIsNeverWritten) {
  sql("INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id) "
      "VALUES (1, 'Visa payment', 100, '2030-01-01', 1, 3);"
      "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month) "
      "VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 250, '2030-01-01');");
  auto other = DbConnection::open(plan_.path, DbConnection::kReadOnlyUri);
  ASSERT_TRUE(other);
  const std::string snapshot = test::db_snapshot(*other);
  for (K kind : {K::Bill, K::Transfer, K::Account, K::Scenario}) {
    auto p = preview_deletion(plan_.db, {.kind = kind, .id = 1}, kStart);
    EXPECT_EQ(p.has_value(), kind != K::Scenario);
  }
  EXPECT_EQ(test::db_snapshot(*other), snapshot);
}

// A one-time transfer in April 2030 is a single change with no repeat interval.
TEST_F(DeletePreviewTest, ADeletedTransferIsOneItemWithoutAnAmountAfter) {
  sql("INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month, "
      "end_month) VALUES (1, 'Save', 1, 2, 'once', 'fixed', 250, '2030-04-01', '2030-04-01');");
  Json p = preview({.kind = K::Transfer, .id = 1});
  ASSERT_EQ(p["change_count"], 1);
  EXPECT_EQ(p["changes"][0], (Json{{"item_type", "transfer"}, {"id", 1}, {"label", "Save"}, {"before", 250.0},
                                   {"after", nullptr}, {"from", "Checking"}, {"to", "Savings"},
                                   {"month", "2030-04-01"}}));
  EXPECT_EQ(p["items"][0]["every_months"], nullptr);
  EXPECT_EQ(p["first_balance_change"]["month"], "2030-04-01");
}

// The prune change takes effect in the current month, so the preview starts there. Its 400 is the
// amount that clearing the prune plan removes.
TEST_F(DeletePreviewTest, ClearingThePrunePlanRestoresTheBillsOwnAmount) {
  const Date now = current_month_local();
  sql("INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id) "
      "VALUES (1, 'Visa payment', 100, '2020-01-01', 1, NULL);"
      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, source) "
      "VALUES ('bill', 1, '" + month_key_text(now) + "', 'set', 400, 'prune');"
      "INSERT INTO strategy_config (id, attack_order, applied_at) VALUES (1, '[3]', '2025-01-01');");
  Json p = preview({.kind = K::PrunePlan}, now);
  ASSERT_FALSE(p["changes"].empty());
  EXPECT_EQ(p["changes"][0]["month"], month_key_text(now));
  EXPECT_EQ(p["changes"][0]["before"], 400.0);
}

// Bill 1 has no pay-from account, so it takes the default account 7, the only checking account;
// its pay-to 9 is its own. Bill 2 and income 3 are unknown to the inputs but still get the default
// 7 on their paying or receiving side. The expense keeps its own account 8. Transfer 4 moved
// nothing and is dropped, and unknown transfer 6 gets no accounts.
TEST(DeletePreviewSteps, ItemsWithoutAnAccountOfTheirOwnUseTheDefaultAccount) {
  ProjectionInputs inputs;
  Account checking;
  checking.id = 7;
  checking.type = "checking";
  inputs.accounts[7] = checking;
  Bill bill;
  bill.id = 1;
  bill.pay_to_account_id = 9;
  inputs.bills.push_back(bill);
  Transfer transfer;
  transfer.id = 4;
  transfer.from_account_id = 7;
  transfer.to_account_id = 8;
  inputs.transfers.push_back(transfer);

  MonthProjection month;
  month.bills_applied = {{1, 10.0}, {2, 20.0}};  // bill 2 is not among the inputs
  month.income_applied = {{3, 30.0}};
  OneTimeItem expense;
  expense.id = 5;
  expense.amount = 50.0;
  expense.account_id = 8;
  month.one_time_expenses.push_back(expense);
  TransferOutcome outcome;
  outcome.transfer_id = 4;  // moved nothing: not an item of the month
  month.transfers.push_back(outcome);
  outcome.transfer_id = 6;  // not among the inputs: no accounts
  outcome.moved = 60.0;
  month.transfers.push_back(outcome);

  const std::vector<ItemAmount> expected = {
      {"bill", 1, 7, 9, 10.0},       {"bill", 2, 7, std::nullopt, 20.0},
      {"income", 3, std::nullopt, 7, 30.0}, {"one_time_expense", 5, 8, std::nullopt, 50.0},
      {"transfer", 6, std::nullopt, std::nullopt, 60.0},
  };
  const std::vector<ItemAmount> items = item_amounts_of_month(month, inputs);
  EXPECT_EQ(items, expected);
  // find_item_amount points into the given vector, or returns nullptr when no item matches both
  // type and id.
  EXPECT_EQ(find_item_amount(items, "income", 3), &items[2]);
  EXPECT_EQ(find_item_amount(items, "income", 1), nullptr);
}

TEST(DeletePreviewSteps, OnlyCardsCreditLinesAndLoansAreDebts) {
  test::PlanDb plan;
  test::run_sql(plan.db,
                "INSERT INTO accounts (id, name, type) VALUES (1, 'a', 'checking'), (2, 'b', 'savings'), "
                "(3, 'c', 'investment'), (4, 'd', 'other'), (5, 'e', 'credit_card'), (6, 'f', 'line_of_credit');");
  const struct {
    int64_t id;
    bool asset;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {6, false}, {99, false}};
  // Credit cards and lines of credit are debts. An unknown id (99) is also reported as not an
  // asset.
  for (const auto& c : cases) EXPECT_EQ(is_asset_account(plan.db, c.id), c.asset) << c.id;
}

TEST(DeletePreviewCopy, ADatabaseLockedForLongerThanTheBusyTimeoutIsAnError) {
  test::PlanDb plan;
  auto holder = DbConnection::open(plan.path, DbConnection::kReadWriteUri);
  ASSERT_TRUE(holder);
  // The exclusive transaction holds the lock while the reader tries to copy, so the copy waits out
  // the busy timeout and fails with sqlite's locked message.
  ASSERT_TRUE(holder->execute_batch("BEGIN EXCLUSIVE; INSERT INTO scenarios (name) VALUES ('x');"));
  auto reader = DbConnection::open(plan.path, DbConnection::kReadOnlyUri);
  ASSERT_TRUE(reader);
  auto copy = copy_into_memory(*reader);
  ASSERT_FALSE(copy);
  EXPECT_EQ(copy.error().text(), "sqlite: database is locked");
}

TEST(DeletePreviewCopy, TheCopyHoldsEveryRowAndEnforcesForeignKeys) {
  test::PlanDb plan;
  test::build_large_plan(plan.db);
  auto copy = copy_into_memory(plan.db);
  ASSERT_TRUE(copy) << copy.error().text();
  EXPECT_EQ(test::db_snapshot(*copy), test::db_snapshot(plan.db));
  auto fk = copy->query_row("PRAGMA foreign_keys", {}, [](const Statement& s) { return s.get_i64(0); });
  ASSERT_TRUE(fk);
  EXPECT_EQ(*fk, 1);
}

}  // namespace
}  // namespace tr
