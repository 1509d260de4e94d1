/*
 * Lists the closed accounts and opens or closes one account together with the bills tied to it.
 * `list_closed_accounts` maps each row through `closed_account_json`. `set_account_open` runs
 * three steps in one transaction: it updates the account, stops with "not found" when no row
 * changed, then updates the bills and commits.
 */
#include "db-writer/editor/close_account.h"

#include <utility>

#include "db-writer/editor/request.h"

namespace tr {

namespace {

// Columns 0 to 2 are read as id, name and type, and the first column that fails to read is
// answered as the error.
SqlResult<Json> closed_account_json(const Statement& row) {
  auto id = row.get_i64(0);
  if (!id) return std::unexpected(id.error());
  auto name = row.get_text(1);
  if (!name) return std::unexpected(name.error());
  auto type = row.get_text(2);
  if (!type) return std::unexpected(type.error());
  return Json{{"id", *id}, {"name", std::move(*name)}, {"type", std::move(*type)}};
}

}  // namespace

WriteResult<Json> list_closed_accounts(const DbConnection& conn) {
  auto rows = lift(conn.query_all("SELECT id, name, type FROM accounts WHERE is_active = 0 ORDER BY sort_order, name",
                                  {}, closed_account_json));
  if (!rows) return std::unexpected(std::move(rows.error()));
  return Json(std::move(*rows));
}

WriteResult<void> set_account_open(const DbConnection& conn, int64_t account_id, bool open) {
  // The same 0 or 1 is stored on the account and on its bills.
  const int64_t active = open ? 1 : 0;
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto changed = lift(conn.execute("UPDATE accounts SET is_active = ?1 WHERE id = ?2", {active, account_id}));
  if (!changed) return std::unexpected(std::move(changed.error()));
  // Zero changed rows means no account has this id, and the function returns before the commit.
  if (*changed == 0) return std::unexpected(not_found(item_name::kAccount, account_id));
  // The parameters are in a different order from the account update: ?1 is the id and ?2 the flag.
  // Only bills with no sandbox session change: card or credit-line payment bills paying into this
  // account, and bills generated from it. Closing a checking account leaves a hand-made bill that
  // pays into it as it is.
  auto bills = lift(conn.execute(
      "UPDATE bills SET is_active = ?2 WHERE sandbox_session_id IS NULL AND ( (pay_to_account_id = ?1 AND (SELECT "
      "type FROM accounts WHERE id = ?1) IN ('credit_card', 'line_of_credit')) OR (is_auto_generated = 1 AND "
      "auto_source_account_id = ?1))",
      {account_id, active}));
  if (!bills) return std::unexpected(std::move(bills.error()));
  return lift(tx->commit());
}

}  // namespace tr
