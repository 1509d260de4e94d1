/*
 * Exercises the debt payoff strategy writer. read_strategy_cards turns card ids into StrategyCard
 * values, each with a minimum payment and a payment bill. run_debt_strategy turns an attack order
 * and a monthly budget into schedule entries, stored as 'prune' amount changes.
 * clear_strategy_plan removes a stored plan. StrategyRunTest starts each database with checking
 * account 1 and adds cards through card_sql, where each card's payment bill id is the card id plus
 * 100. Cases that need an empty database reopen db_ in a fresh temporary directory and call SetUp
 * again, and results are compared as pipe-joined text.
 */
#include "db-writer/editor/strategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "db-writer/preview/projected_copy.h"
#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"
#include "engine/money.h"
#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::month_from_now;
using test::text_rows;

using test::kThisMonth;

// A card in a strategy plan: account `id`, its payment bill `id + 100`, paid from checking 1.
struct CardSpec {
  int64_t id;
  std::string name;
  // Written straight into current_balance and read back unchanged as the card's owed amount.
  double owed;
  // A yearly rate as a fraction; 0.24 works out to 2 % a month in the one-card trace.
  double rate;
  std::string mode;  // "minimum", "fixed" or "full"
  // The payment bill's default_amount; for a "fixed" card this is the minimum payment itself.
  double bill_amount;
};

// Builds the card account and its payment bill as one SQL string of two statements. Numbers go
// through std::to_string, so 0.18 is written as 0.180000. The bill starts twelve months back so it
// is already running this month, is paid from account 1, and has the card as both payee and
// parent.
std::string card_sql(const CardSpec& c) {
  const std::string id = std::to_string(c.id);
  return "INSERT INTO accounts (id, name, type, current_balance, interest_rate, cc_payment_type) VALUES (" + id +
         ", '" + c.name + "', 'credit_card', " + std::to_string(c.owed) + ", " + std::to_string(c.rate) + ", '" +
         c.mode + "');" +
         "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
         "parent_account_id) VALUES (" +
         std::to_string(c.id + 100) + ", '" + c.name + " payment', " + std::to_string(c.bill_amount) + ", '" +
         month_from_now(-12) + "', 1, " + id + ", " + id + ");";
}

// A checking account rich enough for every payment, and the given cards.
class StrategyRunTest : public ::testing::Test {
 protected:
  // Runs before each test and is called again by hand after a case reopens db_, so every fresh
  // database gets account 1.
  void SetUp() override {
    test::run_sql(db_,
                  "INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', "
                  "10000000)");
  }
  void add_cards(const std::vector<CardSpec>& cards) {
    for (const CardSpec& c : cards) test::run_sql(db_, card_sql(c));
  }

  // On refused ids this records a failure but still returns an empty list, so the caller carries
  // on with no cards instead of stopping.
  std::vector<StrategyCard> cards_of(const std::vector<int64_t>& ids) {
    auto cards = read_strategy_cards(db_, ids);
    EXPECT_TRUE(cards.has_value());
    return cards.value_or(std::vector<StrategyCard>{});
  }

  // Runs the strategy and keeps what it wrote.
  StrategyOutcome run(const std::vector<int64_t>& ids, double budget) {
    // The strategy writes inside this transaction, and committing makes its rows visible to
    // prune_rows and to a later run. The streamed error text below is only evaluated when the
    // expectation fails, so error() is read only on a failed outcome.
    auto tx = Transaction::begin(db_);
    EXPECT_TRUE(tx.has_value());
    auto outcome = run_debt_strategy(db_, cards_of(ids), budget);
    EXPECT_TRUE(outcome.has_value()) << outcome.error().text();
    EXPECT_TRUE(tx->commit().has_value());
    return outcome.value_or(StrategyOutcome{});
  }

  // SQLite renders the REAL value with one decimal, so 250 shows as 250.0 here but as 250.00 in
  // entry_rows.
  std::vector<std::string> prune_rows() {
    return text_rows(db_,
                     "SELECT item_id || '|' || effective_month || '|' || value || '|' || label FROM amount_changes "
                     "WHERE source = 'prune' ORDER BY id");
  }

  test::TempDir dir_;
  DbConnection db_ = test::open_v8_db(dir_.file("t.db"));
};

// Formats each schedule entry like prune_rows but with two decimals, e.g. bill 110 at 170 becomes
// "110|<month>|170.00|Prune: attack payment".
std::vector<std::string> entry_rows(const StrategyOutcome& outcome) {
  std::vector<std::string> rows;
  for (const StrategyScheduleEntry& e : outcome.entries) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", e.amount);
    rows.push_back(std::to_string(e.bill_id) + "|" + e.effective_month + "|" + amount + "|" + e.label);
  }
  return rows;
}

// The halves used are exact in binary (0.125 is 1/8), so they are true ties. 28.125 goes down to
// the even 28.12, 28.375 goes up to 28.38, and -0.125 becomes -0.12, while round_cents sends
// 28.125 away from zero to 28.13.
TEST(StrategyRounding, HalvesGoToTheEvenCent) {
  EXPECT_EQ(round_cents_half_even(28.125), 28.12);
  EXPECT_EQ(round_cents_half_even(28.375), 28.38);
  EXPECT_EQ(round_cents_half_even(-0.125), -0.12);
  EXPECT_EQ(round_cents_half_even(40.0), 40.0);
  EXPECT_EQ(round_cents(28.125), 28.13);  // the rounding used elsewhere differs
}

TEST_F(StrategyRunTest, MinimumPaymentsByMode) {
  struct Case {
    CardSpec card;
    double min_payment;
  };
  // The "minimum" cases expect max(1 % of the debt, 25), capped at the debt, plus a month's
  // interest of owed × rate / 12, rounded half-even. Big is max(10, 25) + 1000 × 0.18 / 12 = 25 +
  // 15. Half down is 25 + 3.125. Half debt is the whole 20 + 0.625 = 20.625, which becomes 20.62.
  // A "fixed" card takes its bill amount as stored, three decimals included.
  const std::vector<Case> cases = {
      {{10, "Big", 1000, 0.18, "minimum", 5}, 40.0},         // max(10, 25) + 15
      {{11, "Small", 20, 0, "minimum", 5}, 20.0},            // the whole debt is less than 25
      {{12, "Half down", 100, 0.375, "minimum", 5}, 28.12},  // 28.125 to the even cent
      {{13, "Half up", 108, 0.375, "minimum", 5}, 28.38},    // 28.375
      {{14, "Half debt", 20, 0.375, "minimum", 5}, 20.62},   // 20 + 0.625
      {{15, "Large", 5000, 0.12, "minimum", 5}, 100.0},      // 1 % is 50, plus 50 interest
      {{16, "Fixed", 900, 0.2, "fixed", 55.555}, 55.555},    // the bill's own amount, unrounded
  };
  // Every card goes in before any is read, so each single-card read also shows the other cards
  // play no part in its result.
  for (const Case& c : cases) add_cards({c.card});
  for (const Case& c : cases) {
    auto cards = read_strategy_cards(db_, std::vector<int64_t>{c.card.id});
    ASSERT_TRUE(cards.has_value()) << c.card.name;
    ASSERT_EQ(cards->size(), 1u);
    EXPECT_EQ((*cards)[0],
              (StrategyCard{c.card.name, c.card.id, c.card.owed, c.card.rate, c.min_payment, c.card.id + 100}))
        << c.card.name;
  }
}

TEST_F(StrategyRunTest, OnlyUsableCardsAreEligibleAndOneBadIdRefusesTheWholeOrder) {
  add_cards({{10, "Visa", 500, 0.2, "minimum", 30},
             {11, "Amex", 500, 0.2, "full", 30},
             {13, "Closed", 500, 0.2, "minimum", 30},
             {14, "Auto only", 500, 0.2, "minimum", 30},
             {15, "Ended bill", 500, 0.2, "fixed", 30},
             {16, "Sandbox bill", 500, 0.2, "fixed", 30}});
  test::run_sql(db_,
                "INSERT INTO accounts (id, name, type, current_balance, loc_payment_type) VALUES "
                "(12, 'Line', 'line_of_credit', 500, 'interest_only');"
                "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
                "parent_account_id) VALUES (112, 'Line payment', 30, '2025-01-01', 1, 12, 12);"
                "UPDATE accounts SET is_active = 0 WHERE id = 13;"
                "UPDATE bills SET is_auto_generated = 1 WHERE id = 114;"
                "UPDATE bills SET is_active = 0 WHERE id = 115;"
                "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'What if');"
                "UPDATE bills SET sandbox_session_id = 1 WHERE id = 116;");
  for (const int64_t bad : {11, 12, 13, 14, 15, 16, 99, 1}) {
    EXPECT_FALSE(read_strategy_cards(db_, std::vector<int64_t>{bad}).has_value()) << bad;
    EXPECT_FALSE(read_strategy_cards(db_, std::vector<int64_t>{10, bad}).has_value()) << bad;
  }
  auto none = read_strategy_cards(db_, std::vector<int64_t>{});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST_F(StrategyRunTest, ThePaymentBillIsTheUserMadeOneWithTheHighestAmount) {
  add_cards({{10, "Visa", 500, 0, "fixed", 30}});
  test::run_sql(db_,
                "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id) "
                "VALUES (120, 'Extra', 45, '2025-01-01', 1, 10), (121, 'Auto', 90, '2025-01-01', 1, 10);"
                "UPDATE bills SET is_auto_generated = 1 WHERE id = 121;");
  auto cards = cards_of({10});
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].payment_bill_id, 120);
  EXPECT_EQ(cards[0].min_payment, 45.0);
}

TEST_F(StrategyRunTest, OneCardGetsOnlyTheAttackPayment) {
  add_cards({{10, "Visa", 1000, 0.24, "minimum", 30}});
  StrategyOutcome outcome = run({10}, 250);
  // With no other cards' minimums to set aside, the whole 250 budget is the attack payment, dated
  // this month.
  EXPECT_EQ(entry_rows(outcome), (std::vector<std::string>{"110|" + kThisMonth + "|250.00|Prune: attack payment"}));
  EXPECT_EQ(prune_rows(), (std::vector<std::string>{"110|" + kThisMonth + "|250.0|Prune: attack payment"}));
  // 1000 at 2 % a month, 250 a month: owed 770, 535.4, 296.11, 52.03, then the rest.
  EXPECT_EQ(outcome.payoff_months, (PayoffMonths{{10, month_from_now(4)}}));
  // Interest at 2 % a month: 20 on 1000, 15.4 on 770, 10.71 on 535.4, 5.92 on 296.11, and 1.04 on
  // the last 52.03, which the payment at index 4 clears.
  EXPECT_NEAR(outcome.total_interest, 20 + 15.4 + 10.71 + 5.92 + 1.04, 0.011);
}

TEST_F(StrategyRunTest, PaymentsCascadeInAttackOrder) {
  struct Case {
    const char* what;
    std::vector<CardSpec> cards;
    double budget;
    std::vector<std::string> entries;  // bill|month|amount|label
    PayoffMonths payoff;
    std::optional<std::string> debt_free;  // the latest payoff month, once every card has one
  };
  // The attack card gets the budget minus the other cards' minimums (200 − 30 = 170). From the
  // month after a card is paid off, its payment is added to the next card in attack order. In the
  // first case Visa's 1000 at 170 takes six payments (months 0 to 5), so Amex gets 200 from month
  // 6. Having paid 30 × 6 = 180, Amex's remaining 2820 then needs 15 payments, months 6 to 20.
  const std::vector<Case> cases = {
      {"the first card's payment moves on to the second",
       {{10, "Visa", 1000, 0, "fixed", 40}, {11, "Amex", 3000, 0, "fixed", 30}},
       200,
       // Visa: 170 a month, paid off in the sixth month. Amex: 30 a month for six months, then 200.
       {"110|" + kThisMonth + "|170.00|Prune: attack payment", "111|" + month_from_now(6) + "|200.00|Cascade: Visa paid off"},
       {{10, month_from_now(5)}, {11, month_from_now(20)}},
       month_from_now(20)},
      {"the second card paid off first leaves the budget to the first",
       {{10, "Visa", 5000, 0, "fixed", 40}, {11, "Amex", 90, 0, "fixed", 30}},
       200,
       {"110|" + kThisMonth + "|170.00|Prune: attack payment", "110|" + month_from_now(3) + "|200.00|Cascade: Amex paid off"},
       // Visa: 170 × 3 = 510, then 4490 at 200 a month takes 23 months.
       {{10, month_from_now(25)}, {11, month_from_now(2)}},
       month_from_now(25)},
      {"cards paid off in the same month go in attack order",
       {{10, "Visa", 600, 0, "fixed", 40}, {11, "Amex", 80, 0, "fixed", 20}, {12, "Disc", 5000, 0, "fixed", 30}},
       200,
       // Visa 150 a month and Amex 20 a month are both done in the fourth month.
       {"110|" + kThisMonth + "|150.00|Prune: attack payment", "111|" + month_from_now(4) + "|170.00|Cascade: Visa paid off",
        "112|" + month_from_now(4) + "|200.00|Cascade: Amex paid off"},
       // Disc: 30 × 4 = 120, then 4880 at 200 takes 25 months.
       {{10, month_from_now(3)}, {11, month_from_now(3)}, {12, month_from_now(28)}},
       month_from_now(28)},
      {"no card paid off ends the cascade early",
       {{10, "Visa", 100000, 0.3, "fixed", 40}, {11, "Amex", 100000, 0.3, "fixed", 30}},
       200,
       {"110|" + kThisMonth + "|170.00|Prune: attack payment"},
       {},
       std::nullopt},
  };
  // Each case gets its own database. In the last case, 100000 at 30 % accrues 2500 interest a
  // month, more than either payment, so no card is paid off, no cascade entry is written and there
  // is no debt-free month.
  for (const Case& c : cases) {
    test::TempDir dir;
    db_ = test::open_v8_db(dir.file("case.db"));
    SetUp();
    add_cards(c.cards);
    std::vector<int64_t> ids;
    for (const CardSpec& card : c.cards) ids.push_back(card.id);
    StrategyOutcome outcome = run(ids, c.budget);
    EXPECT_EQ(entry_rows(outcome), c.entries) << c.what;
    EXPECT_EQ(outcome.payoff_months, c.payoff) << c.what;
    EXPECT_EQ(debt_free_month(cards_of(ids), outcome), c.debt_free) << c.what;
    // Only the zero-rate plans can promise no interest; the last case's cards charge 30 %.
    if (c.cards[0].rate == 0) {
      EXPECT_EQ(outcome.total_interest, 0.0) << c.what;
    }
    // Closes the connection while the case's TempDir still exists, before that directory goes at
    // the end of the iteration.
    db_ = DbConnection();
  }
}

// A card never paid off leaves the plan without a debt-free month; the latest payoff month of the
// others is still what an apply stores.
TEST_F(StrategyRunTest, ACardNeverPaidOffHasNoPayoffMonthAndLeavesNoDebtFreeMonth) {
  // With minimums 40 and 30, Visa gets 170 and clears its 300 in two payments (months 0 and 1).
  // Amex's 30 a month never catches up with its 2500 of monthly interest.
  add_cards({{10, "Visa", 300, 0, "fixed", 40}, {11, "Amex", 100000, 0.3, "fixed", 30}});
  StrategyOutcome outcome = run({10, 11}, 200);
  EXPECT_EQ(outcome.payoff_months, (PayoffMonths{{10, month_from_now(1)}}));
  // latest_payoff_month still reports Visa's month, while debt_free_month needs every listed card
  // to have one.
  EXPECT_EQ(latest_payoff_month(outcome), month_from_now(1));
  EXPECT_EQ(debt_free_month(cards_of({10, 11}), outcome), std::nullopt);
  // The JSON answer lists the cards in attack order, each with its payoff month or null.
  Json answer = strategy_result_json(cards_of({10, 11}), outcome, 200);
  EXPECT_TRUE(answer["debt_free_month"].is_null()) << answer["debt_free_month"];
  EXPECT_EQ(answer["attack_order"][0]["payoff_month"], month_from_now(1));
  EXPECT_TRUE(answer["attack_order"][1]["payoff_month"].is_null());
  EXPECT_GT(outcome.total_interest, 0.0);
}

// The total interest is what the forecast charged the cards month by month, the months each card is
// paid off included (their payments carry that month's interest), whatever else moves money into or
// out of a card: a transfer, a one-time purchase or refund, a bill charged to the card.
TEST_F(StrategyRunTest, TotalInterestIsWhatTheForecastChargedTheCards) {
  // Each case adds one extra money movement to the same three cards and a budget of 400. The
  // interest the strategy reports must match, to the cent, the interest the forecast applies to
  // those three cards.
  struct Case {
    const char* what;
    std::string extra_sql;
  };
  const std::string in2 = month_from_now(2);
  const std::vector<Case> cases = {
      {"payments only", ""},
      {"a transfer into the first card this month",
       "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month, "
       "end_month) VALUES ('Extra', 1, 10, 'once', 'fixed', 500, '" +
           kThisMonth + "', '" + kThisMonth + "')"},
      {"a monthly transfer out of a card",
       "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month) "
       "VALUES ('Advance', 11, 1, 'monthly', 'fixed', 20, '" +
           kThisMonth + "')"},
      {"a one-time purchase on a card",
       "INSERT INTO one_time_expenses (label, amount, planned_month, pay_from_account_id) VALUES ('New laptop', 900, '" +
           in2 + "', 12)"},
      {"a one-time refund to a card",
       "INSERT INTO one_time_income (label, amount, planned_month, deposit_account_id) VALUES ('Refund', 300, '" + in2 +
           "', 12)"},
      {"a bill charged to a card",
       "INSERT INTO bills (label, default_amount, start_month, pay_from_account_id) VALUES ('Streaming', 15, '" +
           kThisMonth + "', 10)"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    db_ = test::open_v8_db(dir.file("case.db"));
    SetUp();
    add_cards({{10, "Rewards Visa", 1800, 0.2299, "minimum", 25},
               {11, "Store Card", 600, 0.2699, "minimum", 25},
               {12, "Travel Card", 2400, 0.1899, "fixed", 60}});
    if (!c.extra_sql.empty()) test::run_sql(db_, c.extra_sql);
    const StrategyOutcome outcome = run({10, 11, 12}, 400);
    // All three cards are paid off in every case, the 900 purchase included.
    EXPECT_EQ(outcome.payoff_months.size(), 3u) << c.what;

    const Date start = current_month_local();
    auto projected = load_and_project(
        db_, start, Date{start.year() + std::chrono::years{30}, std::chrono::January, std::chrono::day{1}});
    ASSERT_TRUE(projected.has_value()) << c.what;
    int64_t charged = 0;  // cents
    for (const auto& [month, m] : projected->second.months) {
      for (const int64_t card : {10, 11, 12}) {
        if (auto it = m.interest_applied.find(card); it != m.interest_applied.end()) {
          // Applied interest comes out negative on the card, so it is subtracted to add up as a
          // positive charge. Summing whole cents with llround avoids comparing accumulated
          // doubles.
          charged -= std::llround(it->second * 100);
        }
      }
    }
    EXPECT_GT(charged, 0) << c.what;
    EXPECT_EQ(std::llround(outcome.total_interest * 100), charged) << c.what;
    db_ = DbConnection();
  }
}

TEST_F(StrategyRunTest, TheBudgetMustCoverTheMinimums) {
  add_cards({{10, "Visa", 1000, 0, "fixed", 60}, {11, "Amex", 1000, 0, "fixed", 40}});
  // The two fixed minimums add up to 100, so 99.99 and 0 are refused with both sums in the
  // message. Exactly 100 is accepted, which shows here as an empty string.
  for (const auto& [budget, answer] : std::vector<std::pair<double, std::string>>{
           {99.99, "invalid: monthly budget $99.99 is below the cards' combined minimum payments $100.00"},
           {0, "invalid: monthly budget $0.00 is below the cards' combined minimum payments $100.00"},
           {100, ""},
       }) {
    auto tx = Transaction::begin(db_);
    ASSERT_TRUE(tx.has_value());
    auto outcome = run_debt_strategy(db_, cards_of({10, 11}), budget);
    EXPECT_EQ(outcome ? "" : outcome.error().text(), answer) << budget;
  }
}

TEST_F(StrategyRunTest, NoCardsAreRefusedBeforeAnythingIsWritten) {
  add_cards({{10, "Visa", 1000, 0, "fixed", 60}});
  test::run_sql(db_,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, source) VALUES "
                "('bill', 110, '" +
                    kThisMonth + "', 'set', 90, 'prune')");
  const std::string snapshot = test::db_snapshot(db_);
  // The existing prune row is still there after the refusal, so the empty-order check comes before
  // any earlier strategy rows are removed.
  auto outcome = run_debt_strategy(db_, std::vector<StrategyCard>{}, 100);
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().text(), "invalid: Put at least one card in the attack order.");
  EXPECT_EQ(test::db_snapshot(db_), snapshot);
}

TEST_F(StrategyRunTest, ACardTwiceIsRefusedBeforeAnythingIsWritten) {
  add_cards({{10, "Visa", 1000, 0, "fixed", 60}, {11, "Amex", 1000, 0, "fixed", 40}});
  test::run_sql(db_,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, source) VALUES "
                "('bill', 110, '" +
                    kThisMonth + "', 'set', 90, 'prune')");
  const std::string snapshot = test::db_snapshot(db_);
  // Budget 0 is below the minimums, yet the duplicate message is returned, so duplicates are
  // checked before the budget. The repeat is tested adjacent, split by another card, and at either
  // end.
  for (const std::vector<int64_t>& ids : std::vector<std::vector<int64_t>>{{10, 10}, {10, 11, 10}, {11, 10, 11}}) {
    for (const double budget : {0.0, 120.0, 1000.0}) {
      auto outcome = run_debt_strategy(db_, cards_of(ids), budget);
      ASSERT_FALSE(outcome.has_value());
      EXPECT_EQ(outcome.error().text(), "invalid: Each card can appear only once in the payoff order.") << budget;
    }
  }
  EXPECT_EQ(test::db_snapshot(db_), snapshot);
}

TEST_F(StrategyRunTest, ARunReplacesTheEarlierStrategyAndTheCardsOwnChanges) {
  add_cards(
      {{10, "Visa", 1000, 0, "fixed", 40}, {11, "Amex", 3000, 0, "fixed", 30}, {12, "Disc", 500, 0, "fixed", 25}});
  // Amex (bill 111) has a one-month 75 in two months and a permanent 35 from last month. Disc
  // (bill 112) has a permanent 80 in two months. The first run attacks Disc; the second leaves it
  // out.
  const std::string before = month_from_now(-1);
  test::run_sql(db_,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, source) "
                "VALUES ('bill', 111, '" +
                    month_from_now(2) + "', 'set', 75, 1, 'user'), ('bill', 111, '" + before +
                    "', 'set', 35, 0, 'user'), ('bill', 112, '" + month_from_now(2) + "', 'set', 80, 0, 'user')");
  run({12, 10}, 300);
  StrategyOutcome second = run({10, 11}, 250);
  std::vector<std::string> expected;
  for (const StrategyScheduleEntry& e : second.entries) {
    // std::to_string prints six decimals, matching printf('%f') in the query, so the amounts
    // compare exactly as text.
    expected.push_back(std::to_string(e.bill_id) + "|" + e.effective_month + "|" + std::to_string(e.amount) + "|" +
                       e.label);
  }
  std::vector<std::string> stored = text_rows(
      db_,
      "SELECT item_id || '|' || effective_month || '|' || printf('%f', value) || '|' || label FROM amount_changes "
      "WHERE source = 'prune' ORDER BY id");
  // Only the second run's entries remain as prune rows; the first run's rows are gone.
  EXPECT_EQ(stored, expected);
  // Amex's own changes from this month on are gone and its earlier amount is ended there. Disc lost
  // its own change to the first run, and the first run's amount, dated this month, simply goes.
  EXPECT_EQ(text_rows(db_,
                      "SELECT item_id || '|' || effective_month || '|' || kind || '|' || coalesce(value, 'NULL') || "
                      "'|' || source FROM amount_changes WHERE source <> 'prune' ORDER BY item_id, effective_month"),
            (std::vector<std::string>{"111|" + before + "|set|35.0|user", "111|" + kThisMonth + "|resume|NULL|system"}));
}

TEST(StrategyPayoffMonths, TheFirstMonthAtZeroOrAboveCounts) {
  ProjectionResult p;
  const Date m0 = current_month_local();
  // Account 1 goes −50, −20, 5, so month 2 is its first at or above zero. Account 2 reaches
  // exactly 0 in month 1 and counts as paid off there, even though it falls to −3 later. Account 3
  // has no balances and gets no entry.
  const std::vector<IdAmounts> balances = {{{1, -50}, {2, -10}}, {{1, -20}, {2, 0}}, {{1, 5}}, {{1, 0}, {2, -3}}};
  for (size_t i = 0; i < balances.size(); ++i) {
    MonthProjection m;
    m.month = add_months(m0, static_cast<int>(i));
    m.account_balances = balances[i];
    p.months.emplace(m.month, m);
  }
  const std::vector<int64_t> ids = {1, 2, 3};
  EXPECT_EQ(card_payoff_months(ids, p), (PayoffMonths{{1, month_from_now(2)}, {2, month_from_now(1)}}));
}

TEST_F(StrategyRunTest, PayoffMonthsAgreeWithTheClosedForm) {
  struct Case {
    double owed;
    double rate;
    double payment;
  };
  const std::vector<Case> cases = {{1000, 0.18, 100}, {2500, 0.2499, 120}, {12000, 0.15, 400}, {800, 0.0, 75},
                                   {5000, 0.29, 130}, {300, 0.1, 299.5},   {25000, 0.21, 900}, {4321, 0.0899, 87.65}};
  for (const Case& c : cases) {
    test::TempDir dir;
    db_ = test::open_v8_db(dir.file("case.db"));
    SetUp();
    // A bill amount of 25 keeps the minimum below every tested payment, so each budget is
    // accepted.
    add_cards({{10, "Visa", c.owed, c.rate, "fixed", 25}});
    StrategyOutcome outcome = run({10}, c.payment);
    // The number of payments that clear a debt D at a monthly rate i with a payment P.
    const double i = c.rate / 12;
    // For 1000 at 18 % with 100 a month, i = 0.015 and n = −ln(0.85) / ln(1.015) ≈ 10.9, so 11
    // payments are needed. At a zero rate the count is simply owed / payment.
    const double payments = i == 0 ? c.owed / c.payment : -std::log(1 - i * c.owed / c.payment) / std::log(1 + i);
    // n payments clear the debt in zero-based month n − 1, so 11 payments mean month 10.
    // Subtracting 1e-9 keeps a float result barely above a whole number from gaining a month.
    const int expected_index = static_cast<int>(std::ceil(payments - 1e-9)) - 1;
    ASSERT_TRUE(outcome.payoff_months.contains(10)) << c.owed;
    const auto found = parse_date_text(outcome.payoff_months.at(10));
    ASSERT_TRUE(found.has_value());
    const int index = months_between(current_month_local(), *found);
    // The forecast's month may differ from the closed form by at most one.
    EXPECT_LE(std::abs(index - expected_index), 1)
        << c.owed << " at " << c.rate << ": " << index << " vs " << expected_index;
    db_ = DbConnection();
  }
}

// Bill 20 pays card 9. Rows are "month|kind|value|one_month|source".
class StrategyClearTest : public ::testing::Test {
 protected:
  // Card 9 carries a balance of −500, and its bill 20 has no pay-from account. The tests here look
  // only at amount_changes and strategy_config.
  void SetUp() override {
    test::run_sql(db_,
                  "INSERT INTO accounts (id, name, type, current_balance, interest_rate, cc_payment_type) VALUES "
                  "(9, 'Visa', 'credit_card', -500, 0.2, 'minimum');"
                  "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, parent_account_id) "
                  "VALUES (20, 'Visa payment', 30, '2025-01-01', 9, 9);");
  }

  // value is spliced in as SQL text, so a caller could pass NULL; one_month defaults to a
  // permanent change.
  void add_change(const std::string& month, const std::string& kind, const std::string& value,
                  const std::string& source, int one_month = 0) {
    test::run_sql(db_,
                  "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, source) "
                  "VALUES ('bill', 20, '" +
                      month + "', '" + kind + "', " + value + ", " + std::to_string(one_month) + ", '" + source + "')");
  }
  // Rows are ordered by month, then permanent before one-month, then by insertion.
  std::vector<std::string> changes() {
    return text_rows(db_,
                     "SELECT effective_month || '|' || kind || '|' || coalesce(value, 'NULL') || '|' || one_month "
                     "|| '|' || source FROM amount_changes WHERE item_type = 'bill' AND item_id = 20 "
                     "ORDER BY effective_month, one_month, id");
  }
  std::string strategy_rows() { return text_rows(db_, "SELECT count(*) || '' FROM strategy_config")[0]; }
  // INSERT OR REPLACE on id 1 keeps a single stored plan however often this is called.
  void store_strategy() {
    test::run_sql(db_,
                  "INSERT OR REPLACE INTO strategy_config (id, attack_order, applied_at) VALUES (1, '[9]', "
                  "'2025-01-01')");
  }

  test::TempDir dir_;
  DbConnection db_ = test::open_v8_db(dir_.file("t.db"));
};

TEST_F(StrategyClearTest, RemovesTheStrategyFromThisMonthOnAndEndsAnEarlierStrategyAmount) {
  const std::string before = month_from_now(-2);
  const std::string later = month_from_now(3);
  add_change(before, "set", "120", "prune");
  add_change(kThisMonth, "set", "150", "prune");
  add_change(later, "set", "200", "prune");
  add_change(later, "set", "75", "user", 1);
  store_strategy();

  // Clearing twice gives the same rows. The earlier prune amount stays, ended by one system
  // 'resume' row this month, and the this-month and later prune amounts go. The user's one-month
  // change stays, and the second clear adds no second resume row.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(clear_strategy_plan(db_).has_value()) << "run " << run;
    EXPECT_EQ(changes(), (std::vector<std::string>{before + "|set|120.0|0|prune", kThisMonth + "|resume|NULL|0|system",
                                                   later + "|set|75.0|1|user"}))
        << "run " << run;
    EXPECT_EQ(strategy_rows(), "0");
  }
}

TEST_F(StrategyClearTest, AUserAmountBeforeTheMonthIsLeftToGovern) {
  const std::string before = month_from_now(-1);
  add_change(before, "set", "60", "user");
  add_change(kThisMonth, "set", "150", "prune");
  ASSERT_TRUE(clear_strategy_plan(db_).has_value());
  // The earlier amount is the user's, so no resume row is added; only the prune row goes.
  EXPECT_EQ(changes(), (std::vector<std::string>{before + "|set|60.0|0|user"}));
}

TEST_F(StrategyClearTest, NothingToClearSucceedsAndChangesNothing) {
  add_change(kThisMonth, "set", "40", "user");
  const std::string snapshot = test::db_snapshot(db_);
  ASSERT_TRUE(clear_strategy_plan(db_).has_value());
  // With no prune rows and no stored plan, even the user change this month is left and the
  // snapshot is unchanged.
  EXPECT_EQ(test::db_snapshot(db_), snapshot);
}

TEST_F(StrategyClearTest, AFailureRollsBackEverything) {
  add_change(kThisMonth, "set", "150", "prune");
  store_strategy();
  const std::string snapshot = test::db_snapshot(db_);
  // The trigger makes deleting the stored plan fail, and the snapshot check then shows none of the
  // clear's other writes survive.
  test::run_sql(db_,
                "CREATE TRIGGER refuse_clear BEFORE DELETE ON strategy_config BEGIN SELECT RAISE(ABORT, 'no'); END");
  auto r = clear_strategy_plan(db_);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text(), "sqlite: no");
  // The trigger is dropped before comparing, since the snapshot was taken before it existed.
  test::run_sql(db_, "DROP TRIGGER refuse_clear");
  EXPECT_EQ(test::db_snapshot(db_), snapshot);
  // No transaction is left open after the failure.
  EXPECT_FALSE(db_.in_transaction());
}

}  // namespace
}  // namespace tr
