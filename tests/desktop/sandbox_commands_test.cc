/*
 * Drives the sandbox session commands (create, list, update, delete, duplicate) through the
 * command harness against a real database, then reads the tables back with SQL to check which rows
 * each command wrote. The helpers render rows as compact colon-joined strings and count the
 * sandbox-owned rows of each table. A whole table's state can then be compared as one string.
 * `seed_plan` gives two sandboxes rows in every owned table, so delete and duplicate can be
 * checked for reaching too far or not far enough. Refusal tests take these strings before the call
 * and compare them after each refused call.
 */
#include "desktop/commands/sandbox_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_harness.h"

namespace tr {
namespace {

class SandboxCommandsTest : public test::CommandTest {
 protected:
  // `columns` (an SQL expression) of every row of `table` matching `where`, by id, joined by " ".
  std::string rows(const std::string& table, const std::string& columns, const std::string& where = "1") {
    // `columns` and `where` are pasted into the SQL as text, so callers pass SQL expressions. The
    // subquery sorts by id so that the joined string follows id order. `coalesce` turns a match of
    // no rows into "" instead of NULL.
    return text_of("SELECT coalesce(group_concat(x, ' '), '') FROM (SELECT " + columns + " AS x FROM " + table +
                   " WHERE " + where + " ORDER BY id)");
  }
  std::string sandboxes() {
    // Each session becomes id:label:notes:is_archived:color with "-" for a null note or colour,
    // for example "6:Other:-:0:-".
    return rows("sandbox_sessions",
                "id || ':' || label || ':' || coalesce(notes, '-') || ':' || is_archived || ':' || coalesce(color, '-')");
  }
  // How many rows of each sandbox-owned table belong to `where` ("= 5", "IS NULL").
  std::string owned_counts(const std::string& where) {
    std::string out;
    // The ten tables are listed in a fixed order. Each entry ends with a space, so expected
    // strings carry a trailing space.
    for (const char* table : {"income_streams", "bills", "amount_changes", "one_time_income", "one_time_expenses",
                              "transfers", "transfer_changes", "scenario_switches", "milestones",
                              "chart_configurations"}) {
      out += std::string(table) + "=" +
             text_of(std::string("SELECT count(*) FROM ") + table + " WHERE sandbox_session_id " + where) + " ";
    }
    return out;
  }

  // Two accounts, a live stream, bill and transfer, and sandbox 5 with one row of every kind:
  // its own stream 10 and bill 20, amount changes of its own items and of the live ones (a
  // cut-off and a bill stop), transfers 5 and 9 with changes, a change to the live transfer,
  // one-time items, a switch, a milestone and a chart. Sandbox 6 holds rows of its own.
  void seed_plan() {
    // Later tests rely on three rows here. Transfer change 2 is sandbox 5's pause on live transfer
    // 1. Change 4 is a live row (NULL sandbox) on sandbox transfer 9. Chart 7 is the only chart
    // given a sandbox.
    sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 5000), "
        "(2, 'Savings', 'savings', 100);"
        "INSERT INTO sandbox_sessions (id, label, notes, color) VALUES (5, 'Move', 'a note', '#aa0000'), "
        "(6, 'Other', NULL, NULL);"
        "INSERT INTO income_streams (id, scenario_id, label, amount, start_month, deposit_account_id, "
        "sandbox_session_id, raise_month, notes) VALUES (1, 1, 'Salary', 4000, '2026-01-01', 1, NULL, 1, NULL), "
        "(10, 1, 'Side job', 800, '2026-03-01', 1, 5, 3, 'kept back'), (11, 1, 'Other job', 50, '2026-03-01', 1, 6, 3, "
        "NULL);"
        "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, sandbox_session_id) VALUES "
        "(1, 'Rent', 1200, '2026-01-01', 1, NULL), (20, 'Boat', 300, '2026-04-01', 1, 5), "
        "(21, 'Gym', 40, '2026-04-01', 1, 6);"
        "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, source, label, "
        "sandbox_session_id) VALUES (1, 'income', 1, '2026-06-01', 'set', 4200, 'user', 'live raise', NULL), "
        "(2, 'income', 10, '2026-05-01', 'set', 900, 'user', 'own raise', 5), "
        "(3, 'income', 1, '2027-01-01', 'ends', NULL, 'user', 'Harvest: income ends', 5), "
        "(4, 'bill', 1, '2027-02-01', 'ends', NULL, 'user', 'Harvest: expense ends', 5), "
        "(5, 'bill', 20, '2026-08-01', 'set', 350, 'prune', 'own bill up', 5), "
        "(6, 'bill', 21, '2026-08-01', 'set', 45, 'user', 'other sandbox', 6);"
        "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
        "start_month, moved_before, notes, sandbox_session_id) VALUES "
        "(1, 'Live saving', 1, 2, 'monthly', 'fixed', 100, '2026-01-01', 0, NULL, NULL), "
        "(5, 'Saving A', 1, 2, 'monthly', 'fixed', 50, '2026-02-01', 10, 'first', 5), "
        "(9, 'Saving B', 2, 1, 'monthly', 'fixed', 20, '2026-03-01', 0, NULL, 5);"
        "INSERT INTO transfer_changes (id, transfer_id, effective_month, kind, value, one_month, sandbox_session_id) "
        "VALUES (1, 1, '2026-05-01', 'amount', 150, 0, NULL), (2, 1, '2026-07-01', 'pause', NULL, 1, 5), "
        "(3, 5, '2026-06-01', 'amount', 60, 0, 5), (4, 9, '2026-09-01', 'keep', 5, 0, NULL), "
        "(5, 9, '2026-10-01', 'pause', NULL, 1, 5);"
        "INSERT INTO one_time_income (id, label, amount, planned_month, sandbox_session_id) VALUES "
        "(1, 'Bonus', 500, '2026-12-01', 5), (2, 'Gift', 100, '2026-12-01', NULL);"
        "INSERT INTO one_time_expenses (id, label, amount, planned_month, sandbox_session_id) VALUES "
        "(1, 'Trip', 900, '2026-10-01', 5), (2, 'Car', 3000, '2026-10-01', NULL);"
        "INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month, sandbox_session_id) VALUES "
        "(1, NULL, 1, '2030-01-01', 5), (2, NULL, 1, '2031-01-01', NULL);"
        "INSERT INTO milestones (id, label, planned_month, sandbox_session_id) VALUES (1, 'Move', '2027-01-01', 5), "
        "(2, 'Live', '2027-01-01', NULL);"
        "INSERT INTO chart_configurations (id, label, sandbox_session_id) VALUES (7, 'Move chart', 5);");
  }
};

// `create_sandbox` keeps `label` exactly as sent, including "" and surrounding spaces. `color` is
// kept only when it is a string, so 3 gives null. `is_archived` is taken only as an integer, so
// true and 1.0 both store 0 while 1 stores 1. Ids count up from 1 over the five cases, and both
// timestamps are today's date.
TEST_F(SandboxCommandsTest, CreateSandboxStoresTheBodyAsGiven) {
  struct Case {
    Json body;
    std::string answer;  // without id and dates
  };
  const Case cases[] = {
      {{{"label", "Move"}, {"color", "#336699"}}, R"({"color":"#336699","is_archived":0,"label":"Move","notes":null})"},
      {{{"label", ""}, {"notes", "n"}}, R"({"color":null,"is_archived":0,"label":"","notes":"n"})"},
      {{{"label", " spaced "}, {"is_archived", true}, {"color", 3}},
       R"({"color":null,"is_archived":0,"label":" spaced ","notes":null})"},
      {{{"label", "Half"}, {"is_archived", 1.0}}, R"({"color":null,"is_archived":0,"label":"Half","notes":null})"},
      {{{"label", "Hidden"}, {"is_archived", 1}}, R"({"color":null,"is_archived":1,"label":"Hidden","notes":null})"},
  };
  int64_t expected_id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Json row = ok("create_sandbox", {{"body", c.body}});
    EXPECT_EQ(row["id"], expected_id++);
    EXPECT_EQ(row["created_at"], text_of("SELECT date('now')"));
    EXPECT_EQ(row["updated_at"], row["created_at"]);
    // The generated fields are removed so the rest of the row can be compared as one sorted JSON
    // dump.
    row.erase("id");
    row.erase("created_at");
    row.erase("updated_at");
    EXPECT_EQ(dump_json(row), c.answer);
  }
  // The archived one is left out of the list; the colour comes back.
  Json listed = ok("list_sandboxes", Json::object());
  // Five sessions were created and one is archived, so the list has four.
  ASSERT_EQ(listed.size(), 4u);
  for (const Json& s : listed) EXPECT_NE(s["label"], "Hidden");
  // The table still holds all five, including the archived one with `is_archived` 1.
  EXPECT_EQ(sandboxes(), "1:Move:-:0:#336699 2::n:0:- 3: spaced :-:0:- 4:Half:-:0:- 5:Hidden:-:1:-");
}

// A label must be a string inside an object body, and a null label is refused by
// `duplicate_sandbox` too. "label required" comes without a command prefix. An unknown id comes
// back as "<command>: invalid: sandbox_session 42 not found". Every refusal must leave the session
// rows and every owned-row count as they were.
TEST_F(SandboxCommandsTest, RefusalsChangeNothing) {
  seed_plan();
  const std::string before = sandboxes();
  const std::string counts = owned_counts("IS NOT NULL");
  struct Case {
    const char* name;
    Json args;
    std::string detail;
  };
  const Case cases[] = {
      {"create_sandbox", {{"body", {{"notes", "no label"}}}}, "label required"},
      {"create_sandbox", {{"body", {{"label", 5}}}}, "label required"},
      {"create_sandbox", {{"body", Json::array({"Move"})}}, "label required"},
      {"duplicate_sandbox", {{"sandboxId", 5}, {"body", {{"label", nullptr}}}}, "label required"},
      {"update_sandbox", {{"sandboxId", 42}, {"body", {{"label", "x"}}}},
       "update_sandbox: invalid: sandbox_session 42 not found"},
      {"delete_sandbox", {{"sandboxId", 42}}, "delete_sandbox: invalid: sandbox_session 42 not found"},
      {"duplicate_sandbox", {{"sandboxId", 42}, {"body", {{"label", "x"}}}},
       "duplicate_sandbox: invalid: sandbox_session 42 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    EXPECT_EQ(error_detail(c.name, c.args), c.detail);
    EXPECT_EQ(sandboxes(), before);
    EXPECT_EQ(owned_counts("IS NOT NULL"), counts);
  }
}

// `update_sandbox` applies only the keys present with a usable type. An empty object, a non-object
// body, and nulls or false change nothing. An empty-string label is accepted, and an `is_archived`
// of 1 archives. `created_at` is never touched.
TEST_F(SandboxCommandsTest, UpdateSandboxChangesOnlyWhatIsGiven) {
  sql("INSERT INTO sandbox_sessions (id, label, notes, color, created_at, updated_at) "
      "VALUES (3, 'Move', 'a note', '#aa0000', '2020-01-01', '2020-01-01');");
  struct Case {
    Json body;
    std::string after;
  };
  const Case cases[] = {
      {Json::object(), "3:Move:a note:0:#aa0000"},
      {Json("not an object"), "3:Move:a note:0:#aa0000"},
      {{{"notes", nullptr}, {"color", nullptr}, {"is_archived", false}}, "3:Move:a note:0:#aa0000"},
      {{{"label", ""}, {"is_archived", 1}}, "3::a note:1:#aa0000"},
      {{{"label", "Back"}, {"is_archived", 0}, {"notes", "new"}, {"color", "#00ff00"}}, "3:Back:new:0:#00ff00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    // Back to an old date, past the trigger that would set it to today at once.
    sql("DROP TRIGGER trg_sandbox_sessions_updated; UPDATE sandbox_sessions SET updated_at = '2020-01-01';"
        "CREATE TRIGGER trg_sandbox_sessions_updated AFTER UPDATE ON sandbox_sessions BEGIN "
        "UPDATE sandbox_sessions SET updated_at = date('now') WHERE id = NEW.id; END;");
    // The trigger was recreated just above, so this call's own update is what moves `updated_at`
    // to today.
    Json row = ok("update_sandbox", {{"sandboxId", 3}, {"body", c.body}});
    EXPECT_EQ(sandboxes(), c.after);
    EXPECT_EQ(row["updated_at"], text_of("SELECT date('now')"));  // even when nothing changed
    EXPECT_EQ(row["created_at"], "2020-01-01");
    // The answered row is read back after the update, so its label matches the stored one.
    EXPECT_EQ(row["label"], text_of("SELECT label FROM sandbox_sessions WHERE id = 3"));
  }
}

// `delete_sandbox` removes the session and every row it owns in the ten tables, with one
// exception. Chart 7 is kept, with its sandbox cleared. The live transfer change 4 goes with
// sandbox transfer 9, so only live change 1 remains among the `transfer_changes` rows with no
// sandbox. Sandbox 6's rows and all live rows stay.
TEST_F(SandboxCommandsTest, DeleteSandboxTakesEveryRowOfItsOwnAndNothingElse) {
  seed_plan();
  // The completion mark points at sandbox bill 20, which is about to be deleted.
  sql("INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES ('bill', 20, '2026-04-01', 0);");
  const std::string other = owned_counts("= 6");
  // A successful delete answers null.
  EXPECT_EQ(ok("delete_sandbox", {{"sandboxId", 5}}), nullptr);
  EXPECT_EQ(owned_counts("= 5"),
            "income_streams=0 bills=0 amount_changes=0 one_time_income=0 one_time_expenses=0 transfers=0 "
            "transfer_changes=0 scenario_switches=0 milestones=0 chart_configurations=0 ");
  EXPECT_EQ(sandboxes(), "6:Other:-:0:-");
  // The chart stays without its sandbox; everything live and of the other sandbox stays.
  EXPECT_EQ(rows("chart_configurations", "id || ':' || coalesce(sandbox_session_id, '-')", "id = 7"), "7:-");
  // (The live change of the sandbox's transfer 9 went with that transfer.)
  EXPECT_EQ(owned_counts("IS NULL"), "income_streams=1 bills=1 amount_changes=1 one_time_income=1 "
                                     "one_time_expenses=1 transfers=1 transfer_changes=1 scenario_switches=1 "
                                     "milestones=1 chart_configurations=2 ");
  EXPECT_EQ(owned_counts("= 6"), other);
  // Completion marks of its items stay.
  EXPECT_EQ(text_of("SELECT count(*) FROM event_completions"), "1");
}

// `duplicate_sandbox` copies the source's streams, bills, transfers, amount changes and transfer
// changes, and leaves the source unchanged. Changes on the source's own items are repointed at the
// copies: stream 10 and bill 20 become 41, and transfers 5 and 9 become 41 and 42. Changes on live
// items keep their live ids. The live change on transfer 9 is copied as a live change of the copy
// 42. Sandbox 5's pause on live transfer 1 is copied last, for sandbox 7.
TEST_F(SandboxCommandsTest, DuplicateSandboxCopiesItemsTransfersAndChanges) {
  seed_plan();
  // New rows from id 41 on, so copies are easy to tell apart.
  sql("UPDATE sqlite_sequence SET seq = 40 WHERE name IN ('income_streams', 'bills', 'transfers', 'amount_changes', "
      "'transfer_changes');");
  const std::string source_before = owned_counts("= 5");
  Json copy = ok("duplicate_sandbox",
                 {{"sandboxId", 5}, {"body", {{"label", "Move again"}, {"is_archived", 1}, {"color", "#00aa00"}}}});
  const int64_t id = copy["id"];
  // Sessions 5 and 6 exist, so the new one gets 7.
  EXPECT_EQ(id, 7);
  copy.erase("created_at");
  copy.erase("updated_at");
  // The body's `is_archived` of 1 is not applied to a copy: it starts unarchived. The source's
  // notes are not carried over, while the sent colour is kept.
  EXPECT_EQ(dump_json(copy), R"({"color":"#00aa00","id":7,"is_archived":0,"label":"Move again","notes":null})");

  // Items: the stream and the bill, their columns taken over (notes are not).
  EXPECT_EQ(rows("income_streams",
                 "id || ':' || scenario_id || ':' || label || ':' || amount || ':' || start_month || ':' || "
                 "raise_month || ':' || coalesce(notes, '-')",
                 "sandbox_session_id = 7"),
            "41:1:Side job:800.0:2026-03-01:3:-");
  EXPECT_EQ(rows("bills", "id || ':' || label || ':' || default_amount || ':' || is_active", "sandbox_session_id = 7"),
            "41:Boat:300.0:1");
  // Amount changes in order; those of the source's own items point at the copies.
  EXPECT_EQ(rows("amount_changes",
                 "item_type || ':' || item_id || ':' || effective_month || ':' || kind || ':' || "
                 "coalesce(value, '-') || ':' || source || ':' || label",
                 "sandbox_session_id = 7"),
            "income:41:2026-05-01:set:900.0:user:own raise income:1:2027-01-01:ends:-:user:Harvest: income ends "
            "bill:1:2027-02-01:ends:-:user:Harvest: expense ends bill:41:2026-08-01:set:350.0:prune:own bill up");
  // Transfers 5 and 9 in that order, each with its changes: the source's now the copy's, live
  // ones still live; the change to the live transfer copied for the copy.
  EXPECT_EQ(rows("transfers", "id || ':' || label || ':' || moved_before || ':' || coalesce(notes, '-')",
                 "sandbox_session_id = 7"),
            "41:Saving A:10.0:first 42:Saving B:0.0:-");
  // The expected order by id shows the copying order: each transfer's own changes (41, then 42's
  // keep and pause), then sandbox changes on live transfers (1's pause). The keep row has "-"
  // because it was live in the source.
  EXPECT_EQ(rows("transfer_changes",
                 "transfer_id || ':' || effective_month || ':' || kind || ':' || coalesce(sandbox_session_id, '-')",
                 "id > 40"),
            "41:2026-06-01:amount:7 42:2026-09-01:keep:- 42:2026-10-01:pause:7 1:2026-07-01:pause:7");
  // Not copied: one-time items, switches, milestones, charts.
  EXPECT_EQ(owned_counts("= 7"),
            "income_streams=1 bills=1 amount_changes=4 one_time_income=0 one_time_expenses=0 transfers=2 "
            "transfer_changes=3 scenario_switches=0 milestones=0 chart_configurations=0 ");
  EXPECT_EQ(owned_counts("= 5"), source_before);

  // The copy stands on its own once the source is gone.
  EXPECT_EQ(ok("delete_sandbox", {{"sandboxId", 5}}), nullptr);
  EXPECT_EQ(text_of("SELECT count(*) FROM amount_changes WHERE sandbox_session_id = 7"), "4");
}

// A copy takes only the label given in the body. The source's notes and colour are not carried,
// and an empty source adds no owned rows.
TEST_F(SandboxCommandsTest, DuplicatingAnEmptySandboxAddsOnlyTheSandbox) {
  sql("INSERT INTO sandbox_sessions (id, label, notes, color) VALUES (2, 'Empty', 'src note', '#111111');");
  Json copy = ok("duplicate_sandbox", {{"sandboxId", 2}, {"body", {{"label", "Copy"}}}});
  EXPECT_EQ(copy["notes"], nullptr);
  EXPECT_EQ(copy["color"], nullptr);
  EXPECT_EQ(sandboxes(), "2:Empty:src note:0:#111111 3:Copy:-:0:-");
  EXPECT_EQ(owned_counts("= 3"),
            "income_streams=0 bills=0 amount_changes=0 one_time_income=0 one_time_expenses=0 transfers=0 "
            "transfer_changes=0 scenario_switches=0 milestones=0 chart_configurations=0 ");
}

}  // namespace
}  // namespace tr
