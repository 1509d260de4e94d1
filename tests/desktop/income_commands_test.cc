/*
 * Tests the income commands through test::CommandTest. SetUp seeds one account, income stream 1,
 * bill 1 and the bill's amount change 50. Each test calls commands with JSON arguments through ok,
 * which expects success, or error_detail, which returns the refusal text, and then reads rows back
 * with sql and text_of. Bodies come from stream_body and adjustment_body, whose extras overwrite
 * or add to the required keys. Refusal tables are ordered so that a body breaking two rules shows
 * which check runs first, and most end by confirming that the tables did not change.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::kThisMonth;
using test::kLastMonth;
using test::kNextMonth;

// This refusal is expected when a weekly or every-2-weeks stream has no usable pay anchor date; a
// blank text counts as missing.
const std::string kPayday = "Pick the next payday: Tallyroost uses it to find all the other paydays.";

// A body with the four required keys and the given extras.
Json stream_body(Json extra = Json::object()) {
  // These are the four keys every create needs. An extra with the same name replaces one of them,
  // for example {"scenario_id", 1.0} swaps in a double.
  Json b = {{"scenario_id", 1}, {"label", "Salary"}, {"amount", 3000}, {"start_month", "2026-07"}};
  for (auto& [k, v] : extra.items()) b[k] = v;
  return b;
}

Json adjustment_body(Json extra = Json::object()) {
  Json b = {{"income_stream_id", 1}, {"effective_month", "2026-03"}, {"new_amount", 2500}};
  for (auto& [k, v] : extra.items()) b[k] = v;
  return b;
}

struct StreamCase {
  Json body;
  std::string answer;
};

class IncomeCommandsTest : public test::CommandTest {
 protected:
  // The base SetUp runs first so the database exists before these rows go in. Stream 1 has an end
  // month, escalation 0.03 and raise month 4, all of which the update tests clear or change.
  // Change 50 belongs to bill 1, so tests can show that income commands leave it alone.
  void SetUp() override {
    test::CommandTest::SetUp();
    sql("INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking');"
        "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, notes, "
        "escalation_rate, raise_month, end_month, deposit_account_id) VALUES "
        "(1, 1, 'Salary', 3000, 'monthly', '2025-01-01', 'Main job', 0.03, 4, '2030-01-01', 1);"
        "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'Rent', 1200, '2025-01-01');"
        "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
        "(50, 'bill', 1, '2026-03-01', 'set', 1300);");
  }

  Json create_stream(Json extra = Json::object()) {
    return ok("create_income_stream", {{"body", stream_body(std::move(extra))}});
  }
  Json update_stream(Json body, int64_t id = 1) {
    return ok("update_income_stream", {{"streamId", id}, {"body", std::move(body)}});
  }
  std::string update_stream_error(Json body, int64_t id = 1) {
    return error_detail("update_income_stream", {{"streamId", id}, {"body", std::move(body)}});
  }
  // Returns stream 1 as one '|'-joined row, with quote() on the nullable columns so that NULL
  // reads as NULL and texts keep their quotes. Comparing a row before and after catches any
  // change, updated_at included.
  std::string stream_row() {
    return text_of(
        "SELECT label || '|' || amount || '|' || frequency || '|' || quote(pay_anchor_date) || '|' || "
        "schedule_checked || '|' || start_month || '|' || quote(end_month) || '|' || quote(deposit_account_id) || "
        "'|' || quote(notes) || '|' || quote(escalation_rate) || '|' || quote(raise_month) || '|' || updated_at "
        "FROM income_streams WHERE id = 1");
  }
  // `query` is a table name plus any WHERE clause.
  std::string count(const std::string& query) { return text_of("SELECT count(*) FROM " + query); }
};

// An array body, a missing key, a double scenario_id and a text amount all count as the key
// missing. The frequency and raise_month cases also carry a bad start month, which shows those
// checks run before the month check. The scenario's existence is checked last.
TEST_F(IncomeCommandsTest, CreateStreamRefusalsComeInOrder) {
  const std::string p = "create_income_stream: invalid: ";
  const std::vector<StreamCase> cases = {
      {Json::array({stream_body()}), p + "scenario_id required"},
      {Json::object(), p + "scenario_id required"},
      {stream_body({{"scenario_id", 1.0}}), p + "scenario_id required"},
      {{{"scenario_id", 1}}, p + "label required"},
      {stream_body({{"label", nullptr}}), p + "label required"},
      {stream_body({{"amount", "3000"}}), p + "amount required"},
      {{{"scenario_id", 1}, {"label", "Salary"}, {"amount", 1}}, p + "start_month required"},
      {stream_body({{"frequency", "Monthly"}, {"start_month", "bad"}}),
       p + "frequency must be one of [\"weekly\", \"every_2_weeks\", \"twice_a_month\", \"monthly\", "
           "\"every_2_months\", \"quarterly\", \"semiannual\", \"annual\", \"when_planned\"]"},
      {stream_body({{"frequency", "weekly"}}), p + kPayday},
      {stream_body({{"frequency", "every_2_weeks"}, {"pay_anchor_date", "  "}}), p + kPayday},
      {stream_body({{"frequency", "weekly"}, {"pay_anchor_date", "2026-02-30"}}),
       p + "not a date: 2026-02-30 (expected YYYY-MM-DD)"},
      {stream_body({{"raise_month", 13}, {"start_month", "bad"}}), p + "raise_month must be 1-12, got 13"},
      {stream_body({{"start_month", "2026-13"}}), p + "bad month: 2026-13"},
      {stream_body({{"end_month", "2026-00-01"}}), p + "bad month: 2026-00-01"},
      {stream_body({{"scenario_id", 999}}), p + "scenario 999 not found"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(error_detail("create_income_stream", {{"body", c.body}}), c.answer);
  }
  // None of the refused creates added a row; only the fixture's stream remains.
  EXPECT_EQ(count("income_streams"), "1");
  // An account that does not exist fails on the table's own rule.
  EXPECT_EQ(error_detail("create_income_stream", {{"body", stream_body({{"deposit_account_id", 77}})}})
                .rfind("create_income_stream: sqlite: ", 0),
            0u);
  EXPECT_EQ(count("income_streams"), "1");
}

TEST_F(IncomeCommandsTest, CreateStreamStoresWhatWasSent) {
  // With the default monthly frequency, an anchor that is not a date comes back null, and a
  // negative amount is stored. raise_month comes back 7 although none was sent, and the start
  // month gains a first day. The answer has 14 keys.
  Json s = create_stream({{"pay_anchor_date", "not a date"}, {"amount", -5}, {"notes", "Pay"}});
  EXPECT_EQ(s["frequency"], "monthly");
  EXPECT_EQ(s["pay_anchor_date"], nullptr);
  EXPECT_EQ(s["raise_month"], 7);
  EXPECT_EQ(s["amount"], -5.0);
  EXPECT_EQ(s["start_month"], "2026-07-01");
  EXPECT_EQ(s["end_month"], nullptr);
  EXPECT_EQ(s["notes"], "Pay");
  EXPECT_EQ(s["schedule_checked"], true);
  EXPECT_EQ(s["scenario_id"], 1);
  EXPECT_EQ(s.size(), 14u);

  // The anchor is trimmed of spaces, and the end month's day is replaced with 01.
  Json w = create_stream({{"frequency", "every_2_weeks"},
                          {"pay_anchor_date", " 2026-07-03 "},
                          {"raise_month", 1},
                          {"end_month", "2027-06-15"},
                          {"deposit_account_id", 1},
                          {"escalation_rate", 0.02}});
  EXPECT_EQ(w["pay_anchor_date"], "2026-07-03");
  EXPECT_EQ(w["raise_month"], 1);
  EXPECT_EQ(w["end_month"], "2027-06-01");
  EXPECT_EQ(w["deposit_account_id"], 1);
  EXPECT_EQ(w["escalation_rate"], 0.02);
  // A stream created here belongs to no sandbox, so its sandbox_session_id is NULL.
  EXPECT_EQ(text_of("SELECT sandbox_session_id FROM income_streams WHERE id = " + w["id"].dump()), "NULL");
}

TEST_F(IncomeCommandsTest, UpdateStreamKeysKeepSetOrClear) {
  const std::string stamp = text_of("SELECT updated_at FROM income_streams WHERE id = 1");
  // schedule_checked starts at 0 so that the false sent below, and the true sent at the end, both
  // show in the answer.
  sql("UPDATE income_streams SET schedule_checked = 0 WHERE id = 1");
  // Notes cannot be cleared; the end month, escalation and raise month can.
  Json s = update_stream({{"notes", nullptr},
                          {"end_month", nullptr},
                          {"escalation_rate", nullptr},
                          {"raise_month", "4"},
                          {"schedule_checked", false}});
  EXPECT_EQ(s["notes"], "Main job");
  EXPECT_EQ(s["end_month"], nullptr);
  EXPECT_EQ(s["escalation_rate"], nullptr);
  EXPECT_EQ(s["raise_month"], nullptr);
  EXPECT_EQ(s["schedule_checked"], false);

  s = update_stream({{"label", "Pay"},
                     {"amount", 3100.5},
                     {"start_month", "2025-02-20"},
                     {"end_month", "2031-01"},
                     {"escalation_rate", 0.05},
                     {"raise_month", 9},
                     {"notes", "Job"}});
  // Only the sent keys changed: the start month's day is cut to 01 and the end month gains 01. The
  // frequency, the null anchor and schedule_checked 0 stay as they were, because no schedule key
  // was sent. updated_at equals the stamp read before the updates.
  EXPECT_EQ(stream_row(), "Pay|3100.5|monthly|NULL|0|2025-02-01|'2031-01-01'|1|'Job'|0.05|9|" + stamp);
  EXPECT_EQ(update_stream({{"schedule_checked", true}})["schedule_checked"], true);
}

// Sending a schedule key set to its current value, a null anchor or monthly, still sets
// schedule_checked to 1 and changes nothing else. The expected row is the old row with its first
// "|0|", which is schedule_checked, turned into "|1|".
TEST_F(IncomeCommandsTest, SendingTheScheduleConfirmsIt) {
  for (const Json& body : {Json{{"pay_anchor_date", nullptr}}, Json{{"frequency", "monthly"}}}) {
    SCOPED_TRACE(body.dump());
    sql("UPDATE income_streams SET schedule_checked = 0 WHERE id = 1");
    const std::string before = stream_row();
    Json s = update_stream(body);
    EXPECT_EQ(s["schedule_checked"], true);
    std::string after = before;
    after.replace(after.find("|0|"), 3, "|1|");
    EXPECT_EQ(stream_row(), after);
  }
}

// Every refusal, including the unknown id 9, leaves stream 1's row exactly as it was.
TEST_F(IncomeCommandsTest, UpdateStreamRefusalsChangeNothing) {
  const std::string p = "update_income_stream: invalid: ";
  const std::string before = stream_row();
  const std::vector<StreamCase> cases = {
      {{{"frequency", "weekly"}}, p + kPayday},
      {{{"frequency", "weekly"}, {"pay_anchor_date", nullptr}}, p + kPayday},
      {{{"frequency", "fortnightly"}},
       p + "frequency must be one of [\"weekly\", \"every_2_weeks\", "
           "\"twice_a_month\", \"monthly\", \"every_2_months\", \"quarterly\", "
           "\"semiannual\", \"annual\", \"when_planned\"]"},
      {{{"raise_month", 0}}, p + "raise_month must be 1-12, got 0"},
      {{{"start_month", "2026-2"}}, p + "bad month: 2026-2"},
      {{{"start_month", "2026-13"}}, p + "bad month: 2026-13"},
      {{{"end_month", "soon"}}, p + "bad month: soon"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(update_stream_error(c.body), c.answer);
  }
  EXPECT_EQ(update_stream_error({{"label", "x"}}, 9), p + "income_stream 9 not found");
  EXPECT_EQ(stream_row(), before);
}

TEST_F(IncomeCommandsTest, UpdateStreamReplacesOnlyItsOwnLiveLastingAmountChanges) {
  // Of stream 1: 60 and 64 lasting sets, 61 a one-month set, 62 a lasting percent, 63 a sandbox's
  // set; 65 is stream 2's and 50 (from the fixture) a bill's.
  const std::string changes =
      "DELETE FROM amount_changes WHERE item_type = 'income'; INSERT INTO amount_changes (id, item_type, item_id, "
      "effective_month, kind, value, one_month, sandbox_session_id) VALUES "
      "(60, 'income', 1, '2026-03-01', 'set', 3500, 0, NULL), (61, 'income', 1, '2026-04-01', 'set', 10, 1, NULL), "
      "(62, 'income', 1, '2026-05-01', 'percent', 2, 0, NULL), (63, 'income', 1, '2026-06-01', 'set', 9, 0, 1), "
      "(64, 'income', 1, '2026-07-01', 'set', 3600, 0, NULL), (65, 'income', 2, '2026-03-01', 'set', 150, 0, NULL);";
  // Sandbox 1 and stream 2 exist so that changes 63 and 65 are valid rows belonging to another
  // owner.
  sql("INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
      "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES (2, 1, 'Side', 100, "
      "'2025-01-01');");
  const std::string refused =
      "update_income_stream: invalid: Only a lasting amount change of this income stream can be replaced.";
  struct Case {
    Json replace;
    std::string answer;  // empty: saved
    std::string left;
  };
  // Only stream 1's lasting, non-sandbox 'set' changes may be replaced. If any named id fails that
  // rule, as in [60, 65], the whole update is refused and nothing is deleted. A value that is not
  // an array names nothing, and the update still saves. `left` lists the ids that remain.
  const std::vector<Case> cases = {
      {Json::array({60}), "", "50,61,62,63,64,65"},
      {Json::array({64, 60}), "", "50,61,62,63,65"},
      // Not a list of ids: nothing is named.
      {Json("60"), "", "50,60,61,62,63,64,65"},
      {Json::array({61}), refused, "50,60,61,62,63,64,65"},
      {Json::array({62}), refused, "50,60,61,62,63,64,65"},
      {Json::array({63}), refused, "50,60,61,62,63,64,65"},
      {Json::array({60, 65}), refused, "50,60,61,62,63,64,65"},
      {Json::array({50}), refused, "50,60,61,62,63,64,65"},
      {Json::array({99}), refused, "50,60,61,62,63,64,65"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replace.dump());
    // Each case restores all the changes and the amount, so the cases do not depend on one
    // another.
    sql(changes + "UPDATE income_streams SET amount = 3000 WHERE id = 1;");
    const Json body = {{"amount", 4000}, {"replace_change_ids", c.replace}};
    if (c.answer.empty()) {
      EXPECT_EQ(update_stream(body)["amount"], 4000);
    } else {
      EXPECT_EQ(update_stream_error(body), c.answer);
      // "3000.0" shows the amount was not written when the update was refused.
      EXPECT_EQ(text_of("SELECT amount FROM income_streams WHERE id = 1"), "3000.0");
    }
    EXPECT_EQ(text_of("SELECT group_concat(id, ',') FROM (SELECT id FROM amount_changes ORDER BY id)"), c.left);
  }
}

// Change 70 sets stream 2 to 150 from this month on, so next month still pays 150 after the
// stream's amount becomes 200. Once 70 is replaced, the forecast pays 200.
TEST_F(IncomeCommandsTest, AReplacedLastingChangeLetsTheForecastPayTheNewAmount) {
  sql("INSERT INTO income_streams (id, scenario_id, label, amount, start_month, deposit_account_id) VALUES "
      "(2, 1, 'Tutoring', 100, '" + kThisMonth + "', 1);"
      "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
      "(70, 'income', 2, '" + kThisMonth + "', 'set', 150);");
  // Projects up to next month and reads the income applied for stream 2 in that month.
  auto paid = [&] {
    Json p = ok("project", {{"req", {{"end_month", kNextMonth}}}});
    return p["months"][kNextMonth]["income_applied"]["2"];
  };
  update_stream({{"amount", 200}}, 2);
  EXPECT_EQ(paid(), 150.0);
  update_stream({{"amount", 200}, {"replace_change_ids", Json::array({70})}}, 2);
  EXPECT_EQ(paid(), 200.0);
}

// There are four marks: this month #0 and #2, next month #1 and last month #3. Resending the same
// frequency and an anchor that differs only by spaces keeps all four, even though the amount
// changes. A new anchor keeps only last month #3 and this month #0.
TEST_F(IncomeCommandsTest, OnlyARealScheduleChangeClearsCompletionMarks) {
  sql("UPDATE income_streams SET frequency = 'weekly', pay_anchor_date = '2025-01-03' WHERE id = 1;"
      "INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES "
      "('income', 1, '" +
      kThisMonth + "', 0), ('income', 1, '" + kThisMonth + "', 2), ('income', 1, '" + kNextMonth +
      "', 1), ('income', 1, '" + kLastMonth + "', 3);");
  update_stream({{"frequency", "weekly"}, {"pay_anchor_date", " 2025-01-03 "}, {"amount", 3200}});
  EXPECT_EQ(count("event_completions"), "4");
  update_stream({{"pay_anchor_date", "2025-01-10"}});
  EXPECT_EQ(text_of("SELECT group_concat(month || '#' || occurrence, ',') FROM (SELECT * FROM event_completions "
                    "ORDER BY month, occurrence)"),
            kLastMonth + "#3," + kThisMonth + "#0");
}

// Deleting stream 1 also removes the adjustment just created for it. A second delete is refused as
// not found.
TEST_F(IncomeCommandsTest, DeleteStreamTakesItsChanges) {
  ok("create_income_adjustment", {{"body", adjustment_body()}});
  EXPECT_EQ(ok("delete_income_stream", {{"streamId", 1}}), nullptr);
  EXPECT_EQ(count("income_streams"), "0");
  EXPECT_EQ(count("amount_changes WHERE item_type = 'income'"), "0");
  EXPECT_EQ(error_detail("delete_income_stream", {{"streamId", 1}}),
            "delete_income_stream: invalid: income_stream 1 not found");
}

// A lasting set and a one-month +5% change are created first for the same month, which shows the
// two kinds can share a month. They feed the two "already has a change" refusals at the end. The
// other cases show the order of checks: id type, month type, amount given, only one of amount and
// percent, month format, non-negative amount, at most -100%, stream exists.
TEST_F(IncomeCommandsTest, CreateAdjustmentRefusalsComeInOrder) {
  ok("create_income_adjustment", {{"body", adjustment_body()}});
  ok("create_income_adjustment",
     {{"body", adjustment_body({{"one_month", true}, {"new_amount", nullptr}, {"percent", 5}})}});
  const std::string p = "create_income_adjustment: invalid: ";
  const std::vector<StreamCase> cases = {
      {Json::object(), p + "income_stream_id required"},
      {adjustment_body({{"income_stream_id", "1"}}), p + "income_stream_id required"},
      {adjustment_body({{"effective_month", 202603}}), p + "effective_month required"},
      {adjustment_body({{"new_amount", "12"}}), p + "new_amount or percent required"},
      {adjustment_body({{"percent", 5}}), p + "give new_amount or percent, not both"},
      {adjustment_body({{"effective_month", "2026-13"}, {"new_amount", -1}}), p + "bad month: 2026-13"},
      {adjustment_body({{"new_amount", -1}}), p + "amount must be non-negative"},
      {adjustment_body({{"new_amount", nullptr}, {"percent", -100}}), p + "a change can't take more than 100% away"},
      {adjustment_body({{"income_stream_id", 9}}), p + "income_stream 9 not found"},
      {adjustment_body(), p + "March 2026 already has a change (set to $2500.00). Edit that one instead."},
      {adjustment_body({{"one_month", true}, {"effective_month", "2026-03-01"}}),
       p + "March 2026 already has a change (this month only: +5%). Edit that one instead."},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(error_detail("create_income_adjustment", {{"body", c.body}}), c.answer);
  }
  // Only the two changes created at the start exist.
  EXPECT_EQ(count("amount_changes WHERE item_type = 'income'"), "2");
}

TEST_F(IncomeCommandsTest, AdjustmentsAreAddedEditedAndDeleted) {
  // A flag is read only from a boolean; a sandbox change has its own month.
  Json a = ok("create_income_adjustment",
              {{"body", adjustment_body({{"one_month", 1}, {"label", "Raise"}, {"new_amount", 0}})}});
  // The number 1 is not a boolean, so one_month stays false.
  EXPECT_EQ(a["one_month"], false);
  EXPECT_EQ(a["new_amount"], 0.0);
  EXPECT_EQ(a["effective_month"], "2026-03-01");
  EXPECT_EQ(a["label"], "Raise");
  sql("INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, sandbox_session_id) VALUES "
      "('income', 1, '2026-05-01', 'ends', 1);");
  // This sandbox change falls in the same month as the lasting change and is accepted.
  Json s = ok("create_income_adjustment", {{"body", adjustment_body({{"sandbox_session_id", 1}})}});
  EXPECT_EQ(s["sandbox_session_id"], 1);
  // The sandbox's 'ends' row in that month refuses a sandbox change there. The same month without
  // a sandbox is accepted on the next line.
  EXPECT_EQ(error_detail("create_income_adjustment",
                         {{"body", adjustment_body({{"sandbox_session_id", 1}, {"effective_month", "2026-05"}})}}),
            "create_income_adjustment: invalid: this scenario ends the income that month; remove the end first");
  ok("create_income_adjustment", {{"body", adjustment_body({{"effective_month", "2026-05"}})}});

  const int64_t id = a["id"];
  // Switching to percent clears new_amount. A label that is not text (7) leaves the label
  // unchanged, and an empty body changes nothing.
  Json e = ok("update_income_adjustment", {{"adjId", id}, {"body", {{"percent", -99.9}, {"label", 7}}}});
  EXPECT_EQ(e["kind"], "percent");
  EXPECT_EQ(e["percent"], -99.9);
  EXPECT_EQ(e["new_amount"], nullptr);
  EXPECT_EQ(e["label"], "Raise");
  EXPECT_EQ(ok("update_income_adjustment", {{"adjId", id}, {"body", Json::object()}}), e);

  const std::string p = "update_income_adjustment: invalid: ";
  struct IdCase {
    int64_t id;
    Json body;
    std::string answer;
  };
  // Moving to the month of the change created just above collides with it. Change 50 is a bill's
  // change, so it is not found as an income adjustment.
  const std::vector<IdCase> cases = {
      {id, {{"new_amount", 1}, {"percent", 1}}, p + "give new_amount or percent, not both"},
      {id, {{"effective_month", "2026-05"}}, p + "that month already has a change; edit that one instead"},
      {id, {{"effective_month", "26-05"}}, p + "bad month: 26-05"},
      {50, {{"new_amount", 1}}, p + "income_adjustment 50 not found"},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(error_detail("update_income_adjustment", {{"adjId", c.id}, {"body", c.body}}), c.answer);
  }

  EXPECT_EQ(ok("delete_income_adjustment", {{"adjId", id}}), nullptr);
  EXPECT_EQ(error_detail("delete_income_adjustment", {{"adjId", id}}),
            "delete_income_adjustment: invalid: income_adjustment " + std::to_string(id) + " not found");
  EXPECT_EQ(error_detail("delete_income_adjustment", {{"adjId", 50}}),
            "delete_income_adjustment: invalid: income_adjustment 50 not found");
  // The bill's change 50 was not touched by either refused delete.
  EXPECT_EQ(count("amount_changes WHERE id = 50"), "1");
}

// A missing new_amount/percent, stream id or month gives a bare text. The other refusals carry the
// command prefix, including the one for a past month.
TEST_F(IncomeCommandsTest, PreviewRefusalsAreBareOrPrefixed) {
  const std::string p = "preview_income_change: invalid: ";
  const std::string future = test::month_from_now(2);
  const std::vector<StreamCase> cases = {
      {Json::object(), "new_amount or percent required"},
      {{{"income_stream_id", 1}, {"effective_month", future}}, "new_amount or percent required"},
      {{{"new_amount", 1}, {"percent", 1}}, p + "give new_amount or percent, not both"},
      {{{"new_amount", 1}}, "income_stream_id required"},
      {{{"new_amount", 1}, {"income_stream_id", 1}}, "effective_month required"},
      {{{"new_amount", 1}, {"income_stream_id", 1}, {"effective_month", kLastMonth}},
       p + "past months can't be changed"},
      {{{"new_amount", -1}, {"income_stream_id", 1}, {"effective_month", future}}, p + "amount must be non-negative"},
      {{{"percent", 1}, {"income_stream_id", 9}, {"effective_month", future}}, p + "income_stream 9 not found"},
  };
  // The preview must not write amount changes.
  const std::string before = text_of("SELECT group_concat(id) FROM amount_changes");
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(error_detail("preview_income_change", {{"body", c.body}}), c.answer);
  }
  EXPECT_EQ(text_of("SELECT group_concat(id) FROM amount_changes"), before);
}

// The stream's end month and escalation are cleared so nothing alters the amount over the preview.
// A count that is null, negative, fractional or text falls back to 2, which gives 3 entries (the
// change month plus two). 0 gives 1 entry, 4 gives 5, and the largest uint64 gives 26.
TEST_F(IncomeCommandsTest, PreviewCountsDefaultToTwo) {
  sql("UPDATE income_streams SET end_month = NULL, escalation_rate = NULL WHERE id = 1");
  struct CountCase {
    Json count;
    size_t entries;
  };
  const std::vector<CountCase> cases = {
      {nullptr, 3}, {-1, 3}, {2.5, 3}, {"4", 3}, {0, 1}, {4, 5}, {Json(std::numeric_limits<uint64_t>::max()), 26}};
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.count.dump());
    // effective_month is sent as the first seven characters of kThisMonth, yet "month" comes back
    // in kThisMonth's full form.
    Json body = {{"income_stream_id", 1}, {"effective_month", kThisMonth.substr(0, 7)}, {"new_amount", 3500}};
    if (!c.count.is_null()) body["count"] = c.count;
    Json p = ok("preview_income_change", {{"body", body}});
    EXPECT_EQ(p["month"], kThisMonth);
    EXPECT_EQ(p["onward"].size(), c.entries);
    EXPECT_EQ(p["onward"][0], (Json{{"month", kThisMonth}, {"amount", 3500.0}, {"payments", 1}}));
  }
  // No preview wrote an income change.
  EXPECT_EQ(count("amount_changes WHERE item_type = 'income'"), "0");
}

}  // namespace
}  // namespace tr
