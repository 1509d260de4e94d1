/*
 * Checks the preview of a transfer that would be created, updated or changed. For the month
 * previewed, it reports what is planned and what is moved. It also reports how low the source
 * goes, whether and when it goes below zero, the first month the transfer falls short, and a
 * summary of its rule including any dip below zero. Requests are built from JSON bodies through
 * read_transfer_body and wrapped as create, update or change requests. Today is pinned to kNow, or
 * to a fixed December where pay dates matter. Tests compare database snapshots to show that a
 * preview stores nothing, and they check the refusal texts.
 */
#include "db-writer/preview/transfer_preview.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dates.h"
#include "tests/support/dates.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

using test::kNow;

using test::month_from_now;

// December of the year 40 years on: the last month a preview projects.
const Date kHorizonEnd{kNow.year() + std::chrono::years(40), std::chrono::December, std::chrono::day{1}};

// Base body for a transfer from account 1 to account 2 starting this month; keys in extra are
// added or replace the base ones. A body with only an amount added previews as a one-time
// transfer.
Json transfer(Json extra) {
  Json b = {{"from_account_id", 1}, {"to_account_id", 2}, {"start_month", month_from_now(0)}};
  for (auto& [key, value] : extra.items()) b[key] = value;
  return b;
}

// Monthly 100 by default. Extra is applied afterwards, so it can override the amount, frequency or
// start.
Json monthly_transfer(Json extra) {
  Json b = transfer({{"frequency", "monthly"}, {"amount", 100}});
  for (auto& [key, value] : extra.items()) b[key] = value;
  return b;
}

// What below_zero holds when the source never goes under 0: an object whose fields are all null,
// not an absent key.
Json nulls_below_zero() {
  return {{"first", nullptr}, {"last", nullptr}, {"lowest", nullptr}, {"lowest_month", nullptr}};
}

class TransferPreviewTest : public ::testing::Test {
 protected:
  // Checking holds `checking`, Savings `savings`; nothing else moves money.
  void accounts(double checking, double savings) {
    // The sandbox session is created alongside so a body can name sandbox_session_id 1. The ids
    // are fixed, so tests that call this twice delete both tables first.
    test::run_sql(plan_.db, "INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', "
                            "'checking', " + std::to_string(checking) + "), (2, 'Savings', 'savings', " +
                                std::to_string(savings) + ");"
                                "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');");
  }

  WriteResult<Json> preview(const TransferPreviewRequest& request) {
    // Pins today to kNow so that previewed months line up with month_from_now.
    return preview_transfer_change(plan_.db, request, kNow);
  }

  // Parses the body and previews it as a new transfer. If either step refuses, it fails the test
  // and returns empty Json.
  Json create(const Json& body) {
    auto read = read_transfer_body(body);
    EXPECT_TRUE(read) << read.error().text();
    if (!read) return Json();
    auto p = preview(TransferPreviewCreate{*read});
    EXPECT_TRUE(p) << p.error().text();
    return p ? *p : Json();
  }

  test::PlanDb plan_;
};

TEST_F(TransferPreviewTest, AMonthlyTransferStartedInThePastIsPreviewedFromNow) {
  accounts(1000000, 0);
  Json p = create(monthly_transfer({{"start_month", month_from_now(-5)}}));
  EXPECT_EQ(p["from_account_id"], 1);
  EXPECT_EQ(p["month"], month_from_now(0));
  EXPECT_EQ(p["this_month"], (Json{{"planned", 100.0}, {"moved", 100.0}, {"reason", "full"}}));
  EXPECT_EQ(p["below_zero"], nulls_below_zero());
  // The check spans months 0 through 3, so the lowest balance is 1,000,000 − 4 × 100 = 999,600 in
  // month 3.
  EXPECT_EQ(p["checked_through"], month_from_now(3));
  EXPECT_EQ(p["lowest_balance"], (Json{{"month", month_from_now(3)}, {"amount", 999600.0}}));
  EXPECT_EQ(p["first_short"], nullptr);
  // The rule's moved and to_balance are both 12 × 100 = 1200, since the destination starts at 0. A
  // transfer with no end names no stop month.
  EXPECT_EQ(p["rule"], (Json{{"moved", 1200.0}, {"to_balance", 1200.0}, {"keep", 0.0}, {"stop", nullptr},
                             {"dip", nullptr}}));
}

TEST_F(TransferPreviewTest, AOneTimeTransferHasNoShortMonthAndNoRule) {
  accounts(50, 0);
  // The one-time 100 moves in full from a source of 50, leaving it at −50 through month 5, three
  // months later.
  Json p = create(transfer({{"amount", 100}, {"start_month", month_from_now(2)}}));
  EXPECT_EQ(p["month"], month_from_now(2));
  EXPECT_EQ(p["this_month"], (Json{{"planned", 100.0}, {"moved", 100.0}, {"reason", "full"}}));
  EXPECT_EQ(p["first_short"], nullptr);
  EXPECT_EQ(p["rule"], nullptr);
  // The source stays at -50 from then on: the earliest of the equal lows is named.
  EXPECT_EQ(p["below_zero"], (Json{{"first", month_from_now(2)},
                                   {"last", month_from_now(5)},
                                   {"lowest", -50.0},
                                   {"lowest_month", month_from_now(2)}}));
  EXPECT_EQ(p["lowest_balance"], (Json{{"month", month_from_now(2)}, {"amount", -50.0}}));
}

TEST_F(TransferPreviewTest, TheFirstShortMonthSaysWhatIsMissing) {
  struct Case {
    double checking;
    Json first_short;
  };
  // From 250, months 0 and 1 move 100 each, and month 2 finds only 50, so it moves 50 and needs
  // 50. From 0, month 0 itself is short the whole 100.
  const Case cases[] = {
      {250, {{"month", month_from_now(2)}, {"planned", 100.0}, {"moved", 50.0}, {"need", 50.0}}},
      {0, {{"month", month_from_now(0)}, {"planned", 100.0}, {"moved", 0.0}, {"need", 100.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checking);
    // Account and session ids are fixed, so both tables are emptied before accounts() adds them
    // again.
    test::run_sql(plan_.db, "DELETE FROM sandbox_sessions; DELETE FROM accounts;");
    accounts(c.checking, 0);
    EXPECT_EQ(create(monthly_transfer({}))["first_short"], c.first_short);
  }
  // "Above" transfers move what there is, so they are never short.
  EXPECT_EQ(create(monthly_transfer({{"amount_mode", "above"}, {"keep_at_least", 0}}))["first_short"], nullptr);
}

TEST_F(TransferPreviewTest, TheRuleSummarisesUntilTheTransferStops) {
  accounts(10000, 0);
  struct Case {
    const char* name;
    Json body;
    Json rule;
  };
  // Stopping after a total of 600 at 100 a month ends in the sixth month, month 5. Ending in month
  // 20 moves 21 × 100 = 2100 and echoes keep_at_least as keep. An end 96 months away names no stop
  // and moves 1200, the same as a transfer with no end.
  const Case cases[] = {
      {"a total reached in month 6",
       monthly_transfer({{"stop_after_total", 600}}),
       {{"moved", 600.0}, {"to_balance", 600.0}, {"keep", 0.0}, {"stop", month_from_now(5)}, {"dip", nullptr}}},
      {"an end month within five years",
       monthly_transfer({{"end_month", month_from_now(20)}, {"keep_at_least", 50}}),
       {{"moved", 2100.0}, {"to_balance", 2100.0}, {"keep", 50.0}, {"stop", month_from_now(20)}, {"dip", nullptr}}},
      {"an end month eight years away",
       monthly_transfer({{"end_month", month_from_now(96)}}),
       {{"moved", 1200.0}, {"to_balance", 1200.0}, {"keep", 0.0}, {"stop", nullptr}, {"dip", nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(create(c.body)["rule"], c.rule);
  }
}

TEST_F(TransferPreviewTest, TheDipOfAnAboveTransferNamesItsFirstRunOfMonths) {
  // Checking goes below 0 in months 1, 2 and 6 only; Above never finds more than its keep.
  accounts(0, 351);
  // Checking goes to −250.40 in months 1 and 2 and to 49.60 after the refund in month 3. It falls
  // to −50.40 after the vet in month 6 and returns to 49.60 in month 7, so the second dip is
  // counted in other_months.
  test::run_sql(plan_.db,
                "INSERT INTO one_time_expenses (label, amount, planned_month, pay_from_account_id) VALUES "
                "('Car', 250.40, '" + month_from_now(1) + "', 1), ('Vet', 100, '" + month_from_now(6) + "', 1);"
                "INSERT INTO one_time_income (label, amount, planned_month, deposit_account_id) VALUES "
                "('Refund', 300, '" + month_from_now(3) + "', 1), ('Gift', 100, '" + month_from_now(7) + "', 1);");
  const Json above = monthly_transfer({{"amount_mode", "above"}, {"keep_at_least", 100}});
  // Checking never rises above the 100 kept, so the rule moves nothing. A pull_back of 351 is
  // reported while Savings holds 351.
  Json rule = create(above)["rule"];
  EXPECT_EQ(rule["dip"], (Json{{"first", month_from_now(1)},
                               {"last", month_from_now(2)},
                               {"lowest", -250.4},
                               {"lowest_month", month_from_now(1)},
                               {"other_months", 1},
                               {"pull_back", 351.0}}));
  EXPECT_EQ(rule["stop"], nullptr);
  EXPECT_EQ(rule["moved"], 0.0);

  // The destination must hold the whole amount in the first month of the dip.
  test::run_sql(plan_.db, "UPDATE accounts SET current_balance = 350.99 WHERE id = 2;");
  // One cent less in Savings and pull_back becomes null.
  EXPECT_EQ(create(above)["rule"]["dip"]["pull_back"], nullptr);

  // With a stop month, the dip is looked for three months past it.
  test::run_sql(plan_.db, "UPDATE accounts SET current_balance = 200 WHERE id = 1;");
  Json stopped = create(monthly_transfer({{"amount_mode", "above"}, {"keep_at_least", 0}, {"end_month", month_from_now(4)}}))["rule"];
  // Month 3 brings the source back to 0 exactly, and the transfer moves it all: no dip there,
  // though the sums leave a trace of float noise below 0.
  EXPECT_EQ(stopped["stop"], month_from_now(4));
  // From 200, month 0 moves all 200, and month 3 moves the 49.60 the refund leaves, so moved is
  // 200 + 49.6 = 249.6. Month 6 falls within the three months looked at past end month 4.
  EXPECT_EQ(stopped["moved"], 249.6);
  EXPECT_EQ(stopped["dip"]["first"], month_from_now(1));
  EXPECT_EQ(stopped["dip"]["last"], month_from_now(2));
  EXPECT_EQ(stopped["dip"]["other_months"], 1);  // month 6, past the end month
}

// Balances equal to the cent may differ in their last bits; the month named for the lowest is the
// earliest of them. The preview's month is pinned, so the pay dates fall alike whatever today is.
TEST_F(TransferPreviewTest, TheLowestBalanceIsTheEarliestOfTheMonthsEqualToTheCent) {
  // December 2026 is passed as today below, so month(n) counts from it.
  const Date december{test::ym(2026, 12)};
  auto month = [&](int n) { return date_text(add_months(december, n)); };
  // From 0.20, 0.30 out leaves -0.10; 1.10 in and out the month after leaves -0.10 a trace lower.
  const std::string checking =
      "INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 0.2), "
      "(2, 'Savings', 'savings', 0);";
  auto in_and_out = [&](int n) {
    return "INSERT INTO one_time_expenses (label, amount, planned_month, pay_from_account_id) VALUES ('Repair', 1.1, '" +
           month(n) + "', 1); INSERT INTO one_time_income (label, amount, planned_month, deposit_account_id) VALUES "
           "('Refund', 1.1, '" + month(n) + "', 1);";
  };
  auto fee = [&](int n) {
    return "INSERT INTO one_time_expenses (label, amount, planned_month, pay_from_account_id) VALUES ('Fee', 0.3, '" +
           month(n) + "', 1);";
  };
  struct Case {
    const char* name;
    std::string plan;
    Json transfer;
    const char* key;
    Json expected;
  };
  // In the first case, the lowest balance is named in month 0 at 500. In the second, the one-time
  // 0.30 leaves −0.10 in month 0, and month 1 repeats it a trace lower, yet month 0 is named. In
  // the third, checking at 0.20 never exceeds 1000, so nothing moves; the fee in month 5 starts a
  // dip through month 11, and with Savings at 0 there is nothing to pull back.
  const Case cases[] = {
      {"everything above $500 on pay every two weeks",
       "INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 3563.16), "
       "(2, 'Savings', 'savings', 0);"
       "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, pay_anchor_date, start_month, "
       "deposit_account_id) VALUES (1, 1, 'Pay', 1570.87, 'every_2_weeks', '2026-12-11', '2026-12-01', 1);"
       "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) VALUES "
       "(1, 'Phone', 254.01, '2026-12-01', 1), (2, 'Power', 141.17, '2026-12-01', 1);",
       {{"frequency", "monthly"}, {"amount_mode", "above"}, {"keep_at_least", 500}},
       "lowest_balance",
       {{"month", month(0)}, {"amount", 500.0}}},
      {"below zero from a one-time transfer",
       checking + in_and_out(1),
       {{"amount", 0.3}},
       "below_zero",
       {{"first", month(0)}, {"last", month(3)}, {"lowest", -0.1}, {"lowest_month", month(0)}}},
      {"a dip after the first four months",
       checking + fee(5) + in_and_out(6),
       {{"frequency", "monthly"}, {"amount_mode", "above"}, {"keep_at_least", 1000}},
       "rule",
       {{"moved", 0.0},
        {"to_balance", 0.0},
        {"keep", 1000.0},
        {"stop", nullptr},
        {"dip", {{"first", month(5)}, {"last", month(11)}, {"lowest", -0.1}, {"lowest_month", month(5)},
                 {"other_months", 0}, {"pull_back", nullptr}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties every table the cases fill so that each case's plan stands alone.
    test::run_sql(plan_.db,
                  "DELETE FROM transfers; DELETE FROM bills; DELETE FROM income_streams; DELETE FROM "
                  "one_time_income; DELETE FROM one_time_expenses; DELETE FROM accounts;" +
                      c.plan);
    Json body = transfer(c.transfer);
    // The start month is overwritten with December 2026, since transfer() uses the month of kNow.
    body["start_month"] = month(0);
    auto read = read_transfer_body(body);
    ASSERT_TRUE(read) << read.error().text();
    auto p = preview_transfer_change(plan_.db, TransferPreviewCreate{*read}, december);
    ASSERT_TRUE(p) << p.error().text();
    EXPECT_EQ((*p)[c.key], c.expected);
  }
}

TEST_F(TransferPreviewTest, ChecksNearTheHorizonEndWithItsLastMonth) {
  accounts(1000, 0);
  // Starting one month before the horizon end, the check cannot reach past it, so checked_through
  // is the horizon end itself.
  Json near = create(monthly_transfer({{"start_month", date_text(add_months(kHorizonEnd, -1))}}));
  EXPECT_EQ(near["checked_through"], date_text(kHorizonEnd));
  EXPECT_EQ(near["this_month"]["reason"], "full");

  // A start after the horizon: nothing was looked at.
  Json beyond = create(monthly_transfer({{"start_month", date_text(add_months(kHorizonEnd, 2))}}));
  // Past the horizon nothing is projected: checked_through equals the start month, this_month and
  // lowest_balance are null, and the rule moved nothing.
  EXPECT_EQ(beyond["month"], date_text(add_months(kHorizonEnd, 2)));
  EXPECT_EQ(beyond["checked_through"], beyond["month"]);
  EXPECT_EQ(beyond["this_month"], nullptr);
  EXPECT_EQ(beyond["below_zero"], nulls_below_zero());
  EXPECT_EQ(beyond["lowest_balance"], nullptr);
  EXPECT_EQ(beyond["rule"]["moved"], 0.0);
}

TEST_F(TransferPreviewTest, AnUpdateIsPreviewedWithTheLastingChangesItReplaces) {
  accounts(10000, 0);
  // A lasting change from the transfer's first month overrides the amount an update stores.
  test::run_sql(plan_.db,
                "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
                "start_month) VALUES (7, 'Save', 1, 2, 'monthly', 'fixed', 100, '" + month_from_now(0) +
                    "'); INSERT INTO transfer_changes (id, transfer_id, effective_month, kind, value, one_month) "
                    "VALUES (40, 7, '" + month_from_now(0) + "', 'amount', 600, 0);");
  const std::string before = test::db_snapshot(plan_.db);
  auto read = read_transfer_body(monthly_transfer({{"amount", 250}}));
  ASSERT_TRUE(read);
  // Without replace_change_ids, the stored change 40 still overrides the body's 250, so 600 moves.
  // Naming change 40 as replaced lets the 250 show.
  auto kept = preview(TransferPreviewUpdate{7, *read});
  ASSERT_TRUE(kept) << kept.error().text();
  EXPECT_EQ((*kept)["this_month"]["moved"], 600.0);
  TransferBody replacing = *read;
  replacing.replace_change_ids = {40};
  auto replaced = preview(TransferPreviewUpdate{7, replacing});
  ASSERT_TRUE(replaced) << replaced.error().text();
  EXPECT_EQ((*replaced)["this_month"]["moved"], 250.0);
  EXPECT_EQ(test::db_snapshot(plan_.db), before);
}

TEST_F(TransferPreviewTest, ChangesAndUpdatesArePreviewedOnTheStoredTransfer) {
  accounts(10000, 0);
  test::run_sql(plan_.db,
                "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
                "start_month) VALUES (7, 'Save', 1, 2, 'monthly', 'fixed', 100, '" +
                    month_from_now(-3) + "');");
  const std::string before = test::db_snapshot(plan_.db);

  // Pausing month 1 shows the planned 100 but moves 0, and the rule moves 1100, one month's 100
  // less than twelve full months.
  auto paused = preview(TransferPreviewChange{{7, month_from_now(1), "pause", std::nullopt, true, std::nullopt}});
  ASSERT_TRUE(paused) << paused.error().text();
  EXPECT_EQ((*paused)["month"], month_from_now(1));
  EXPECT_EQ((*paused)["this_month"], (Json{{"planned", 100.0}, {"moved", 0.0}, {"reason", "paused"}}));
  EXPECT_EQ((*paused)["rule"]["moved"], 1100.0);

  auto read = read_transfer_body(monthly_transfer({{"amount", 250}, {"start_month", month_from_now(-3)}}));
  ASSERT_TRUE(read);
  // An update that keeps the start three months back previews month 0 with the new 250.
  auto updated = preview(TransferPreviewUpdate{7, *read});
  ASSERT_TRUE(updated) << updated.error().text();
  EXPECT_EQ((*updated)["this_month"]["moved"], 250.0);


  // A transfer of a sandbox is not part of the live projection.
  auto sandboxed = read_transfer_body(monthly_transfer({{"sandbox_session_id", 1}}));
  ASSERT_TRUE(sandboxed);
  auto in_sandbox = preview(TransferPreviewCreate{*sandboxed});
  ASSERT_TRUE(in_sandbox);
  EXPECT_EQ((*in_sandbox)["this_month"], nullptr);

  struct Case {
    const char* name;
    TransferPreviewRequest request;
    std::string text;
  };
  // The hand-built bodies bypass read_transfer_body, so the preview's own checks are what refuse a
  // missing amount and an end month of 13.
  const Case cases[] = {
      {"past change", TransferPreviewChange{{7, month_from_now(-1), "amount", 5.0, false, std::nullopt}},
       "invalid: Past months can't be changed."},
      {"missing transfer", TransferPreviewUpdate{99, *read}, "invalid: transfer 99 not found"},
      {"bad create", TransferPreviewCreate{[] {
         TransferBody b;
         b.from_account_id = 1;
         b.to_account_id = 2;
         b.start_month = "2030-01";
         return b;
       }()},
       "invalid: Type the amount to move (more than $0)."},
      {"unreadable end of a one-time transfer", TransferPreviewCreate{[] {
         TransferBody b;
         b.from_account_id = 1;
         b.to_account_id = 2;
         b.amount = 5;
         b.start_month = "2030-01";
         b.end_month = "2030-13";
         return b;
       }()},
       "invalid: bad month: input is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = preview(c.request);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().text(), c.text);
  }

  // Nothing a preview wrote stays, as another connection sees it.
  auto other = DbConnection::open(plan_.path, DbConnection::kReadOnlyUri);
  ASSERT_TRUE(other);
  EXPECT_EQ(test::db_snapshot(*other), before);
}

}  // namespace
}  // namespace tr
