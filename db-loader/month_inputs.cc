#include "db-loader/month_inputs.h"

#include <algorithm>

#include "engine/dates.h"

#include "db-loader/open.h"
#include "db-loader/readers_changes.h"
#include "db-loader/readers_common.h"
#include "db-loader/readers_items.h"
#include "db-loader/readers_month.h"
#include "db-loader/readers_plan.h"
#include "db-loader/readers_transfers.h"

namespace tr {

namespace {

constexpr int32_t kProjectionEndYearWithoutSettings = 2069;

// The forecast ends with January of the end year. A year before next year (an older version took
// this year, and a file can be older than the clock) would leave no month to forecast, so it is
// read as next year: the forecast always reaches January of next year.
int32_t at_least_next_year(int32_t year) {
  return std::max(year, static_cast<int32_t>(static_cast<int>(today_local().year()) + 1));
}

}  // namespace

LoadResult<MonthInputs> load_month_inputs(std::string_view path) {
  auto conn = open_read_only(path);
  if (!conn) return std::unexpected(std::move(conn.error()));
  const DbConnection& c = *conn;
  const std::optional<int64_t> live;

  MonthInputs in;
  std::map<int64_t, Scenario> scenarios;  // only to find the baseline
  std::optional<LoadError> error;
  bool ok = fill(in.accounts, read_accounts(c), error) && fill(scenarios, read_scenarios(c), error) &&
            fill(in.baseline_scenario_id, find_baseline_scenario(scenarios), error) &&
            fill(in.scenario_switches, read_scenario_switches(c, live), error) &&
            fill(in.income_streams, read_income_streams(c, live), error) &&
            fill(in.income_changes, read_amount_changes(c, "income", live), error) &&
            fill(in.bills, read_bills(c, live), error) && fill(in.bill_locks, read_bill_locks(c), error) &&
            fill(in.monthly_overrides, read_monthly_overrides(c), error) &&
            fill(in.bill_changes, read_amount_changes(c, "bill", live), error) &&
            fill(in.one_time_income, read_one_time_income(c, live), error) &&
            fill(in.one_time_expenses, read_one_time_expenses(c, live), error) &&
            fill(in.transfers, read_transfers(c, live), error) &&
            fill(in.transfer_completions, read_transfer_completions_by_month(c), error) &&
            fill(in.completion_records, read_completion_records(c), error) &&
            fill(in.spending_entries, read_spending_entries(c), error);
  if (!ok) return std::unexpected(std::move(*error));
  return in;
}

LoadResult<int32_t> read_projection_end_year(std::string_view path) {
  auto conn = open_read_only(path);
  if (!conn) return std::unexpected(std::move(conn.error()));
  return read_projection_end_year(*conn);
}

LoadResult<int32_t> read_projection_end_year(const DbConnection& conn) {
  auto rows = read_rows(conn, "SELECT projection_end_year FROM user_settings ORDER BY id LIMIT 1", {},
                        [](ColumnCursor& c) {
                          int64_t year = c.integer();
                          return c.finish(year);
                        });
  if (!rows) return std::unexpected(std::move(rows.error()));
  if (rows->empty()) return at_least_next_year(kProjectionEndYearWithoutSettings);
  // The low 32 bits, as the stored year has always been read.
  return at_least_next_year(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(rows->front()))));
}

}  // namespace tr
