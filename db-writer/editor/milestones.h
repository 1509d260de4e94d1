// Milestones: dated markers of the plan that a chart places at their month. Their writes, their
// list, and the read-back the milestone commands answer with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// A milestone's fields as a request gives them, the month already read as "YYYY-MM-01"; none
// leaves a field as it is (or empty).
struct MilestoneFields {
  std::optional<std::string> label;
  std::optional<std::string> planned_month;
  std::optional<std::string> planned_date;
  std::optional<int64_t> sandbox_session_id;
  std::optional<std::string> emoji;
  std::optional<std::string> notes;
};

// In its own transaction: the new milestone (label and month given). Answers it.
[[nodiscard]] WriteResult<Json> create_milestone(const DbConnection& conn, const MilestoneFields& fields);

// In its own transaction: "milestone {id} not found" unless it exists; then each given field is
// stored. Answers the milestone.
[[nodiscard]] WriteResult<Json> update_milestone(const DbConnection& conn, int64_t id, const MilestoneFields& fields);

// Every milestone's row, live and of every sandbox, by month and label.
[[nodiscard]] SqlResult<Json> list_milestones(const DbConnection& conn);

}  // namespace tr
