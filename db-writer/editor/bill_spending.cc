/*
 * Writes the two records that hang off a bill, spending entries and monthly overrides, and turns
 * an override row into its answer object. Each write first checks its input without touching the
 * database, then opens a transaction, checks that the bill exists, writes, and reads the stored
 * row back. The commit comes only after that read-back succeeds, so any earlier failure returns
 * before it. `monthly_override_json` is the shared reader of an override row, and
 * `upsert_monthly_override` uses it for its own answer.
 */
#include "db-writer/editor/bill_spending.h"

#include "db-loader/rows_json.h"
#include "db-writer/editor/bills.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// The bill must exist; any failure of the lookup reads as "bill {id} not found".
WriteResult<void> require_bill(const DbConnection& conn, int64_t bill_id) {
  auto st = conn.prepare("SELECT id FROM bills WHERE id = ?1");
  if (!st || !query_row_present(*st, bill_id)) return std::unexpected(not_found(item_name::kBill, bill_id));
  return {};
}

}  // namespace

WriteResult<Json> insert_spending_entry(const DbConnection& conn, int64_t bill_id, std::string_view month,
                                        double amount, const std::optional<std::string>& label) {
  // The month is normalised before the transaction opens, so an unparsable month fails without
  // one; the normalised text is what the insert binds.
  auto stored_month = parse_calendar_month(month);
  if (!stored_month) return std::unexpected(std::move(stored_month.error()));

  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // The bill check runs after `Transaction::begin`, so a missing bill returns before the commit
  // and nothing is inserted.
  if (auto ok = require_bill(conn, bill_id); !ok) return std::unexpected(std::move(ok.error()));
  auto id = lift(insert_row(conn, "INSERT INTO spending_entries (bill_id, month, amount, label) VALUES (?1,?2,?3,?4)",
                       {bill_id, *stored_month, amount, opt_param(label)}));
  if (!id) return std::unexpected(std::move(id.error()));
  // The row is read back by the new id so the answer carries `recorded_at`, which the insert does
  // not supply.
  auto rows = lift(query_rows_as_json(
      conn, "SELECT id, bill_id, month, amount, label, recorded_at FROM spending_entries WHERE id = ?1", {*id}));
  if (!rows) return std::unexpected(std::move(rows.error()));
  // A read-back with no row is reported as the no-rows SQLite failure rather than answered as an
  // empty object.
  if (rows->empty()) return std::unexpected(WriteError::sqlite(SqliteError::no_rows()));
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return std::move((*rows)[0]);
}

WriteResult<Json> upsert_monthly_override(const DbConnection& conn, int64_t bill_id, int64_t month_number,
                                          double amount, const std::optional<std::string>& notes) {
  // The range is checked before any transaction or bill lookup; for example, 0 or 13 is refused
  // here even for a missing bill.
  if (month_number < 1 || month_number > 12) return std::unexpected(invalid_input("month_number must be 1–12"));

  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto ok = require_bill(conn, bill_id); !ok) return std::unexpected(std::move(ok.error()));
  // The conflict target (bill_id, month_number) turns a second write for the same month into an
  // update of the existing row, so its id stays and only amount and notes change.
  auto upserted = lift(
      conn.execute("INSERT INTO monthly_overrides (bill_id, month_number, amount, notes) VALUES (?1, ?2, ?3, ?4) "
                   "ON CONFLICT (bill_id, month_number) DO UPDATE SET amount = excluded.amount, notes = excluded.notes",
                   {bill_id, month_number, amount, opt_param(notes)}));
  if (!upserted) return std::unexpected(std::move(upserted.error()));
  // The row is looked up by its key, not by id, because on the update path no new id is produced.
  auto query =
      lift(conn.prepare("SELECT id, bill_id, month_number, amount, notes, updated_at FROM monthly_overrides "
                        "WHERE bill_id = ?1 AND month_number = ?2"));
  if (!query) return std::unexpected(std::move(query.error()));
  auto row = lift(monthly_override_json(*query, {bill_id, month_number}));
  if (!row) return std::unexpected(std::move(row.error()));
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return row;
}

// Binds the parameters, steps once and reads the six columns by position, so the query must select
// them in the order id, bill_id, month_number, amount, notes, updated_at; only the first row is
// read.
SqlResult<Json> monthly_override_json(Statement& query, const std::vector<SqlParam>& params) {
  if (auto bound = query.bind_all(params); !bound) return std::unexpected(std::move(bound.error()));
  auto has = query.step();
  if (!has) return std::unexpected(std::move(has.error()));
  if (!*has) return std::unexpected(SqliteError::no_rows());
  auto id = query.get_i64(0);
  if (!id) return std::unexpected(std::move(id.error()));
  auto bill_id = query.get_i64(1);
  if (!bill_id) return std::unexpected(std::move(bill_id.error()));
  auto month_number = query.get_i64(2);
  if (!month_number) return std::unexpected(std::move(month_number.error()));
  auto amount = query.get_f64(3);
  if (!amount) return std::unexpected(std::move(amount.error()));
  auto notes = query.get_opt_text(4);
  if (!notes) return std::unexpected(std::move(notes.error()));
  auto updated_at = query.get_text(5);
  if (!updated_at) return std::unexpected(std::move(updated_at.error()));
  // The amount goes through `number_json` and the notes through `optional_text_json`, so a missing
  // note becomes that helper's empty value.
  return Json{{"id", *id},
              {"bill_id", *bill_id},
              {"month_number", *month_number},
              {"amount", number_json(*amount)},
              {"notes", optional_text_json(*notes)},
              {"updated_at", std::move(*updated_at)}};
}

}  // namespace tr
