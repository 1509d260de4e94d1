/*
 * Tests the creation and the rebuilding of the monthly payment bill of a card or credit-line
 * account. Each test opens its own version-8 database seeded with checking account 1, Visa card 2
 * paid from account 1, and line of credit 3 with no paying account. It then reads bills back as
 * pipe-joined columns. A rebuild must keep a live user bill that pays into the account, and
 * otherwise replace generated ones, while sandbox bills stay and are not counted.
 */
#include "db-writer/editor/card_payment_bill.h"

#include <gtest/gtest.h>

#include "db-writer/store/store_helpers.h"
#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::text_rows;

constexpr const char* kCards =
    "INSERT INTO accounts (id, name, type, cc_payment_account_id) VALUES (1, 'Checking', 'checking', NULL), "
    "(2, 'Visa', 'credit_card', 1), (3, 'Line', 'line_of_credit', NULL);"
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');";

// Only the columns that may be NULL go through quote(), so they read as NULL; the rest are joined
// raw, with a trailing space before the WHERE added by callers.
const std::string kBillColumns =
    "SELECT label || '|' || default_amount || '|' || frequency || '|' || start_month || '|' || "
    "quote(pay_from_account_id) || '|' || pay_to_account_id || '|' || is_auto_generated || '|' || "
    "auto_source_account_id || '|' || parent_account_id || '|' || is_active || '|' || quote(sandbox_session_id) "
    "FROM bills ";

TEST(CreateCardPaymentBill, InsertsTheLiveMonthlyPaymentBill) {
  test::TempDir dir;
  DbConnection db = test::open_v8_db(dir.file("t.db"));
  ASSERT_TRUE(db.execute_batch(kCards));
  // The bill starts in the current month, so the expected rows take it from the same helper.
  const std::string month = current_month_text();

  auto visa = create_card_payment_bill(db, 2, 45.5);
  ASSERT_TRUE(visa) << visa.error().text();
  auto line = create_card_payment_bill(db, 3, 0);
  ASSERT_TRUE(line) << line.error().text();
  EXPECT_EQ(text_rows(db, kBillColumns + "WHERE id = " + std::to_string(*visa)),
            std::vector<std::string>{"Visa payment|45.5|monthly|" + month + "|1|2|0|2|2|1|NULL"});
  EXPECT_EQ(text_rows(db, kBillColumns + "WHERE id = " + std::to_string(*line)),
            std::vector<std::string>{"Line payment|0.0|monthly|" + month + "|NULL|3|0|3|3|1|NULL"});

  auto missing = create_card_payment_bill(db, 99, 1);
  ASSERT_FALSE(missing);
  // An unknown account fails on its lookup with the database's no-rows error.
  EXPECT_EQ(missing.error().text(), "sqlite: Query returned no rows");
}

// A live bill into the account that is not generated is returned as is, even with another parent.
// A live generated bill is replaced by a new one at amount 0. A sandbox bill stays in the table
// but is neither returned nor deleted.
TEST(RebuildCardPaymentBill, KeepsAnyLiveBillIntoTheAccountOrCreatesOne) {
  struct Case {
    const char* name;
    std::string bills;
    std::optional<int64_t> answer;  // none: a new bill
    std::vector<std::string> left;  // labels of the card's bills afterwards, by id
  };
  const std::string generated =
      "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, is_auto_generated, "
      "auto_source_account_id, sandbox_session_id) VALUES ";
  for (const Case& c : std::vector<Case>{
           {"no bill at all", "", std::nullopt, {"Visa payment"}},
           {"a user bill of another parent", "INSERT INTO bills (id, label, default_amount, start_month, "
                                             "pay_to_account_id, parent_account_id) VALUES (7, 'Extra', 20, "
                                             "'2025-01-01', 2, 3);",
            7, {"Extra"}},
           {"only a generated bill: replaced", generated + "(8, 'Auto', 30, '2025-01-01', 2, 1, 2, NULL);",
            std::nullopt, {"Visa payment"}},
           {"a generated sandbox bill stays but does not count",
            generated + "(9, 'Sandbox auto', 30, '2025-01-01', 2, 1, 2, 1);", std::nullopt,
            {"Sandbox auto", "Visa payment"}},
       }) {
    // Each case gets a fresh database because the seeded bills use fixed ids.
    test::TempDir dir;
    DbConnection db = test::open_v8_db(dir.file("t.db"));
    ASSERT_TRUE(db.execute_batch(std::string(kCards) + c.bills)) << c.name;
    auto id = rebuild_card_payment_bill(db, 2);
    ASSERT_TRUE(id) << c.name << ": " << id.error().text();
    EXPECT_EQ(text_rows(db, "SELECT label FROM bills WHERE pay_to_account_id = 2 ORDER BY id"), c.left) << c.name;
    // With an expected id, the kept bill must be returned; otherwise the returned id must be a new
    // 'Visa payment' bill at 0.0.
    if (c.answer) {
      EXPECT_EQ(*id, *c.answer) << c.name;
    } else {
      EXPECT_EQ(text_rows(db, "SELECT label || default_amount FROM bills WHERE id = " + std::to_string(*id)),
                std::vector<std::string>{"Visa payment0.0"})
          << c.name;
    }
  }
}

TEST(RebuildCardPaymentBill, AMissingAccountFailsAsADatabaseFailure) {
  test::TempDir dir;
  DbConnection db = test::open_v8_db(dir.file("t.db"));
  // No account 42 exists; the failure is a Sqlite kind with the no-rows message, not an
  // invalid-input refusal.
  auto r = rebuild_card_payment_bill(db, 42);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), WriteError::Kind::Sqlite);
  EXPECT_EQ(r.error().text(), "sqlite: Query returned no rows");
}

}  // namespace
}  // namespace tr
