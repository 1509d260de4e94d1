#include "db-writer/editor/scenarios.h"

#include "db-writer/editor/request.h"

namespace tr {

WriteResult<Json> scenario_json(const DbConnection& conn, int64_t id) {
  auto row = conn.query_row(
      "SELECT id, name, description, is_baseline, created_at, updated_at FROM scenarios WHERE id = ?1", {id},
      [](const Statement& s) -> SqlResult<Json> {
        auto row_id = s.get_i64(0);
        if (!row_id) return std::unexpected(row_id.error());
        auto name = s.get_text(1);
        if (!name) return std::unexpected(name.error());
        auto description = s.get_opt_text(2);
        if (!description) return std::unexpected(description.error());
        auto is_baseline = s.get_i64(3);
        if (!is_baseline) return std::unexpected(is_baseline.error());
        auto created_at = s.get_text(4);
        if (!created_at) return std::unexpected(created_at.error());
        auto updated_at = s.get_text(5);
        if (!updated_at) return std::unexpected(updated_at.error());
        return Json{{"id", *row_id},
                    {"name", *name},
                    {"description", optional_text_json(*description)},
                    {"is_baseline", *is_baseline},
                    {"created_at", *created_at},
                    {"updated_at", *updated_at}};
      });
  // A database error here means the row cannot be shown, which the caller treats as missing.
  if (!row) return std::unexpected(not_found(item_name::kScenario, id));
  return std::move(*row);
}

WriteResult<Json> scenario_switch_json(const DbConnection& conn, int64_t id) {
  auto row = conn.query_row(
      "SELECT id, from_scenario_id, to_scenario_id, switch_month, sandbox_session_id, notes, created_at "
      "FROM scenario_switches WHERE id = ?1",
      {id}, [](const Statement& s) -> SqlResult<Json> {
        auto row_id = s.get_i64(0);
        if (!row_id) return std::unexpected(row_id.error());
        auto from = s.get_opt_i64(1);
        if (!from) return std::unexpected(from.error());
        auto to = s.get_i64(2);
        if (!to) return std::unexpected(to.error());
        auto month = s.get_text(3);
        if (!month) return std::unexpected(month.error());
        auto sandbox = s.get_opt_i64(4);
        if (!sandbox) return std::unexpected(sandbox.error());
        auto notes = s.get_opt_text(5);
        if (!notes) return std::unexpected(notes.error());
        auto created_at = s.get_text(6);
        if (!created_at) return std::unexpected(created_at.error());
        return Json{{"id", *row_id},
                    {"from_scenario_id", optional_id_json(*from)},
                    {"to_scenario_id", *to},
                    {"switch_month", *month},
                    {"sandbox_session_id", optional_id_json(*sandbox)},
                    {"notes", optional_text_json(*notes)},
                    {"created_at", *created_at}};
      });
  if (!row) return std::unexpected(not_found(item_name::kScenarioSwitch, id));
  return std::move(*row);
}

}  // namespace tr
