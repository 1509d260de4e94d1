/*
 * Carries out every removal through remove_row. Each public function names its table's presence
 * query (or none), the delete statement and that statement's parameters. Items whose absence must
 * be reported get an ExistenceCheck. Child rows addressed by their parent (spending entries, bill
 * overrides, chart series) get none, so deleting nothing still commits. The scenario check reads
 * is_baseline through the refusal field. The check and the delete run inside one transaction.
 */
#include "db-writer/editor/removals.h"

#include <optional>
#include <string_view>
#include <vector>

#include "db-writer/editor/request.h"

namespace tr {

namespace {

// The presence test of a removal: a query on ?1 = the item's id, and the item's name for the
// "not found" sentence. With a refusal, column 0 of the row is read as an integer and a
// non-zero value refuses the removal with that sentence.
struct ExistenceCheck {
  std::string_view sql;
  std::string_view name;
  // An empty refusal, the default, means the row is not read: only whether a row comes back
  // matters.
  std::string_view refusal = {};
};

// BEGIN, the check (any failure of it reads as "not found"), the delete, COMMIT. Every way out
// before the commit rolls back.
WriteResult<void> remove_row(const DbConnection& conn, std::optional<ExistenceCheck> check, int64_t id,
                             std::string_view delete_sql, const std::vector<SqlParam>& delete_params) {
  auto tx = lift(Transaction::begin(conn));
  // A failure to begin is returned before anything is read.
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (check) {
    const bool read_flag = !check->refusal.empty();
    // Without a refusal the lambda answers 0 and leaves the row unread. Reading column 0 of
    // "SELECT id" would give the id itself, and any non-zero id would refuse the removal.
    auto flag = conn.query_row(check->sql, {id}, [read_flag](const Statement& s) -> SqlResult<int64_t> {
      return read_flag ? s.get_i64(0) : SqlResult<int64_t>{0};
    });
    // Every failure of the query, including no row, becomes "not found": remove_bill(conn, 42)
    // with no bill 42 answers "bill 42 not found".
    if (!flag) return std::unexpected(not_found(check->name, id));
    // For a scenario, is_baseline 1 refuses the removal and 0 lets the delete go on.
    if (*flag != 0) return std::unexpected(invalid_input(check->refusal));
  }
  // The delete takes its own parameter list, so child removals can bind both their own id and
  // their parent's id.
  if (auto done = lift(conn.execute(delete_sql, delete_params)); !done) return std::unexpected(std::move(done.error()));
  // The commit's own result is the answer, so a failed commit is reported rather than success.
  return lift(tx->commit());
}

}  // namespace

WriteResult<void> remove_bill(const DbConnection& conn, int64_t bill_id) {
  return remove_row(conn, ExistenceCheck{"SELECT id FROM bills WHERE id = ?1", item_name::kBill}, bill_id,
                    "DELETE FROM bills WHERE id = ?1", {bill_id});
}

WriteResult<void> remove_spending_entry(const DbConnection& conn, int64_t bill_id, int64_t entry_id) {
  // With no check the id argument goes unused, and the delete matches the entry only under that
  // bill.
  return remove_row(conn, std::nullopt, entry_id, "DELETE FROM spending_entries WHERE id = ?1 AND bill_id = ?2",
                    {entry_id, bill_id});
}

WriteResult<void> remove_bill_override(const DbConnection& conn, int64_t bill_id, int64_t month_number) {
  // bill_id fills the id slot, but with no check only the delete's two parameters are used.
  return remove_row(conn, std::nullopt, bill_id,
                    "DELETE FROM monthly_overrides WHERE bill_id = ?1 AND month_number = ?2", {bill_id, month_number});
}

WriteResult<void> remove_income_stream(const DbConnection& conn, int64_t stream_id) {
  return remove_row(conn, ExistenceCheck{"SELECT id FROM income_streams WHERE id = ?1", item_name::kIncomeStream},
                    stream_id, "DELETE FROM income_streams WHERE id = ?1", {stream_id});
}

WriteResult<void> remove_income_adjustment(const DbConnection& conn, int64_t change_id) {
  // The check requires item_type 'income'. The delete then uses the id alone, which this
  // transaction has already confirmed to be an income change.
  return remove_row(conn,
                    ExistenceCheck{"SELECT id FROM amount_changes WHERE id = ?1 AND item_type = 'income'",
                                   item_name::kIncomeAdjustment},
                    change_id, "DELETE FROM amount_changes WHERE id = ?1", {change_id});
}

WriteResult<void> remove_one_time_income(const DbConnection& conn, int64_t id) {
  return remove_row(conn, ExistenceCheck{"SELECT id FROM one_time_income WHERE id = ?1", item_name::kOneTimeIncome}, id,
                    "DELETE FROM one_time_income WHERE id = ?1", {id});
}

WriteResult<void> remove_one_time_expense(const DbConnection& conn, int64_t id) {
  return remove_row(conn, ExistenceCheck{"SELECT id FROM one_time_expenses WHERE id = ?1", item_name::kOneTimeExpenses},
                    id, "DELETE FROM one_time_expenses WHERE id = ?1", {id});
}

WriteResult<void> remove_scenario(const DbConnection& conn, int64_t scenario_id) {
  // Selecting is_baseline with a refusal set makes the check read the flag instead of only finding
  // the row.
  return remove_row(conn,
                    ExistenceCheck{"SELECT is_baseline FROM scenarios WHERE id = ?1", item_name::kScenario,
                                   "Cannot delete the baseline scenario. Set another as baseline first."},
                    scenario_id, "DELETE FROM scenarios WHERE id = ?1", {scenario_id});
}

WriteResult<void> remove_scenario_switch(const DbConnection& conn, int64_t switch_id) {
  return remove_row(conn, ExistenceCheck{"SELECT id FROM scenario_switches WHERE id = ?1", item_name::kScenarioSwitch},
                    switch_id, "DELETE FROM scenario_switches WHERE id = ?1", {switch_id});
}

WriteResult<void> remove_milestone(const DbConnection& conn, int64_t milestone_id) {
  return remove_row(conn, ExistenceCheck{"SELECT id FROM milestones WHERE id = ?1", item_name::kMilestone},
                    milestone_id, "DELETE FROM milestones WHERE id = ?1", {milestone_id});
}

WriteResult<void> remove_chart(const DbConnection& conn, int64_t chart_id) {
  return remove_row(conn, ExistenceCheck{"SELECT id FROM chart_configurations WHERE id = ?1", item_name::kChart},
                    chart_id, "DELETE FROM chart_configurations WHERE id = ?1", {chart_id});
}

WriteResult<void> remove_chart_series(const DbConnection& conn, int64_t chart_id, int64_t series_id) {
  // As with spending entries, the series is deleted only under that chart, and a missing one
  // commits without error.
  return remove_row(conn, std::nullopt, series_id, "DELETE FROM chart_series WHERE id = ?1 AND chart_id = ?2",
                    {series_id, chart_id});
}

}  // namespace tr
