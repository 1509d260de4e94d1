/*
 * Drives the bill schedule commands through the shared command harness against a database seeded
 * with one checking account and two monthly bills. Each test seeds rows with raw SQL and sends a
 * command with a JSON body, plus an entryId for update and delete. It then checks either the
 * returned JSON or the error detail text. The stored() snapshot flattens amount_changes and
 * monthly_overrides into one string, so refusal tests prove nothing was written by comparing it
 * before and after.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "db-writer/store/open_rw.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::kNow;
using test::month_from_now;
// Year after kNow as text, used to build months that lie in the future so the past-month refusal
// does not fire; with kNow in 2025 this is "2026".
const std::string kNextYear = std::to_string(static_cast<int>(kNow.year()) + 1);

class BillScheduleCommandsTest : public test::CommandTest {
 protected:
  // Bill 1 is plain (100 a month), bill 2 seasonal; both from last year on.
  void SetUp() override {
    CommandTest::SetUp();
    // Both bills start twelve months back, so current and nearby months fall inside their lives.
    // Only bill 2 has is_seasonal = 1, which set_bill_usual_amount needs.
    sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 50000);"
        "INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id, is_seasonal) "
        "VALUES (1, 'Rent', 100, 'monthly', '" +
        month_from_now(-12) + "', 1, 0), (2, 'Heat', 80, 'monthly', '" + month_from_now(-12) + "', 1, 1);");
  }

  // Every schedule row and seasonal amount, as one text.
  std::string stored() {
    // quote() renders NULL values and labels as NULL and text labels in single quotes (for example
    // 'x'). Override rows get an "override " prefix so they cannot be mistaken for schedule rows.
    return text_of(
        "SELECT group_concat(r, ';') FROM (SELECT id || '|' || item_id || '|' || effective_month || '|' || kind || "
        "'|' || quote(value) || '|' || one_month || '|' || source || '|' || quote(label) AS r FROM amount_changes "
        "UNION ALL SELECT 'override ' || bill_id || '|' || month_number || '|' || amount FROM monthly_overrides)");
  }
};

// A body that is not an object, or a key of the wrong JSON type, answers the bare sentence with no
// command prefix. Keys are checked in a fixed order, so the first bad key decides the message. For
// example, bill_id 1.0 counts as missing because it is not an integer, and the integer month
// 202605 counts as missing because it is not text.
TEST_F(BillScheduleCommandsTest, RefusedBodyKeysAnswerTheirSentenceAlone) {
  struct Case {
    const char* command;
    Json body;
    const char* detail;
  };
  // A valid month, so that the amount key is the one that fails in the cases that carry it.
  const Json month = "2030-05";
  const Case cases[] = {
      {"create_bill_schedule", Json::object(), "amount required (null = terminator)"},
      {"create_bill_schedule", nullptr, "amount required (null = terminator)"},
      {"create_bill_schedule", Json::array({1, 2}), "amount required (null = terminator)"},
      {"create_bill_schedule", 7, "amount required (null = terminator)"},
      {"create_bill_schedule", {{"amount", "12"}, {"bill_id", 1}}, "amount must be a number or null"},
      {"create_bill_schedule", {{"amount", true}}, "amount must be a number or null"},
      {"create_bill_schedule", {{"amount", 5}}, "bill_id required"},
      {"create_bill_schedule", {{"amount", nullptr}, {"bill_id", 1.0}}, "bill_id required"},
      {"create_bill_schedule",
       {{"amount", 5}, {"bill_id", 1}, {"effective_month", 202605}},
       "effective_month required"},
      {"set_month_override", Json::object(), "bill_id required"},
      {"set_month_override", {{"bill_id", 1}, {"amount", 5}}, "effective_month required"},
      {"set_month_override", {{"bill_id", 1}, {"effective_month", month}}, "amount must be a number"},
      {"set_month_override",
       {{"bill_id", 1}, {"effective_month", month}, {"amount", nullptr}},
       "amount must be a number"},
      {"set_bill_usual_amount", {{"bill_id", "2"}}, "bill_id required"},
      {"set_bill_usual_amount", {{"bill_id", 2}, {"effective_month", month}}, "amount must be a number"},
      {"preview_bill_change", nullptr, "bill_id required"},
      {"preview_bill_change", {{"bill_id", 1}, {"effective_month", month}, {"amount", "5"}}, "amount must be a number"},
  };
  const std::string before = stored();
  for (const Case& c : cases) {
    // Labels any failing expectation with the command and body that produced it.
    SCOPED_TRACE(std::string(c.command) + " " + c.body.dump());
    EXPECT_EQ(error_detail(c.command, {{"body", c.body}}), c.detail);
  }
  EXPECT_EQ(stored(), before);
}

TEST_F(BillScheduleCommandsTest, CreatedEntriesAnswerTheirStoredRow) {
  const std::string may = kNextYear + "-05";
  // A null amount makes a terminator row.
  Json terminator = ok(
      "create_bill_schedule",
      {{"body", {{"bill_id", 1}, {"effective_month", may}, {"amount", nullptr}, {"label", "back to normal"}}}});
  EXPECT_EQ(terminator["amount"], nullptr);
  // The label sent with the terminator is not echoed back.
  EXPECT_EQ(terminator["label"], nullptr);
  // A year-month is stored as the first day of that month.
  EXPECT_EQ(terminator["effective_month"], may + "-01");
  EXPECT_EQ(terminator["one_month"], false);

  // The day part "-09" is folded to the first of the month, so this lands on the terminator's
  // month and replaces that row.
  Json raise = ok("create_bill_schedule",
                  {{"body", {{"bill_id", 1}, {"effective_month", may + "-09"}, {"amount", -12.5}, {"label", "x"}}}});
  EXPECT_EQ(raise["id"], terminator["id"]);  // the same month: the same row
  // A non-string label such as 3 is stored as NULL.
  Json once = ok("set_month_override",
                 {{"body", {{"bill_id", 1}, {"effective_month", may}, {"amount", 7}, {"label", 3}}}});
  EXPECT_EQ(once["one_month"], true);
  EXPECT_EQ(once["label"], nullptr);
  // Only two rows remain: the replaced terminator, now a set of -12.5 with one_month 0, and the
  // override, which is a separate amount_changes row with one_month 1. monthly_overrides stays
  // empty.
  EXPECT_EQ(stored(), "1|1|" + may + "-01|set|-12.5|0|user|'x';" + once["id"].dump() + "|1|" + may +
                          "-01|set|7.0|1|user|NULL");
}

// Validation failures after the body shape passes carry "command: invalid:" before the reason. A
// single-digit month such as "2026-5" is refused. Preview reports the month already padded to
// "-13-01".
TEST_F(BillScheduleCommandsTest, SaveFailuresCarryTheCommandName) {
  struct Case {
    const char* command;
    Json body;
    std::string detail;
  };
  const Case cases[] = {
      {"create_bill_schedule",
       {{"amount", 5}, {"bill_id", 1}, {"effective_month", "2026-5"}},
       "create_bill_schedule: invalid: bad month: 2026-5"},
      {"create_bill_schedule",
       {{"amount", 5}, {"bill_id", 1}, {"effective_month", "2026-13"}},
       "create_bill_schedule: invalid: bad month: 2026-13"},
      {"set_month_override",
       {{"amount", 5}, {"bill_id", 1}, {"effective_month", "2026-13-02"}},
       "set_month_override: invalid: bad month: 2026-13-02"},
      {"set_bill_usual_amount",
       {{"amount", 5}, {"bill_id", 2}, {"effective_month", "2026-13"}},
       "set_bill_usual_amount: invalid: bad month: 2026-13"},
      {"set_bill_usual_amount",
       {{"amount", 5}, {"bill_id", 1}, {"effective_month", "2026-03"}},
       "set_bill_usual_amount: invalid: only a seasonal bill has a usual amount per month"},
      {"set_bill_usual_amount",
       {{"amount", 5}, {"bill_id", 9}, {"effective_month", "2026-03"}},
       "set_bill_usual_amount: invalid: bill 9 not found"},
      {"set_month_override",
       {{"amount", 5}, {"bill_id", 1}, {"effective_month", month_from_now(-1)}},
       "set_month_override: invalid: past months can't be changed"},
      {"preview_bill_change",
       {{"amount", 5}, {"bill_id", 1}, {"effective_month", month_from_now(-1)}},
       "preview_bill_change: invalid: past months can't be changed"},
      {"preview_bill_change",
       {{"amount", 5}, {"bill_id", 1}, {"effective_month", kNextYear + "-13"}},
       "preview_bill_change: invalid: bad month: " + kNextYear + "-13-01"},
  };
  const std::string before = stored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(error_detail(c.command, {{"body", c.body}}), c.detail);
  }
  EXPECT_EQ(stored(), before);
}

// A change for a bill that is not there (never made, or deleted) is refused and nothing is written.
TEST_F(BillScheduleCommandsTest, AChangeForAMissingBillIsRefused) {
  // Bill 3 is inserted and then deleted, so it stands for a bill that once existed.
  sql("INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id) "
      "VALUES (3, 'Gone', 10, 'monthly', '2020-01-01', 1); DELETE FROM bills WHERE id = 3;");
  const std::string before = stored();
  for (const char* command : {"create_bill_schedule", "set_month_override", "set_bill_usual_amount"}) {
    // Zero and negative ids get the same "not found" answer as ids never used.
    for (const int64_t bill : {int64_t{3}, int64_t{9}, int64_t{0}, int64_t{-1}}) {
      // An amount of zero does not bypass the bill lookup.
      for (const Json& amount : {Json(5), Json(0)}) {
        SCOPED_TRACE(std::string(command) + " " + std::to_string(bill) + " " + amount.dump());
        EXPECT_EQ(error_detail(command, {{"body", {{"amount", amount}, {"bill_id", bill}, {"effective_month", "2030-05"}}}}),
                  std::string(command) + ": invalid: bill " + std::to_string(bill) + " not found");
      }
    }
  }
  // A terminator for a missing bill is refused the same way.
  EXPECT_EQ(error_detail("create_bill_schedule",
                         {{"body", {{"amount", nullptr}, {"bill_id", 9}, {"effective_month", "2030-05"}}}}),
            "create_bill_schedule: invalid: bill 9 not found");
  EXPECT_EQ(stored(), before);
}

TEST_F(BillScheduleCommandsTest, TheUsualAmountAnswersItsMonth) {
  sql("INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month) VALUES "
      "('bill', 2, '2026-03-01', 'set', 1, 1);");
  // The date "2026-03-31" folds to March, month number 3.
  Json saved =
      ok("set_bill_usual_amount", {{"body", {{"bill_id", 2}, {"effective_month", "2026-03-31"}, {"amount", 64}}}});
  EXPECT_EQ(saved, (Json{{"bill_id", 2}, {"month", "2026-03-01"}, {"amount", 64.0}}));
  // Saving the usual amount writes to monthly_overrides and removes the one-month set row seeded
  // for that same bill and month.
  EXPECT_EQ(stored(), "override 2|3|64.0");
}

TEST_F(BillScheduleCommandsTest, UpdateReplacesWhatIsGivenAndKeepsTheRest) {
  // Rows 1 to 4 belong to bill 1 with different kinds and sources. Row 5 is an income item and so
  // is not a bill schedule entry.
  sql("INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, source, label) "
      "VALUES (1, 'bill', 1, '2026-05-01', 'resume', NULL, 0, 'system', 'end'), "
      "(2, 'bill', 1, '2026-06-01', 'percent', 3, 0, 'user', 'p'), "
      "(3, 'bill', 1, '2026-07-01', 'ends', NULL, 0, 'user', NULL), "
      "(4, 'bill', 1, '2026-08-01', 'set', 5, 1, 'prune', NULL), "
      "(5, 'income', 1, '2026-05-01', 'set', 9, 0, 'user', NULL);");
  const std::string untouched = stored();

  // An empty body returns the row unchanged. Its amount is null because a resume row has no value.
  Json same = ok("update_bill_schedule", {{"entryId", 1}, {"body", Json::object()}});
  EXPECT_EQ(same["amount"], nullptr);
  EXPECT_EQ(same["label"], "end");
  EXPECT_EQ(stored(), untouched);

  // An amount on an "ends" or "percent" row leaves the whole row as it was.
  for (int id : {2, 3}) {
    // For these kinds the label and month in the body are ignored along with the amount.
    Json kept = ok("update_bill_schedule",
                   {{"entryId", id}, {"body", {{"amount", 75}, {"label", "new"}, {"effective_month", "2027-01"}}}});
    EXPECT_EQ(kept["id"], id);
  }
  EXPECT_EQ(stored(), untouched);

  // Giving an amount turns the resume row into a set row with source user. A null label leaves the
  // existing label "end" in place.
  Json set = ok("update_bill_schedule", {{"entryId", 1}, {"body", {{"amount", 75}, {"label", nullptr}}}});
  EXPECT_EQ(set["amount"], 75.0);
  EXPECT_EQ(set["label"], "end");
  // The leading space in the month is tolerated and day 15 folds to the first. The string amount
  // "1" is ignored, so the value stays 5.0, while the source prune and one_month are kept.
  Json moved =
      ok("update_bill_schedule",
         {{"entryId", 4}, {"body", {{"effective_month", " 2026-09-15"}, {"label", "moved"}, {"amount", "1"}}}});
  EXPECT_EQ(moved["effective_month"], "2026-09-01");
  EXPECT_EQ(moved["one_month"], true);
  EXPECT_EQ(text_of("SELECT kind || '|' || source FROM amount_changes WHERE id = 1"), "set|user");
  EXPECT_EQ(text_of("SELECT source || '|' || label || '|' || value FROM amount_changes WHERE id = 4"),
            "prune|moved|5.0");
}

// Every case here fails, and nothing is written, not even part of an update.
TEST_F(BillScheduleCommandsTest, UpdateRefusalsWriteNothing) {
  sql("INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month) VALUES "
      "(1, 'bill', 1, '2026-05-01', 'set', 10, 0), (2, 'bill', 1, '2026-06-01', 'set', 20, 0), "
      "(5, 'income', 1, '2026-05-01', 'set', 9, 0);");
  const std::string before = stored();
  struct Case {
    int64_t id;
    Json body;
    std::string detail;
  };
  const Case cases[] = {
      {1, {{"effective_month", "May"}, {"amount", 3}}, "update_bill_schedule: invalid: bad month: May"},
      {1, {{"effective_month", "2026-13"}}, "update_bill_schedule: invalid: bad month: 2026-13"},
      {42, {{"amount", 3}}, "update_bill_schedule: invalid: bill schedule entry 42 not found"},
      {5, Json::object(), "update_bill_schedule: invalid: bill schedule entry 5 not found"},
      {1,
       {{"effective_month", "2026-06"}, {"amount", 3}},
       "update_bill_schedule: sqlite: UNIQUE constraint failed: amount_changes.item_type, amount_changes.item_id, "
       "amount_changes.effective_month, amount_changes.one_month"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(error_detail("update_bill_schedule", {{"entryId", c.id}, {"body", c.body}}), c.detail);
  }
  EXPECT_EQ(stored(), before);
}

TEST_F(BillScheduleCommandsTest, DeleteAnswersNullAndTakesAnOrphanedTerminatorAlong) {
  // Row 2 is a resume row whose only preceding set for bill 1 is row 1. Row 3 belongs to bill 2.
  sql("INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
      "(1, 'bill', 1, '2026-04-01', 'set', 120), (2, 'bill', 1, '2026-09-01', 'resume', NULL), "
      "(3, 'bill', 2, '2026-04-01', 'set', 5);");
  // Deleting an id that does not exist still answers null.
  EXPECT_EQ(ok("delete_bill_schedule", {{"entryId", 42}}), nullptr);
  EXPECT_EQ(ok("delete_bill_schedule", {{"entryId", 1}}), nullptr);
  // Deleting row 1 also removes bill 1's resume row, which has nothing left to end; bill 2's row
  // stays.
  EXPECT_EQ(stored(), "3|2|2026-04-01|set|5.0|0|user|NULL");
}

TEST_F(BillScheduleCommandsTest, PreviewCountsAndLeavesTheDatabaseAsItWas) {
  sql("INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month) VALUES "
      "('bill', 1, '" +
      month_from_now(2) + "', 'set', 90, 1);");
  const std::string before = stored();
  struct Case {
    Json count;  // null: not sent
    size_t entries;
  };
  const Case cases[] = {
      {nullptr, 3},
      {-1, 3},
      {2.5, 3},
      {"7", 3},
      {0, 1},
      {4, 5},
      {std::numeric_limits<int64_t>::max(), 26},
      // Above the signed range is still a count: the top of the range means no limit.
      {uint64_t{9223372036854775808ull}, 26},
      {uint64_t{9223372036854775813ull}, 26},
      {std::numeric_limits<uint64_t>::max(), 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count.dump());
    Json body = {{"bill_id", 1}, {"effective_month", month_from_now(2)}, {"amount", 150}};
    if (!c.count.is_null()) body["count"] = c.count;
    Json p = ok("preview_bill_change", {{"body", body}});
    // The current, this-month-only and onward lists always have the same length.
    for (const char* key : {"current", "this_month_only", "onward"}) EXPECT_EQ(p[key].size(), c.entries) << key;
    // The seeded one-month row for that month is reported under existing, whatever the count.
    EXPECT_EQ(p["existing"]["this_month_only"], (Json{{"id", 1}, {"kind", "set"}, {"value", 90.0}}));
    // Checked after every case, so no count makes a preview write.
    EXPECT_EQ(stored(), before);
  }
  // Bill 2 is seasonal, so the preview carries a usual-amount section, and it is not blocked here.
  Json body = {{"bill_id", 2}, {"effective_month", month_from_now(2)}, {"amount", 66}};
  Json first = ok("preview_bill_change", {{"body", body}});
  EXPECT_EQ(first["usual"]["blocked"], false);
  // A second identical preview gives an identical answer, so the first left nothing behind that
  // changes it.
  EXPECT_EQ(ok("preview_bill_change", {{"body", body}}), first);
  EXPECT_EQ(stored(), before);
}

// The database is opened before the body is read: an unreachable database is reported first.
TEST_F(BillScheduleCommandsTest, TheOpenIsAnsweredBeforeTheBodyKeys) {
  // The path names a file that does not exist. Setting the environment variable below makes every
  // command open it.
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  // The expected text comes from open_rw itself, so the test does not depend on the wording of the
  // open error.
  const std::string open_failure = "open db: " + open_rw(missing).error().text();
  for (const char* command :
       {"create_bill_schedule", "set_month_override", "set_bill_usual_amount", "preview_bill_change"}) {
    // An empty body would otherwise be refused for a missing key, so getting the open error proves
    // the database is opened first.
    EXPECT_EQ(error_detail(command, {{"body", Json::object()}}), open_failure) << command;
  }
  // The bad month would otherwise be refused, so this too shows the open happens before the body
  // is read.
  EXPECT_EQ(error_detail("update_bill_schedule", {{"entryId", 1}, {"body", {{"effective_month", "May"}}}}),
            open_failure);
  EXPECT_EQ(error_detail("delete_bill_schedule", {{"entryId", 1}}), open_failure);
}

}  // namespace
}  // namespace tr
