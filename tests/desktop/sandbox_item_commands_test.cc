/*
 * Tests the item commands of a sandbox: creating, editing and deleting its own income streams and
 * bills, and setting cut-offs on streams and stops on bills. The cut-offs and stops are stored as
 * "ends" rows of `amount_changes`. `SetUp` seeds live items and two sandboxes with items of their
 * own, so each test can check that a command reaches only the named sandbox's rows. Most tests pin
 * the exact refusal text and compare rendered snapshots of the tables before and after, so a
 * refused call must write nothing. Edits are also checked against event completion marks and,
 * through the `project` command, against the forecast of a stream created fresh with the same
 * fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "desktop/commands/sandbox_commands.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::kThisMonth;
using test::kLastMonth;

// The frequencies accepted for sandbox bills, quoted as the command lists them. Weekly,
// twice_a_month and when_planned are absent, so a weekly bill is refused.
const std::string kBillList =
    R"(frequency must be one of ["every_2_weeks", "monthly", "every_2_months", "quarterly", "semiannual", "annual"])";
// The frequencies accepted for streams, in the order the message lists them.
const std::string kStreamList =
    R"(frequency must be one of ["weekly", "every_2_weeks", "twice_a_month", "monthly", "every_2_months", )"
    R"("quarterly", "semiannual", "annual", "when_planned"])";
// The message given when a frequency that needs an anchor date has none or only blanks.
const std::string kPickPayday = "Pick the next payday: Tallyroost uses it to find all the other paydays.";

// A refused call: its arguments and the whole detail.
struct ItemRefusal {
  Json args;
  std::string detail;
};

class SandboxItemCommandsTest : public test::CommandTest {
 protected:
  // Bill 20 has an anchor date and the category "fun", so edits can be seen keeping or dropping
  // them. Stream 10's raise month 4 is the month of its start month.
  void SetUp() override {
    CommandTest::SetUp();
    // Checking 1 and savings 2; live stream 1 and bill 1; sandbox 5 with stream 10 and bill 20
    // (anchored every 2 weeks); sandbox 6 with stream 11 and bill 21.
    sql("INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Savings', 'savings');"
        "INSERT INTO sandbox_sessions (id, label) VALUES (5, 'Move'), (6, 'Other');"
        "INSERT INTO income_streams (id, scenario_id, label, amount, start_month, sandbox_session_id, raise_month) "
        "VALUES (1, 1, 'Salary', 4000, '2026-01-01', NULL, 1), (10, 1, 'Side job', 800, '2026-04-01', 5, 4), "
        "(11, 1, 'Other job', 50, '2026-03-01', 6, 3);"
        "INSERT INTO bills (id, label, category, default_amount, frequency, pay_anchor_date, start_month, "
        "sandbox_session_id) VALUES (1, 'Rent', NULL, 1200, 'monthly', NULL, '2026-01-01', NULL), "
        "(20, 'Boat', 'fun', 300, 'every_2_weeks', '2026-04-03', '2026-04-01', 5), "
        "(21, 'Gym', NULL, 40, 'monthly', NULL, '2026-04-01', 6);");
  }

  // `columns` of every row of `table` matching `where`, by id, joined by " ".
  std::string rows(const std::string& table, const std::string& columns, const std::string& where = "1") {
    return text_of("SELECT coalesce(group_concat(x, ' '), '') FROM (SELECT " + columns + " AS x FROM " + table +
                   " WHERE " + where + " ORDER BY id)");
  }
  std::string streams() {
    // Each stream becomes id:label:amount:frequency:anchor:raise_month:sandbox, with "-" for
    // nulls.
    return rows("income_streams",
                "id || ':' || label || ':' || amount || ':' || frequency || ':' || coalesce(pay_anchor_date, '-') || "
                "':' || coalesce(raise_month, '-') || ':' || coalesce(sandbox_session_id, '-')");
  }
  std::string bills() {
    return rows("bills",
                "id || ':' || label || ':' || default_amount || ':' || frequency || ':' || "
                "coalesce(pay_anchor_date, '-') || ':' || coalesce(category, '-') || ':' || "
                "coalesce(sandbox_session_id, '-')");
  }
  std::string changes() {
    // Each amount change is rendered with its id, so tests can see which row ids survive, are
    // reused or are used up.
    return rows("amount_changes",
                "id || ':' || item_type || ':' || item_id || ':' || effective_month || ':' || kind || ':' || "
                "coalesce(value, '-') || ':' || source || ':' || coalesce(label, '-') || ':' || "
                "coalesce(sandbox_session_id, '-')");
  }
  std::string completions() {
    return rows("event_completions", "event_type || ':' || event_id || ':' || month || ':' || occurrence");
  }
  // Marks of occurrence 1 and 0 this month and of occurrence 1 last month, for the item.
  void mark(const std::string& type, int64_t id) {
    const std::string item = "'" + type + "', " + std::to_string(id);
    // Later tests expect a schedule change to remove only this month's occurrence-1 mark. This
    // month's occurrence 0 and last month's occurrence 1 must stay.
    sql("INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES (" + item + ", '" +
        kThisMonth + "', 1), (" + item + ", '" + kThisMonth + "', 0), (" + item + ", '" + kLastMonth + "', 1);");
  }
};

// A new stream defaults its frequency to monthly, whether the key is absent or null. `raise_month`
// defaults to the month number of `start_month`, so "2026-07-01" gives 7 and "2026-12-01" gives
// 12. An anchor date is trimmed of whitespace. A monthly stream drops its anchor, so even
// "whenever" is not refused there. The stream always lands in sandbox 5.
TEST_F(SandboxItemCommandsTest, NewStreamsFollowTheStreamRules) {
  struct Case {
    Json body;
    std::string answer;  // without id
  };
  const Case cases[] = {
      {{{"label", "Tutoring"}, {"amount", 100}, {"start_month", "2026-07-01"}},
       R"({"amount":100.0,"deposit_account_id":null,"end_month":null,"escalation_rate":null,"frequency":"monthly",)"
       R"("label":"Tutoring","pay_anchor_date":null,"raise_month":7,"sandbox_session_id":5,"start_month":"2026-07-01"})"},
      {{{"label", "Null frequency"}, {"amount", -50.5}, {"frequency", nullptr}, {"start_month", "2026-04-01"},
        {"end_month", "2027-01-01"}, {"deposit_account_id", 2}, {"escalation_rate", 0.03}, {"raise_month", 2}},
       R"({"amount":-50.5,"deposit_account_id":2,"end_month":"2027-01-01","escalation_rate":0.03,)"
       R"("frequency":"monthly","label":"Null frequency","pay_anchor_date":null,"raise_month":2,)"
       R"("sandbox_session_id":5,"start_month":"2026-04-01"})"},
      {{{"label", "Weekly"}, {"amount", 0}, {"frequency", "weekly"}, {"start_month", "2026-04-01"},
        {"pay_anchor_date", " 2026-05-04\t"}},
       R"({"amount":0.0,"deposit_account_id":null,"end_month":null,"escalation_rate":null,"frequency":"weekly",)"
       R"("label":"Weekly","pay_anchor_date":"2026-05-04","raise_month":4,"sandbox_session_id":5,)"
       R"("start_month":"2026-04-01"})"},
      {{{"label", "Anchor dropped"}, {"amount", 10}, {"frequency", "monthly"}, {"start_month", "2026-12-01"},
        {"pay_anchor_date", "whenever"}},
       R"({"amount":10.0,"deposit_account_id":null,"end_month":null,"escalation_rate":null,"frequency":"monthly",)"
       R"("label":"Anchor dropped","pay_anchor_date":null,"raise_month":12,"sandbox_session_id":5,)"
       R"("start_month":"2026-12-01"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Json row = ok("create_sandbox_stream", {{"sandboxId", 5}, {"body", c.body}});
    const int64_t id = row["id"];
    row.erase("id");
    EXPECT_EQ(dump_json(row), c.answer);
    // Columns outside the answer are checked too: scenario 1, schedule checked, no notes.
    EXPECT_EQ(text_of("SELECT scenario_id || ':' || schedule_checked || ':' || coalesce(notes, '-') FROM "
                      "income_streams WHERE id = " + std::to_string(id)),
              "1:1:-");
  }
}

// The stream goes to the baseline scenario. With scenarios 2 and 3 both marked baseline, 2 is
// used. With none marked, it falls back to scenario 1.
TEST_F(SandboxItemCommandsTest, NewStreamsBelongToTheBaselineScenarioOrElseScenarioOne) {
  const Json body = {{"label", "Job"}, {"amount", 100}, {"start_month", "2026-04-01"}};
  sql("INSERT INTO scenarios (id, name, is_baseline) VALUES (2, 'Later', 1), (3, 'Also', 1);"
      "UPDATE scenarios SET is_baseline = 0 WHERE id = 1;");
  int64_t id = ok("create_sandbox_stream", {{"sandboxId", 5}, {"body", body}})["id"];
  EXPECT_EQ(text_of("SELECT scenario_id FROM income_streams WHERE id = " + std::to_string(id)), "2");
  sql("UPDATE scenarios SET is_baseline = 0;");
  id = ok("create_sandbox_stream", {{"sandboxId", 5}, {"body", body}})["id"];
  EXPECT_EQ(text_of("SELECT scenario_id FROM income_streams WHERE id = " + std::to_string(id)), "1");
}

// Missing keys give a plain "<key> required". Note that `amount` must be a JSON number, so "100"
// is refused. Later checks carry the "create_sandbox_stream: invalid: " prefix: raise month 1-12,
// an anchor required for weekly and every_2_weeks (blanks count as none), a trimmed anchor that
// must be a real date, a case-sensitive frequency, full YYYY-MM-DD months, and an existing
// sandbox.
TEST_F(SandboxItemCommandsTest, StreamRefusalsWriteNothing) {
  const std::string before = streams();
  const std::string p = "create_sandbox_stream: invalid: ";
  const Json base = {{"label", "Job"}, {"amount", 100}, {"start_month", "2026-04-01"}};
  // Merges `extra` over the valid `base`, so each case differs from an accepted body in one field.
  auto with = [&](Json extra) {
    Json b = base;
    b.update(extra);
    return Json{{"sandboxId", 5}, {"body", b}};
  };
  const ItemRefusal refusals[] = {
      {{{"sandboxId", 5}, {"body", Json::object()}}, "label required"},
      {{{"sandboxId", 5}, {"body", Json::array()}}, "label required"},
      {{{"sandboxId", 5}, {"body", {{"label", "Job"}}}}, "amount required"},
      {{{"sandboxId", 5}, {"body", {{"label", "Job"}, {"amount", "100"}, {"start_month", "2026-04-01"}}}},
       "amount required"},
      {{{"sandboxId", 5}, {"body", {{"label", "Job"}, {"amount", 100}}}}, "start_month required"},
      {with({{"raise_month", 13}}), p + "raise_month must be 1-12, got 13"},
      {with({{"frequency", "weekly"}}), p + kPickPayday},
      {with({{"frequency", "every_2_weeks"}, {"pay_anchor_date", "  "}}), p + kPickPayday},
      {with({{"frequency", "every_2_weeks"}, {"pay_anchor_date", " 2026-02-30 "}}),
       p + "not a date: 2026-02-30 (expected YYYY-MM-DD)"},
      {with({{"frequency", "Monthly"}}), p + kStreamList},
      {with({{"start_month", "2026-13-01"}}), p + "bad month: 2026-13-01"},
      {with({{"start_month", "2026-04"}}), p + "bad month: 2026-04"},
      {with({{"end_month", "soon"}}), p + "bad month: soon"},
      {Json{{"sandboxId", 99}, {"body", base}}, p + "sandbox_session 99 not found"},
  };
  for (const ItemRefusal& r : refusals) {
    SCOPED_TRACE(r.args.dump());
    EXPECT_EQ(error_detail("create_sandbox_stream", r.args), r.detail);
    EXPECT_EQ(streams(), before);
  }
  // An account that does not exist is the database's refusal.
  EXPECT_TRUE(error_detail("create_sandbox_stream", with({{"deposit_account_id", 999}}))
                  .starts_with("create_sandbox_stream: sqlite: "));
  EXPECT_EQ(streams(), before);
}

// A sandbox bill is sent with `amount` and stored as `default_amount`. A monthly bill drops its
// anchor, while an every_2_weeks anchor is trimmed and kept. Refusals: weekly is not a bill
// frequency, every_2_weeks needs an anchor, months must be full dates, the sandbox must exist, and
// a null amount counts as missing.
TEST_F(SandboxItemCommandsTest, NewBillsFollowTheSandboxBillRules) {
  struct Case {
    Json body;
    std::string answer;  // without id
  };
  const Case cases[] = {
      // A negative amount and a savings account to pay from are a what-if's own business.
      {{{"label", "Refund"}, {"amount", -25}, {"start_month", "2026-05-01"}, {"pay_from_account_id", 2},
        {"category", "misc"}, {"pay_anchor_date", "2026-05-04"}},
       R"({"category":"misc","default_amount":-25.0,"end_month":null,"frequency":"monthly","id":0,)"
       R"("label":"Refund","pay_anchor_date":null,"pay_from_account_id":2,"sandbox_session_id":5,)"
       R"("start_month":"2026-05-01"})"},
      {{{"label", "Daycare"}, {"amount", 210}, {"frequency", "every_2_weeks"}, {"start_month", "2026-05-01"},
        {"end_month", "2028-08-01"}, {"pay_anchor_date", " 2026-05-08 "}},
       R"({"category":null,"default_amount":210.0,"end_month":"2028-08-01","frequency":"every_2_weeks","id":0,)"
       R"("label":"Daycare","pay_anchor_date":"2026-05-08","pay_from_account_id":null,"sandbox_session_id":5,)"
       R"("start_month":"2026-05-01"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Json row = ok("create_sandbox_bill", {{"sandboxId", 5}, {"body", c.body}});
    const int64_t id = row["id"];
    // The generated id is set to 0 rather than erased, so the expected dump keeps an "id" key in
    // its sorted place.
    row["id"] = 0;
    EXPECT_EQ(dump_json(row), c.answer);
    // Everything else keeps the table's defaults.
    EXPECT_EQ(text_of("SELECT is_active || ':' || coalesce(raise_month, '-') || ':' || is_envelope || ':' || "
                      "coalesce(pay_to_account_id, '-') || ':' || sort_order FROM bills WHERE id = " +
                      std::to_string(id)),
              "1:-:0:-:0");
  }

  const std::string before = bills();
  const std::string p = "create_sandbox_bill: invalid: ";
  const ItemRefusal refusals[] = {
      {{{"sandboxId", 5}, {"body", {{"label", "Walk"}, {"amount", 5}, {"frequency", "weekly"},
                                    {"start_month", "2026-05-01"}, {"pay_anchor_date", "2026-05-04"}}}},
       p + kBillList},
      {{{"sandboxId", 5}, {"body", {{"label", "Walk"}, {"amount", 5}, {"frequency", "every_2_weeks"},
                                    {"start_month", "2026-05-01"}}}},
       p + kPickPayday},
      {{{"sandboxId", 5}, {"body", {{"label", "Walk"}, {"amount", 5}, {"start_month", "2026-5-01"}}}},
       p + "bad month: 2026-5-01"},
      {{{"sandboxId", 99}, {"body", {{"label", "Walk"}, {"amount", 5}, {"start_month", "2026-05-01"}}}},
       p + "sandbox_session 99 not found"},
      {{{"sandboxId", 5}, {"body", {{"label", "Walk"}, {"amount", nullptr}, {"start_month", "2026-05-01"}}}},
       "amount required"},
  };
  for (const ItemRefusal& r : refusals) {
    SCOPED_TRACE(r.args.dump());
    EXPECT_EQ(error_detail("create_sandbox_bill", r.args), r.detail);
    EXPECT_EQ(bills(), before);
  }
}

// `update_sandbox_stream` replaces the fields it is given and keeps the stream in scenario 1.
// While the start month and frequency stay the same, the stored raise month 4 is kept and no
// completion mark is removed. A new frequency with a sent raise month of 9 stores 9. It also
// removes this month's occurrence-1 mark, leaving the occurrence-0 mark and last month's.
TEST_F(SandboxItemCommandsTest, EditingAStreamReplacesItsFieldsAndKeepsItsRaiseMonth) {
  mark("income", 10);
  const std::string marks = completions();
  // Only the label and amount change: no mark goes; the raise month stays 4.
  Json row = ok("update_sandbox_stream",
                {{"sandboxId", 5}, {"streamId", 10}, {"body", {{"label", "Side gig"}, {"amount", 850},
                                                               {"start_month", "2026-04-01"}}}});
  EXPECT_EQ(row["raise_month"], 4);
  EXPECT_EQ(row["label"], "Side gig");
  EXPECT_EQ(completions(), marks);
  // A new frequency clears the marks of occurrence above 0 from this month on.
  row = ok("update_sandbox_stream",
           {{"sandboxId", 5},
            {"streamId", 10},
            {"body", {{"label", "Side gig"}, {"amount", 850}, {"frequency", "every_2_weeks"},
                      {"pay_anchor_date", "2026-04-10"}, {"start_month", "2026-04-01"}, {"raise_month", 9}}}});
  EXPECT_EQ(row["raise_month"], 9);
  EXPECT_EQ(completions(), "income:10:" + kThisMonth + ":0 income:10:" + kLastMonth + ":1");
  EXPECT_EQ(text_of("SELECT scenario_id FROM income_streams WHERE id = 10"), "1");
}

// An edit gives the forecast that the same fields give a stream made anew: without a raise month,
// a moved start month moves the raise month with it; a raise month sent is kept.
TEST_F(SandboxItemCommandsTest, AnEditedStreamForecastsAsTheSameStreamMadeAnew) {
  // Months are counted from now so that they fall inside the projection windows used below.
  const std::string start = test::month_from_now(7);
  const std::string moved = test::month_from_now(15);
  // Keeps "YYYY-MM-" of the start and sets day 15, a different day in the same month.
  const std::string start_mid_month = start.substr(0, 8) + "15";
  const Json pension = {{"label", "Pension"},
                        {"amount", 1000},
                        {"start_month", start},
                        {"deposit_account_id", 1},
                        {"escalation_rate", 0.02}};
  auto with = [&](Json extra) {
    Json b = pension;
    b.update(extra);
    return b;
  };
  struct Case {
    const char* what;
    Json created;  // in sandbox 5, then edited with `edit`
    Json edit;
    Json made_anew;  // in sandbox 6
    int64_t raise_month;
  };
  // Case one expects the moved start month's own month number as the raise month. Case two keeps
  // the 2 that was sent. Case three only changes the day within the same month, so the created
  // stream's raise month 10 is kept.
  const Case cases[] = {
      {"a moved start month", pension, with({{"start_month", moved}}), with({{"start_month", moved}}),
       std::stoi(moved.substr(5, 2))},
      {"a moved start month with a raise month sent", pension, with({{"start_month", moved}, {"raise_month", 2}}),
       with({{"start_month", moved}, {"raise_month", 2}}), 2},
      {"another day of the same start month", with({{"raise_month", 10}}),
       with({{"start_month", start_mid_month}, {"amount", 1100}}),
       with({{"start_month", start_mid_month}, {"amount", 1100}, {"raise_month", 10}}), 10},
  };
  // "month:amount" of every month in which the sandbox's stream pays.
  auto paid = [&](int64_t sandbox, int64_t stream) {
    // Projects 48 months ahead for one sandbox. `income_applied` is keyed by the stream id as a
    // string, and a month without that key is skipped. The output looks like "YYYY-MM:1000.0 ".
    const Json p = ok("project", {{"req", {{"end_month", test::month_from_now(48)}, {"sandbox_id", sandbox}}}});
    std::string out;
    for (const auto& [month, m] : p["months"].items()) {
      const Json& amount = m["income_applied"].value(std::to_string(stream), Json());
      if (!amount.is_null()) out += month.substr(0, 7) + ":" + amount.dump() + " ";
    }
    return out;
  };
  std::vector<int64_t> edited_ids;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t edited = ok("create_sandbox_stream", {{"sandboxId", 5}, {"body", c.created}})["id"];
    edited_ids.push_back(edited);
    const Json row = ok("update_sandbox_stream", {{"sandboxId", 5}, {"streamId", edited}, {"body", c.edit}});
    EXPECT_EQ(row["raise_month"], c.raise_month);
    const Json anew = ok("create_sandbox_stream", {{"sandboxId", 6}, {"body", c.made_anew}});
    EXPECT_EQ(anew["raise_month"], c.raise_month);
    const std::string forecast = paid(5, edited);
    EXPECT_FALSE(forecast.empty());
    // The stream created in sandbox 6 with the same fields must pay in the same months and amounts
    // as the edited one.
    EXPECT_EQ(forecast, paid(6, anew["id"]));
  }
  // The moved stream's first raise comes a year after its new start, not in its old start's month.
  const Json p = ok("project", {{"req", {{"end_month", test::month_from_now(27)}, {"sandbox_id", 5}}}});
  const std::string moved_id = std::to_string(edited_ids[0]);
  // The start moved to offset 15, so the raise month is that month. The 2% raise first applies
  // twelve months later, at offset 27, where 1000 becomes 1020. At offset 19, twelve months after
  // the old start, and at offset 26 it still pays 1000.
  const std::pair<int, double> paid_at[] = {{15, 1000.0}, {19, 1000.0}, {26, 1000.0}, {27, 1020.0}};
  for (const auto& [offset, amount] : paid_at) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(p["months"][test::month_from_now(offset)]["income_applied"][moved_id], amount);
  }
}

// `update_sandbox_bill` replaces every field, so the omitted category becomes null. An anchor
// equal to the stored one once trimmed counts as no schedule change, and the marks stay. The
// second edit omits the frequency, which becomes monthly. The anchor is dropped, and this month's
// occurrence-1 mark is removed.
TEST_F(SandboxItemCommandsTest, EditingABillReplacesEveryField) {
  mark("bill", 20);
  const std::string marks = completions();
  // The same anchor with blanks around it is no schedule change; the omitted category is cleared.
  Json row = ok("update_sandbox_bill",
                {{"sandboxId", 5},
                 {"billId", 20},
                 {"body", {{"label", "Boat loan"}, {"amount", 320}, {"frequency", "every_2_weeks"},
                           {"pay_anchor_date", " 2026-04-03 "}, {"start_month", "2026-04-01"}}}});
  EXPECT_EQ(row["category"], nullptr);
  EXPECT_EQ(completions(), marks);
  EXPECT_EQ(bills(), "1:Rent:1200.0:monthly:-:-:- 20:Boat loan:320.0:every_2_weeks:2026-04-03:-:5 "
                     "21:Gym:40.0:monthly:-:-:6");
  // Monthly drops the anchor and clears this month's later occurrences.
  ok("update_sandbox_bill", {{"sandboxId", 5},
                             {"billId", 20},
                             {"body", {{"label", "Boat loan"}, {"amount", 320}, {"start_month", "2026-04-01"},
                                       {"pay_anchor_date", "2026-04-03"}}}});
  EXPECT_EQ(rows("bills", "frequency || ':' || coalesce(pay_anchor_date, '-')", "id = 20"), "monthly:-");
  EXPECT_EQ(completions(), "bill:20:" + kThisMonth + ":0 bill:20:" + kLastMonth + ":1");
}

// An item must belong to the sandbox named. A live item, another sandbox's item and an unknown id
// all get the same "not found" message. The live items' marks stay untouched.
TEST_F(SandboxItemCommandsTest, EditingAnItemOutsideTheSandboxIsRefused) {
  mark("income", 1);
  mark("bill", 1);
  const std::string before = streams() + bills() + completions();
  const Json stream = {{"label", "Taken"}, {"amount", 1}, {"frequency", "weekly"}, {"pay_anchor_date", "2026-04-06"},
                       {"start_month", "2026-04-01"}};
  const Json bill = {{"label", "Taken"}, {"amount", 1}, {"start_month", "2026-04-01"}};
  struct Case {
    const char* name;
    Json args;
    std::string detail;
  };
  const Case cases[] = {
      {"update_sandbox_stream", {{"sandboxId", 5}, {"streamId", 1}, {"body", stream}},
       "update_sandbox_stream: invalid: income_stream 1 not found"},
      {"update_sandbox_stream", {{"sandboxId", 5}, {"streamId", 11}, {"body", stream}},
       "update_sandbox_stream: invalid: income_stream 11 not found"},
      {"update_sandbox_stream", {{"sandboxId", 5}, {"streamId", 99}, {"body", stream}},
       "update_sandbox_stream: invalid: income_stream 99 not found"},
      {"update_sandbox_bill", {{"sandboxId", 5}, {"billId", 1}, {"body", bill}},
       "update_sandbox_bill: invalid: bill 1 not found"},
      {"update_sandbox_bill", {{"sandboxId", 6}, {"billId", 20}, {"body", bill}},
       "update_sandbox_bill: invalid: bill 20 not found"},
      {"update_sandbox_bill", {{"sandboxId", 5}, {"billId", 99}, {"body", bill}},
       "update_sandbox_bill: invalid: bill 99 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    EXPECT_EQ(error_detail(c.name, c.args), c.detail);
    EXPECT_EQ(streams() + bills() + completions(), before);
  }
}

// An end month before the start month is refused for create and edit, with the command name in
// front of the sentence. Only the month is compared, not the day: a bill starting on the 20th and
// ending on the 5th of the same month is accepted. Its `end_month` is stored as sent, day
// included.
TEST_F(SandboxItemCommandsTest, AnItemThatEndsBeforeItStartsIsRefusedAndNothingIsStored) {
  auto stored = [&] {
    const std::string months = "start_month || '..' || coalesce(end_month, '-')";
    return streams() + bills() + rows("income_streams", months) + rows("bills", months);
  };
  const std::string before = stored();
  const std::string sentence = "invalid: The end month can't be before the start month.";
  const Json stream = {{"label", "Pension"}, {"amount", 900}, {"start_month", "2027-06-01"},
                       {"end_month", "2027-01-01"}};
  const Json bill = {{"label", "HOA"}, {"amount", 120}, {"start_month", "2026-12-01"}, {"end_month", "2023-05-01"}};
  struct Case {
    const char* name;
    Json args;
  };
  const Case cases[] = {
      {"create_sandbox_stream", {{"sandboxId", 5}, {"body", stream}}},
      {"update_sandbox_stream", {{"sandboxId", 5}, {"streamId", 10}, {"body", stream}}},
      {"create_sandbox_bill", {{"sandboxId", 5}, {"body", bill}}},
      {"update_sandbox_bill", {{"sandboxId", 5}, {"billId", 20}, {"body", bill}}},
      // The order is refused before the sandbox or the item is looked up.
      {"create_sandbox_bill", {{"sandboxId", 99}, {"body", bill}}},
      {"update_sandbox_stream", {{"sandboxId", 5}, {"streamId", 99}, {"body", stream}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    EXPECT_EQ(error_detail(c.name, c.args), std::string(c.name) + ": " + sentence);
    EXPECT_EQ(stored(), before);
  }

  // Months are compared, not days: an item may end in the month it starts.
  Json row = ok("create_sandbox_bill", {{"sandboxId", 5},
                                        {"body", {{"label", "One month"}, {"amount", 5}, {"start_month", "2027-01-20"},
                                                  {"end_month", "2027-01-05"}}}});
  EXPECT_EQ(row["end_month"], "2027-01-05");
  row = ok("update_sandbox_stream", {{"sandboxId", 5},
                                     {"streamId", 10},
                                     {"body", {{"label", "Side job"}, {"amount", 800}, {"start_month", "2026-04-01"},
                                               {"end_month", "2026-04-01"}}}});
  EXPECT_EQ(row["end_month"], "2026-04-01");
}

// Cut-offs and stops are "ends" rows in `amount_changes`, and each sandbox keeps at most one per
// item. The second cut-off replaces the first: row 4 goes and row 5 is stored. A stop in the month
// of sandbox 5's own "set" on bill 1 turns that row into the stop. It keeps id 1 and source
// "prune" and takes the stop's label. Sandbox 6's "ends" row is never touched.
TEST_F(SandboxItemCommandsTest, OneEndPerItemAndSandbox) {
  sql("INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, source, label, "
      "sandbox_session_id) VALUES (1, 'bill', 1, '2027-03-01', 'set', 1300, 'prune', 'up', 5), "
      "(2, 'income', 1, '2026-09-01', 'set', 4100, 'user', 'raise', 5), "
      "(3, 'income', 1, '2026-10-01', 'ends', NULL, 'user', 'Harvest: income ends', 6);");
  // A cut-off set twice leaves the second.
  EXPECT_EQ(ok("create_sandbox_cutoff", {{"sandboxId", 5}, {"body", {{"income_stream_id", 1}, {"cutoff_month",
                                                                                                "2027-01-01"}}}}),
            (Json{{"income_stream_id", 1}, {"cutoff_month", "2027-01-01"}, {"sandbox_session_id", 5}}));
  // This second cut-off for the same stream replaces the one just made.
  ok("create_sandbox_cutoff", {{"sandboxId", 5}, {"body", {{"income_stream_id", 1}, {"cutoff_month", "2027-02-01"}}}});
  // A stop in the month of the sandbox's own "set" turns that row into the stop.
  EXPECT_EQ(ok("create_sandbox_bill_stop", {{"sandboxId", 5}, {"body", {{"bill_id", 1}, {"stop_month", "2027-03-01"}}}}),
            (Json{{"bill_id", 1}, {"stop_month", "2027-03-01"}, {"sandbox_session_id", 5}}));
  // An item that does not exist is not looked up.
  ok("create_sandbox_bill_stop", {{"sandboxId", 5}, {"body", {{"bill_id", 77}, {"stop_month", "2027-04-01"}}}});
  // Row 1 keeps its id, source and date (the turned row used up id 6 all the same).
  EXPECT_EQ(changes(),
            "1:bill:1:2027-03-01:ends:-:prune:Harvest: expense ends:5 2:income:1:2026-09-01:set:4100.0:user:raise:5 "
            "3:income:1:2026-10-01:ends:-:user:Harvest: income ends:6 "
            "5:income:1:2027-02-01:ends:-:user:Harvest: income ends:5 "
            "7:bill:77:2027-04-01:ends:-:user:Harvest: expense ends:5");
  // The listed cut-off is answered with `effective_month`, not the `cutoff_month` that was sent.
  EXPECT_EQ(dump_json(ok("list_sandbox_cutoffs", {{"sandboxId", 5}})),
            R"([{"effective_month":"2027-02-01","id":5,"income_stream_id":1,"sandbox_session_id":5}])");

  // Deleting the cut-off takes only the sandbox's "ends" row of that stream.
  EXPECT_EQ(ok("delete_sandbox_cutoff", {{"sandboxId", 5}, {"streamId", 1}}), nullptr);
  // Bill 77 was never looked up on creation, so its stop can be deleted like any other.
  EXPECT_EQ(ok("delete_sandbox_bill_stop", {{"sandboxId", 5}, {"billId", 77}}), nullptr);
  EXPECT_EQ(changes(),
            "1:bill:1:2027-03-01:ends:-:prune:Harvest: expense ends:5 2:income:1:2026-09-01:set:4100.0:user:raise:5 "
            "3:income:1:2026-10-01:ends:-:user:Harvest: income ends:6");
}

// `income_stream_id` and `bill_id` must be JSON integers, so 1.5 and "1" are refused. The id is
// checked before the month, so a body with a bad month and no id reports the id. Months must be
// real full dates: 2027 is not a leap year, so "2027-02-29" is refused. The sandbox is checked
// last.
TEST_F(SandboxItemCommandsTest, EndRefusalsWriteNothing) {
  const std::string before = changes();
  const ItemRefusal cutoffs[] = {
      {{{"sandboxId", 5}, {"body", {{"income_stream_id", 1.5}, {"cutoff_month", "2027-01-01"}}}},
       "income_stream_id required"},
      {{{"sandboxId", 5}, {"body", {{"income_stream_id", "1"}, {"cutoff_month", "2027-01-01"}}}},
       "income_stream_id required"},
      {{{"sandboxId", 5}, {"body", {{"cutoff_month", 202701}}}}, "income_stream_id required"},
      {{{"sandboxId", 5}, {"body", {{"income_stream_id", 1}, {"cutoff_month", 202701}}}}, "cutoff_month required"},
      {{{"sandboxId", 5}, {"body", {{"income_stream_id", 1}, {"cutoff_month", "2027-1"}}}},
       "create_sandbox_cutoff: invalid: bad month: 2027-1"},
      {{{"sandboxId", 99}, {"body", {{"income_stream_id", 1}, {"cutoff_month", "2027-01-01"}}}},
       "create_sandbox_cutoff: invalid: sandbox_session 99 not found"},
  };
  for (const ItemRefusal& r : cutoffs) {
    SCOPED_TRACE(r.args.dump());
    EXPECT_EQ(error_detail("create_sandbox_cutoff", r.args), r.detail);
  }
  const ItemRefusal stops[] = {
      {{{"sandboxId", 5}, {"body", {{"stop_month", "2027-01-01"}}}}, "bill_id required"},
      {{{"sandboxId", 5}, {"body", {{"bill_id", 1}}}}, "stop_month required"},
      {{{"sandboxId", 5}, {"body", {{"bill_id", 1}, {"stop_month", "2027-02-29"}}}},
       "create_sandbox_bill_stop: invalid: bad month: 2027-02-29"},
      {{{"sandboxId", 99}, {"body", {{"bill_id", 1}, {"stop_month", "2027-01-01"}}}},
       "create_sandbox_bill_stop: invalid: sandbox_session 99 not found"},
  };
  for (const ItemRefusal& r : stops) {
    SCOPED_TRACE(r.args.dump());
    EXPECT_EQ(error_detail("create_sandbox_bill_stop", r.args), r.detail);
  }
  EXPECT_EQ(changes(), before);
}

// Deleting an id the sandbox does not own answers null and changes nothing, just as a real delete
// does. Deleting the sandbox's own stream and bill also removes their amount changes. The live
// change on stream 1 stays.
TEST_F(SandboxItemCommandsTest, DeletingAnItemTakesItsChangesAndNothingOutsideTheSandbox) {
  sql("INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, sandbox_session_id) VALUES "
      "('income', 10, '2026-06-01', 'set', 900, 5), ('bill', 20, '2026-06-01', 'set', 310, 5), "
      "('income', 1, '2026-06-01', 'set', 4100, NULL);");
  const std::string before = streams() + bills() + changes();
  // Ids that are not the sandbox's own answer null and change nothing.
  EXPECT_EQ(ok("delete_sandbox_stream", {{"sandboxId", 5}, {"streamId", 1}}), nullptr);
  EXPECT_EQ(ok("delete_sandbox_stream", {{"sandboxId", 5}, {"streamId", 11}}), nullptr);
  EXPECT_EQ(ok("delete_sandbox_bill", {{"sandboxId", 6}, {"billId", 20}}), nullptr);
  EXPECT_EQ(ok("delete_sandbox_bill", {{"sandboxId", 5}, {"billId", 99}}), nullptr);
  EXPECT_EQ(streams() + bills() + changes(), before);

  EXPECT_EQ(ok("delete_sandbox_stream", {{"sandboxId", 5}, {"streamId", 10}}), nullptr);
  EXPECT_EQ(ok("delete_sandbox_bill", {{"sandboxId", 5}, {"billId", 20}}), nullptr);
  EXPECT_EQ(rows("income_streams", "id"), "1 11");
  EXPECT_EQ(rows("bills", "id"), "1 21");
  EXPECT_EQ(rows("amount_changes", "item_type || ':' || item_id"), "income:1");
}

TEST_F(SandboxItemCommandsTest, AnUnreachableDatabaseIsReportedBeforeAMissingKey) {
  // The database path is pointed at a file that does not exist, so opening the database is
  // expected to fail.
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  for (const char* name : {"create_sandbox_stream", "create_sandbox_bill", "create_sandbox_cutoff"}) {
    SCOPED_TRACE(name);
    // Each body lacks every required key, yet the open failure is what comes back, so the open
    // happens before the body is read.
    EXPECT_TRUE(error_detail(name, {{"sandboxId", 5}, {"body", Json::object()}}).starts_with("open db: "));
  }
  EXPECT_TRUE(error_detail("create_sandbox", {{"body", Json::object()}}).starts_with("open db: "));
}

}  // namespace
}  // namespace tr
