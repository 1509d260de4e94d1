// Scenarios (named sets of income streams, one of them the baseline) and the dated switches
// between them: their writes, their lists, and the JSON objects the scenario commands answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// {id, name, description, is_baseline, created_at, updated_at} of one scenario; `is_baseline` as
// the stored integer. Reads on the caller's connection (inside its transaction, if any). Every
// failure of the read, a missing row or a value of the wrong type included, is
// "scenario {id} not found".
[[nodiscard]] WriteResult<Json> scenario_json(const DbConnection& conn, int64_t id);

// {id, from_scenario_id, to_scenario_id, switch_month, sandbox_session_id, notes, created_at} of one
// switch. Every failure of the read is "scenario_switch {id} not found".
[[nodiscard]] WriteResult<Json> scenario_switch_json(const DbConnection& conn, int64_t id);

// A scenario's fields as a request gives them; none leaves a field as it is (or empty).
struct ScenarioFields {
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<int64_t> is_baseline;
};

// In its own transaction: a baseline other than 0 first takes the mark off every scenario, then
// the new scenario (`fields.name` given) is stored. Answers the scenario.
[[nodiscard]] WriteResult<Json> create_scenario(const DbConnection& conn, const ScenarioFields& fields);

// In its own transaction: "scenario {id} not found" unless it exists; a baseline of 1 takes the
// mark off every scenario; then each given field is stored as given. Answers the scenario.
[[nodiscard]] WriteResult<Json> update_scenario(const DbConnection& conn, int64_t id, const ScenarioFields& fields);

// A switch's fields as a request gives them, the month already read as "YYYY-MM-01".
struct ScenarioSwitchFields {
  std::optional<int64_t> from_scenario_id;
  std::optional<int64_t> to_scenario_id;
  std::optional<std::string> switch_month;
  std::optional<int64_t> sandbox_session_id;
  std::optional<std::string> notes;
};

// In its own transaction: the new switch (`to_scenario_id` and `switch_month` given). Answers it.
[[nodiscard]] WriteResult<Json> create_scenario_switch(const DbConnection& conn, const ScenarioSwitchFields& fields);

// In its own transaction: "scenario_switch {id} not found" unless it exists; then each given field
// but the sandbox is stored. Answers the switch.
[[nodiscard]] WriteResult<Json> update_scenario_switch(const DbConnection& conn, int64_t id,
                                                       const ScenarioSwitchFields& fields);

// Every scenario's row, by name.
[[nodiscard]] SqlResult<Json> list_scenarios(const DbConnection& conn);

// The live switches' rows, and the given sandbox's, by month.
[[nodiscard]] SqlResult<Json> list_scenario_switches(const DbConnection& conn, std::optional<int64_t> sandbox_id);

}  // namespace tr
