/*
 * Checks the read-only sandbox list commands and the sandbox-aware projection through the command
 * harness. A shared seed writes one account, four sandbox sessions, live and sandbox-owned income
 * streams and bills, and amount changes of several kinds. Each test except the same-day ordering
 * one runs that seed, then calls commands by name with JSON arguments. Answers are compared either
 * as whole dumped JSON text, which fixes column names, key order and row order together, or field
 * by field.
 */
#include "desktop/commands/sandbox_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::kNow;
// kMonth0 is the month of test::kNow and kMonth1 to kMonth3 are the three after it. Seeded months
// use these keys so their place in the projection window is fixed; for example, a cut-off at
// kMonth2 falls inside a projection ending at kMonth3.
const std::string kMonth0 = month_key_text(kNow);
const std::string kMonth1 = month_key_text(add_months(kNow, 1));
const std::string kMonth2 = month_key_text(add_months(kNow, 2));
const std::string kMonth3 = month_key_text(add_months(kNow, 3));

class SandboxListCommandsTest : public test::CommandTest {
 protected:
  // Rows with a NULL sandbox_session_id (salary 1, rent 1, change 5) form the live plan, and the
  // rest belong to sandbox 5 or 6. Sandbox 8's is_archived of 2 never shows up in list_sandboxes,
  // so only 0 counts as open. Change 4 is a 'set', not an 'ends', and is left out of sandbox 5's
  // cut-offs.
  void seed() {
    sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 10000);"
        "INSERT INTO sandbox_sessions (id, label, notes, is_archived, created_at, updated_at, color) VALUES "
        "(5, 'Older', NULL, 0, '2026-01-02', '2026-01-03', '#aa0000'), (6, 'Newer', 'n', 0, '2026-02-01', "
        "'2026-02-01', NULL), (7, 'Archived', NULL, 1, '2026-03-01', '2026-03-01', NULL), "
        "(8, 'Odd flag', NULL, 2, '2026-03-01', '2026-03-01', NULL);"
        "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, pay_anchor_date, start_month, "
        "end_month, deposit_account_id, escalation_rate, raise_month, sandbox_session_id) VALUES "
        "(1, 1, 'Salary', 1000, 'monthly', NULL, '" + kMonth0 + "', NULL, 1, NULL, 1, NULL), "
        "(10, 1, 'Side job', 200, 'monthly', NULL, '" + kMonth0 + "', NULL, 1, 0.02, 4, 5), "
        "(11, 1, 'Other job', 70, 'weekly', '2026-04-06', '" + kMonth0 + "', NULL, 1, NULL, 4, 6);"
        "INSERT INTO bills (id, label, category, default_amount, frequency, start_month, end_month, "
        "pay_from_account_id, sandbox_session_id) VALUES "
        "(1, 'Rent', 'home', 300, 'monthly', '" + kMonth0 + "', NULL, 1, NULL), "
        "(20, 'Boat', NULL, 50, 'monthly', '" + kMonth0 + "', '2030-01-01', 1, 5);"
        "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, label, "
        "sandbox_session_id) VALUES "
        "(1, 'income', 1, '" + kMonth2 + "', 'ends', NULL, 'Harvest: income ends', 5), "
        "(2, 'bill', 1, '" + kMonth1 + "', 'ends', NULL, 'Harvest: expense ends', 5), "
        "(3, 'income', 10, '2026-01-01', 'ends', NULL, 'Harvest: income ends', 5), "
        "(4, 'income', 1, '2026-06-01', 'set', 1100, NULL, 5), "
        "(5, 'income', 1, '2026-07-01', 'ends', NULL, NULL, NULL), "
        "(6, 'bill', 1, '2026-05-01', 'ends', NULL, NULL, 6);");
  }
};

TEST_F(SandboxListCommandsTest, TheListsAnswerTheirColumnsInTheirOrder) {
  seed();
  // In sandbox 5's cut-offs, row 3 (2026-01-01) comes before row 1 (kMonth2), so that list is not
  // in id order.
  struct Case {
    const char* name;
    Json args;
    std::string answer;
  };
  // The answers spell out each list's columns. Streams drop scenario_id and raise_month. Cut-offs
  // and stops rename item_id to income_stream_id or bill_id and drop kind, value and label. Whole
  // amounts come back as reals (200.0), and sandbox 6 precedes 5 because it was created later.
  const Case cases[] = {
      {"list_sandboxes", Json::object(),
       R"([{"color":null,"created_at":"2026-02-01","id":6,"is_archived":0,"label":"Newer","notes":"n",)"
       R"("updated_at":"2026-02-01"},{"color":"#aa0000","created_at":"2026-01-02","id":5,"is_archived":0,)"
       R"("label":"Older","notes":null,"updated_at":"2026-01-03"}])"},
      {"list_sandbox_streams", {{"sandboxId", 5}},
       R"([{"amount":200.0,"deposit_account_id":1,"end_month":null,"escalation_rate":0.02,"frequency":"monthly",)"
       R"("id":10,"label":"Side job","pay_anchor_date":null,"sandbox_session_id":5,"start_month":")" + kMonth0 +
           R"("}])"},
      {"list_sandbox_streams", {{"sandboxId", 6}},
       R"([{"amount":70.0,"deposit_account_id":1,"end_month":null,"escalation_rate":null,"frequency":"weekly",)"
       R"("id":11,"label":"Other job","pay_anchor_date":"2026-04-06","sandbox_session_id":6,"start_month":")" +
           kMonth0 + R"("}])"},
      {"list_sandbox_bills", {{"sandboxId", 5}},
       R"([{"category":null,"default_amount":50.0,"end_month":"2030-01-01","frequency":"monthly","id":20,)"
       R"("label":"Boat","pay_anchor_date":null,"pay_from_account_id":1,"sandbox_session_id":5,"start_month":")" +
           kMonth0 + R"("}])"},
      {"list_sandbox_cutoffs", {{"sandboxId", 5}},
       R"([{"effective_month":"2026-01-01","id":3,"income_stream_id":10,"sandbox_session_id":5},)"
       R"({"effective_month":")" + kMonth2 + R"(","id":1,"income_stream_id":1,"sandbox_session_id":5}])"},
      {"list_sandbox_bill_stops", {{"sandboxId", 5}},
       R"([{"bill_id":1,"effective_month":")" + kMonth1 + R"(","id":2,"sandbox_session_id":5}])"},
      {"list_sandbox_bill_stops", {{"sandboxId", 6}},
       R"([{"bill_id":1,"effective_month":"2026-05-01","id":6,"sandbox_session_id":6}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    // Comparing dumped text makes any change in keys, key order, value type or row order fail; the
    // trace names the command and its arguments.
    EXPECT_EQ(dump_json(ok(c.name, c.args)), c.answer);
  }
}

TEST_F(SandboxListCommandsTest, NothingToListIsAnEmptyList) {
  seed();
  for (const char* name : {"list_sandbox_streams", "list_sandbox_bills", "list_sandbox_cutoffs",
                           "list_sandbox_bill_stops"}) {
    SCOPED_TRACE(name);
    // Sandbox 99 does not exist and archived sandbox 7 owns no items; both give an empty array,
    // not an error.
    EXPECT_EQ(ok(name, {{"sandboxId", 99}}), Json::array());
    EXPECT_EQ(ok(name, {{"sandboxId", 7}}), Json::array());
  }
  // This also turns sandbox 8's flag of 2 into 1, so no open session is left.
  sql("UPDATE sandbox_sessions SET is_archived = 1");
  EXPECT_EQ(ok("list_sandboxes", Json::object()), Json::array());
}

// Sandboxes made on the same day are listed newest first too: by creation day, then by id, both
// descending. Listing stores nothing.
TEST_F(SandboxListCommandsTest, SandboxesOfOneDayListNewestFirst) {
  sql("INSERT INTO sandbox_sessions (id, label, is_archived, created_at, updated_at) VALUES "
      "(2, 'Winter', 0, '2001-01-15', '2001-01-15'), (3, 'March a', 0, '2001-03-01', '2001-03-01'), "
      "(4, 'March b', 0, '2001-03-01', '2001-03-09'), (9, 'February', 0, '2001-02-01', '2001-02-01'), "
      "(12, 'March c', 0, '2001-03-01', '2001-03-01'), (13, 'March hidden', 1, '2001-03-01', '2001-03-01');");
  // Three made today, one after the other, as the page makes them.
  for (const char* label : {"Today a", "Today b", "Today c"}) ok("create_sandbox", {{"body", {{"label", label}}}});
  // Text snapshot of every column of every session, taken before listing and compared afterwards
  // to show that listing wrote nothing.
  const std::string stored_rows =
      "SELECT group_concat(id || ':' || label || ':' || is_archived || ':' || created_at || ':' || updated_at || "
      "':' || coalesce(color, '-'), ' ') FROM (SELECT * FROM sandbox_sessions ORDER BY id)";
  const std::string stored = text_of(stored_rows);
  std::string listed;
  for (const Json& s : ok("list_sandboxes", Json::object())) listed += s["label"].get<std::string>() + " | ";
  // March b was updated last (2001-03-09) yet sits between March c and March a, so updated_at
  // plays no part; archived March hidden is left out.
  EXPECT_EQ(listed, "Today c | Today b | Today a | March c | March b | March a | February | Winter | ");
  EXPECT_EQ(text_of(stored_rows), stored);
}

// The sandbox's projection is the live plan plus its own items, with its cut-offs and stops.
TEST_F(SandboxListCommandsTest, ASandboxProjectsOverTheLivePlan) {
  seed();
  // Left: the sandbox's cut-off of the live salary from two months on and its stop of the live
  // rent from next month on.
  sql("DELETE FROM amount_changes WHERE id > 2");
  struct Month {
    const std::string* month;
    Json income;
    Json bills;
  };
  // Without sandbox_id only live rows count: sandbox 5's cut-off and stop do not apply, and stream
  // 10 and bill 20 never appear. Keys are item ids as strings.
  const Month live[] = {
      {&kMonth0, {{"1", 1000.0}}, {{"1", 300.0}}},
      {&kMonth3, {{"1", 1000.0}}, {{"1", 300.0}}},
  };
  // With sandbox 5, rent 1 stops from kMonth1 and salary 1 ends from kMonth2. Stream 10 and bill
  // 20 run in all four months, and sandbox 6's stream 11 is not included.
  const Month sandbox[] = {
      {&kMonth0, {{"1", 1000.0}, {"10", 200.0}}, {{"1", 300.0}, {"20", 50.0}}},
      {&kMonth1, {{"1", 1000.0}, {"10", 200.0}}, {{"20", 50.0}}},
      {&kMonth2, {{"10", 200.0}}, {{"20", 50.0}}},
      {&kMonth3, {{"10", 200.0}}, {{"20", 50.0}}},
  };
  Json p = ok("project", {{"req", {{"end_month", kMonth3}}}});
  for (const Month& m : live) {
    SCOPED_TRACE("live " + *m.month);
    EXPECT_EQ(p["months"][*m.month]["income_applied"], m.income);
    EXPECT_EQ(p["months"][*m.month]["bills_applied"], m.bills);
  }
  p = ok("project", {{"req", {{"end_month", kMonth3}, {"sandbox_id", 5}}}});
  // The answer echoes the sandbox it projected.
  EXPECT_EQ(p["sandbox_id"], 5);
  for (const Month& m : sandbox) {
    SCOPED_TRACE("sandbox " + *m.month);
    EXPECT_EQ(p["months"][*m.month]["income_applied"], m.income);
    EXPECT_EQ(p["months"][*m.month]["bills_applied"], m.bills);
  }
  // 10000 + 2 × 1000 + 4 × 200 - 300 - 4 × 50.
  EXPECT_EQ(p["months"][kMonth3]["account_balances"]["1"], 12300.0);
}

}  // namespace
}  // namespace tr
