/*
 * Loads the projection inputs of a plan database into one ProjectionInputs. load_inputs opens the
 * file read-only and passes the connection to load_inputs_from_connection, which stores each
 * reader's result through fill. The sandbox id goes to the readers of items and their changes, and
 * the month goes only to the month spending reader.
 */
#include "db-loader/inputs.h"

#include "db-loader/open.h"
#include "db-loader/readers_changes.h"
#include "db-loader/readers_common.h"
#include "db-loader/readers_items.h"
#include "db-loader/readers_plan.h"
#include "db-loader/readers_transfers.h"

namespace tr {

LoadResult<ProjectionInputs> load_inputs_from_connection(const DbConnection& conn, Date month,
                                                         std::optional<int64_t> sandbox) {
  ProjectionInputs in;
  // find_baseline_scenario reads in.scenarios, so it must stay after read_scenarios; on failure
  // `error` holds what stopped the chain.
  std::optional<LoadError> error;
  // The readers run in field order and the first failure stops the rest.
  bool ok = fill(in.accounts, read_accounts(conn), error) &&
            fill(in.scenarios, read_scenarios(conn), error) &&
            fill(in.baseline_scenario_id, find_baseline_scenario(in.scenarios), error) &&
            fill(in.income_streams, read_income_streams(conn, sandbox), error) &&
            fill(in.income_changes, read_amount_changes(conn, "income", sandbox), error) &&
            fill(in.scenario_switches, read_scenario_switches(conn, sandbox), error) &&
            fill(in.bills, read_bills(conn, sandbox), error) &&
            fill(in.monthly_overrides, read_monthly_overrides(conn), error) &&
            fill(in.bill_changes, read_amount_changes(conn, "bill", sandbox), error) &&
            fill(in.completions, read_completions(conn), error) &&
            fill(in.one_time_income, read_one_time_income(conn, sandbox), error) &&
            fill(in.one_time_expenses, read_one_time_expenses(conn, sandbox), error) &&
            fill(in.transfers, read_transfers(conn, sandbox), error) &&
            fill(in.transfer_completion_totals, read_transfer_completion_totals(conn), error) &&
            fill(in.default_account_id, read_default_account(conn), error) &&
            fill(in.month_spending, read_month_spending(conn, month), error);
  // A failure returns that error, and the fields already filled are dropped with `in`.
  if (!ok) return std::unexpected(std::move(*error));
  return in;
}

LoadResult<ProjectionInputs> load_inputs(std::string_view path, Date month, std::optional<int64_t> sandbox) {
  auto conn = open_read_only(path);
  // If the file cannot be opened, its error is returned as is and no reader runs.
  if (!conn) return std::unexpected(std::move(conn.error()));
  return load_inputs_from_connection(*conn, month, sandbox);
}

}  // namespace tr
