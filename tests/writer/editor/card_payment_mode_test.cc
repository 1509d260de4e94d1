/*
 * Tests switching the payment mode of a card or credit line. A switch rewrites the account's mode
 * columns, removes scheduled changes of the account's payment bill from this month on, and may
 * drop the stored strategy. The fixture seeds the accounts and payment bills 20 and 21. Helpers
 * read back mode columns, one bill's amount changes and the strategy's order list as text. When
 * scheduled changes would be removed, the call first fails with a confirm_required error and
 * changes nothing until it is repeated with confirmation.
 */
#include "db-writer/editor/card_payment_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"
#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::text_rows;

using test::kThisMonth;
// kM1 is next month and kBefore two months back, so seeded changes fall on both sides of the month
// the switch takes effect.
const std::string kM1 = next_month_text(kThisMonth);
const std::string kBefore = month_key_text(add_months(current_month_local(), -2));

// Accounts 4 and 9 are cards (9 with payment bill 20), 5 a credit line with payment bill 21, 6 a
// card without a bill, 7 checking.
class CardModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::run_sql(db_,
                  "INSERT INTO accounts (id, name, type, cc_payment_type, loc_payment_type, cc_fixed_amount) VALUES "
                  "(4, 'Amex', 'credit_card', 'full', NULL, NULL), (5, 'Line', 'line_of_credit', 'full', "
                  "'interest_only', NULL), (6, 'Store card', 'credit_card', 'minimum', NULL, 15), "
                  "(7, 'Checking', 'checking', 'full', NULL, NULL), (9, 'Visa', 'credit_card', 'full', NULL, NULL);"
                  "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, parent_account_id) "
                  "VALUES (20, 'Visa payment', 0, '2025-01-01', 9, 9), (21, 'Line payment', 0, '2025-01-01', 5, 5);");
  }

  // The three mode columns as 'card|line|fixed' with NULL spelled out; an unknown account gives
  // the empty string.
  std::string mode_of(int64_t id) {
    auto rows = text_rows(db_,
                          "SELECT cc_payment_type || '|' || coalesce(loc_payment_type, 'NULL') || '|' || "
                          "coalesce(cc_fixed_amount, 'NULL') FROM accounts WHERE id = " +
                              std::to_string(id));
    return rows.empty() ? "" : rows[0];
  }
  // Ordered by month, then one_month, so a permanent and a one-month change of the same month
  // always appear in the same order.
  std::vector<std::string> changes_of(int64_t bill) {
    return text_rows(db_,
                     "SELECT effective_month || '|' || kind || '|' || coalesce(value, 'NULL') || '|' || "
                     "one_month || '|' || source FROM amount_changes WHERE item_type = 'bill' AND item_id = " +
                         std::to_string(bill) + " ORDER BY effective_month, one_month");
  }
  // 'none' stands for no strategy row, which is how a dropped strategy shows.
  std::string strategy() {
    auto rows = text_rows(db_, "SELECT attack_order FROM strategy_config");
    return rows.empty() ? "none" : rows[0];
  }
  // The order text is stored as given, unparsed, so cases can store text that is not valid JSON.
  void store_strategy(const std::string& order) {
    test::run_sql(db_,
                  "DELETE FROM strategy_config; INSERT INTO strategy_config (id, attack_order, applied_at) "
                  "VALUES (1, '" +
                      order + "', '2025-01-01');");
  }

  test::TempDir dir_;
  // Members initialize in declaration order, so dir_ exists before the database file is opened
  // inside it.
  DbConnection db_ = test::open_v8_db(dir_.file("t.db"));
};

TEST_F(CardModeTest, RefusalsNameTheAccountTheModeAndTheType) {
  struct Case {
    int64_t account;
    const char* mode;
    std::string answer;
  };
  // The cases are an unknown account, a checking account, a mode that belongs to the other type,
  // and a wrongly cased mode. A line of credit also refuses both minimum and full.
  for (const Case& c : std::vector<Case>{
           {99, "full", "invalid: account 99 not found"},
           {7, "full", "invalid: account 7 is not a revolving account (type: checking)"},
           {9, "interest_only", "invalid: mode 'interest_only' is not valid for a credit_card"},
           {9, "Full", "invalid: mode 'Full' is not valid for a credit_card"},
           {5, "minimum", "invalid: mode 'minimum' is not valid for a line_of_credit"},
           {5, "full", "invalid: mode 'full' is not valid for a line_of_credit"},
       }) {
    auto r = set_card_payment_mode(db_, c.account, CardModeRequest{c.mode, 50.0, true});
    ASSERT_FALSE(r) << c.account << " " << c.mode;
    EXPECT_EQ(r.error().text(), c.answer);
  }
  // After all refusals the modes are as seeded and no transaction is left open.
  EXPECT_EQ(mode_of(9), "full|NULL|NULL");
  EXPECT_EQ(mode_of(5), "full|interest_only|NULL");
  EXPECT_FALSE(db_.in_transaction());
}

TEST_F(CardModeTest, ScheduledAmountsNeedConfirmationThenGoWithAResumeWhereAnEarlierSetGoverned) {
  // Bill 20 pays Visa 9 and gets a permanent set two months back, a one-month set this month and a
  // permanent set next month.
  test::run_sql(db_,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month) VALUES "
                "('bill', 20, '" +
                    kBefore + "', 'set', 60, 0), ('bill', 20, '" + kThisMonth +
                    "', 'set', 70, 1), "
                    "('bill', 20, '" +
                    kM1 + "', 'set', 90, 0);");
  store_strategy("[9]");
  const std::vector<std::string> before = changes_of(20);

  // The two changes from this month on are counted, so the unconfirmed call fails naming 2 and
  // leaves mode, changes and strategy as they were.
  auto asked = set_card_payment_mode(db_, 9, CardModeRequest{"minimum", std::nullopt, false});
  ASSERT_FALSE(asked);
  EXPECT_EQ(asked.error().text(),
            "invalid: confirm_required: 2 scheduled payment change(s) will be removed by this mode switch");
  EXPECT_EQ(mode_of(9), "full|NULL|NULL");
  EXPECT_EQ(changes_of(20), before);
  EXPECT_EQ(strategy(), "[9]");

  auto done = set_card_payment_mode(db_, 9, CardModeRequest{"minimum", std::nullopt, true});
  ASSERT_TRUE(done) << done.error().text();
  EXPECT_EQ((*done)["cc_payment_type"], "minimum");
  EXPECT_EQ(mode_of(9), "minimum|NULL|NULL");
  // The confirmed switch deletes those two changes. The earlier set governed, so a system resume
  // is written this month to stop it.
  EXPECT_EQ(changes_of(20), (std::vector<std::string>{kBefore + "|set|60.0|0|user", kThisMonth + "|resume|NULL|0|system"}));
  // The order list named card 9, so the strategy is dropped.
  EXPECT_EQ(strategy(), "none");
}

TEST_F(CardModeTest, EarlierSetsAloneNeedNoConfirmation) {
  test::run_sql(db_,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month) VALUES "
                "('bill', 21, '" +
                    kBefore + "', 'set', 60, 0);");
  // Only a set before this month exists, so nothing is removed and no confirmation is asked, but a
  // resume still ends it this month.
  auto r = set_card_payment_mode(db_, 5, CardModeRequest{"fixed", 120.0, false});
  ASSERT_TRUE(r) << r.error().text();
  // On a credit line, 'fixed' goes into loc_payment_type with the amount, and the amount also
  // becomes bill 21's default.
  EXPECT_EQ(mode_of(5), "full|fixed|120.0");
  EXPECT_EQ(text_rows(db_, "SELECT CAST(default_amount AS TEXT) FROM bills WHERE id = 21"),
            std::vector<std::string>{"120.0"});
  EXPECT_EQ(changes_of(21), (std::vector<std::string>{kBefore + "|set|60.0|0|user", kThisMonth + "|resume|NULL|0|system"}));
}

TEST_F(CardModeTest, ACardWithoutAPaymentBillSwitchesWithoutAQuestion) {
  auto fixed = set_card_payment_mode(db_, 6, CardModeRequest{"fixed", 120.0, false});
  ASSERT_TRUE(fixed) << fixed.error().text();
  EXPECT_EQ(mode_of(6), "fixed|NULL|120.0");
  // Account 6 has no payment bill, and the switch creates none.
  EXPECT_EQ(text_rows(db_, "SELECT CAST(count(*) AS TEXT) FROM bills WHERE pay_to_account_id = 6"),
            std::vector<std::string>{"0"});
  // "fixed" without an amount keeps the stored one; another mode never touches it.
  ASSERT_TRUE(set_card_payment_mode(db_, 6, CardModeRequest{"fixed", std::nullopt, false}));
  EXPECT_EQ(mode_of(6), "fixed|NULL|120.0");
  ASSERT_TRUE(set_card_payment_mode(db_, 6, CardModeRequest{"full", 5.0, false}));
  EXPECT_EQ(mode_of(6), "full|NULL|120.0");
}

// Only a valid JSON list holding the card's id as an integer drops the strategy. A list without
// the card, a list that also holds a string, text that is not JSON, and 9.0 all keep it.
TEST_F(CardModeTest, TheStoredStrategyGoesOnlyWhenItsAttackOrderListsTheCard) {
  struct Case {
    std::string order;
    int64_t account;
    std::string left;
  };
  for (const Case& c : std::vector<Case>{{"[5,9]", 9, "none"},
                                         {"[5,9]", 4, "[5,9]"},
                                         {"[9,\"x\"]", 9, "[9,\"x\"]"},
                                         {"not json", 9, "not json"},
                                         {"[9.0]", 9, "[9.0]"}}) {
    store_strategy(c.order);
    auto r = set_card_payment_mode(db_, c.account, CardModeRequest{"minimum", std::nullopt, true});
    ASSERT_TRUE(r) << c.order << ": " << r.error().text();
    EXPECT_EQ(strategy(), c.left) << c.order << " switching " << c.account;
  }
}

}  // namespace
}  // namespace tr
