/*
 * Removes the payoff strategy's bill amount changes from a month on, and clears the stored plan.
 * Each bill with a live "prune" change loses the ones dated in or after the month. Only a leftover
 * prune set that still governs the bill gets a closing "system" change. `clear_strategy_plan`
 * wraps that pruning and the config delete in a transaction it opens itself.
 */
#include "db-writer/strategy.h"

#include "db-writer/bill_schedule.h"
#include "db-writer/store_helpers.h"

namespace tr {

WriteResult<void> prune_strategy_bill_changes(const DbConnection& conn, std::string_view month) {
  const std::string prune(change_source_text(ChangeSource::Prune));
  // The query has no month filter, because a bill whose prune changes all lie before the month
  // must still be visited: an old set may still govern it.
  auto bills = lift(collect_id_column(conn,
                                      "SELECT DISTINCT item_id FROM amount_changes WHERE item_type = 'bill' AND "
                                      "source = ?1 AND sandbox_session_id IS NULL",
                                      {prune}));
  if (!bills) return std::unexpected(std::move(bills.error()));
  for (const int64_t bill_id : *bills) {
    auto deleted = lift(conn.execute(
        "DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND source = ?2 AND "
        "effective_month >= ?3 AND sandbox_session_id IS NULL",
        {bill_id, prune, std::string(month)}));
    if (!deleted) return std::unexpected(std::move(deleted.error()));
    // A strategy amount from before the month would otherwise go on paying after the plan ends.
    auto governing = governing_bill_change(conn, bill_id, month);
    if (!governing) return std::unexpected(std::move(governing.error()));
    // Nothing needs closing when no change governs, when a resume is already in force, or when the
    // governing change came from another source.
    if (!*governing || (*governing)->is_resume || (*governing)->source != prune) continue;
    auto ended = upsert_bill_amount_change(conn, bill_id, ChangeSource::System, month, std::nullopt, std::nullopt,
                                           false);
    if (!ended) return ended;
  }
  return {};
}

WriteResult<void> clear_strategy_plan(const DbConnection& conn) {
  // Taken before the transaction begins, like every writer that dates its changes by today.
  const std::string month = current_month_text();
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // An early return skips the commit, so the config is never deleted after a failed prune.
  if (auto pruned = prune_strategy_bill_changes(conn, month); !pruned) return pruned;
  if (auto deleted = lift(conn.execute("DELETE FROM strategy_config")); !deleted)
    return std::unexpected(std::move(deleted.error()));
  return lift(tx->commit());
}

}  // namespace tr
