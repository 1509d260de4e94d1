/*
 * Tests the bill editor helpers on a version-8 database holding checking account 1, credit card
 * account 3, sandbox session 1 and sandbox bill 7. They cover the pay-to-account rule for the
 * recurrence, reading a bill and its recurrence fields back, the generic row insert and override
 * reader, and the spending and override writers. The writers also take a sandbox bill, and a
 * failed write must leave no row and no open transaction.
 */
#include "db-writer/editor/bills.h"

#include <gtest/gtest.h>

#include <string>

#include "db-writer/editor/bill_spending.h"
#include "db-writer/store/store_helpers.h"
#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

class BillsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh temp directory per test gives each test its own database file.
    db_ = test::open_v8_db(dir_.file("t.db"));
    ASSERT_TRUE(db_.execute_batch(
        "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (3, 'Visa', 'credit_card');"
        "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
        "INSERT INTO bills (id, label, default_amount, start_month, sandbox_session_id) "
        "VALUES (7, 'Sandbox gym', 40, '2025-01-01', 1);"));
  }
  test::TempDir dir_;
  DbConnection db_;
};

TEST_F(BillsTest, ScheduleRulesLookOnlyAtThePaidToAccount) {
  // Paid from an own account is the normal bill; paid to a missing account is left to the foreign key.
  EXPECT_EQ(validate_bill_recurrence(db_, "monthly", std::nullopt, std::nullopt, false).value(), std::nullopt);
  // The anchor date is read only for every_2_weeks; with monthly the stray 'x' gives no error and
  // no anchor, and the missing account 99 is not looked up.
  EXPECT_EQ(validate_bill_recurrence(db_, "monthly", "x", 99, false).value(), std::nullopt);
  // The anchor is trimmed before it is returned, and account 99's absence is still not checked.
  EXPECT_EQ(validate_bill_recurrence(db_, "every_2_weeks", " 2025-03-07", 99, false).value(), "2025-03-07");
  // Account 3 is a credit card, so a two-week frequency is refused with a message naming the
  // reason.
  EXPECT_EQ(validate_bill_recurrence(db_, "every_2_weeks", "2025-03-07", 3, false).error().text(),
            "invalid: A card or credit-line payment is planned once a month, from the balance. It can't be set to "
            "every 2 weeks.");
  // Any other failure of the type lookup is the database's.
  ASSERT_TRUE(db_.execute_batch("PRAGMA foreign_keys = 0; ALTER TABLE accounts RENAME TO old_accounts;"));
  // With accounts renamed away, the type lookup for account 1 fails and the database message comes
  // back with the sqlite prefix.
  auto broken = validate_bill_recurrence(db_, "monthly", std::nullopt, 1, false);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().text(), "sqlite: no such table: accounts");
}

TEST_F(BillsTest, ReadingBack) {
  EXPECT_EQ(bill_json(db_, 7).value()["label"], "Sandbox gym");
  EXPECT_EQ(bill_json(db_, 8).error().text(), "invalid: bill 8 not found");

  auto fields = read_bill_recurrence_fields(db_, 7);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->frequency, "monthly");
  EXPECT_EQ(fields->pay_anchor_date, std::nullopt);
  EXPECT_EQ(fields->pay_to_account_id, std::nullopt);
  EXPECT_EQ(fields->is_envelope, 0);
  // A missing bill yields a failed result, not default fields.
  EXPECT_FALSE(read_bill_recurrence_fields(db_, 8));

  auto inserted =
      insert_row(db_, "INSERT INTO bills (label, default_amount, start_month) VALUES ('A', 1, '2025-01-01')");
  // The returned id is the new row's: 8, one past bill 7.
  EXPECT_EQ(inserted.value(), 8);
  auto refused = insert_row(db_, "INSERT INTO bills (label) VALUES ('B')");
  ASSERT_FALSE(refused);
  // insert_row passes the constraint message on with no 'invalid:' or 'sqlite:' prefix.
  EXPECT_EQ(refused.error().text(), "NOT NULL constraint failed: bills.default_amount");

  auto query = db_.prepare("SELECT id, bill_id, month_number, amount, notes, updated_at FROM monthly_overrides "
                           "WHERE bill_id = ?1 AND month_number = ?2");
  ASSERT_TRUE(query);
  // An absent override row comes back as the NoRows kind of SqliteError.
  EXPECT_EQ(monthly_override_json(*query, {int64_t{7}, int64_t{1}}).error().kind(), SqliteError::Kind::NoRows);
}

TEST_F(BillsTest, SpendingAndOverridesTakeAnyBillOfTheTable) {
  // A sandbox bill is a bill here too.
  auto entry = insert_spending_entry(db_, 7, " 2025-03-17 ", 12, std::nullopt);
  ASSERT_TRUE(entry) << entry.error().text();
  // The padding and the day are dropped, so the entry is filed under the first of its month.
  EXPECT_EQ((*entry)["month"], "2025-03-01");
  auto override_row = upsert_monthly_override(db_, 7, 12, 55, "December");
  ASSERT_TRUE(override_row) << override_row.error().text();
  EXPECT_EQ((*override_row)["month_number"], 12);
  // Each write ends its own transaction, success or failure.
  EXPECT_FALSE(db_.in_transaction());

  auto missing = insert_spending_entry(db_, 99, "2025-03", 1, std::nullopt);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "invalid: bill 99 not found");
  EXPECT_FALSE(db_.in_transaction());
  // Only the first entry was stored; the refused one left no row.
  EXPECT_EQ(test::text_rows(db_, "SELECT count(*) || '' FROM spending_entries"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace tr
