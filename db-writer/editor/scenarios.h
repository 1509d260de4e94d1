// Scenarios (named sets of income streams, one of them the baseline) and the dated switches
// between them, read back as the JSON objects the scenario commands answer.
#pragma once

#include <cstdint>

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

}  // namespace tr
