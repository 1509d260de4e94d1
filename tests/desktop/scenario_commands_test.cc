/*
 * Drives the scenario and scenario-switch commands through the command harness. Each test checks
 * both what a command returns and what it leaves in the scenarios and scenario_switches tables.
 * The fixture turns those tables into one-line text snapshots, so each case compares the whole
 * stored state, untouched rows included, with one expected string. Cases cover body values of the
 * wrong JSON type, when the baseline flag moves, how months are cut to their first day, and that
 * every failing call leaves the tables as they were.
 */
#include "desktop/commands/scenario_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "db-loader/load_error.h"
#include "db-writer/store/open_rw.h"
#include "tests/support/command_harness.h"

namespace tr {
namespace {

class ScenarioCommandsTest : public test::CommandTest {
 protected:
  // "id:name:is_baseline" of every scenario, by id.
  std::string scenarios() {
    return text_of("SELECT group_concat(id || ':' || name || ':' || is_baseline, ' ') FROM "
                   "(SELECT * FROM scenarios ORDER BY id)");
  }
  // "id:from:to:month:sandbox:notes" of every switch, by id (NULL as "-").
  std::string switches() {
    return text_of("SELECT group_concat(id || ':' || coalesce(from_scenario_id, '-') || ':' || to_scenario_id || ':' || "
                   "switch_month || ':' || coalesce(sandbox_session_id, '-') || ':' || coalesce(notes, '-'), ' ') "
                   "FROM (SELECT * FROM scenario_switches ORDER BY id)");
  }
  // Scenario 1, Current, is already the baseline, as the snapshots starting with 1:Current:1 show.
  // This adds two non-baseline scenarios and sandbox 5 for switches to refer to.
  void seed_two_scenarios() {
    sql("INSERT INTO sandbox_sessions (id, label) VALUES (5, 'Plan B');"
        "INSERT INTO scenarios (id, name, description) VALUES (2, 'Retirement', 'from 60'), (3, 'Sabbatical', NULL);");
  }
};

TEST_F(ScenarioCommandsTest, CreateScenarioMovesTheBaselineOnlyForANonZeroInteger) {
  struct Case {
    Json body;
    std::string answer;  // without id and dates
    std::string after;
  };
  // On create, the baseline moves only for a JSON integer other than zero. true is stored as 0 and
  // leaves Current marked, while 1 and even -4 are stored as given and clear Current. A non-string
  // description becomes null, and an empty name is accepted.
  const Case cases[] = {
      {{{"name", "Plan"}, {"is_baseline", true}}, R"({"description":null,"is_baseline":0,"name":"Plan"})",
       "1:Current:1 2:Plan:0"},
      {{{"name", ""}, {"description", 5}}, R"({"description":null,"is_baseline":0,"name":""})", "1:Current:1 2::0"},
      {{{"name", "Dream"}, {"description", "with a boat"}, {"is_baseline", 1}},
       R"({"description":"with a boat","is_baseline":1,"name":"Dream"})", "1:Current:0 2:Dream:1"},
      {{{"name", "Odd"}, {"is_baseline", -4}}, R"({"description":null,"is_baseline":-4,"name":"Odd"})",
       "1:Current:0 2:Odd:-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    // Each case starts with only Current, marked as baseline, and the autoincrement counter reset
    // to 1, so the new row always gets id 2.
    sql("DELETE FROM scenarios WHERE id > 1; UPDATE scenarios SET is_baseline = 1 WHERE id = 1;"
        "DELETE FROM sqlite_sequence WHERE name = 'scenarios'; INSERT INTO sqlite_sequence VALUES ('scenarios', 1);");
    Json row = ok("create_scenario", {{"body", c.body}});
    EXPECT_EQ(row["id"], 2);
    EXPECT_EQ(row["created_at"], text_of("SELECT date('now')"));
    EXPECT_EQ(row["updated_at"], row["created_at"]);
    row.erase("id");
    row.erase("created_at");
    row.erase("updated_at");
    EXPECT_EQ(dump_json(row), c.answer);
    EXPECT_EQ(scenarios(), c.after);
  }
}

TEST_F(ScenarioCommandsTest, UpdateScenarioKeepsWhatIsNotGiven) {
  seed_two_scenarios();
  struct Case {
    Json body;
    std::string after;
  };
  // The cases run in order on scenario 2, each snapshot building on the one before. Unlike create,
  // update moves the baseline only for 1: a stored 2 leaves Current marked, and a later 0 leaves
  // no scenario marked. An array body and is_baseline true change nothing.
  const Case cases[] = {
      {Json::object(), "1:Current:1 2:Retirement:0 3:Sabbatical:0"},
      {Json::array(), "1:Current:1 2:Retirement:0 3:Sabbatical:0"},
      {{{"name", "Early retirement"}, {"description", nullptr}, {"is_baseline", true}},
       "1:Current:1 2:Early retirement:0 3:Sabbatical:0"},
      {{{"is_baseline", 2}}, "1:Current:1 2:Early retirement:2 3:Sabbatical:0"},  // stored as given, no move
      {{{"is_baseline", 1}}, "1:Current:0 2:Early retirement:1 3:Sabbatical:0"},
      {{{"is_baseline", 1}}, "1:Current:0 2:Early retirement:1 3:Sabbatical:0"},  // already the only one
      {{{"is_baseline", 0}}, "1:Current:0 2:Early retirement:0 3:Sabbatical:0"},  // none marked afterwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Json row = ok("update_scenario", {{"scenarioId", 2}, {"body", c.body}});
    EXPECT_EQ(row["description"], "from 60");  // null cannot clear it
    EXPECT_EQ(row["name"], text_of("SELECT name FROM scenarios WHERE id = 2"));
    // The returned flag is the stored value, so 2 comes back as 2.
    EXPECT_EQ(dump_json(row["is_baseline"]), text_of("SELECT is_baseline FROM scenarios WHERE id = 2"));
    EXPECT_EQ(scenarios(), c.after);
  }
}

TEST_F(ScenarioCommandsTest, ScenarioFailuresChangeNothing) {
  seed_two_scenarios();
  const std::string before = scenarios();
  struct Case {
    const char* name;
    Json args;
    std::string detail;
  };
  // Body checks give a bare message such as name required, while lookups and rules give
  // '<command>: invalid: ...'. A missing name, a non-string name and a non-object body all count
  // as no name. Deleting baseline scenario 1 is refused.
  const Case cases[] = {
      {"create_scenario", {{"body", {{"description", "no name"}, {"is_baseline", 1}}}}, "name required"},
      {"create_scenario", {{"body", {{"name", 7}, {"is_baseline", 1}}}}, "name required"},
      {"create_scenario", {{"body", Json::array({"Plan"})}}, "name required"},
      {"update_scenario", {{"scenarioId", 42}, {"body", {{"is_baseline", 1}}}},
       "update_scenario: invalid: scenario 42 not found"},
      {"delete_scenario", {{"scenarioId", 42}}, "delete_scenario: invalid: scenario 42 not found"},
      {"delete_scenario", {{"scenarioId", 1}},
       "delete_scenario: invalid: Cannot delete the baseline scenario. Set another as baseline first."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    EXPECT_EQ(error_detail(c.name, c.args), c.detail);
    // The whole snapshot is compared, so the baseline move that is_baseline 1 would cause must not
    // happen on failure either.
    EXPECT_EQ(scenarios(), before);
  }
}

TEST_F(ScenarioCommandsTest, DeletingAScenarioTakesItsStreamsAndTheSwitchesToIt) {
  seed_two_scenarios();
  sql("INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES "
      "(1, 2, 'Pension', 2000, '2030-01-01'), (2, 1, 'Salary', 5000, '2026-01-01');"
      "INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month, sandbox_session_id) VALUES "
      "(1, 1, 2, '2030-01-01', NULL), (2, 2, 3, '2031-01-01', NULL), (3, NULL, 2, '2032-01-01', 5), "
      "(4, 2, 1, '2033-01-01', 5);");
  // Stream 1 goes with scenario 2, and so do switches 1 and 3, which lead to it. Switches 2 and 4
  // leave from it and are kept with from_scenario_id set to null. The command answers with JSON
  // null.
  EXPECT_EQ(ok("delete_scenario", {{"scenarioId", 2}}), Json());
  EXPECT_EQ(scenarios(), "1:Current:1 3:Sabbatical:0");
  EXPECT_EQ(text_of("SELECT group_concat(id) FROM income_streams"), "2");
  EXPECT_EQ(switches(), "2:-:3:2031-01-01:-:- 4:-:1:2033-01-01:5:-");
}

TEST_F(ScenarioCommandsTest, CreateSwitchStoresTheMonthAsItsFirstDay) {
  seed_two_scenarios();
  struct Case {
    Json body;
    std::string stored;
  };
  // The month is trimmed and stored as the first of its month, so ' 2026-03-15 ' becomes
  // 2026-03-01. Optional fields of the wrong type are stored as null: the string '1', notes 4 and
  // sandbox id 5.0.
  const Case cases[] = {
      {{{"to_scenario_id", 2}, {"switch_month", "2026-03"}}, "1:-:2:2026-03-01:-:-"},
      {{{"to_scenario_id", 2}, {"switch_month", " 2026-03-15 "}, {"from_scenario_id", 1}, {"notes", "retire"},
        {"sandbox_session_id", 5}},
       "1:1:2:2026-03-01:5:retire"},
      {{{"to_scenario_id", 3}, {"switch_month", "2027-01"}, {"from_scenario_id", "1"}, {"notes", 4},
        {"sandbox_session_id", 5.0}},
       "1:-:3:2027-01-01:-:-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    // Emptying the table and its counter makes each created switch id 1.
    sql("DELETE FROM scenario_switches; DELETE FROM sqlite_sequence WHERE name = 'scenario_switches';");
    Json row = ok("create_scenario_switch", {{"body", c.body}});
    EXPECT_EQ(switches(), c.stored);
    EXPECT_EQ(row["id"], 1);
    EXPECT_EQ(row["switch_month"], text_of("SELECT switch_month FROM scenario_switches"));
    EXPECT_EQ(row["created_at"], text_of("SELECT date('now')"));
    const Json want_keys = Json::array({"created_at", "from_scenario_id", "id", "notes", "sandbox_session_id",
                                        "switch_month", "to_scenario_id"});
    Json keys = Json::array();
    for (const auto& [k, v] : row.items()) keys.push_back(k);
    EXPECT_EQ(keys, want_keys);
  }
}

TEST_F(ScenarioCommandsTest, SwitchFailuresChangeNothing) {
  seed_two_scenarios();
  sql("INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month) VALUES "
      "(1, 1, 2, '2030-01-01');");
  const std::string before = switches();
  struct Case {
    const char* name;
    Json args;
    std::string detail;
  };
  // A real 2.0 is not an integer id, and a string body lacks every key, so both fail as a missing
  // to_scenario_id. Months 2026-3, 2026-13 and 2026-00 are refused before any write. Ids of absent
  // rows pass validation and are stopped by SQLite foreign keys. On update, a bad month also
  // discards the valid notes beside it.
  const Case cases[] = {
      {"create_scenario_switch", {{"body", {{"switch_month", "2026-03"}}}}, "to_scenario_id required"},
      {"create_scenario_switch", {{"body", {{"to_scenario_id", 2.0}, {"switch_month", "2026-03"}}}},
       "to_scenario_id required"},
      {"create_scenario_switch", {{"body", {{"to_scenario_id", 2}, {"switch_month", nullptr}}}},
       "switch_month required"},
      {"create_scenario_switch", {{"body", Json("2026-03")}}, "to_scenario_id required"},
      {"create_scenario_switch", {{"body", {{"to_scenario_id", 2}, {"switch_month", "2026-3"}}}},
       "create_scenario_switch: invalid: bad month: 2026-3"},
      // The loader parses every stored month, so the month must be a real one.
      {"create_scenario_switch", {{"body", {{"to_scenario_id", 2}, {"switch_month", " 2026-13 "}}}},
       "create_scenario_switch: invalid: bad month: 2026-13"},
      {"create_scenario_switch", {{"body", {{"to_scenario_id", 42}, {"switch_month", "2026-03"}}}},
       "create_scenario_switch: sqlite: FOREIGN KEY constraint failed"},
      {"create_scenario_switch",
       {{"body", {{"to_scenario_id", 2}, {"switch_month", "2026-03"}, {"sandbox_session_id", 42}}}},
       "create_scenario_switch: sqlite: FOREIGN KEY constraint failed"},
      {"update_scenario_switch", {{"switchId", 9}, {"body", {{"notes", "x"}}}},
       "update_scenario_switch: invalid: scenario_switch 9 not found"},
      {"update_scenario_switch", {{"switchId", 1}, {"body", {{"switch_month", "2026-00"}, {"notes", "x"}}}},
       "update_scenario_switch: invalid: bad month: 2026-00"},
      {"update_scenario_switch", {{"switchId", 1}, {"body", {{"to_scenario_id", 42}}}},
       "update_scenario_switch: sqlite: FOREIGN KEY constraint failed"},
      {"delete_scenario_switch", {{"switchId", 9}}, "delete_scenario_switch: invalid: scenario_switch 9 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    EXPECT_EQ(error_detail(c.name, c.args), c.detail);
    EXPECT_EQ(switches(), before);
  }
}

TEST_F(ScenarioCommandsTest, UpdateSwitchKeepsWhatIsNotGivenAndDeleteRemovesIt) {
  seed_two_scenarios();
  sql("INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month, sandbox_session_id, notes) "
      "VALUES (1, 1, 2, '2030-01-01', 5, 'first'), (2, NULL, 3, '2031-01-01', NULL, NULL);");
  struct Case {
    Json body;
    std::string stored;  // switch 1
  };
  // The cases run in order on switch 1. Null for from_scenario_id or sandbox_session_id keeps the
  // stored value, and 2029-07-31 is stored as 2029-07-01. Switch 2 is never touched.
  const Case cases[] = {
      {{{"notes", "only notes"}}, "1:1:2:2030-01-01:5:only notes"},
      {{{"from_scenario_id", nullptr}, {"sandbox_session_id", nullptr}}, "1:1:2:2030-01-01:5:only notes"},
      {{{"from_scenario_id", 3}, {"to_scenario_id", 1}, {"switch_month", "2029-07-31"}},
       "1:3:1:2029-07-01:5:only notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Json row = ok("update_scenario_switch", {{"switchId", 1}, {"body", c.body}});
    EXPECT_EQ(switches(), c.stored + " 2:-:3:2031-01-01:-:-");
    EXPECT_EQ(row["switch_month"], text_of("SELECT switch_month FROM scenario_switches WHERE id = 1"));
    EXPECT_EQ(row["sandbox_session_id"], 5);
  }
  EXPECT_EQ(ok("delete_scenario_switch", {{"switchId", 1}}), Json());
  EXPECT_EQ(switches(), "2:-:3:2031-01-01:-:-");
}

// The open comes before the body is read: a body lacking its required key still brings an older
// database up to date, and a database that cannot be opened is reported first.
TEST_F(ScenarioCommandsTest, TheDatabaseIsOpenedBeforeTheBodyIsRead) {
  // A user_version of 7 makes the database one step old. The failing create still raises it to 8,
  // so the upgrade ran even though the body lacked its name.
  sql("PRAGMA user_version = 7;");
  EXPECT_EQ(error_detail("create_scenario", {{"body", Json::object()}}), "name required");
  EXPECT_EQ(text_of("SELECT user_version FROM pragma_user_version"), "8");

  // With the database variable pointing at a file that does not exist, the open error wins over
  // the missing to_scenario_id. The expected text comes from open_rw on the same path, so only the
  // 'open db: ' prefix is fixed here.
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  EXPECT_EQ(error_detail("create_scenario_switch", {{"body", Json::object()}}),
            "open db: " + open_rw(missing).error().text());
}

}  // namespace
}  // namespace tr
