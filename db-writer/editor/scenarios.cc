/*
 * Reads, creates and updates rows of `scenarios` and `scenario_switches`, and lists them. Each
 * write runs through a transaction helper. A create passes an insert step that yields the new id,
 * along with a row reader for the answer. An update first checks that the row exists, then runs a
 * COALESCE update so an absent field keeps its stored value, and then re-reads the row by id. The
 * row readers turn every read failure into a not-found error, so a write answers with either the
 * row or an error.
 */
#include "db-writer/editor/scenarios.h"

#include "db-loader/rows_json.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

namespace tr {

WriteResult<Json> scenario_json(const DbConnection& conn, int64_t id) {
  auto row = conn.query_row(
      "SELECT id, name, description, is_baseline, created_at, updated_at FROM scenarios WHERE id = ?1", {id},
      [](const Statement& s) -> SqlResult<Json> {
        // Each getter returns an expected value; the first column that fails ends the mapping with
        // its error, which the caller below then turns into not-found.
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
        // `from_scenario_id` and `sandbox_session_id` may be NULL, so they are read as optionals
        // and emitted through optional_id_json; `to_scenario_id` and `switch_month` are read as
        // required values.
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

WriteResult<Json> create_scenario(const DbConnection& conn, const ScenarioFields& fields) {
  // Anything but a JSON integer (true included) reads as 0.
  const int64_t is_baseline = fields.is_baseline.value_or(0);
  // create_in_transaction gets the insert step, which yields the new id, and scenario_json as the
  // reader for the answer, both on the caller's connection.
  return create_in_transaction(
      conn,
      [&]() -> WriteResult<int64_t> {
        // Clearing runs before the insert so the new row keeps its mark; run after it, the clear
        // would unmark the new row too. Example: an absent is_baseline stores 0 and clears
        // nothing; 1 clears every row, then inserts with 1.
        if (is_baseline != 0) {
          if (auto cleared = execute_sql(conn, "UPDATE scenarios SET is_baseline = 0"); !cleared) {
            return std::unexpected(std::move(cleared.error()));
          }
        }
        // `fields.name` is dereferenced without a check, so a caller must supply it.
        return lift(insert_row(conn, "INSERT INTO scenarios (name, description, is_baseline) VALUES (?1, ?2, ?3)",
                          {*fields.name, opt_param(fields.description), is_baseline}));
      },
      scenario_json);
}

WriteResult<Json> update_scenario(const DbConnection& conn, int64_t id, const ScenarioFields& fields) {
  return write_in_transaction(
      conn,
      [&]() -> WriteResult<void> {
        // Checked first, so a missing id returns not-found before any scenario's mark is cleared.
        if (!row_exists(conn, "SELECT id FROM scenarios WHERE id = ?1", id)) {
          return std::unexpected(not_found(item_name::kScenario, id));
        }
        // Only 1 moves the mark; any other value is stored as given.
        if (fields.is_baseline == 1) {
          if (auto cleared = execute_sql(conn, "UPDATE scenarios SET is_baseline = 0"); !cleared) return cleared;
        }
        // COALESCE keeps a column whose parameter is NULL, so an absent field stays as stored and
        // an update cannot set description back to NULL. Example: fields with only name "Lean"
        // change just the name.
        return execute_sql(conn,
                           "UPDATE scenarios SET name = COALESCE(?1, name), description = COALESCE(?2, description), "
                           "is_baseline = COALESCE(?3, is_baseline) WHERE id = ?4",
                           {opt_param(fields.name), opt_param(fields.description), opt_param(fields.is_baseline), id});
      },
      [&] { return scenario_json(conn, id); });
}

WriteResult<Json> create_scenario_switch(const DbConnection& conn, const ScenarioSwitchFields& fields) {
  return create_in_transaction(
      conn,
      [&] {
        // `to_scenario_id` is dereferenced unchecked and must be given; the other fields may be
        // absent and go in through opt_param.
        return lift(insert_row(conn,
                          "INSERT INTO scenario_switches (from_scenario_id, to_scenario_id, switch_month, "
                          "sandbox_session_id, notes) VALUES (?1, ?2, ?3, ?4, ?5)",
                          {opt_param(fields.from_scenario_id), *fields.to_scenario_id, opt_param(fields.switch_month),
                           opt_param(fields.sandbox_session_id), opt_param(fields.notes)}));
      },
      scenario_switch_json);
}

WriteResult<Json> update_scenario_switch(const DbConnection& conn, int64_t id, const ScenarioSwitchFields& fields) {
  return write_in_transaction(
      conn,
      [&]() -> WriteResult<void> {
        if (!row_exists(conn, "SELECT id FROM scenario_switches WHERE id = ?1", id)) {
          return std::unexpected(not_found(item_name::kScenarioSwitch, id));
        }
        // `sandbox_session_id` is not in the SET list, so an update never moves a switch between
        // the live plan and a sandbox; absent fields keep their values through COALESCE.
        return execute_sql(
            conn,
            "UPDATE scenario_switches SET from_scenario_id = COALESCE(?1, from_scenario_id), "
            "to_scenario_id = COALESCE(?2, to_scenario_id), switch_month = COALESCE(?3, switch_month), "
            "notes = COALESCE(?4, notes) WHERE id = ?5",
            {opt_param(fields.from_scenario_id), opt_param(fields.to_scenario_id), opt_param(fields.switch_month),
             opt_param(fields.notes), id});
      },
      [&] { return scenario_switch_json(conn, id); });
}

// Every column as stored, ordered by name; a database error comes back unchanged as the SqlResult.
SqlResult<Json> list_scenarios(const DbConnection& conn) {
  return query_rows_as_json(conn, "SELECT * FROM scenarios ORDER BY name", {});
}

// With an id, both the live switches and that sandbox's switches are listed; for example, sandbox
// 7 gets the live rows plus rows with session 7.
SqlResult<Json> list_scenario_switches(const DbConnection& conn, std::optional<int64_t> sandbox_id) {
  // Without a sandbox ?1 is NULL, which no row's sandbox equals.
  return query_rows_as_json(conn,
                            "SELECT * FROM scenario_switches WHERE sandbox_session_id IS NULL OR sandbox_session_id = ?1 "
                            "ORDER BY switch_month",
                            {opt_param(sandbox_id)});
}

}  // namespace tr
