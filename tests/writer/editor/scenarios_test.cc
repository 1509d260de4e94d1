/*
 * Tests the scenario editor's readers, scenario_json and scenario_switch_json. Each test seeds
 * rows through run, then compares the dumped JSON or the error text. Stored values come back as
 * stored, keeping NULL and empty text apart, and a switch whose from-scenario was deleted reads
 * null there. Any failure to read the row, whether a missing id, a badly typed column or a dropped
 * table, is reported as the row not being found.
 */
#include "db-writer/editor/scenarios.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

class ScenarioReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("tallyroost.db");
    db_ = test::open_v8_db(path_);  // foreign keys on, as every command's connection
  }
  // An ASSERT inside a void helper returns only from the helper, so the test body goes on after a
  // failed seed.
  void run(const std::string& sql) { ASSERT_TRUE(db_.execute_batch(sql)) << sql; }

  test::TempDir dir_;
  std::string path_;
  DbConnection db_;
};

TEST_F(ScenarioReadersTest, AScenarioKeepsItsStoredValuesAndKinds) {
  // Scenario 2 stores a NULL description and scenario 3 an empty one, to show the two stay
  // distinct in the JSON.
  run("INSERT INTO scenarios (id, name, description, is_baseline, created_at, updated_at) VALUES "
      "(2, 'Retirement', NULL, 0, '2026-01-05', '2026-01-06'), (3, 'Sabbatical', '', 1, '2026-02-01', '2026-02-02');");
  struct Case {
    int64_t id;
    const char* json;
  };
  const Case cases[] = {
      {2, R"({"created_at":"2026-01-05","description":null,"id":2,"is_baseline":0,"name":"Retirement",)"
          R"("updated_at":"2026-01-06"})"},
      {3, R"({"created_at":"2026-02-01","description":"","id":3,"is_baseline":1,"name":"Sabbatical",)"
          R"("updated_at":"2026-02-02"})"},
  };
  for (const Case& c : cases) {
    auto j = scenario_json(db_, c.id);
    ASSERT_TRUE(j) << j.error().text();
    EXPECT_EQ(dump_json(*j), c.json);
  }
}

TEST_F(ScenarioReadersTest, ASwitchGivesNullForItsEmptyReferences) {
  // Switch 7 leaves from_scenario_id, the sandbox and notes NULL, while switch 8 fills all three.
  run("INSERT INTO sandbox_sessions (id, label) VALUES (4, 'Plan B');"
      "INSERT INTO scenarios (id, name) VALUES (2, 'Retirement');"
      "INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month, sandbox_session_id, notes, "
      "created_at) VALUES (7, NULL, 2, '2030-01-01', NULL, NULL, '2026-03-01'), "
      "(8, 1, 2, '2031-06-01', 4, 'retire early', '2026-03-02');");
  auto live = scenario_switch_json(db_, 7);
  ASSERT_TRUE(live) << live.error().text();
  EXPECT_EQ(dump_json(*live), R"({"created_at":"2026-03-01","from_scenario_id":null,"id":7,"notes":null,)"
                              R"("sandbox_session_id":null,"switch_month":"2030-01-01","to_scenario_id":2})");
  auto sandboxed = scenario_switch_json(db_, 8);
  ASSERT_TRUE(sandboxed) << sandboxed.error().text();
  EXPECT_EQ(dump_json(*sandboxed), R"({"created_at":"2026-03-02","from_scenario_id":1,"id":8,"notes":"retire early",)"
                                   R"("sandbox_session_id":4,"switch_month":"2031-06-01","to_scenario_id":2})");
}

TEST_F(ScenarioReadersTest, ASwitchFromADeletedScenarioSwitchesFromAny) {
  run("INSERT INTO scenarios (id, name) VALUES (2, 'Retirement'), (3, 'Sabbatical');"
      "INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month) VALUES (7, 3, 2, '2030-01-01');"
      "DELETE FROM scenarios WHERE id = 3;");
  auto j = scenario_switch_json(db_, 7);
  ASSERT_TRUE(j) << j.error().text();
  EXPECT_EQ((*j)["from_scenario_id"], nullptr);
}

// Any read failure, not only a missing row, is answered as the row not being there.
TEST_F(ScenarioReadersTest, EveryReadFailureIsNotFound) {
  // Scenario 5 has a blob name and scenario 6 a text is_baseline. Switch 9 has a blob month, and
  // switch 10 is inserted then deleted, so its id was used but is gone. Each one must read as not
  // found, as must id 0.
  run("INSERT INTO scenarios (id, name) VALUES (2, 'Retirement'), (5, x'00'), (6, 'Bad mark');"
      "UPDATE scenarios SET is_baseline = 'yes' WHERE id = 6;"
      "INSERT INTO scenario_switches (id, to_scenario_id, switch_month) VALUES (7, 2, '2030-01-01'), "
      "(9, 2, x'00');"
      "INSERT INTO scenario_switches (id, to_scenario_id, switch_month) VALUES (10, 2, '2030-01-01');"
      "DELETE FROM scenario_switches WHERE id = 10;");
  struct Case {
    int64_t id;
    const char* text;
  };
  for (const Case& c : {Case{0, "invalid: scenario 0 not found"}, Case{99, "invalid: scenario 99 not found"},
                        Case{5, "invalid: scenario 5 not found"}, Case{6, "invalid: scenario 6 not found"}}) {
    auto j = scenario_json(db_, c.id);
    ASSERT_FALSE(j) << c.id;
    EXPECT_EQ(j.error().text(), c.text);
  }
  for (const Case& c : {Case{0, "invalid: scenario_switch 0 not found"}, Case{10, "invalid: scenario_switch 10 not found"},
                        Case{9, "invalid: scenario_switch 9 not found"}}) {
    auto j = scenario_switch_json(db_, c.id);
    ASSERT_FALSE(j) << c.id;
    EXPECT_EQ(j.error().text(), c.text);
  }
  // A closed-off table is a database failure, still answered as not found.
  run("DROP TABLE scenario_switches;");
  auto gone = scenario_switch_json(db_, 7);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().text(), "invalid: scenario_switch 7 not found");
}

}  // namespace
}  // namespace tr
