/*
 * Writes and removes completion marks in `event_completions`, each inside `write_in_transaction`.
 * `target_params` builds the four key values that the insert, the read-back and the delete all
 * bind as ?1 to ?4.
 */
#include "db-writer/editor/completions.h"

#include <utility>

#include "db-loader/rows_json.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

namespace tr {

namespace {

// The order here must match ?1 to ?4 in every statement below.
std::vector<SqlParam> target_params(const CompletionTarget& t) {
  return {t.event_type, t.event_id, t.month, t.occurrence};
}

}  // namespace

WriteResult<Json> mark_completed(const DbConnection& db, const CompletionTarget& target, std::optional<double> amount) {
  return write_in_transaction(db, [&]() -> WriteResult<Json> {
    std::vector<SqlParam> insert = target_params(target);
    insert.push_back(opt_param(amount));
    // OR IGNORE keeps a mark that already exists for this key, including its stored amount, so a
    // second mark changes nothing.
    auto inserted = lift(db.execute(
        "INSERT OR IGNORE INTO event_completions (event_type, event_id, month, occurrence, amount) "
        "VALUES (?1, ?2, ?3, ?4, ?5)",
        insert));
    if (!inserted) return std::unexpected(std::move(inserted.error()));
    // The mark is read back by its key, so the answer is the same whether the row was just
    // inserted or was already there.
    auto rows = lift(query_rows_as_json(
        db,
        "SELECT id, event_type, event_id, month, occurrence, completed_at FROM event_completions "
        "WHERE event_type = ?1 AND event_id = ?2 AND month = ?3 AND occurrence = ?4",
        target_params(target)));
    if (!rows) return std::unexpected(std::move(rows.error()));
    // A read-back that finds no row is answered as a no-rows database error.
    if (rows->empty()) return std::unexpected(WriteError::sqlite(SqliteError::no_rows()));
    return std::move(rows->front());
  });
}

WriteResult<void> unmark_completed(const DbConnection& db, const CompletionTarget& target) {
  return write_in_transaction(db, [&]() -> WriteResult<void> {
    // Deleting a mark that does not exist changes no row and is not an error.
    return execute_sql(
        db, "DELETE FROM event_completions WHERE event_type = ?1 AND event_id = ?2 AND month = ?3 AND occurrence = ?4",
        target_params(target));
  });
}

}  // namespace tr
