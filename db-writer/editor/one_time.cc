/*
 * Stores, edits, reads and lists one-time income and one-time expenses through one set of helpers
 * driven by a table of SQL texts per kind. The public functions only choose kIncome or kExpense.
 * insert_item and update_item each run one transaction and answer the row through item_json, read
 * on the same connection before the commit. The list queries return the live rows together with
 * those of one sandbox.
 */
#include "db-writer/editor/one_time.h"

#include <string_view>
#include <utility>

#include "db-loader/rows_json.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/row_object.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

namespace tr {

namespace {

// What tells the twins apart. The SQL is spelt out whole for each, so no name is spliced in.
struct OneTimeTable {
  // The parameter numbers in these texts follow the order in which insert_item and update_item
  // bind their values, so a column moved in one string needs the bind list moved with it.
  std::string_view insert_sql;
  std::string_view select_sql;
  std::string_view exists_sql;
  std::string_view update_sql;
  std::string_view account_key;
  std::string_view word;  // of the "not found" sentence
};

// ?4 is the deposit account here and the pay-from account in kExpense; both bind the body's or
// update's account_id.
constexpr OneTimeTable kIncome{
    "INSERT INTO one_time_income (label, amount, planned_month, deposit_account_id, sandbox_session_id, notes, "
    "is_milestone) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    "SELECT id, label, amount, planned_month, deposit_account_id, sandbox_session_id, notes, is_milestone, "
    "created_at FROM one_time_income WHERE id = ?1",
    "SELECT id FROM one_time_income WHERE id = ?1",
    "UPDATE one_time_income SET label = COALESCE(?1, label), amount = COALESCE(?2, amount), "
    "planned_month = COALESCE(?3, planned_month), deposit_account_id = COALESCE(?4, deposit_account_id), "
    "notes = COALESCE(?5, notes), is_milestone = COALESCE(?6, is_milestone) WHERE id = ?7",
    "deposit_account_id", item_name::kOneTimeIncome};

constexpr OneTimeTable kExpense{
    "INSERT INTO one_time_expenses (label, amount, planned_month, pay_from_account_id, sandbox_session_id, notes, "
    "is_milestone) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    "SELECT id, label, amount, planned_month, pay_from_account_id, sandbox_session_id, notes, is_milestone, "
    "created_at FROM one_time_expenses WHERE id = ?1",
    "SELECT id FROM one_time_expenses WHERE id = ?1",
    "UPDATE one_time_expenses SET label = COALESCE(?1, label), amount = COALESCE(?2, amount), "
    "planned_month = COALESCE(?3, planned_month), pay_from_account_id = COALESCE(?4, pay_from_account_id), "
    "notes = COALESCE(?5, notes), is_milestone = COALESCE(?6, is_milestone) WHERE id = ?7",
    "pay_from_account_id", item_name::kOneTimeExpenses};

// account_key names the JSON member after the table's own column, so the answer keeps
// deposit_account_id or pay_from_account_id.
WriteResult<Json> item_json(const DbConnection& conn, const OneTimeTable& table, int64_t id) {
  auto row = conn.query_row(table.select_sql, {id}, [&](const Statement& s) {
    return RowObject(s)
        .integer("id")
        .text("label")
        .number("amount")
        .text("planned_month")
        .opt_integer(table.account_key)
        .opt_integer("sandbox_session_id")
        .opt_text("notes")
        .integer("is_milestone")
        .text("created_at")
        .finish();
  });
  // A row that cannot be shown counts as missing; the database's own error is not passed on.
  if (!row) return std::unexpected(not_found(table.word, id));
  return std::move(*row);
}

// The month is parsed before the transaction opens, so a bad month writes nothing.
WriteResult<Json> insert_item(const DbConnection& conn, const OneTimeTable& table, const OneTimeItemBody& body) {
  auto month = parse_calendar_month(body.planned_month);
  if (!month) return std::unexpected(std::move(month.error()));
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto inserted = lift(
      conn.execute(table.insert_sql, {body.label, body.amount, *month, opt_param(body.account_id),
                                      opt_param(body.sandbox_session_id), opt_param(body.notes), body.is_milestone}));
  if (!inserted) return std::unexpected(std::move(inserted.error()));
  // last_insert_rowid is read right after the insert on the same connection, before anything else
  // inserts; a failed read-back returns before the commit.
  auto row = item_json(conn, table, conn.last_insert_rowid());
  if (!row) return row;
  if (auto committed = lift(tx->commit()); !committed) return std::unexpected(std::move(committed.error()));
  return row;
}

// planned_month is not parsed here, so the caller must already have it as "YYYY-MM-01"; COALESCE
// keeps each none, so no field, the account included, can be cleared.
WriteResult<Json> update_item(const DbConnection& conn, const OneTimeTable& table, int64_t id,
                              const OneTimeItemUpdate& update) {
  return write_in_transaction(
      conn,
      [&]() -> WriteResult<void> {
        // An UPDATE of a missing id changes nothing without failing, so existence is checked first
        // to answer not found.
        if (!row_exists(conn, table.exists_sql, id)) return std::unexpected(not_found(table.word, id));
        // Moving an item to another month leaves its completion marks as they are.
        return execute_sql(conn, table.update_sql,
                           {opt_param(update.label), opt_param(update.amount), opt_param(update.planned_month),
                            opt_param(update.account_id), opt_param(update.notes), opt_param(update.is_milestone),
                            id});
      },
      [&] { return item_json(conn, table, id); });
}

}  // namespace

// Each public function only picks the income or expense twin; the behaviour lives in the shared
// helpers.
WriteResult<Json> insert_one_time_income(const DbConnection& conn, const OneTimeItemBody& body) {
  return insert_item(conn, kIncome, body);
}

WriteResult<Json> insert_one_time_expense(const DbConnection& conn, const OneTimeItemBody& body) {
  return insert_item(conn, kExpense, body);
}

WriteResult<Json> one_time_income_json(const DbConnection& conn, int64_t id) { return item_json(conn, kIncome, id); }

WriteResult<Json> one_time_expense_json(const DbConnection& conn, int64_t id) { return item_json(conn, kExpense, id); }

WriteResult<Json> update_one_time_income(const DbConnection& conn, int64_t id, const OneTimeItemUpdate& update) {
  return update_item(conn, kIncome, id, update);
}

WriteResult<Json> update_one_time_expense(const DbConnection& conn, int64_t id, const OneTimeItemUpdate& update) {
  return update_item(conn, kExpense, id, update);
}

// Without a sandbox ?1 is NULL, which no row's sandbox equals.
SqlResult<Json> list_one_time_income(const DbConnection& conn, std::optional<int64_t> sandbox_id) {
  // Live rows and the sandbox's come back mixed, ordered only by planned month, so rows of one
  // month have no set order among them.
  return query_rows_as_json(conn,
                            "SELECT * FROM one_time_income WHERE sandbox_session_id IS NULL OR sandbox_session_id = ?1 "
                            "ORDER BY planned_month",
                            {opt_param(sandbox_id)});
}

// Same filter as list_one_time_income, over the expenses table; a none sandbox_id binds NULL and
// yields the live rows alone.
SqlResult<Json> list_one_time_expenses(const DbConnection& conn, std::optional<int64_t> sandbox_id) {
  return query_rows_as_json(conn,
                            "SELECT * FROM one_time_expenses WHERE sandbox_session_id IS NULL OR sandbox_session_id = ?1 "
                            "ORDER BY planned_month",
                            {opt_param(sandbox_id)});
}

}  // namespace tr
