/*
 * Tests the account editor's helpers: the card balance check, an account row read as JSON, finding
 * a card's payment bill, the statement's set amount for a month, the stored attack order and the
 * id-list text helpers. The row tests share a fixture that gives each test a fresh version-8
 * database in its own temporary folder.
 */
#include "db-writer/editor/accounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "db-writer/editor/attack_order.h"
#include "db-writer/store/store_helpers.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

// Every refused case must give exactly this text.
const std::string kCredit = "invalid: Tallyroost can't show a credit on a card yet. Please enter 0.";

TEST(CheckCardBalance, OnlyACardBelowZeroIsRefused) {
  struct Case {
    const char* type;
    double balance;
    bool ok;
  };
  // Only the exact type "credit_card" with a balance below zero is refused. -0.0 passes because it
  // compares equal to zero, other debt types may go negative, and the type match is
  // case-sensitive, as "Credit_card" shows.
  for (const Case& c : std::vector<Case>{{"credit_card", -0.01, false},
                                         {"credit_card", 0.0, true},
                                         {"credit_card", -0.0, true},
                                         {"credit_card", 1500, true},
                                         {"line_of_credit", -500, true},
                                         {"checking", -20, true},
                                         {"Credit_card", -1, true}}) {
    auto r = check_card_balance(c.type, c.balance);
    EXPECT_EQ(r.has_value(), c.ok) << c.type << " " << c.balance;
    if (!r) {
      EXPECT_EQ(r.error().text(), kCredit);
    }
  }
}

class AccountRowsTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Declared after dir_, so the folder exists before the database opens in it, and members are
  // destroyed in reverse order, so the database goes first.
  DbConnection db_ = test::open_v8_db(dir_.file("t.db"));
};

TEST_F(AccountRowsTest, AccountJsonAnswersEveryColumnAndRefusesAMissingOrBrokenRow) {
  // Columns left out take their schema defaults, which the expected JSON pins down: is_active 1,
  // sort_order 0, the rest null.
  test::run_sql(db_,
                "INSERT INTO accounts (id, name, type, current_balance, credit_limit, interest_rate, cc_payment_type, "
                "cc_is_autopay, notes, cc_closing_day, created_at, updated_at, balance_updated_at) VALUES "
                "(7, 'Visa', 'credit_card', 120.5, 5000, 0.2499, 'minimum', 1, 'main card', 14, '2025-01-02', "
                "'2025-01-03', '2025-01-04');");
  auto j = account_json(db_, 7);
  ASSERT_TRUE(j) << j.error().text();
  // Whole numbers stored in money columns come back as doubles, so credit_limit 5000 is expected
  // as 5000.0.
  const Json want = {{"id", 7},
                     {"name", "Visa"},
                     {"type", "credit_card"},
                     {"current_balance", 120.5},
                     {"credit_limit", 5000.0},
                     {"interest_rate", 0.2499},
                     {"cc_monthly_payment", nullptr},
                     {"is_active", 1},
                     {"sort_order", 0},
                     {"notes", "main card"},
                     {"cc_closing_day", 14},
                     {"cc_payment_day", nullptr},
                     {"cc_payment_account_id", nullptr},
                     {"cc_is_autopay", 1},
                     {"cc_payment_type", "minimum"},
                     {"cc_fixed_amount", nullptr},
                     {"loc_payment_type", nullptr},
                     {"balance_updated_at", "2025-01-04"},
                     {"created_at", "2025-01-02"},
                     {"updated_at", "2025-01-03"}};
  EXPECT_EQ(*j, want);

  auto missing = account_json(db_, 8);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "invalid: account 8 not found");
  // A column of an unexpected type reads as a missing account too.
  test::run_sql(db_, "UPDATE accounts SET sort_order = 'first' WHERE id = 7;");
  EXPECT_EQ(account_json(db_, 7).error().text(), "invalid: account 7 not found");
}

TEST_F(AccountRowsTest, PaymentBillIsTheLowestLiveBillWithTheAccountAsPayeeAndParent) {
  // All four bills pay the card. Bill 3 is in a sandbox and bill 5 has another parent, which
  // leaves 8 and 6. Bill 6 is expected as the lower id even though is_active is 0, so being
  // inactive does not rule a bill out here.
  test::run_sql(db_,
                "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Visa', 'credit_card');"
                "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
                "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, parent_account_id, "
                "sandbox_session_id, is_active) VALUES (3, 'Sandbox', 1, '2025-01-01', 2, 2, 1, 1), "
                "(5, 'Other parent', 1, '2025-01-01', 2, 1, NULL, 1), (8, 'Second', 1, '2025-01-01', 2, 2, NULL, 1), "
                "(6, 'Inactive first', 1, '2025-01-01', 2, 2, NULL, 0);");
  auto id = card_payment_bill_id(db_, 2);
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_EQ(*id, std::optional<int64_t>(6));
  // Checking is no bill's payee, so the lookup succeeds with no id rather than failing.
  auto none = card_payment_bill_id(db_, 1);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, std::nullopt);
}

TEST_F(AccountRowsTest, StatementSetAmountPrefersTheOneMonthChange) {
  // March has a lasting set of 100 and a one-month set of 80, April a lasting 100, and May a
  // resume with no value.
  test::run_sql(db_,
                "INSERT INTO accounts (id, name, type) VALUES (2, 'Visa', 'credit_card');"
                "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, parent_account_id) "
                "VALUES (4, 'Visa payment', 0, '2025-01-01', 2, 2);"
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month) VALUES "
                "('bill', 4, '2030-03-01', 'set', 100, 0), ('bill', 4, '2030-03-01', 'set', 80, 1), "
                "('bill', 4, '2030-04-01', 'set', 100, 0), ('bill', 4, '2030-05-01', 'resume', NULL, 0);");
  struct Case {
    const char* month;
    std::optional<double> amount;
  };
  // March gives the one-month 80 over the lasting 100, April gives 100, and May's resume gives no
  // amount. "2030-03", written without its day, matches nothing, and June, which has no row, gives
  // none.
  for (const Case& c : std::vector<Case>{{"2030-03-01", 80.0},
                                         {"2030-04-01", 100.0},
                                         {"2030-05-01", std::nullopt},
                                         {"2030-03", std::nullopt},
                                         {"2030-06-01", std::nullopt}}) {
    auto v = statement_set_amount(db_, 4, c.month);
    ASSERT_TRUE(v) << c.month << ": " << v.error().text();
    EXPECT_EQ(*v, c.amount) << c.month;
  }
}

TEST_F(AccountRowsTest, AttackOrderReadsTheStoredTextAndNoRowIsItsOwnFailure) {
  // An empty strategy_config is reported as the NoRows kind of error, which is distinct from other
  // SQL failures.
  auto none = read_attack_order(db_);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().kind(), SqliteError::Kind::NoRows);
  test::run_sql(db_, "INSERT INTO strategy_config (id, attack_order, applied_at) VALUES (1, '[5,9]', '2025-01-01');");
  EXPECT_EQ(read_attack_order(db_).value_or(""), "[5,9]");
}

TEST(AttackOrderIds, ContainsAndWrite) {
  // A parse error passes straight through id_list_contains: one string element such as "9" makes
  // the whole call fail with the parser's own error.
  EXPECT_EQ(id_list_contains(parse_id_list_json("[5,9]"), 9), true);
  EXPECT_EQ(id_list_contains(parse_id_list_json("[5,9]"), 4), false);
  EXPECT_EQ(id_list_contains(parse_id_list_json("[]"), 4), false);
  auto broken = id_list_contains(parse_id_list_json("[5,\"9\"]"), 9);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), parse_id_list_json("[5,\"9\"]").error());

  // The array text has no spaces and writes the full int64 range, as the largest value shows.
  EXPECT_EQ(ids_to_array_text(std::vector<int64_t>{}), "[]");
  EXPECT_EQ(ids_to_array_text(std::vector<int64_t>{9}), "[9]");
  EXPECT_EQ(ids_to_array_text(std::vector<int64_t>{4, -1, 9223372036854775807}), "[4,-1,9223372036854775807]");
}

}  // namespace
}  // namespace tr
