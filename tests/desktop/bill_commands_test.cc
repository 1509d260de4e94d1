/*
 * Exercises the bill commands through test::CommandTest: ok runs a command with JSON arguments and
 * gives its answer, error_detail gives its error text, and sql and text_of write and read rows
 * directly. SetUp seeds six accounts whose types drive the payee rules. Accounts 1, 2, 5 and 6 are
 * refused as payees in favour of the Transfers page, and the card (3) and credit line (4) cannot
 * be paid every 2 weeks. The tests pin the order in which body checks fire, that refusals store
 * nothing, how update merges keep, set and clear keys, when completion marks and lasting amount
 * changes are dropped, what a delete removes, and that saved bills reach the projection and
 * this_month.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/store/open_rw.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::kNow;
using test::kThisMonth;
using test::kLastMonth;
using test::kNextMonth;
using test::kToday;

// The full refusal texts shared by the create and update cases below.
const std::string kTransfersPage = "To move money between your own accounts, use the Transfers page.";
const std::string kPaymentDate = "Pick the next payment date: Tallyroost uses it to find all the other payment dates.";
const std::string kCardEvery2Weeks =
    "A card or credit-line payment is planned once a month, from the balance. It can't be set to every 2 weeks.";
const std::string kEnvelopeEvery2Weeks = "A spending envelope is a monthly budget. It can't be set to every 2 weeks.";

// A body with the three required keys and the given extras.
Json bill_body(Json extra = Json::object()) {
  // Extras are assigned over these three keys, so a case can replace a required key, for example
  // with a bad start_month.
  Json b = {{"label", "Rent"}, {"default_amount", 1200}, {"start_month", "2025-07"}};
  for (auto& [k, v] : extra.items()) b[k] = v;
  return b;
}

// A body refused for one bill, and the answer.
struct Refusal {
  int64_t bill;
  Json body;
  std::string answer;
};

class BillCommandsTest : public test::CommandTest {
 protected:
  // Fixed ids 1 to 6 let cases name an account by number: 1, 2, 5 and 6 are own accounts, 3 and 4
  // are card payees.
  void SetUp() override {
    test::CommandTest::SetUp();
    sql("INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Savings', 'savings'), "
        "(3, 'Visa', 'credit_card'), (4, 'Line', 'line_of_credit'), (5, 'Brokerage', 'investment'), "
        "(6, 'Cash box', 'other');");
  }

  // Answers 0 if the stored bill comes back without an id.
  int64_t create(Json extra = Json::object()) {
    Json bill = ok("create_bill", {{"body", bill_body(std::move(extra))}});
    return bill.value("id", int64_t{0});
  }
  Json update(int64_t id, Json body) { return ok("update_bill", {{"billId", id}, {"body", std::move(body)}}); }
  // Gives the error text of an update_bill call, for cases that expect a refusal.
  std::string update_error(int64_t id, Json body) {
    return error_detail("update_bill", {{"billId", id}, {"body", std::move(body)}});
  }
  // Returns text because text_of does, so counts are compared with strings such as "0".
  std::string count(const std::string& table) { return text_of("SELECT count(*) FROM " + table); }
};

// Refusals for missing or wrongly typed required keys carry no "create_bill: invalid: " prefix,
// and an array body is reported as a missing label. After those, the amount sign is checked, then
// raise_month's range, then month and date formats, frequency, the anchor date and the payee
// rules. Frequencies are case-sensitive. The anchor is trimmed before it is checked, so a blank
// anchor gets the payment-date text, and " 2025-02-30 " is reported without its spaces. Month and
// date checks reject impossible calendar values, not just malformed text.
TEST_F(BillCommandsTest, CreateBillRefusalsComeInOrder) {
  const std::string p = "create_bill: invalid: ";
  struct Case {
    Json body;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {Json::array({bill_body()}), "label required"},
      {Json::object(), "label required"},
      {{{"label", 5}, {"default_amount", 1}, {"start_month", "2025-07"}}, "label required"},
      {{{"label", "Rent"}}, "default_amount required"},
      {{{"label", "Rent"}, {"default_amount", "12"}, {"start_month", "2025-07"}}, "default_amount required"},
      {{{"label", "Rent"}, {"default_amount", 12}}, "start_month required"},
      {{{"label", "Rent"}, {"default_amount", 12}, {"start_month", nullptr}}, "start_month required"},
      // The amount is checked before any month is looked at.
      {bill_body({{"default_amount", -0.01}, {"start_month", "bad"}}), p + "amount must be non-negative"},
      {bill_body({{"raise_month", 13}}), p + "raise_month must be 1-12, got 13"},
      {bill_body({{"raise_month", 0}, {"start_month", "bad"}}), p + "raise_month must be 1-12, got 0"},
      {bill_body({{"start_month", "2025-3"}}), p + "bad month: 2025-3"},
      {bill_body({{"start_month", " 2025-13 "}}), p + "bad month: 2025-13"},
      {bill_body({{"end_month", "2025-00-01"}}), p + "bad month: 2025-00-01"},
      {bill_body({{"loan_origination_date", "2024/01/15"}}), p + "not a date: 2024/01/15 (expected YYYY-MM-DD)"},
      {bill_body({{"loan_origination_date", "2024-02-30"}}), p + "not a date: 2024-02-30 (expected YYYY-MM-DD)"},
      {bill_body({{"frequency", "weekly"}}),
       p + R"(frequency must be one of ["every_2_weeks", "monthly", "every_2_months", "quarterly", "semiannual", )"
           R"("annual"])"},
      {bill_body({{"frequency", "Monthly"}}),
       p + R"(frequency must be one of ["every_2_weeks", "monthly", "every_2_months", "quarterly", "semiannual", )"
           R"("annual"])"},
      {bill_body({{"frequency", ""}}),
       p + R"(frequency must be one of ["every_2_weeks", "monthly", "every_2_months", "quarterly", "semiannual", )"
           R"("annual"])"},
      {bill_body({{"frequency", "every_2_weeks"}}), p + kPaymentDate},
      {bill_body({{"frequency", "every_2_weeks"}, {"pay_anchor_date", " \t "}}), p + kPaymentDate},
      {bill_body({{"frequency", "every_2_weeks"}, {"pay_anchor_date", " 2025-02-30 "}}),
       p + "not a date: 2025-02-30 (expected YYYY-MM-DD)"},
      // The envelope rule comes before the own-account rule.
      {bill_body({{"frequency", "every_2_weeks"},
                  {"pay_anchor_date", "2025-03-07"},
                  {"is_envelope", 1},
                  {"pay_to_account_id", 2}}),
       p + kEnvelopeEvery2Weeks},
      {bill_body({{"pay_to_account_id", 1}}), p + kTransfersPage},
      {bill_body({{"pay_to_account_id", 2}}), p + kTransfersPage},
      {bill_body({{"pay_to_account_id", 5}, {"frequency", "annual"}}), p + kTransfersPage},
      {bill_body({{"pay_to_account_id", 6}}), p + kTransfersPage},
      {bill_body({{"frequency", "every_2_weeks"}, {"pay_anchor_date", "2025-03-07"}, {"pay_to_account_id", 3}}),
       p + kCardEvery2Weeks},
      {bill_body({{"frequency", "every_2_weeks"}, {"pay_anchor_date", "2025-03-07"}, {"pay_to_account_id", 4}}),
       p + kCardEvery2Weeks},
      // An account that does not exist passes the rules and fails its foreign key: nothing is stored.
      {bill_body({{"pay_to_account_id", 99}}), "create_bill: sqlite: FOREIGN KEY constraint failed"},
      {bill_body({{"pay_from_account_id", 99}}), "create_bill: sqlite: FOREIGN KEY constraint failed"},
  };
  // The final count of 0 shows that no refused body left a row behind, including the two
  // foreign-key failures.
  for (const Case& c : cases) {
    EXPECT_EQ(error_detail("create_bill", {{"body", c.body}}), c.answer) << c.body.dump();
  }
  EXPECT_EQ(count("bills"), "0");
}

// The bill comes back with exactly these keys in this order. sandbox_session_id is not among them,
// so its NULL is read through SQL instead. An integer amount is stored as a float, and start_month
// is stored as the month's first day. With no raise_month given, the start month's number (7 for
// July) is used.
TEST_F(BillCommandsTest, CreateBillAnswersTheStoredBillWithItsDefaults) {
  Json bill = ok("create_bill", {{"body", bill_body({{"default_amount", 12}})}});
  const std::vector<std::string> keys = {"auto_source_account_id",
                                         "category",
                                         "created_at",
                                         "default_amount",
                                         "end_month",
                                         "escalation_rate",
                                         "frequency",
                                         "id",
                                         "is_active",
                                         "is_auto_generated",
                                         "is_envelope",
                                         "is_locked",
                                         "is_seasonal",
                                         "is_user_edited",
                                         "label",
                                         "loan_annual_rate",
                                         "loan_is_amortized",
                                         "loan_original_principal",
                                         "loan_origination_date",
                                         "loan_term_months",
                                         "notes",
                                         "pay_anchor_date",
                                         "pay_from_account_id",
                                         "pay_to_account_id",
                                         "raise_month",
                                         "sort_order",
                                         "start_month",
                                         "updated_at"};
  std::vector<std::string> got;
  for (const auto& [k, v] : bill.items()) got.push_back(k);
  EXPECT_EQ(got, keys);
  EXPECT_EQ(bill["label"], "Rent");
  EXPECT_TRUE(bill["default_amount"].is_number_float());
  EXPECT_EQ(bill["default_amount"], 12.0);
  EXPECT_EQ(bill["frequency"], "monthly");
  EXPECT_EQ(bill["start_month"], "2025-07-01");
  EXPECT_EQ(bill["raise_month"], 7);  // raises in its start month
  EXPECT_EQ(bill["is_active"], 1);
  EXPECT_EQ(bill["is_locked"], 0);
  EXPECT_EQ(bill["pay_anchor_date"], nullptr);
  EXPECT_EQ(bill["created_at"], kToday);
  EXPECT_EQ(text_of("SELECT quote(sandbox_session_id) FROM bills"), "NULL");

  struct Case {
    Json extra;
    std::string key;
    Json stored;
  };
  // Each extra creates a new bill. A null frequency falls back to monthly. A float payee id such
  // as 3.0 is dropped to null, not refused. A full start date is cut to its first day. A monthly
  // bill drops its anchor without checking it, while a fortnightly anchor is trimmed, including
  // the leading no-break space.
  const std::vector<Case> cases = {
      {{{"frequency", nullptr}}, "frequency", "monthly"},
      {{{"default_amount", 0}}, "default_amount", 0.0},
      {{{"label", ""}}, "label", ""},
      {{{"pay_to_account_id", 3.0}}, "pay_to_account_id", nullptr},
      {{{"pay_to_account_id", 3}}, "pay_to_account_id", 3},  // a card payment is a bill
      {{{"frequency", "quarterly"}, {"pay_to_account_id", 4}}, "pay_to_account_id", 4},
      {{{"raise_month", 12}}, "raise_month", 12},
      {{{"start_month", "2026-03-17"}}, "start_month", "2026-03-01"},
      {{{"end_month", "2030-01"}}, "end_month", "2030-01-01"},
      {{{"loan_origination_date", "2024-01-15"}}, "loan_origination_date", "2024-01-15"},
      {{{"pay_anchor_date", "not a date"}}, "pay_anchor_date", nullptr},  // monthly: dropped unchecked
      {{{"frequency", "every_2_weeks"}, {"pay_anchor_date", "\u00a02025-03-07 "}}, "pay_anchor_date", "2025-03-07"},
      {{{"is_envelope", 1}, {"escalation_rate", 0.03}}, "escalation_rate", 0.03},
  };
  for (const Case& c : cases) {
    Json b = ok("create_bill", {{"body", bill_body(c.extra)}});
    EXPECT_EQ(b[c.key], c.stored) << c.extra.dump();
  }
}

TEST_F(BillCommandsTest, UpdateBillKeepsOrSetsOrClearsEachKey) {
  const int64_t id = create({{"category", "Home"},
                             {"end_month", "2030-01"},
                             {"escalation_rate", 0.03},
                             {"raise_month", 5},
                             {"pay_to_account_id", 3},
                             {"notes", "n"},
                             {"is_seasonal", 1}});
  // An empty update changes nothing, so its answer is the stored bill and serves as the baseline
  // for the kept comparison.
  const Json created = update(id, Json::object());
  EXPECT_EQ(created["category"], "Home");

  // Keep-rule keys of another type (null included) leave the stored values.
  Json kept = update(id, {{"category", nullptr},
                          {"pay_to_account_id", nullptr},
                          {"notes", 5},
                          {"label", false},
                          {"default_amount", "9"},
                          {"is_seasonal", 0.0},
                          {"frequency", nullptr},
                          {"start_month", nullptr}});
  EXPECT_EQ(kept, created);

  // " 2025-09-15" is trimmed and cut to 2025-09-01. category was not sent and stays "Home".
  Json set = update(id, {{"label", "New rent"},
                         {"default_amount", 1300},
                         {"start_month", " 2025-09-15"},
                         {"end_month", "2031-02-15"},
                         {"escalation_rate", 0.05},
                         {"raise_month", 8},
                         {"is_seasonal", 0},
                         {"loan_origination_date", "2024-01-15"}});
  EXPECT_EQ(set["label"], "New rent");
  EXPECT_EQ(set["default_amount"], 1300.0);
  EXPECT_EQ(set["start_month"], "2025-09-01");
  EXPECT_EQ(set["end_month"], "2031-02-01");
  EXPECT_EQ(set["escalation_rate"], 0.05);
  EXPECT_EQ(set["raise_month"], 8);
  EXPECT_EQ(set["is_seasonal"], 0);
  EXPECT_EQ(set["loan_origination_date"], "2024-01-15");
  EXPECT_EQ(set["category"], "Home");

  // Set-or-clear keys sent as null (or another type) clear; a raise month is not derived again.
  Json cleared = update(id, {{"end_month", nullptr}, {"escalation_rate", "0.05"}, {"raise_month", nullptr}});
  EXPECT_EQ(cleared["end_month"], nullptr);
  EXPECT_EQ(cleared["escalation_rate"], nullptr);
  EXPECT_EQ(cleared["raise_month"], nullptr);
  EXPECT_EQ(cleared["label"], "New rent");
}

// Bill 50 is inserted with SQL and a savings payee, bypassing the rules. Updating only its label
// is still refused, because the rules run on the merged bill. Bill 99 with a bad month gets the
// month refusal, while bill 99 with an empty body gets "not found". In the last case the missing
// anchor is reported before payee 99 could reach its foreign key.
TEST_F(BillCommandsTest, UpdateBillRefusals) {
  const int64_t monthly_card = create({{"pay_to_account_id", 3}});
  const int64_t fortnightly = create({{"frequency", "every_2_weeks"}, {"pay_anchor_date", "2025-03-07"}});
  sql("INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id) "
      "VALUES (50, 'Old saving bill', 100, '2025-01-01', 2);");
  const std::string p = "update_bill: invalid: ";
  const std::vector<Refusal> cases = {
      {99, Json::object(), p + "bill 99 not found"},
      {monthly_card, {{"default_amount", -1}, {"raise_month", 0}}, p + "amount must be non-negative"},
      {monthly_card, {{"raise_month", 0}}, p + "raise_month must be 1-12, got 0"},
      {monthly_card, {{"raise_month", 13}, {"start_month", "x"}}, p + "raise_month must be 1-12, got 13"},
      {monthly_card, {{"start_month", "2025-13"}}, p + "bad month: 2025-13"},
      {monthly_card, {{"end_month", "2025-1"}}, p + "bad month: 2025-1"},
      {99, {{"start_month", "2025-13"}}, p + "bad month: 2025-13"},  // checked before the lookup
      {monthly_card, {{"loan_origination_date", "15.01.2024"}}, p + "not a date: 15.01.2024 (expected YYYY-MM-DD)"},
      {monthly_card,
       {{"frequency", "weekly"}},
       p + R"(frequency must be one of ["every_2_weeks", "monthly", "every_2_months", "quarterly", "semiannual", )"
           R"("annual"])"},
      // The rules apply to the merged bill: the stored card stays the payee.
      {monthly_card, {{"frequency", "every_2_weeks"}, {"pay_anchor_date", "2025-03-07"}}, p + kCardEvery2Weeks},
      {monthly_card, {{"pay_to_account_id", 1}}, p + kTransfersPage},
      {50, {{"label", "Only the label"}}, p + kTransfersPage},
      {fortnightly, {{"is_envelope", 1}}, p + kEnvelopeEvery2Weeks},
      {fortnightly, {{"pay_anchor_date", nullptr}}, p + kPaymentDate},
      {fortnightly, {{"pay_anchor_date", "2025-13-01"}}, p + "not a date: 2025-13-01 (expected YYYY-MM-DD)"},
      {monthly_card, {{"frequency", "every_2_weeks"}, {"pay_to_account_id", 99}}, p + kPaymentDate},
  };
  // Snapshot of every bill's label, frequency and payee, compared after all refusals to show
  // nothing was written.
  const std::string before = text_of("SELECT group_concat(label || frequency || quote(pay_to_account_id)) FROM bills");
  for (const Refusal& c : cases) EXPECT_EQ(update_error(c.bill, c.body), c.answer) << c.body.dump();
  // Only a body whose rules pass reaches the database, so this one fails on the foreign key
  // instead.
  EXPECT_EQ(error_detail("update_bill", {{"billId", monthly_card}, {"body", {{"pay_to_account_id", 99}}}}),
            "update_bill: sqlite: FOREIGN KEY constraint failed");
  EXPECT_EQ(text_of("SELECT group_concat(label || frequency || quote(pay_to_account_id)) FROM bills"), before);

  // A monthly bill may have its anchor cleared: it has none.
  EXPECT_EQ(update(monthly_card, {{"pay_anchor_date", nullptr}})["pay_anchor_date"], nullptr);
}

// The bill is fortnightly from 2025-03-07, with completion marks for several months and
// occurrences.
TEST_F(BillCommandsTest, UpdateBillClearsOccurrenceMarksOnlyWhenTheScheduleChanges) {
  const int64_t id = create({{"frequency", "every_2_weeks"}, {"pay_anchor_date", "2025-03-07"}});
  // Builds one VALUES tuple of event_completions for this bill; type, month and occurrence vary.
  auto row = [&](const char* type, const std::string& month, int occurrence) {
    return std::string("('") + type + "', " + std::to_string(id) + ", '" + month + "', " +
           std::to_string(occurrence) + ")";
  };
  // Resets the table to five marks: this bill's occurrences 0 and 1 this month, occurrence 2 next
  // month, occurrence 1 last month, and an income mark this month.
  auto add_marks = [&] {
    sql("DELETE FROM event_completions; INSERT INTO event_completions (event_type, event_id, month, occurrence) "
        "VALUES " + row("bill", kThisMonth, 0) + ", " + row("bill", kThisMonth, 1) + ", " +
        row("bill", kNextMonth, 2) + ", " + row("bill", kLastMonth, 1) + ", " + row("income", kThisMonth, 1) + ";");
  };
  // The inner ORDER BY id fixes the order of group_concat, so two snapshots compare as strings.
  auto marks = [&] {
    return text_of(
        "SELECT group_concat(event_type || ':' || month || ':' || occurrence, ' ') FROM "
        "(SELECT * FROM event_completions ORDER BY id)");
  };
  add_marks();
  const std::string all = marks();
  // What survives a schedule change: last month's mark, this month's occurrence 0 and the income
  // mark. This month's occurrence 1 and next month's occurrence 2 are dropped.
  const std::string kept = "bill:" + kThisMonth + ":0 bill:" + kLastMonth + ":1 income:" + kThisMonth + ":1";

  // The same anchor written with spaces, or a change of another field, keeps every mark.
  EXPECT_EQ(update(id, {{"pay_anchor_date", " 2025-03-07 "}})["pay_anchor_date"], "2025-03-07");
  // The float payee 3.5 is ignored under the keep rule, so the update succeeds without a schedule
  // change.
  update(id, {{"label", "Gym"}, {"default_amount", 50}, {"start_month", "2025-01"}, {"pay_to_account_id", 3.5}});
  EXPECT_EQ(marks(), all);

  // A new anchor drops the marks of later occurrences from this month on.
  EXPECT_EQ(update(id, {{"pay_anchor_date", "2025-03-14"}})["pay_anchor_date"], "2025-03-14");
  EXPECT_EQ(marks(), kept);

  // So does a new frequency, and a monthly bill keeps no anchor.
  add_marks();
  // Switching to monthly also clears the anchor, and the marks drop the same way as for a new
  // anchor.
  Json monthly = update(id, {{"frequency", "monthly"}});
  EXPECT_EQ(monthly["frequency"], "monthly");
  EXPECT_EQ(monthly["pay_anchor_date"], nullptr);
  EXPECT_EQ(marks(), kept);

  // A refused change clears nothing.
  add_marks();
  // The bill is now monthly with no anchor, so every_2_weeks without one is refused before any
  // mark is touched.
  EXPECT_EQ(update_error(id, {{"frequency", "every_2_weeks"}}), "update_bill: invalid: " + kPaymentDate);
  EXPECT_EQ(marks(), all);
}

// Only row 60 is replaceable: it is this bill's own lasting set outside any sandbox. A list
// holding any other id, even with 60 in it, refuses the whole update, so neither the amount nor
// any row changes.
TEST_F(BillCommandsTest, UpdateBillReplacesOnlyItsOwnLiveLastingAmountChanges) {
  const int64_t id = create({{"pay_from_account_id", 1}});
  const int64_t other = create({{"label", "Gym"}});
  const std::string bill = std::to_string(id);
  // Of the bill: 60 a lasting set, 61 a one-month set, 62 a lasting resume, 63 a sandbox's set; 64 is
  // the other bill's.
  const std::string changes =
      "DELETE FROM amount_changes; INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, "
      "one_month, sandbox_session_id) VALUES (60, 'bill', " + bill + ", '2026-03-01', 'set', 150, 0, NULL), "
      "(61, 'bill', " + bill + ", '2026-04-01', 'set', 10, 1, NULL), (62, 'bill', " + bill +
      ", '2026-05-01', 'resume', NULL, 0, NULL), (63, 'bill', " + bill + ", '2026-06-01', 'set', 9, 0, 1), "
      "(64, 'bill', " + std::to_string(other) + ", '2026-03-01', 'set', 150, 0, NULL);";
  // Creates session 1, which row 63's sandbox_session_id refers to.
  sql("INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');");
  const std::string refused = "update_bill: invalid: Only a lasting amount change of this bill can be replaced.";
  struct Case {
    Json replace;
    std::string answer;  // empty: saved
    std::string left;
  };
  const std::vector<Case> cases = {
      {Json::array({60}), "", "61,62,63,64"},
      {Json::array({61}), refused, "60,61,62,63,64"},
      {Json::array({62}), refused, "60,61,62,63,64"},
      {Json::array({63}), refused, "60,61,62,63,64"},
      {Json::array({60, 64}), refused, "60,61,62,63,64"},
      {Json::array({99}), refused, "60,61,62,63,64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replace.dump());
    // Each case starts from the same five rows and an amount of 1200, so earlier cases do not leak
    // into later ones.
    sql(changes + "UPDATE bills SET default_amount = 1200 WHERE id = " + bill + ";");
    const Json body = {{"default_amount", 1300}, {"replace_change_ids", c.replace}};
    if (c.answer.empty()) {
      EXPECT_EQ(update(id, body)["default_amount"], 1300);
    } else {
      EXPECT_EQ(update_error(id, body), c.answer);
      EXPECT_EQ(text_of("SELECT default_amount FROM bills WHERE id = " + bill), "1200.0");
    }
    EXPECT_EQ(text_of("SELECT group_concat(id, ',') FROM (SELECT id FROM amount_changes ORDER BY id)"), c.left);
  }
}

// Change 70 sets 150 from this month. Changing default_amount alone leaves next month paying 150,
// because the lasting change still applies. Replacing 70 deletes it, so the new 200 is paid.
TEST_F(BillCommandsTest, AReplacedLastingChangeLetsTheForecastPayTheNewAmount) {
  const int64_t id = create({{"start_month", kThisMonth}, {"pay_from_account_id", 1}, {"default_amount", 100}});
  sql("INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES (70, 'bill', " +
      std::to_string(id) + ", '" + kThisMonth + "', 'set', 150);");
  auto paid = [&] {
    Json p = ok("project", {{"req", {{"end_month", kNextMonth}}}});
    return p["months"][kNextMonth]["bills_applied"][std::to_string(id)];
  };
  update(id, {{"default_amount", 200}});
  EXPECT_EQ(paid(), 150.0);
  update(id, {{"default_amount", 200}, {"replace_change_ids", Json::array({70})}});
  EXPECT_EQ(paid(), 200.0);
}

// The bill gets one row in each dependent table, plus a completion mark.
TEST_F(BillCommandsTest, DeleteBillTakesItsItemsAndKeepsItsCompletions) {
  const int64_t id = create({{"is_seasonal", 1}});
  const int64_t other = create();
  const std::string sid = std::to_string(id);
  ok("upsert_bill_override", {{"billId", id}, {"monthNumber", 7}, {"body", {{"amount", 900}}}});
  ok("create_spending", {{"billId", id}, {"body", {{"month", "2025-07"}, {"amount", 20}}}});
  sql("INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) VALUES "
      "('bill', " +
      sid +
      ", '2026-01-01', 'set', 1300);"
      "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount) VALUES (" +
      sid +
      ", '2026-01-01', 1);"
      "INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES ('bill', " +
      sid + ", '" + kThisMonth + "', 0);");

  // The delete answers null and removes the override, spending entry, amount change and schedule
  // row. The completion mark is kept, so its count stays at 1.
  EXPECT_EQ(ok("delete_bill", {{"billId", id}}), nullptr);
  EXPECT_EQ(text_of("SELECT group_concat(id) FROM bills"), std::to_string(other));
  EXPECT_EQ(count("monthly_overrides"), "0");
  EXPECT_EQ(count("spending_entries"), "0");
  EXPECT_EQ(count("amount_changes"), "0");
  EXPECT_EQ(count("bill_amount_schedule"), "0");
  EXPECT_EQ(count("event_completions"), "1");

  // A second delete of the same id is refused as not found.
  EXPECT_EQ(error_detail("delete_bill", {{"billId", id}}), "delete_bill: invalid: bill " + sid + " not found");
}

// Missing or wrongly typed month and amount get bare refusals. A number such as 202503 does not
// count as a month.
TEST_F(BillCommandsTest, SpendingEntries) {
  const int64_t id = create({{"is_envelope", 1}});
  const int64_t other = create();
  const std::string p = "create_spending: invalid: ";
  const std::vector<Refusal> refusals = {
      {id, Json::array(), "month required"},
      {id, {{"amount", 5}}, "month required"},
      {id, {{"month", 202503}, {"amount", 5}}, "month required"},
      {id, {{"month", "2025-03"}}, "amount required"},
      {id, {{"month", "2025-03"}, {"amount", "5"}}, "amount required"},
      {99, {{"month", "2025-03"}, {"amount", 5}}, p + "bill 99 not found"},
      {id, {{"month", "2025-3"}, {"amount", 5}}, p + "bad month: 2025-3"},
      {id, {{"month", "2025-13"}, {"amount", 5}}, p + "bad month: 2025-13"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(error_detail("create_spending", {{"billId", r.bill}, {"body", r.body}}), r.answer) << r.body.dump();
  }
  EXPECT_EQ(count("spending_entries"), "0");

  // The month is stored as the month's first day, however it was written.
  Json entry =
      ok("create_spending", {{"billId", id}, {"body", {{"month", "2025-03"}, {"amount", -4}, {"label", "Refund"}}}});
  std::vector<std::string> keys;
  for (const auto& [k, v] : entry.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"amount", "bill_id", "id", "label", "month", "recorded_at"}));
  EXPECT_EQ(entry["bill_id"], id);
  EXPECT_EQ(entry["month"], "2025-03-01");
  EXPECT_EQ(entry["amount"], -4.0);
  EXPECT_EQ(entry["label"], "Refund");
  EXPECT_EQ(entry["recorded_at"].get<std::string>().size(), 19u);  // date and time
  // A month written as the first day is also accepted, and an entry without a label stores null.
  EXPECT_EQ(ok("create_spending", {{"billId", id}, {"body", {{"month", "2025-03-01"}, {"amount", 0}}}})["label"],
            nullptr);

  // Deleting through another bill deletes nothing.
  const int64_t entry_id = entry["id"];
  // delete_spending matches both the bill and the entry. A wrong bill or an unknown entry answers
  // null and deletes nothing, as the count of 2 shows.
  EXPECT_EQ(ok("delete_spending", {{"billId", other}, {"entryId", entry_id}}), nullptr);
  EXPECT_EQ(ok("delete_spending", {{"billId", id}, {"entryId", 999}}), nullptr);
  EXPECT_EQ(count("spending_entries"), "2");
  EXPECT_EQ(ok("delete_spending", {{"billId", id}, {"entryId", entry_id}}), nullptr);
  EXPECT_EQ(count("spending_entries"), "1");
}

TEST_F(BillCommandsTest, SpendingGivenAsYearAndMonthCountsInThisMonth) {
  const int64_t id = ok("create_bill", {{"body",
                                         {{"label", "Groceries"},
                                          {"default_amount", 400},
                                          {"start_month", kThisMonth.substr(0, 7)},
                                          {"is_envelope", 1},
                                          {"pay_from_account_id", 1}}}})["id"];
  // The year-and-month form is stored as the first day, so this_month counts it: 400 − 120.5
  // leaves 279.5.
  ok("create_spending", {{"billId", id}, {"body", {{"month", kThisMonth.substr(0, 7)}, {"amount", 120.5}}}});
  Json bill = ok("this_month", {{"month", nullptr}})["bills"].at(0);
  EXPECT_EQ(bill["id"], id);
  EXPECT_EQ(bill["spent_amount"], 120.5);
  EXPECT_EQ(bill["remaining_amount"], 279.5);
}

TEST_F(BillCommandsTest, SeasonalOverrides) {
  const int64_t id = create();  // not seasonal: an override is stored all the same
  Json first = ok("upsert_bill_override",
                  {{"billId", id}, {"monthNumber", 7}, {"body", {{"amount", 900}, {"notes", "summer"}}}});
  EXPECT_EQ(first, (Json{{"id", first["id"]},
                         {"bill_id", id},
                         {"month_number", 7},
                         {"amount", 900.0},
                         {"notes", "summer"},
                         {"updated_at", kToday}}));
  // A second upsert for the same bill and month keeps the row id and replaces the whole body, so
  // the notes left out become null.
  Json second = ok("upsert_bill_override", {{"billId", id}, {"monthNumber", 7}, {"body", {{"amount", 950}}}});
  EXPECT_EQ(second["id"], first["id"]);
  EXPECT_EQ(second["amount"], 950.0);
  EXPECT_EQ(second["notes"], nullptr);
  EXPECT_EQ(count("monthly_overrides"), "1");

  const std::string p = "upsert_bill_override: invalid: ";
  struct Refusal {
    int64_t bill;
    int64_t month;
    Json body;
    std::string answer;
  };
  // The month_number range is checked before the bill lookup (bill 99 with 13 gets the range
  // text), and amount refusals carry no prefix.
  const std::vector<Refusal> refusals = {
      {99, 13, {{"amount", 1}}, p + "month_number must be 1\u201312"},
      {id, 0, {{"amount", 1}}, p + "month_number must be 1\u201312"},
      {99, 7, {{"amount", 1}}, p + "bill 99 not found"},
      {id, 7, Json::object(), "amount required"},
      {id, 7, {{"amount", "1"}}, "amount required"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(error_detail("upsert_bill_override", {{"billId", r.bill}, {"monthNumber", r.month}, {"body", r.body}}),
              r.answer)
        << r.month;
  }

  // Deleting an override that does not exist answers null, and the stored override stays.
  EXPECT_EQ(ok("delete_bill_override", {{"billId", 99}, {"monthNumber", 7}}), nullptr);
  EXPECT_EQ(ok("delete_bill_override", {{"billId", id}, {"monthNumber", 8}}), nullptr);
  EXPECT_EQ(count("monthly_overrides"), "1");
  EXPECT_EQ(ok("delete_bill_override", {{"billId", id}, {"monthNumber", 7}}), nullptr);
  EXPECT_EQ(count("monthly_overrides"), "0");
}

TEST_F(BillCommandsTest, ACreatedBillShowsInTheProjectionAndThisMonth) {
  const int64_t id = ok(
      "create_bill",
      {{"body",
        {{"label", "Rent"}, {"default_amount", 400}, {"start_month", kThisMonth}, {"pay_from_account_id", 1}}}})["id"];
  // bills_applied is keyed by the bill id as a string, and holds 400.0 in both the start month and
  // the next.
  Json p = ok("project", {{"req", {{"end_month", kNextMonth}}}});
  EXPECT_EQ(p["months"][kThisMonth]["bills_applied"], (Json{{std::to_string(id), 400.0}}));
  EXPECT_EQ(p["months"][kNextMonth]["bills_applied"], (Json{{std::to_string(id), 400.0}}));
  Json bills = ok("this_month", {{"month", nullptr}})["bills"];
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0]["id"], id);
}

TEST_F(BillCommandsTest, AnUnreachableDatabaseIsReportedBeforeAMissingKey) {
  // Points the command layer's database environment variable at a file that does not exist in the
  // test directory.
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  // The expected text is built from open_rw's own error, so it matches whatever the open reports.
  const std::string open_failure = "open db: " + open_rw(missing).error().text();
  // Each of these bodies would otherwise be refused for a missing or bad key, but the open failure
  // is reported first.
  EXPECT_EQ(error_detail("create_bill", {{"body", Json::array()}}), open_failure);
  EXPECT_EQ(error_detail("create_spending", {{"billId", 1}, {"body", Json::object()}}), open_failure);
  EXPECT_EQ(error_detail("upsert_bill_override", {{"billId", 1}, {"monthNumber", 13}, {"body", nullptr}}),
            open_failure);
}

}  // namespace
}  // namespace tr
