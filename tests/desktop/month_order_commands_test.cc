/*
 * Tests that bill and income-stream create and update commands refuse an end month earlier than
 * the start month, and store nothing when they do. Months are compared as months: a full date such
 * as 2026-11-30 counts as November. An update is checked against the row's stored month for any
 * side the body leaves out. SetUp stores bill 2 and stream 2 with reversed months straight through
 * SQL, to show that an update setting neither month still succeeds on such a row. Small helpers
 * build each Call, so one list drives both commands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/command_harness.h"

namespace tr {
namespace {

// The exact message that follows "command: invalid: " in every refusal.
const std::string kOrder = "The end month can't be before the start month.";

// Bill 1 and stream 1 run from January 2025 to January 2030; bill 2 and stream 2 were stored by an
// older version with their end before their start.
class MonthOrderCommandsTest : public test::CommandTest {
 protected:
  void SetUp() override {
    test::CommandTest::SetUp();
    sql("INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking');"
        "INSERT INTO bills (id, label, default_amount, start_month, end_month) VALUES "
        "(1, 'Rent', 1200, '2025-01-01', '2030-01-01'), (2, 'Lease', 300, '2026-12-01', '2020-05-01');"
        "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, end_month) VALUES "
        "(1, 1, 'Salary', 3000, 'monthly', '2025-01-01', '2030-01-01'), "
        "(2, 1, 'Stipend', 800, 'monthly', '2026-12-01', '2020-05-01');");
  }

  // Every bill and stream as "id|label|start|end", in id order.
  std::string rows() {
    // quote(end_month) shows a cleared end as NULL and a set end as a quoted string, so the two
    // are told apart. Rows sort as text on their "bill N" or "stream N" prefix, which matches id
    // order for single-digit ids.
    return text_of(
        "SELECT group_concat(row, ';') FROM (SELECT 'bill ' || id || '|' || label || '|' || start_month || '|' || "
        "quote(end_month) AS row FROM bills UNION ALL SELECT 'stream ' || id || '|' || label || '|' || start_month "
        "|| '|' || quote(end_month) FROM income_streams ORDER BY row)");
  }
};

struct Call {
  std::string command;
  Json args;
};

// The base body holds the other keys a bill needs, and update() merges the given months over it.
Call create_bill(Json months) {
  Json body = {{"label", "Phone"}, {"default_amount", 40}};
  body.update(months);
  return {"create_bill", {{"body", body}}};
}
// Always updates bill 1, whose stored months run from 2025-01 to 2030-01.
Call update_bill(Json body) { return {"update_bill", {{"billId", 1}, {"body", std::move(body)}}}; }
Call create_stream(Json months) {
  Json body = {{"scenario_id", 1}, {"label", "Bonus"}, {"amount", 500}};
  body.update(months);
  return {"create_income_stream", {{"body", body}}};
}
// Always updates stream 1, which has the same stored months as bill 1.
Call update_stream(Json body) { return {"update_income_stream", {{"streamId", 1}, {"body", std::move(body)}}}; }

TEST_F(MonthOrderCommandsTest, AnEndMonthBeforeTheStartMonthIsRefusedAndNothingIsStored) {
  const std::string before = rows();
  // "2026-11-30" is refused against a "2026-12-01" start even though both are full dates. An end
  // of 2024-12 falls before the stored 2025-01 start. A start of 2030-02 falls after the stored
  // 2030-01 end.
  const std::vector<Call> calls = {
      create_bill({{"start_month", "2026-12"}, {"end_month", "2020-05"}}),
      create_bill({{"start_month", "2026-12-01"}, {"end_month", "2026-11-30"}}),
      update_bill({{"end_month", "2024-12"}}),
      update_bill({{"start_month", "2030-02"}}),
      update_bill({{"start_month", "2026-12"}, {"end_month", "2020-05"}}),
      create_stream({{"start_month", "2026-12"}, {"end_month", "2020-05"}}),
      create_stream({{"start_month", "2026-12-01"}, {"end_month", "2026-11-30"}}),
      update_stream({{"end_month", "2024-12"}}),
      update_stream({{"start_month", "2030-02"}}),
      update_stream({{"start_month", "2026-12"}, {"end_month", "2020-05"}}),
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    EXPECT_EQ(error_detail(c.command, c.args), c.command + ": invalid: " + kOrder);
    EXPECT_EQ(rows(), before);
  }
}

TEST_F(MonthOrderCommandsTest, MonthsInOrderAndChangesThatLeaveTheMonthsAloneAreStored) {
  // The calls run in order and build on each other. Bill 1's end moves to 2025-01, its own start
  // month. Then a later start of 2031-01 is accepted only because the same call clears the end.
  const std::vector<Call> calls = {
      // An item may end in the month it starts.
      create_bill({{"start_month", "2026-12"}, {"end_month", "2026-12"}}),
      create_stream({{"start_month", "2026-12"}, {"end_month", "2026-12"}}),
      update_bill({{"end_month", "2025-01"}}),
      update_stream({{"end_month", "2025-01"}}),
      // A later start with the end cleared.
      update_bill({{"start_month", "2031-01"}, {"end_month", nullptr}}),
      update_stream({{"start_month", "2031-01"}, {"end_month", nullptr}}),
      // An item stored with its end before its start still takes a change of something else.
      {"update_bill", {{"billId", 2}, {"body", {{"label", "Old lease"}}}}},
      {"update_income_stream", {{"streamId", 2}, {"body", {{"label", "Old stipend"}}}}},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    ok(c.command, c.args);
  }
  // The new bill and stream each take id 3, and their "2026-12" months are stored as 2026-12-01.
  EXPECT_EQ(rows(),
            "bill 1|Rent|2031-01-01|NULL;bill 2|Old lease|2026-12-01|'2020-05-01';bill 3|Phone|2026-12-01|"
            "'2026-12-01';stream 1|Salary|2031-01-01|NULL;stream 2|Old stipend|2026-12-01|'2020-05-01';"
            "stream 3|Bonus|2026-12-01|'2026-12-01'");
}

}  // namespace
}  // namespace tr
