#include "db-writer/editor/delete_account.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "db-writer/editor/attack_order.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// Each runs with the account id as ?1, in this order: generated bills first, then the account's
// own bills with their changes, then the links that other rows keep to it.
constexpr const char* kBillSteps[] = {
    "DELETE FROM bills WHERE is_auto_generated = 1 AND pay_to_account_id = ?1",
    "DELETE FROM bills WHERE is_auto_generated = 1 AND pay_from_account_id = ?1",
    "DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id IN (SELECT id FROM bills WHERE "
    "parent_account_id = ?1)",
    "DELETE FROM bills WHERE parent_account_id = ?1",
    "UPDATE bills SET pay_from_account_id = NULL WHERE pay_from_account_id = ?1",
    "UPDATE bills SET pay_to_account_id = NULL WHERE pay_to_account_id = ?1",
    "UPDATE bills SET auto_source_account_id = NULL WHERE auto_source_account_id = ?1",
    "UPDATE accounts SET cc_payment_account_id = NULL WHERE cc_payment_account_id = ?1",
};

// Transfers name their accounts without an ON DELETE rule, so they go before the account.
constexpr const char* kTransferSteps[] = {
    "DELETE FROM event_completions WHERE event_type = 'transfer' AND event_id IN (SELECT id FROM transfers WHERE "
    "from_account_id = ?1 OR to_account_id = ?1)",
    "DELETE FROM transfers WHERE from_account_id = ?1 OR to_account_id = ?1",
};

constexpr const char* kAccountStep[] = {"DELETE FROM accounts WHERE id = ?1"};

WriteResult<void> run_steps(const DbConnection& conn, std::span<const char* const> steps, int64_t account_id) {
  for (const char* sql : steps) {
    if (auto done = conn.execute(sql, {account_id}); !done) return std::unexpected(WriteError::sqlite(done.error()));
  }
  return {};
}

// Takes the account out of the stored attack order, keeping the others in their order.
WriteResult<void> remove_from_attack_order(const DbConnection& conn, int64_t account_id) {
  auto stored = read_attack_order(conn);
  if (!stored) {
    if (stored.error().kind() == SqliteError::Kind::NoRows) return {};
    return std::unexpected(WriteError::sqlite(std::move(stored.error())));
  }
  auto ids = parse_id_list_json(*stored);
  if (!ids || std::find(ids->begin(), ids->end(), account_id) == ids->end()) return {};
  std::erase(*ids, account_id);
  auto written = ids->empty() ? conn.execute("DELETE FROM strategy_config")
                              : conn.execute("UPDATE strategy_config SET attack_order = ?1 WHERE id = 1",
                                             {ids_to_array_text(*ids)});
  if (!written) return std::unexpected(WriteError::sqlite(std::move(written.error())));
  return {};
}

}  // namespace

SqlResult<bool> has_transfers_table(const DbConnection& conn) { return table_exists(conn, "transfers"); }

WriteResult<void> delete_account_cascade(const DbConnection& conn, int64_t account_id) {
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto st = conn.prepare("SELECT id FROM accounts WHERE id = ?1");
  if (!st || !query_row_present(*st, account_id)) return std::unexpected(not_found(item_name::kAccount, account_id));

  if (auto done = run_steps(conn, kBillSteps, account_id); !done) return done;
  auto transfers = lift(has_transfers_table(conn));
  if (!transfers) return std::unexpected(std::move(transfers.error()));
  if (*transfers) {
    if (auto done = run_steps(conn, kTransferSteps, account_id); !done) return done;
  }
  // What still names the account is settled by the schema's foreign-key actions.
  if (auto done = run_steps(conn, kAccountStep, account_id); !done) return done;
  if (auto done = remove_from_attack_order(conn, account_id); !done) return done;
  return lift(tx->commit());
}

}  // namespace tr
