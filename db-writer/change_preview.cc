/*
 * Writes a change inside a transaction that is never committed, loads and projects the plan from
 * the same connection, then rolls back. Also formats one item's applied amount for a month as
 * JSON.
 */
#include "db-writer/change_preview.h"

#include "db-loader/inputs.h"
#include "db-writer/request.h"

namespace tr {

WriteResult<void> apply_no_change(const DbConnection&) { return {}; }

WriteResult<ProjectionResult> preview_with_rollback(const DbConnection& conn, Date start, Date end,
                                                    const PreviewChange& change) {
  // Never committed: dropping it rolls the change back, whichever way this returns.
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto changed = change(conn); !changed) return std::unexpected(std::move(changed.error()));
  // The load runs through `conn` inside the open transaction, so it sees the change's uncommitted
  // rows.
  auto inputs = load_inputs_from_connection(conn, start, std::nullopt);
  if (!inputs) return std::unexpected(invalid_input("projection load: " + load_error_message(inputs.error())));
  ProjectionResult result = run_projection(*inputs, start, end, std::nullopt);
  // On the error returns above, `tx` is dropped instead, and its destructor rolls back.
  tx->rollback();
  return result;
}

std::optional<Json> month_amount_json(int64_t item_id, Date month, const IdAmounts& applied) {
  auto it = applied.find(item_id);
  if (it == applied.end()) return std::nullopt;
  return Json{{"month", date_text(month)}, {"amount", number_json(it->second)}};
}

}  // namespace tr
