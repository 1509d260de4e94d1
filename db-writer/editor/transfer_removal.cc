#include "db-writer/editor/transfer_removal.h"

#include <utility>

#include "db-writer/editor/transfers.h"

namespace tr {

WriteResult<void> remove_transfer(const DbConnection& conn, int64_t transfer_id) {
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto exists = require_transfer(conn, transfer_id); !exists) return exists;
  // Completions name their event by id alone, so no foreign key removes them.
  for (const char* sql : {"DELETE FROM event_completions WHERE event_type = 'transfer' AND event_id = ?1",
                          "DELETE FROM transfers WHERE id = ?1"}) {
    if (auto done = lift(conn.execute(sql, {transfer_id})); !done) return std::unexpected(std::move(done.error()));
  }
  return lift(tx->commit());
}

}  // namespace tr
