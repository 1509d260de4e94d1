// Milestones: dated markers of the plan that a chart places at their month. Their writes are the
// milestone commands' own SQL; this is the read-back they answer with.
#pragma once

#include <cstdint>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// {id, label, planned_month, planned_date, sandbox_session_id, emoji, notes, created_at} of one
// milestone, read on the caller's connection. Every failure of the read is "milestone {id} not found".
[[nodiscard]] WriteResult<Json> milestone_json(const DbConnection& conn, int64_t id);

// Nothing when the milestone exists; otherwise, and on any failure of the lookup,
// "milestone {id} not found".
[[nodiscard]] WriteResult<void> require_milestone(const DbConnection& conn, int64_t id);

}  // namespace tr
