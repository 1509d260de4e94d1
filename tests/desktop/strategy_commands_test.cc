/*
 * Covers the debt-payoff strategy commands on a fixed set of cards. strategy_preview computes a
 * plan. strategy_apply computes the same plan and writes it as 'prune' amount changes on the
 * payment bills, plus one strategy_config row. strategy_clear removes both, and
 * get_strategy_config reads the row back. Input is refused for its shape, for non-integer ids, for
 * ineligible cards, for an empty or repeated order and for a budget under the minimums. Several
 * tests compare full database snapshots to show that a refusal or a preview writes nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

using test::month_from_now;

using test::kThisMonth;

// 1 checking. Cards 12 (Visa, owes 1000, fixed 60) and 7 (Amex, owes 300, fixed 40) with payment
// bills 112 and 107; 8 a card paid in full with bill 108.
class StrategyCommandsTest : public test::CommandTest {
 protected:
  // The two usable cards have a combined minimum of 60 + 40 = 100, the figure the budget tests
  // compare against. Card 8 pays in full and account 1 is checking, so neither may appear in an
  // attack order.
  void SetUp() override {
    test::CommandTest::SetUp();
    sql("INSERT INTO accounts (id, name, type, current_balance, interest_rate, cc_payment_type) VALUES "
        "(1, 'Checking', 'checking', 100000, NULL, 'full'), (12, 'Visa', 'credit_card', 1000, 0, 'fixed'), "
        "(7, 'Amex', 'credit_card', 300, 0.12, 'fixed'), (8, 'Store', 'credit_card', 200, 0.2, 'full');"
        "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
        "parent_account_id) VALUES (112, 'Visa payment', 60, '2020-01-01', 1, 12, 12), "
        "(107, 'Amex payment', 40, '2020-01-01', 1, 7, 7), (108, 'Store payment', 0, '2020-01-01', 1, 8, 8);");
  }
  // The budget key is left out when none is given, which lets an apply fall back to the combined
  // minimums.
  static Json body(Json order, Json budget = nullptr) {
    Json b = {{"attack_order", std::move(order)}};
    if (!budget.is_null()) b["monthly_budget"] = std::move(budget);
    return {{"body", std::move(b)}};
  }
  // Lists the 'prune' changes in id order as bill|month|value, the same form the apply test builds
  // from the answer's schedule entries.
  std::string prune_changes() {
    return text_of(
        "SELECT group_concat(r, ',') FROM (SELECT item_id || '|' || effective_month || '|' || value AS r FROM "
        "amount_changes WHERE source = 'prune' ORDER BY id)");
  }
  std::string snapshot() {
    // The database is opened read-only, so taking a snapshot cannot change what is being compared.
    // A failed open fails the test and yields an empty text.
    auto db = DbConnection::open(db_path_, DbConnection::kReadOnlyUri);
    EXPECT_TRUE(db.has_value());
    return db ? test::db_snapshot(*db) : "";
  }
};

TEST_F(StrategyCommandsTest, TheAttackOrderIsReadStrictly) {
  struct Case {
    Json args;
    std::string answer;
  };
  // A body that is not an object, or an attack_order that is not an array, answers "required".
  // Array elements that are strings, floats such as 3.0, null, or 2^63 (one past the int64
  // maximum) answer "must be integers".
  for (const Case& c : std::vector<Case>{
           {{{"body", Json::array({12, 7})}}, "attack_order required"},
           {{{"body", Json::object()}}, "attack_order required"},
           {{{"body", {{"attack_order", "12,7"}}}}, "attack_order required"},
           {body({3, "4"}), "attack_order must be integers"},
           {body({3.0}), "attack_order must be integers"},
           {body({12, nullptr}), "attack_order must be integers"},
           {body({Json(uint64_t{9223372036854775808ull})}), "attack_order must be integers"},
       }) {
    for (const char* command : {"strategy_preview", "strategy_apply"}) {
      EXPECT_EQ(error_detail(command, c.args), c.answer) << command << " " << c.args.dump();
    }
  }
}

TEST_F(StrategyCommandsTest, CardsTheStrategyCannotUseAreRefusedAsAWhole) {
  const std::string refusal =
      ": invalid: One or more account IDs are not valid Prune-eligible CCs (active, minimum/fixed mode \u2014 not "
      "pay-in-full \u2014 with a payment bill)";
  // One ineligible id refuses the whole order, even beside a usable card as in {12, 8}. A checking
  // account, an unknown id and a negative id all get the same sentence.
  for (const Json& order : {Json{12, 8}, Json{1}, Json{99}, Json{-5}}) {
    EXPECT_EQ(error_detail("strategy_preview", body(order)), "strategy_preview" + refusal) << order.dump();
    EXPECT_EQ(error_detail("strategy_apply", body(order)), "strategy_apply" + refusal) << order.dump();
  }
}

TEST_F(StrategyCommandsTest, AnEmptyAttackOrderIsRefusedAndNothingIsWritten) {
  sql("INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, source) VALUES "
      "('bill', 112, '" +
      kThisMonth + "', 'set', 90, 'prune')");
  // A 'prune' change already on bill 112 must survive the refused apply, so the earlier plan is
  // not cleared before validation.
  const std::string before = snapshot();
  EXPECT_EQ(error_detail("strategy_apply", body(Json::array(), 100)),
            "strategy_apply: invalid: Put at least one card in the attack order.");
  EXPECT_EQ(snapshot(), before);
}

// A card named twice would have its minimum counted twice and its payment bill written twice.
TEST_F(StrategyCommandsTest, ACardListedTwiceIsRefusedBeforeTheBudgetCheck) {
  sql("INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, source) VALUES "
      "('bill', 112, '" +
      kThisMonth + "', 'set', 90, 'prune')");
  const std::string before = snapshot();
  for (const Json& order : {Json{12, 12}, Json{12, 7, 12}, Json{7, 12, 7, 7}, Json{7, 7}}) {
    // The budgets include null and 1, which is below the 100 minimum, so the duplicate sentence
    // must win over the budget check in every combination.
    for (const Json& budget : {Json(nullptr), Json(100), Json(500), Json(1)}) {
      for (const char* command : {"strategy_preview", "strategy_apply"}) {
        EXPECT_EQ(error_detail(command, body(order, budget)),
                  std::string(command) + ": invalid: Each card can appear only once in the payoff order.")
            << command << " " << order.dump() << " " << budget.dump();
      }
    }
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(StrategyCommandsTest, ABudgetBelowTheMinimumsHasItsOwnCode) {
  const std::string before = snapshot();
  // 99.99 is one cent under the 60 + 40 minimum and 0 is far under it. Both must come back as
  // Rejected, with the code budget_below_minimum beside the detail.
  for (const auto& [budget, detail] : std::vector<std::pair<Json, std::string>>{
           {99.99, "monthly budget $99.99 is below the cards' combined minimum payments $100.00"},
           {0, "monthly budget $0.00 is below the cards' combined minimum payments $100.00"},
       }) {
    for (const char* command : {"strategy_preview", "strategy_apply"}) {
      Answer a = invoke(command, body({12, 7}, budget));
      ASSERT_EQ(a.kind, Answer::Kind::Rejected) << a.body;
      EXPECT_EQ(test::answer_json(a),
                (Json{{"code", "budget_below_minimum"}, {"detail", std::string(command) + ": invalid: " + detail}}));
    }
  }
  EXPECT_EQ(snapshot(), before);
  // A budget of exactly 100 meets the minimum and is accepted.
  ok("strategy_preview", body({12, 7}, 100));
}

TEST_F(StrategyCommandsTest, APreviewAnswersThePlanAndLeavesNothingBehind) {
  const std::string before = snapshot();
  Json answer = ok("strategy_preview", body({12, 7}, 200));
  // Visa: 160 a month, paid off in the seventh month. Amex: 40 a month, then 200.
  const std::string payoff = month_from_now(6);
  // The Amex payoff month and the total interest are copied from the answer, because they depend
  // on the 12 % interest; for the interest, the test only checks that it is a positive number.
  EXPECT_EQ(answer,
            (Json{{"attack_order",
                   {{{"acct_id", 12},
                     {"name", "Visa"},
                     {"balance", 1000.0},
                     {"min_payment", 60.0},
                     {"apr", 0.0},
                     {"payoff_month", payoff}},
                    {{"acct_id", 7},
                     {"name", "Amex"},
                     {"balance", 300.0},
                     {"min_payment", 40.0},
                     {"apr", 0.12},
                     {"payoff_month", answer["attack_order"][1]["payoff_month"]}}}},
                  {"debt_free_month", answer["attack_order"][1]["payoff_month"]},
                  {"total_interest", answer["total_interest"]},
                  {"monthly_budget", 200.0},
                  {"schedule_entries",
                   {{{"bill_id", 112}, {"effective_month", kThisMonth}, {"amount", 160.0}, {"label", "Prune: attack payment"}},
                    {{"bill_id", 107},
                     {"effective_month", month_from_now(7)},
                     {"amount", 200.0},
                     {"label", "Cascade: Visa paid off"}}}}}));
  EXPECT_TRUE(answer["total_interest"].is_number());
  EXPECT_GT(answer["total_interest"].get<double>(), 0.0);
  EXPECT_EQ(snapshot(), before);
  // A preview stores no strategy row.
  EXPECT_TRUE(ok("get_strategy_config", Json::object()).is_null());
}

TEST_F(StrategyCommandsTest, AnApplyKeepsThePlanAndStoresTheStrategy) {
  EXPECT_TRUE(ok("get_strategy_config", Json::object()).is_null());
  // Without a budget the strategy runs on the cards' combined minimums.
  Json applied = ok("strategy_apply", body({12, 7}));
  EXPECT_EQ(applied["monthly_budget"], 100.0);
  std::string written;
  // Rebuilds the answer's schedule entries in prune_changes' form, so the stored changes must
  // match the answer entry for entry and in the same order.
  for (const Json& entry : applied["schedule_entries"]) {
    if (!written.empty()) written += ",";
    written += std::to_string(entry["bill_id"].get<int64_t>()) + "|" + entry["effective_month"].get<std::string>() +
               "|" + Json(entry["amount"]).dump();
  }
  EXPECT_EQ(prune_changes(), written);
  // With the budget equal to the minimums, the Visa gets only its own 60, so the first entry keeps
  // bill 112 at 60 this month.
  EXPECT_EQ(applied["schedule_entries"][0],
            (Json{{"bill_id", 112}, {"effective_month", kThisMonth}, {"amount", 60.0}, {"label", "Prune: attack payment"}}));
  Json config = ok("get_strategy_config", Json::object());
  // The config reports the order as given, the budget actually used, today's date and the plan's
  // debt-free month. The order is stored as the compact JSON text "[12,7]".
  EXPECT_EQ(config, (Json{{"attack_order", {12, 7}},
                          {"monthly_budget", 100.0},
                          {"applied_at", date_text(today_local())},
                          {"debt_free_month", applied["debt_free_month"]}}));
  EXPECT_EQ(text_of("SELECT attack_order FROM strategy_config"), "[12,7]");

  // A second apply replaces the row and the earlier plan.
  Json again = ok("strategy_apply", body({7}, 150.5));
  EXPECT_EQ(text_of("SELECT attack_order || '|' || monthly_budget FROM strategy_config"), "[7]|150.5");
  // There is still exactly one row, and prune_changes shows only the Amex entry, so the Visa's
  // earlier entries were removed rather than kept alongside the new ones.
  EXPECT_EQ(text_of("SELECT count(*) FROM strategy_config"), "1");
  EXPECT_EQ(prune_changes(), "107|" + kThisMonth + "|150.5");
  // 300 at 1 % a month: 152.50 owed after the first payment, 3.53 after the second.
  EXPECT_EQ(again["debt_free_month"], month_from_now(2));
}

// A card that pays nothing is never paid off: the answer names no debt-free month, while the
// stored strategy keeps the latest payoff month of the cards that are.
TEST_F(StrategyCommandsTest, ACardNeverPaidOffLeavesTheAnswerWithoutADebtFreeMonth) {
  // The Visa's payment bill drops to 0 while its balance rises to 100000 at 20 %, so it is never
  // paid down. With order {7, 12} and a budget of 40, the Amex gets all 40 and is paid off.
  sql("UPDATE bills SET default_amount = 0 WHERE id = 112; UPDATE accounts SET current_balance = 100000, interest_rate = 0.2 WHERE id = 12");
  for (const char* command : {"strategy_preview", "strategy_apply"}) {
    Json answer = ok(command, body({7, 12}, 40));
    EXPECT_TRUE(answer["attack_order"][1]["payoff_month"].is_null()) << command << ": " << answer;
    const Json paid = answer["attack_order"][0]["payoff_month"];
    EXPECT_TRUE(paid.is_string()) << command << ": " << answer;
    EXPECT_TRUE(answer["debt_free_month"].is_null()) << command << ": " << answer;
    if (std::string(command) == "strategy_apply") {
      EXPECT_EQ(ok("get_strategy_config", Json::object())["debt_free_month"], paid);
    }
  }
}

TEST_F(StrategyCommandsTest, ClearingRemovesThePlanAndMayBeRepeated) {
  ok("strategy_apply", body({12, 7}, 200));
  // The second run finds nothing to remove and must still resolve with null rather than fail.
  for (int run = 0; run < 2; ++run) {
    Answer a = invoke("strategy_clear", Json::object());
    EXPECT_EQ(a.kind, Answer::Kind::Resolved);
    EXPECT_TRUE(test::answer_json(a).is_null()) << a.body;
    EXPECT_EQ(
        text_of("SELECT count(*) FROM amount_changes WHERE source = 'prune' AND effective_month >= '" + kThisMonth + "'"),
        "0");
    EXPECT_TRUE(ok("get_strategy_config", Json::object()).is_null());
  }
}

TEST_F(StrategyCommandsTest, TheStoredStrategyIsReadBackAsFarAsItReads) {
  // '[12,' is not valid JSON, so attack_order reads as null while the other columns are still
  // answered as stored.
  sql("INSERT INTO strategy_config (id, attack_order, monthly_budget, applied_at, debt_free_month) VALUES "
      "(1, '[12,', NULL, '2026-01-05', NULL)");
  EXPECT_EQ(ok("get_strategy_config", Json::object()), (Json{{"attack_order", nullptr},
                                                             {"monthly_budget", nullptr},
                                                             {"applied_at", "2026-01-05"},
                                                             {"debt_free_month", nullptr}}));
  // With the table gone, the read answers null rather than an error.
  sql("DROP TABLE strategy_config");
  EXPECT_TRUE(ok("get_strategy_config", Json::object()).is_null());
}

}  // namespace
}  // namespace tr
