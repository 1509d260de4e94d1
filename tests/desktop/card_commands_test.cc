/*
 * Drives the card and bill commands through the command harness against a database seeded with
 * five accounts and two payment bills. For each command it checks the refusal texts, what it
 * writes to accounts, bills, amount_changes and event_completions, and what it answers. The
 * fixture's helpers write live bill changes as SQL value rows and read them back as one sorted
 * text, so a whole schedule compares in one expectation. Month constants are computed from the
 * current local month, so the cases hold on any run date.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::kThisMonth;
// The two months after this one, where the statement window's amounts land; kBefore lies three
// months back, for a permanent amount that began before the window.
const std::string kM1 = next_month_text(kThisMonth);
const std::string kM2 = next_month_text(kM1);
const std::string kBefore = month_key_text(add_months(current_month_local(), -3));

// 1 checking; 2 a card paid in full with payment bill 10; 3 a credit line with bill 11; 4 a card
// in minimum mode; 5 a card paid in full without a bill.
class CardCommandsTest : public test::CommandTest {
 protected:
  void SetUp() override {
    test::CommandTest::SetUp();
    sql("INSERT INTO accounts (id, name, type, cc_payment_type, loc_payment_type) VALUES "
        "(1, 'Checking', 'checking', 'full', NULL), (2, 'Visa', 'credit_card', 'full', NULL), "
        "(3, 'Line', 'line_of_credit', 'full', 'fixed'), (4, 'Store', 'credit_card', 'minimum', NULL), "
        "(5, 'Amex', 'credit_card', 'full', NULL);"
        "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
        "parent_account_id) VALUES (10, 'Visa payment', 0, '2020-01-01', 1, 2, 2), "
        "(11, 'Line payment', 0, '2020-01-01', 1, 3, 3);");
  }
  // Live bill changes from "(bill, month, kind, value, one_month, source)" rows.
  void changes(const std::string& values) {
    // Each row must hold the six columns in the listed order; the SELECT prefixes 'bill', so the
    // rows only name their bill.
    sql("INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, source) "
        "SELECT 'bill', * FROM (VALUES " +
        values + ");");
  }
  // The live changes of a bill as "month|kind|value|one_month|source", by month.
  std::string changes_of(int64_t bill) {
    // Rows sort by month and then one_month, so a permanent amount comes before a one-month one at
    // the same month; a bill with no rows reads back as "NULL".
    return text_of(
        "SELECT group_concat(r, ',') FROM (SELECT effective_month || '|' || kind || '|' || "
        "coalesce(value, 'NULL') || '|' || one_month || '|' || source AS r FROM amount_changes WHERE "
        "item_type = 'bill' AND item_id = " +
        std::to_string(bill) + " ORDER BY effective_month, one_month)");
  }
  Json window(int64_t account, Json body) {
    return ok("set_statement_window", {{"accountId", account}, {"body", std::move(body)}});
  }
  // Counts bill 10's completion records for this month, the mark the statement window sets when
  // paid_this_month is true.
  std::string completions() {
    return text_of("SELECT count(*) FROM event_completions WHERE event_type = 'bill' AND event_id = 10 AND month = '" +
                   kThisMonth + "'");
  }
};

TEST_F(CardCommandsTest, ModeSwitchRefusals) {
  struct Case {
    int64_t account;
    Json body;
    std::string answer;
  };
  // A missing or non-string mode is refused before the account is looked up, so account 99 with an
  // array body still gets the mode message.
  for (const Case& c : std::vector<Case>{
           {2, Json::object(), "cc_set_mode: mode is required"},
           {2, {{"mode", 1}}, "cc_set_mode: mode is required"},
           {99, Json::array(), "cc_set_mode: mode is required"},
           {99, {{"mode", "full"}}, "cc_set_mode: invalid: account 99 not found"},
           {1, {{"mode", "full"}}, "cc_set_mode: invalid: account 1 is not a revolving account (type: checking)"},
           {3, {{"mode", "minimum"}}, "cc_set_mode: invalid: mode 'minimum' is not valid for a line_of_credit"},
           {2,
            {{"mode", "interest_only"}},
            "cc_set_mode: invalid: mode 'interest_only' is not valid for a credit_card"},
       }) {
    EXPECT_EQ(error_detail("cc_set_mode", {{"accountId", c.account}, {"body", c.body}}), c.answer) << c.body.dump();
  }
}

TEST_F(CardCommandsTest, ModeSwitchAsksBeforeRemovingScheduledPayments) {
  // Bill 10, the payment bill of account 2, gets a one-month amount this month and a permanent one
  // next month: the two changes the refusal counts.
  changes("(10, '" + kThisMonth + "', 'set', 70, 1, 'user'), (10, '" + kM1 + "', 'set', 90, 0, 'user')");
  const std::string before = changes_of(10);
  // Only JSON true confirms.
  for (const Json& confirm : {Json(false), Json("true"), Json(1)}) {
    Answer a = invoke(
        "cc_set_mode",
        {{"accountId", 2}, {"body", {{"mode", "fixed"}, {"fixed_amount", 120}, {"confirm_wipe_schedule", confirm}}}});
    // Each refused attempt is a Rejected answer whose JSON carries the confirm_required code
    // beside the full detail.
    ASSERT_EQ(a.kind, Answer::Kind::Rejected);
    EXPECT_EQ(test::answer_json(a),
              (Json{{"code", "confirm_required"},
                    {"detail",
                     "cc_set_mode: invalid: confirm_required: 2 scheduled payment change(s) will be removed "
                     "by this mode switch"}}));
  }
  // The refusals write nothing: the schedule, the mode and the fixed amount (read as "-" while
  // null) stay as they were.
  EXPECT_EQ(changes_of(10), before);
  EXPECT_EQ(text_of("SELECT cc_payment_type || coalesce(cc_fixed_amount, '-') FROM accounts WHERE id = 2"), "full-");

  Json account =
      ok("cc_set_mode",
         {{"accountId", 2}, {"body", {{"mode", "fixed"}, {"fixed_amount", 120}, {"confirm_wipe_schedule", true}}}});
  EXPECT_EQ(account["cc_payment_type"], "fixed");
  EXPECT_EQ(account["cc_fixed_amount"], 120.0);
  // Once confirmed, both scheduled changes are gone and the bill's default amount follows the
  // fixed amount of 120.
  EXPECT_EQ(changes_of(10), "NULL");
  EXPECT_EQ(text_of("SELECT default_amount FROM bills WHERE id = 10"), "120.0");
}

TEST_F(CardCommandsTest, ACardWithoutAPaymentBillSwitchesStraightAway) {
  // Account 5 has no payment bill, so there is no schedule to wipe and no confirmation is asked;
  // no bill is made for it either.
  Json account = ok("cc_set_mode", {{"accountId", 5}, {"body", {{"mode", "fixed"}, {"fixed_amount", 40.5}}}});
  EXPECT_EQ(account["cc_payment_type"], "fixed");
  EXPECT_EQ(account["cc_fixed_amount"], 40.5);
  EXPECT_EQ(text_of("SELECT count(*) FROM bills WHERE pay_to_account_id = 5"), "0");
  // A line of credit takes interest_only, and the answer reports it under loc_payment_type rather
  // than cc_payment_type.
  EXPECT_EQ(ok("cc_set_mode", {{"accountId", 3}, {"body", {{"mode", "interest_only"}}}})["loc_payment_type"],
            "interest_only");
}

TEST_F(CardCommandsTest, StatementWindowRefusesBeforeWriting) {
  const std::string p = "set_statement_window: invalid: ";
  struct Case {
    int64_t account;
    Json body;
    std::string answer;
  };
  for (const Case& c : std::vector<Case>{
           {99, {{"m2_amount", -1}}, p + "statement amounts cannot be negative"},
           {2, {{"m1_amount", -0.01}, {"paid_this_month", true}}, p + "statement amounts cannot be negative"},
           {99, {{"m1_amount", 0}}, p + "account 99 not found"},
           {1, Json::object(), p + "statement settlement applies only to pay-in-full credit cards"},
           {3, Json::object(), p + "statement settlement applies only to pay-in-full credit cards"},
           {4, Json::object(), p + "statement settlement applies only to pay-in-full credit cards"},
           {5, Json::object(), p + "account 5 has no payment bill"},
       }) {
    EXPECT_EQ(error_detail("set_statement_window", {{"accountId", c.account}, {"body", c.body}}), c.answer)
        << c.account << " " << c.body.dump();
  }
  // No refusal leaves any amount change behind.
  EXPECT_EQ(text_of("SELECT count(*) FROM amount_changes"), "0");
}

TEST_F(CardCommandsTest, StatementWindowWritesTheMonthsAndEndsAnEarlierAmount) {
  struct Case {
    const char* name;
    std::string stored;  // amount_changes values for bill 10, or empty
    Json body;
    Json entries;
    std::string left;
  };
  // m1_amount lands on this month and m2_amount on the next; entries list what was written, with a
  // null amount for a resume that ends an earlier permanent amount.
  const std::vector<Case> cases = {
      {"this month's amount; nothing to end",
       "",
       {{"m1_amount", 200}},
       Json::array({{{"month", kThisMonth}, {"amount", 200.0}}}),
       kThisMonth + "|set|200.0|1|statement"},
      {"only next month's amount, an earlier amount ended after it",
       "(10, '" + kBefore + "', 'set', 100, 0, 'user')",
       {{"m2_amount", 300}},
       Json::array({{{"month", kM1}, {"amount", 300.0}}, {{"month", kM2}, {"amount", nullptr}}}),
       kBefore + "|set|100.0|0|user," + kM1 + "|set|300.0|1|statement," + kM2 + "|resume|NULL|0|statement"},
      {"both months replace their one-month amounts",
       "(10, '" + kThisMonth + "', 'set', 5, 1, 'user'), (10, '" + kM1 + "', 'set', 6, 1, 'user')",
       {{"m1_amount", 0}, {"m2_amount", 7}},
       Json::array({{{"month", kThisMonth}, {"amount", 0.0}}, {{"month", kM1}, {"amount", 7.0}}}),
       kThisMonth + "|set|0.0|1|statement," + kM1 + "|set|7.0|1|statement"},
      {"no amounts: one-month amounts go, an earlier amount stays",
       "(10, '" + kBefore + "', 'set', 100, 0, 'user'), (10, '" + kThisMonth + "', 'set', 5, 1, 'user'), (10, '" + kM1 +
           "', 'set', 6, 1, 'user')",
       Json::object(), Json::array(), kBefore + "|set|100.0|0|user"},
      {"a permanent amount at exactly this month is ended there", "(10, '" + kThisMonth + "', 'set', 100, 0, 'user')",
       Json::object(), Json::array({{{"month", kThisMonth}, {"amount", nullptr}}}), kThisMonth + "|resume|NULL|0|statement"},
      {"a paid month ignores its amount", "", {{"paid_this_month", true}, {"m1_amount", 500}}, Json::array(), "NULL"},
  };
  for (const Case& c : cases) {
    sql("DELETE FROM amount_changes; DELETE FROM event_completions;");
    if (!c.stored.empty()) changes(c.stored);
    Json answer = window(2, c.body);
    EXPECT_EQ(answer["entries"], c.entries) << c.name;
    EXPECT_EQ(answer["account_id"], 2) << c.name;
    EXPECT_EQ(answer["bill_id"], 10) << c.name;
    // In the second case the stored 100 from three months back is kept, next month gets a
    // one-month 300, and a resume the month after ends the 100 there.
    EXPECT_EQ(changes_of(10), c.left) << c.name;
  }
}

TEST_F(CardCommandsTest, StatementWindowMarksThisMonthPaidAndReadsBack) {
  // A card with no payment bill, and even a missing account, reads back as all nulls rather than
  // being refused.
  EXPECT_EQ(ok("get_statement_window", {{"accountId", 5}}),
            (Json{{"bill_id", nullptr}, {"paid_this_month", false}, {"m1_amount", nullptr}, {"m2_amount", nullptr}}));
  EXPECT_EQ(ok("get_statement_window", {{"accountId", 99}})["bill_id"], nullptr);

  // Paying this month records a completion; the m1 amount of 500 is ignored, as in the paid case
  // above, and reads back as null.
  Json paid = window(2, {{"paid_this_month", true}, {"m1_amount", 500}, {"m2_amount", 250}});
  EXPECT_EQ(paid["completed"], true);
  EXPECT_EQ(completions(), "1");
  window(2, {{"paid_this_month", true}, {"m2_amount", 250}});  // marking twice keeps one record
  EXPECT_EQ(completions(), "1");
  EXPECT_EQ(ok("get_statement_window", {{"accountId", 2}}),
            (Json{{"bill_id", 10}, {"paid_this_month", true}, {"m1_amount", nullptr}, {"m2_amount", 250.0}}));

  // Unpaying removes the completion and stores 80 as this month's one-month amount.
  Json unpaid = window(2, {{"paid_this_month", false}, {"m1_amount", 80}, {"m2_amount", 250}});
  EXPECT_EQ(unpaid["completed"], false);
  EXPECT_EQ(completions(), "0");
  // A permanent amount at this month stands behind the one-month amount.
  changes("(10, '" + kThisMonth + "', 'set', 100, 0, 'user')");
  EXPECT_EQ(ok("get_statement_window", {{"accountId", 2}}),
            (Json{{"bill_id", 10}, {"paid_this_month", false}, {"m1_amount", 80.0}, {"m2_amount", 250.0}}));
}

TEST_F(CardCommandsTest, ToggleBillLockFlipsTheFlag) {
  EXPECT_EQ(ok("toggle_bill_lock", {{"billId", 10}}), (Json{{"bill_id", 10}, {"is_locked", true}}));
  EXPECT_EQ(ok("toggle_bill_lock", {{"billId", 10}}), (Json{{"bill_id", 10}, {"is_locked", false}}));
  // A stored 2 counts as locked: toggling it answers false and writes 0.
  sql("UPDATE bills SET is_locked = 2 WHERE id = 11;");
  EXPECT_EQ(ok("toggle_bill_lock", {{"billId", 11}}), (Json{{"bill_id", 11}, {"is_locked", false}}));
  EXPECT_EQ(text_of("SELECT is_locked FROM bills WHERE id = 11"), "0");
  EXPECT_EQ(error_detail("toggle_bill_lock", {{"billId", 99}}), "toggle_bill_lock: invalid: bill 99 not found");
}

TEST_F(CardCommandsTest, CcpifSetupChecksTheCardThenKeepsOrMakesItsPaymentBill) {
  const std::string p = "ccpif_setup: invalid: ";
  // Autopay is on for 1, 2 and 5 and a payment account is set for 1, 2 and 4. So 4 fails on CCPIF
  // and 5 on its payment account, while 1 and 3 fail first as non-credit-cards.
  sql("UPDATE accounts SET cc_is_autopay = 1 WHERE id IN (1, 2, 5);"
      "UPDATE accounts SET cc_payment_account_id = 1 WHERE id IN (1, 2, 4);");
  struct Case {
    int64_t account;
    std::string answer;
  };
  for (const Case& c : std::vector<Case>{{99, p + "account 99 not found"},
                                         {1, p + "Account is not a credit card"},
                                         {3, p + "Account is not a credit card"},
                                         {4, p + "CCPIF not enabled on this account"},
                                         {5, p + "Payment account must be set before CCPIF setup"}}) {
    EXPECT_EQ(error_detail("ccpif_setup", {{"accountId", c.account}, {"body", nullptr}}), c.answer) << c.account;
  }

  sql("INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, is_auto_generated, "
      "auto_source_account_id) VALUES (20, 'Generated', 9, '2020-01-01', 2, 1, 2);");
  EXPECT_EQ(ok("ccpif_setup", {{"accountId", 2}, {"body", {{"anything", 1}}}}),
            (Json{{"message", "Created 1 CCPIF payment bill(s)"}, {"bill_ids", {10}}}));
  EXPECT_EQ(text_of("SELECT group_concat(id) FROM bills WHERE pay_to_account_id = 2"), "10");

  sql("UPDATE accounts SET cc_payment_account_id = 1 WHERE id = 5;");
  // Once account 5 has a payment account, setup makes its bill: labelled from the account name,
  // default 0, starting this month, paid from account 1.
  Json made = ok("ccpif_setup", {{"accountId", 5}, {"body", Json::object()}});
  const int64_t bill = made["bill_ids"][0].get<int64_t>();
  EXPECT_EQ(text_of("SELECT label || '|' || default_amount || '|' || start_month || '|' || pay_from_account_id "
                    "FROM bills WHERE id = " +
                    std::to_string(bill)),
            "Amex payment|0.0|" + kThisMonth + "|1");
}

}  // namespace
}  // namespace tr
