#include "db-writer/editor/milestones.h"

#include <utility>

#include "db-writer/editor/request.h"
#include "db-writer/store/row_object.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

WriteResult<Json> milestone_json(const DbConnection& conn, int64_t id) {
  auto row = conn.query_row(
      "SELECT id, label, planned_month, planned_date, sandbox_session_id, emoji, notes, created_at "
      "FROM milestones WHERE id = ?1",
      {id}, [](const Statement& s) {
        return RowObject(s)
            .integer("id")
            .text("label")
            .text("planned_month")
            .opt_text("planned_date")
            .opt_integer("sandbox_session_id")
            .opt_text("emoji")
            .opt_text("notes")
            .text("created_at")
            .finish();
      });
  if (!row) return std::unexpected(not_found(item_name::kMilestone, id));
  return std::move(*row);
}

WriteResult<void> require_milestone(const DbConnection& conn, int64_t id) {
  if (!row_exists(conn, "SELECT id FROM milestones WHERE id = ?1", id)) {
    return std::unexpected(not_found(item_name::kMilestone, id));
  }
  return {};
}

}  // namespace tr
