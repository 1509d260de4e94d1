/*
 * Creates and rebuilds the live payment bill of a card or credit-line account, always inside the
 * caller's transaction. Creating reads the account's name and paying account, then inserts a
 * monthly bill from the current month. Rebuilding first deletes the generated live bills sourced
 * from the account. It then reuses any live bill still paying into the account and creates one
 * with amount 0 only when none is left.
 */
#include "db-writer/editor/card_payment_bill.h"

#include <optional>
#include <string>

#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

struct PayingAccount {
  std::string name;
  std::optional<int64_t> paid_from;
};

}  // namespace

WriteResult<int64_t> create_card_payment_bill(const DbConnection& conn, int64_t account_id, double default_amount) {
  // Any failure of this read, a missing account included, is passed up as a sqlite error rather
  // than as not found.
  auto account = conn.query_row("SELECT name, cc_payment_account_id FROM accounts WHERE id = ?1", {account_id},
                                [](const Statement& s) -> SqlResult<PayingAccount> {
                                  auto name = s.get_text(0);
                                  if (!name) return std::unexpected(name.error());
                                  auto from = s.get_opt_i64(1);
                                  if (!from) return std::unexpected(from.error());
                                  return PayingAccount{std::move(*name), *from};
                                });
  if (!account) return std::unexpected(WriteError::sqlite(account.error()));
  // ?5 puts the same account id in pay_to_account_id, auto_source_account_id and
  // parent_account_id, while is_auto_generated is stored as 0.
  auto inserted = conn.execute(
      "INSERT INTO bills (label, default_amount, frequency, start_month, pay_from_account_id, pay_to_account_id, "
      "is_auto_generated, auto_source_account_id, parent_account_id, is_active) "
      "VALUES (?1, ?2, 'monthly', ?3, ?4, ?5, 0, ?5, ?5, 1)",
      {account->name + " payment", default_amount, current_month_text(), opt_param(account->paid_from), account_id});
  if (!inserted) return std::unexpected(WriteError::sqlite(inserted.error()));
  return conn.last_insert_rowid();
}

WriteResult<int64_t> rebuild_card_payment_bill(const DbConnection& conn, int64_t account_id) {
  auto deleted = conn.execute(
      "DELETE FROM bills WHERE auto_source_account_id = ?1 AND is_auto_generated = 1 AND sandbox_session_id IS NULL",
      {account_id});
  if (!deleted) return std::unexpected(WriteError::sqlite(deleted.error()));
  auto found = conn.query_row("SELECT id FROM bills WHERE pay_to_account_id = ?1 AND sandbox_session_id IS NULL LIMIT 1",
                              {account_id}, [](const Statement& s) { return s.get_i64(0); });
  if (found) return *found;
  // Only the no-rows case goes on to creation. Any other failure of the lookup is passed up
  // unchanged.
  if (found.error().kind() != SqliteError::Kind::NoRows) return std::unexpected(WriteError::sqlite(found.error()));
  return create_card_payment_bill(conn, account_id, 0.0);
}

}  // namespace tr
