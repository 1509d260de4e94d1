/*
 * Tests account_references, which answers, for one account and a month, which items still ahead
 * refer to the account and whether it may be closed or deleted. Each case builds a fresh database
 * from the three reference accounts and one sandbox plus SQL of its own. It then asks about one
 * account for June 2030 and compares the uses flattened to text. The expected can_close and
 * can_delete follow from the uses, the balance and the default-account setting.
 */
#include "db-writer/editor/account_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

// The month checked; items are dated around it.
constexpr const char* kMonth = "2030-06";

// There are three accounts of different types, so bills can link a checking source, a card payee
// and a savings goal; sandbox 1 gives sandbox bills a label to report.
constexpr const char* kReferenceAccounts =
    "INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 0), "
    "(2, 'Visa', 'credit_card', 0), (3, 'Savings', 'savings', 0);"
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Move abroad');";

// A bill with the columns that decide whether it refers to an account and still runs.
std::string bill(int id, const std::string& label, const std::string& links, const std::string& end = "NULL",
                 const std::string& frequency = "monthly") {
  // Only two-weekly bills get a pay anchor date; other frequencies leave it NULL. links fills the
  // last seven columns in the order listed in the test's comment.
  const std::string anchor = frequency == "every_2_weeks" ? "'2030-01-03'" : "NULL";
  return "INSERT INTO bills (id, label, default_amount, start_month, frequency, pay_anchor_date, end_month, "
         "pay_from_account_id, pay_to_account_id, parent_account_id, is_auto_generated, auto_source_account_id, "
         "is_active, sandbox_session_id) VALUES (" +
         std::to_string(id) + ", '" + label + "', 10, '2030-01-01', '" + frequency + "', " + anchor + ", " + end +
         ", " + links + ");";
}

// occurrence defaults to 0; the weekly income case marks occurrence 1 of June instead.
std::string completion(const std::string& type, int id, const std::string& month = "2030-06-01", int occurrence = 0) {
  return "INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES ('" + type + "', " +
         std::to_string(id) + ", '" + month + "', " + std::to_string(occurrence) + ");";
}

// Each use as "label|kind|role|month|scenario".
std::vector<std::string> uses_of(const Json& refs) {
  std::vector<std::string> out;
  for (const Json& u : refs["uses"]) {
    // A null field becomes the word "null", so an item with no month or no scenario still compares
    // as text.
    auto text = [](const Json& v) { return v.is_null() ? std::string("null") : v.get<std::string>(); };
    out.push_back(text(u["label"]) + "|" + text(u["kind"]) + "|" + text(u["role"]) + "|" + text(u["month"]) + "|" +
                  text(u["scenario"]));
  }
  return out;
}

class AccountReferencesTest : public ::testing::Test {
 protected:
  // Each call gets its own temporary database, so the cases cannot see each other's rows. A failed
  // lookup is recorded as a failure and returns a null Json, which then fails the case's
  // comparisons as well.
  Json refs(const std::string& plan, int64_t account) {
    test::TempDir dir;
    DbConnection db = test::open_v8_db(dir.file("t.db"));
    test::run_sql(db, std::string(kReferenceAccounts) + plan);
    auto r = account_references(db, account, kMonth);
    EXPECT_TRUE(r) << r.error().text();
    return r ? *r : Json();
  }
};

TEST_F(AccountReferencesTest, UsesAreTheItemsStillAheadThatReferToTheAccount) {
  // Bill links: pay_from, pay_to, parent, is_auto_generated, auto_source, is_active, sandbox.
  struct Case {
    const char* name;
    std::string plan;
    int64_t account;
    std::vector<std::string> uses;
  };
  // A bill ended before June is no use. A monthly bill ending in June stops counting once paid,
  // but a two-weekly one still counts when paid. A card's own payment bill is no use of the card,
  // and generated bills are no uses. One-time items before June, or in June and paid, drop out,
  // and so do transfers that are done or ended and paid.
  const std::vector<Case> cases = {
      {"a running bill paid from it",
       bill(10, "Rent", "1, NULL, NULL, 0, NULL, 1, NULL"),
       1,
       {"Rent|bill|paid_from|null|null"}},
      {"a bill that ended last month", bill(10, "Rent", "1, NULL, NULL, 0, NULL, 1, NULL", "'2030-05-01'"), 1, {}},
      {"an inactive bill", bill(10, "Rent", "1, NULL, NULL, 0, NULL, 0, NULL"), 1, {}},
      {"a monthly bill ending this month and paid",
       bill(10, "Rent", "1, NULL, NULL, 0, NULL, 1, NULL", "'2030-06-01'") + completion("bill", 10),
       1,
       {}},
      {"a monthly bill ending this month, unpaid",
       bill(10, "Rent", "1, NULL, NULL, 0, NULL, 1, NULL", "'2030-06-01'"),
       1,
       {"Rent|bill|paid_from|null|null"}},
      {"a two-weekly bill ending this month still counts when paid",
       bill(10, "Gym", "1, NULL, NULL, 0, NULL, 1, NULL", "'2030-06-01'", "every_2_weeks") + completion("bill", 10),
       1,
       {"Gym|bill|paid_from|null|null"}},
      {"paid to a savings goal, and spending on it",
       bill(10, "Goal", "NULL, 3, NULL, 0, NULL, 1, NULL") + bill(11, "Groceries", "NULL, NULL, 3, 0, NULL, 1, NULL"),
       3,
       {"Goal|bill|paid_to|null|null", "Groceries|bill|spending_on|null|null"}},
      {"a card's own payment bill is not a use of the card",
       bill(10, "Visa payment", "1, 2, 2, 0, NULL, 1, NULL"),
       2,
       {}},
      {"but it is a use of the account paying it",
       bill(10, "Visa payment", "1, 2, 2, 0, NULL, 1, NULL"),
       1,
       {"Visa payment|bill|paid_from|null|null"}},
      {"a bill of another parent paying the card is",
       bill(10, "Extra", "NULL, 2, 3, 0, NULL, 1, NULL"),
       2,
       {"Extra|bill|paid_to|null|null"}},
      {"bills generated from the account are not uses", bill(10, "Auto", "1, 2, NULL, 1, 1, 1, NULL"), 1, {}},
      {"a sandbox bill names its sandbox",
       bill(10, "Flat", "1, NULL, NULL, 0, NULL, 1, 1"),
       1,
       {"Flat|bill|paid_from|null|Move abroad"}},
      {"income: weekly ending this month counts even when received, monthly does not",
       "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, pay_anchor_date, start_month, "
       "end_month, deposit_account_id) VALUES (20, 1, 'Wages', 100, 'weekly', '2030-01-04', '2030-01-01', "
       "'2030-06-01', 1), (21, 1, 'Bonus', 100, 'monthly', NULL, '2030-01-01', '2030-06-01', 1);" +
           completion("income", 20, "2030-06-01", 1) + completion("income", 21),
       1,
       {"Wages|income|paid_into|null|null"}},
      {"one-time items: ahead, this month unpaid; not this month paid or last month",
       "INSERT INTO one_time_income (id, label, amount, planned_month, deposit_account_id) VALUES "
       "(30, 'Gift', 5, '2030-07-01', 1), (31, 'Refund', 5, '2030-06-01', 1), (32, 'Old', 5, '2030-05-01', 1), "
       "(33, 'Paid', 5, '2030-06-01', 1);"
       "INSERT INTO one_time_expenses (id, label, amount, planned_month, pay_from_account_id) VALUES "
       "(40, 'Repair', 5, '2030-06-01', 1);" +
           completion("one_time_income", 33),
       1,
       {"Gift|one_time_income|paid_into|2030-07-01|null", "Refund|one_time_income|paid_into|2030-06-01|null",
        "Repair|one_time_expense|paid_from|2030-06-01|null"}},
      {"transfers: a once transfer ahead, a monthly one running; done ones not",
       "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
       "start_month, end_month) VALUES (50, 'Top up', 1, 3, 'once', 'fixed', 10, '2030-08-01', '2030-08-01'), "
       "(51, 'Save', 3, 1, 'monthly', 'fixed', 10, '2030-01-01', NULL), "
       "(52, 'Done', 1, 3, 'once', 'fixed', 10, '2030-06-01', '2030-06-01'), "
       "(53, 'Ending', 1, 3, 'monthly', 'fixed', 10, '2030-01-01', '2030-06-01');" +
           completion("transfer", 52) + completion("transfer", 53),
       1,
       {"Top up|transfer|out_of|2030-08-01|null", "Save|transfer|into|null|null"}},
  };
  for (const Case& c : cases) {
    Json r = refs(c.plan, c.account);
    EXPECT_EQ(uses_of(r), c.uses) << c.name;
    // These accounts have zero balance and none is the default, so can_close and can_delete are
    // expected false exactly when some use exists.
    EXPECT_EQ(r["can_close"], c.uses.empty()) << c.name;
    EXPECT_EQ(r["can_delete"], c.uses.empty()) << c.name;
  }
}

TEST_F(AccountReferencesTest, MoneyIsABalanceThatRoundsToACent) {
  struct Case {
    double balance;
    bool money;
  };
  for (const Case& c :
       std::vector<Case>{{0, false}, {0.004, false}, {-0.004, false}, {0.005, true}, {-0.005, true}, {250, true}}) {
    // std::to_string writes six decimals, for example "0.004000", which keeps every balance here
    // exact enough.
    Json r = refs("UPDATE accounts SET current_balance = " + std::to_string(c.balance) + " WHERE id = 3;", 3);
    EXPECT_EQ(r["has_money"], c.money) << c.balance;
    EXPECT_EQ(r["can_close"], !c.money) << c.balance;
    // balance is reported as stored, not rounded: 0.004 comes back as 0.004, not 0.
    EXPECT_EQ(r["balance"], c.balance);
  }
}

TEST_F(AccountReferencesTest, TheDefaultAccountCannotGoAndMissingAccountsAreNotFound) {
  // The default account has no uses and no money, yet it can be neither closed nor deleted. The
  // whole answer is compared, so its set of fields is fixed as well.
  Json r = refs("UPDATE user_settings SET default_account_id = 3;", 3);
  EXPECT_EQ(r, (Json{{"id", 3},
                     {"name", "Savings"},
                     {"type", "savings"},
                     {"balance", 0.0},
                     {"has_money", false},
                     {"is_default", true},
                     {"uses", Json::array()},
                     {"can_close", false},
                     {"can_delete", false}}));

  test::TempDir dir;
  DbConnection db = test::open_v8_db(dir.file("t.db"));
  // An unknown id is an error, not an empty answer.
  auto missing = account_references(db, 77, kMonth);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "invalid: account 77 not found");
}

}  // namespace
}  // namespace tr
