/*
 * Reads, checks and writes milestone rows. Create and update each run in a transaction helper and
 * answer the row through milestone_json, read on the same connection; require_milestone is the
 * existence check that update runs before its UPDATE.
 */
#include "db-writer/editor/milestones.h"

#include <utility>

#include "db-loader/rows_json.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/row_object.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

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
  // The database's own error is dropped here; callers only ever see not found.
  if (!row) return std::unexpected(not_found(item_name::kMilestone, id));
  return std::move(*row);
}

WriteResult<void> require_milestone(const DbConnection& conn, int64_t id) {
  if (!row_exists(conn, "SELECT id FROM milestones WHERE id = ?1", id)) {
    return std::unexpected(not_found(item_name::kMilestone, id));
  }
  return {};
}

// label and planned_month are dereferenced without a check, so the caller must have filled both;
// the other fields store NULL when none.
WriteResult<Json> create_milestone(const DbConnection& conn, const MilestoneFields& fields) {
  return create_in_transaction(
      conn,
      [&] {
        return lift(insert_row(conn,
                          "INSERT INTO milestones (label, planned_month, planned_date, sandbox_session_id, emoji, "
                          "notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                          {*fields.label, *fields.planned_month, opt_param(fields.planned_date),
                           opt_param(fields.sandbox_session_id), opt_param(fields.emoji), opt_param(fields.notes)}));
      },
      milestone_json);
}

WriteResult<Json> update_milestone(const DbConnection& conn, int64_t id, const MilestoneFields& fields) {
  return write_in_transaction(
      conn,
      [&]() -> WriteResult<void> {
        // An UPDATE of a missing id would change nothing and not fail, so existence is checked
        // first.
        if (auto present = require_milestone(conn, id); !present) return present;
        // COALESCE keeps the stored value for each none, so no field can be cleared through this
        // update; a milestone given a sandbox cannot be moved back to the live plan.
        return execute_sql(
            conn,
            "UPDATE milestones SET label = COALESCE(?1, label), planned_month = COALESCE(?2, planned_month), "
            "planned_date = COALESCE(?3, planned_date), sandbox_session_id = COALESCE(?4, sandbox_session_id), "
            "emoji = COALESCE(?5, emoji), notes = COALESCE(?6, notes) WHERE id = ?7",
            {opt_param(fields.label), opt_param(fields.planned_month), opt_param(fields.planned_date),
             opt_param(fields.sandbox_session_id), opt_param(fields.emoji), opt_param(fields.notes), id});
      },
      [&] { return milestone_json(conn, id); });
}

SqlResult<Json> list_milestones(const DbConnection& conn) {
  // SELECT * makes each row's keys follow the table's columns, unlike the fixed list of
  // milestone_json.
  return query_rows_as_json(conn, "SELECT * FROM milestones ORDER BY planned_month, label", {});
}

}  // namespace tr
