/*
 * Exercises delete_account_cascade against a fixed plan of accounts, bills, amount changes,
 * transfers, completions and balance history. It checks which rows leave with an account and which
 * only lose their link to it. It also checks how the account is taken out of the strategy's
 * attack_order list, and that a missing account or a failing step changes nothing.
 * has_transfers_table is checked before and after the table is dropped.
 */
#include "db-writer/editor/delete_account.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::text_rows;

// Checking 1 pays card 4 (payment bill 10 with two changes) and card 9; transfers 30 and 31 touch
// the card, 32 does not; bill 12 is generated from the card.
constexpr const char* kAccountsPlan =
    "INSERT INTO accounts (id, name, type, cc_payment_account_id) VALUES (1, 'Checking', 'checking', NULL), "
    "(3, 'Savings', 'savings', NULL), (4, 'Amex', 'credit_card', 1), (9, 'Visa', 'credit_card', 1);"
    "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
    "parent_account_id, is_auto_generated, auto_source_account_id) VALUES "
    "(10, 'Amex payment', 50, '2030-01-01', 1, 4, 4, 0, 4), (11, 'Visa payment', 50, '2030-01-01', 1, 9, 9, 0, 9), "
    "(12, 'Amex auto', 20, '2030-01-01', 1, 4, NULL, 1, 4), (13, 'Rent', 900, '2030-01-01', 1, NULL, NULL, 0, NULL);"
    "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) VALUES "
    "('bill', 10, '2030-02-01', 'set', 60), ('bill', 10, '2030-03-01', 'resume', NULL), "
    "('bill', 11, '2030-02-01', 'set', 70);"
    "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month, "
    "end_month) VALUES (30, 'Pay down', 1, 4, 'monthly', 'fixed', 10, '2030-01-01', NULL), "
    "(31, 'Back', 4, 3, 'once', 'fixed', 10, '2030-02-01', '2030-02-01'), "
    "(32, 'Save', 1, 3, 'monthly', 'fixed', 10, '2030-01-01', NULL);"
    "INSERT INTO event_completions (event_type, event_id, month) VALUES ('transfer', 30, '2030-01-01'), "
    "('transfer', 31, '2030-02-01'), ('transfer', 32, '2030-01-01'), ('bill', 13, '2030-01-01');"
    "INSERT INTO balance_history (account_id, balance, recorded_on) VALUES (4, 10, '2030-01-01');";

class DeleteAccountTest : public ::testing::Test {
 protected:
  // The plan runs once per test on a fresh database, so each test starts from the same rows.
  void SetUp() override { test::run_sql(db_, kAccountsPlan); }
  std::vector<std::string> rows(const std::string& sql) { return text_rows(db_, sql); }

  test::TempDir dir_;
  // dir_ is declared first, so the directory exists before db_ is opened in it; reordering these
  // members would break that.
  DbConnection db_ = test::open_v8_db(dir_.file("t.db"));
};

TEST_F(DeleteAccountTest, ACardGoesWithItsPaymentBillChangesTransfersAndTheirCompletions) {
  // Card 4 takes bills 10 and 12 (both pay it), bill 10's two amount changes, transfers 30 (into
  // the card) and 31 (out of it), their completions and its balance history. Visa, bill 11 and its
  // change, transfer 32 and bill 13's completion stay.
  ASSERT_TRUE(delete_account_cascade(db_, 4));
  EXPECT_EQ(rows("SELECT name FROM accounts ORDER BY id"), (std::vector<std::string>{"Checking", "Savings", "Visa"}));
  EXPECT_EQ(rows("SELECT label FROM bills ORDER BY id"), (std::vector<std::string>{"Visa payment", "Rent"}));
  // item_id and month are joined without a separator, so "112030-02-01" is bill 11's change of
  // 2030-02-01.
  EXPECT_EQ(rows("SELECT item_id || effective_month FROM amount_changes ORDER BY id"),
            std::vector<std::string>{"112030-02-01"});
  EXPECT_EQ(rows("SELECT label FROM transfers ORDER BY id"), std::vector<std::string>{"Save"});
  EXPECT_EQ(rows("SELECT event_type || event_id FROM event_completions ORDER BY id"),
            (std::vector<std::string>{"transfer32", "bill13"}));
  EXPECT_EQ(rows("SELECT CAST(count(*) AS TEXT) FROM balance_history"), std::vector<std::string>{"0"});
}

TEST_F(DeleteAccountTest, DeletingThePayingAccountClearsTheCardsLinks) {
  // Clearing the transfers first keeps this test to the account links and the bills.
  test::run_sql(db_, "DELETE FROM transfers;");
  ASSERT_TRUE(delete_account_cascade(db_, 1));
  // quote() writes NULL as the text NULL, so a cleared link shows up in the joined string.
  EXPECT_EQ(rows("SELECT name || '|' || quote(cc_payment_account_id) FROM accounts ORDER BY id"),
            (std::vector<std::string>{"Savings|NULL", "Amex|NULL", "Visa|NULL"}));
  // The bill generated to pay the card from the account went; the others lost the link.
  EXPECT_EQ(rows("SELECT label || '|' || quote(pay_from_account_id) FROM bills ORDER BY id"),
            (std::vector<std::string>{"Amex payment|NULL", "Visa payment|NULL", "Rent|NULL"}));
}

TEST_F(DeleteAccountTest, TheAttackOrderLosesEveryMentionOfTheAccount) {
  struct Case {
    std::string order;
    int64_t account;
    std::string left;
  };
  // Deleting 4 from [4,9,4] drops every copy and keeps 9. Deleting the only entry 9 removes the
  // row. Deleting 3, which is not listed, keeps the list. A list holding a non-number is kept as
  // it stands, even when it names the account.
  for (const Case& c : std::vector<Case>{
           {"[4,9,4]", 4, "[9]"}, {"[9]", 9, "none"}, {"[9,4]", 3, "[9,4]"}, {"[4,\"x\"]", 4, "[4,\"x\"]"}}) {
    // Each case needs its own database because it adds its own strategy_config row.
    test::TempDir dir;
    DbConnection db = test::open_v8_db(dir.file("t.db"));
    // The order text is spliced into the SQL literal as it stands, which works because no case
    // holds a single quote.
    test::run_sql(db, std::string(kAccountsPlan) +
                          "DELETE FROM transfers; INSERT INTO strategy_config (id, attack_order, "
                          "applied_at) VALUES (1, '" +
                          c.order + "', '2025-01-01');");
    auto r = delete_account_cascade(db, c.account);
    ASSERT_TRUE(r) << c.order << ": " << r.error().text();
    auto left = text_rows(db, "SELECT attack_order FROM strategy_config");
    // An empty result means the strategy row itself was deleted, written here as "none".
    EXPECT_EQ(left.empty() ? "none" : left[0], c.left) << c.order << " deleting " << c.account;
  }
}

TEST_F(DeleteAccountTest, AMissingAccountOrAFailureLeavesEverythingAsItWas) {
  auto missing = delete_account_cascade(db_, 42);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "invalid: account 42 not found");

  // A row that still names the account without a rule of its own stops the deletion at its end.
  const std::vector<std::string> bills_before = rows("SELECT label FROM bills ORDER BY id");
  test::run_sql(db_, "CREATE TABLE pins (account_id INTEGER REFERENCES accounts (id)); INSERT INTO pins VALUES (4);");
  auto blocked = delete_account_cascade(db_, 4);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind(), WriteError::Kind::Sqlite);
  // Bills and transfers that the cascade removes are all still present, so the whole deletion was
  // undone as one unit.
  EXPECT_EQ(rows("SELECT label FROM bills ORDER BY id"), bills_before);
  EXPECT_EQ(rows("SELECT CAST(count(*) AS TEXT) FROM transfers"), std::vector<std::string>{"3"});
  EXPECT_FALSE(db_.in_transaction());
}

TEST_F(DeleteAccountTest, KnowsWhetherTheTransfersTableIsThere) {
  // Opposite defaults in value_or make an error fail the check in both directions.
  EXPECT_EQ(has_transfers_table(db_).value_or(false), true);
  test::run_sql(db_, "DROP TABLE transfers;");
  EXPECT_EQ(has_transfers_table(db_).value_or(true), false);
  // Without a transfers table the cascade must still succeed.
  ASSERT_TRUE(delete_account_cascade(db_, 3));
}

}  // namespace
}  // namespace tr
