/*
 * Manages sandbox sessions: their rows in sandbox_sessions, plus every plan row tagged with their
 * id. It creates, updates, deletes and duplicates sandboxes, removes single sandbox items, and
 * lists them. Each public writer hands its work to write_in_transaction or create_in_transaction,
 * and the helpers in the anonymous namespace run inside that transaction, returning the first
 * error they meet. Duplication goes through copy_sandbox, which copies the amount changes before
 * the items so that copy_items can repoint the copied changes at the copied items. Answers are
 * read back through sandbox_session_json and query_rows_as_json.
 */
#include "db-writer/editor/sandbox_sessions.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-loader/rows_json.h"
#include "db-writer/editor/sandboxes.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

namespace tr {

namespace {

// The tables whose rows belong to a sandbox, in the order a deletion empties them. Milestones
// go with the sandbox's own row; charts outlive it without their sandbox.
constexpr std::array<std::string_view, 8> kSandboxTables = {
    "income_streams",  "amount_changes", "bills",    "one_time_income", "one_time_expenses",
    "transfer_changes", "transfers",     "scenario_switches"};

// What a copy of a sandbox takes over of each row of its source's own items.
constexpr std::string_view kStreamColumns =
    "scenario_id, label, amount, frequency, pay_anchor_date, schedule_checked, start_month, end_month, "
    "deposit_account_id, escalation_rate, raise_month";
// Bills have no scenario column, so only the schedule, the paying account and the is_active flag
// travel with a copied bill.
constexpr std::string_view kBillColumns =
    "label, category, default_amount, frequency, pay_anchor_date, start_month, end_month, pay_from_account_id, "
    "is_active, raise_month";
// These columns are used only by copy_transfers, which also duplicates each transfer's change
// rows.
constexpr std::string_view kTransferColumns =
    "label, from_account_id, to_account_id, frequency, amount_mode, amount, keep_at_least, start_month, end_month, "
    "stop_after_total, moved_before, notes";

// Copies the row `old_id` of `table` into the sandbox `copy_id`; answers the new row's id. The
// table and column names come from this file only.
WriteResult<int64_t> copy_row(const DbConnection& conn, std::string_view table, std::string_view columns,
                              int64_t copy_id, int64_t old_id) {
  // The SQL is built by concatenation, so table and columns must stay the fixed names above, and
  // only the two ids are bound. Example: copying bill 5 into sandbox 9 inserts a bills row with
  // bill 5's kBillColumns values and sandbox_session_id 9.
  const std::string t(table);
  const std::string c(columns);
  return lift(insert_row(
      conn, "INSERT INTO " + t + " (" + c + ", sandbox_session_id) SELECT " + c + ", ?1 FROM " + t + " WHERE id = ?2",
      {copy_id, old_id}));
}

// Copies each of the source's own streams or bills, in id order, and points the copied amount
// changes of that item at its copy: the copy then projects like its source, and deleting the
// source (whose items take their amount changes with them) leaves the copy whole.
WriteResult<void> copy_items(const DbConnection& conn, std::string_view table, std::string_view columns,
                             std::string_view item_type, int64_t source_id, int64_t copy_id) {
  // Only rows tagged with the source are copied; live items that the source changes stay shared,
  // so the copied amount changes keep pointing at them.
  auto ids = lift(collect_id_column(
      conn, "SELECT id FROM " + std::string(table) + " WHERE sandbox_session_id = ?1 ORDER BY id", {source_id}));
  if (!ids) return std::unexpected(std::move(ids.error()));
  for (int64_t old_id : *ids) {
    auto new_id = copy_row(conn, table, columns, copy_id, old_id);
    if (!new_id) return std::unexpected(std::move(new_id.error()));
    // Relies on copy_sandbox having already copied the source's amount changes into copy_id with
    // their old item_id. Example: source stream 10 copied as 25 turns the copy's income changes on
    // item 10 into changes on 25, while the source's own changes stay on 10 because of the copy_id
    // filter.
    if (auto moved = execute_sql(conn,
                                 "UPDATE amount_changes SET item_id = ?1 WHERE item_type = ?2 AND item_id = ?3 "
                                 "AND sandbox_session_id = ?4",
                                 {*new_id, std::string(item_type), old_id, copy_id});
        !moved) {
      return moved;
    }
  }
  return {};
}

// Copies the source's transfers in id order, each with copies of its changes; the changes the
// source made move to the copy, live ones stay live changes of the new transfer.
WriteResult<void> copy_transfers(const DbConnection& conn, int64_t source_id, int64_t copy_id) {
  auto ids = lift(collect_id_column(conn, "SELECT id FROM transfers WHERE sandbox_session_id = ?1 ORDER BY id",
                                    {source_id}));
  if (!ids) return std::unexpected(std::move(ids.error()));
  for (int64_t old_id : *ids) {
    auto new_id = copy_row(conn, "transfers", kTransferColumns, copy_id, old_id);
    if (!new_id) return std::unexpected(std::move(new_id.error()));
    // Copies every change of the old transfer, whatever sandbox it is tagged with, and keeps that
    // tag, so a live change (NULL) stays live.
    if (auto copied = execute_sql(conn,
                                  "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month, "
                                  "sandbox_session_id) SELECT ?1, effective_month, kind, value, one_month, "
                                  "sandbox_session_id FROM transfer_changes WHERE transfer_id = ?2 ORDER BY id",
                                  {*new_id, old_id});
        !copied) {
      return copied;
    }
    // Only the fresh rows on new_id are retagged: those tagged source_id now belong to copy_id,
    // and all others keep their tag.
    if (auto moved = execute_sql(conn,
                                 "UPDATE transfer_changes SET sandbox_session_id = ?1 WHERE transfer_id = ?2 "
                                 "AND sandbox_session_id = ?3",
                                 {copy_id, *new_id, source_id});
        !moved) {
      return moved;
    }
  }
  return {};
}

// Everything `duplicate_sandbox_session` copies, inside the caller's transaction.
WriteResult<void> copy_sandbox(const DbConnection& conn, int64_t source_id, int64_t copy_id) {
  // Must run before copy_items, because the copied changes keep their item_id and copy_items then
  // moves those naming a source item onto its copy; changes on live items keep pointing at the
  // live item.
  if (auto copied =
          execute_sql(conn,
                      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, "
                      "source, label, sandbox_session_id) SELECT item_type, item_id, effective_month, kind, "
                      "value, one_month, source, label, ?1 FROM amount_changes WHERE sandbox_session_id = ?2 "
                      "ORDER BY id",
                      {copy_id, source_id});
      !copied) {
    return copied;
  }
  if (auto copied = copy_items(conn, "income_streams", kStreamColumns, "income", source_id, copy_id); !copied) {
    return copied;
  }
  if (auto copied = copy_items(conn, "bills", kBillColumns, "bill", source_id, copy_id); !copied) return copied;
  // Changes on the source's own transfers arrive through copy_transfers; the join below takes only
  // changes on live transfers, so none is copied twice.
  if (auto copied = copy_transfers(conn, source_id, copy_id); !copied) return copied;
  // The source's changes to live transfers.
  return execute_sql(conn,
                     "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month, "
                     "sandbox_session_id) SELECT c.transfer_id, c.effective_month, c.kind, c.value, c.one_month, ?1 "
                     "FROM transfer_changes c JOIN transfers t ON t.id = c.transfer_id "
                     "WHERE c.sandbox_session_id = ?2 AND t.sandbox_session_id IS NULL ORDER BY c.id",
                     {copy_id, source_id});
}

// One DELETE of an item of the sandbox, in a transaction of its own; ?1 the item id, ?2 the
// sandbox.
WriteResult<void> remove_sandbox_item(const DbConnection& conn, std::string_view sql, int64_t sandbox_id,
                                      int64_t item_id) {
  // Binds the item id first, so every caller's SQL uses ?1 for the item and ?2 for the sandbox;
  // the sandbox filter keeps a row of another plan from being deleted.
  return write_in_transaction(conn, [&] { return execute_sql(conn, sql, {item_id, sandbox_id}); });
}

}  // namespace

WriteResult<Json> create_sandbox_session(const DbConnection& conn, const SandboxSessionFields& fields) {
  return create_in_transaction(
      conn,
      [&] {
        // fields.label is dereferenced, so the caller must set it; is_archived defaults to 0, and
        // notes and color go through opt_param. The new id is read back by sandbox_session_json.
        return lift(insert_row(conn,
                          "INSERT INTO sandbox_sessions (label, notes, is_archived, color) VALUES (?1, ?2, ?3, ?4)",
                          {*fields.label, opt_param(fields.notes), fields.is_archived.value_or(0),
                           opt_param(fields.color)}));
      },
      sandbox_session_json);
}

WriteResult<Json> update_sandbox_session(const DbConnection& conn, int64_t id, const SandboxSessionFields& fields) {
  return write_in_transaction(
      conn,
      [&]() -> WriteResult<void> {
        if (auto found = check_sandbox_exists(conn, id); !found) return found;
        // COALESCE keeps a column whose parameter is absent, so an update can change notes or
        // color but cannot clear them. The existence check before it turns an unknown id into "not
        // found" before anything is written.
        return execute_sql(conn,
                           "UPDATE sandbox_sessions SET label = COALESCE(?1, label), notes = COALESCE(?2, notes), "
                           "is_archived = COALESCE(?3, is_archived), color = COALESCE(?4, color) WHERE id = ?5",
                           {opt_param(fields.label), opt_param(fields.notes), opt_param(fields.is_archived),
                            opt_param(fields.color), id});
      },
      [&] { return sandbox_session_json(conn, id); });
}

WriteResult<void> delete_sandbox_session(const DbConnection& conn, int64_t id) {
  return write_in_transaction(conn, [&]() -> WriteResult<void> {
    if (auto found = check_sandbox_exists(conn, id); !found) return found;
    // Each table is emptied of this sandbox's rows in kSandboxTables order before the sandbox row
    // goes; the first failing DELETE stops the loop and its error is returned.
    for (std::string_view table : kSandboxTables) {
      if (auto done = execute_sql(conn, "DELETE FROM " + std::string(table) + " WHERE sandbox_session_id = ?1", {id});
          !done) {
        return done;
      }
    }
    return execute_sql(conn, "DELETE FROM sandbox_sessions WHERE id = ?1", {id});
  });
}

WriteResult<Json> duplicate_sandbox_session(const DbConnection& conn, int64_t source_id,
                                            const SandboxSessionFields& fields) {
  return create_in_transaction(
      conn,
      [&]() -> WriteResult<int64_t> {
        // The void check's error is moved into the int64_t result that this lambda must return.
        if (auto found = check_sandbox_exists(conn, source_id); !found) return std::unexpected(std::move(found.error()));
        // A copy is never archived, whatever the body says.
        auto copy_id = lift(insert_row(conn, "INSERT INTO sandbox_sessions (label, notes, color) VALUES (?1, ?2, ?3)",
                                  {*fields.label, opt_param(fields.notes), opt_param(fields.color)}));
        if (!copy_id) return copy_id;
        // The copy's id is answered only after copy_sandbox succeeds; create_in_transaction then
        // reads the copy back with sandbox_session_json.
        if (auto copied = copy_sandbox(conn, source_id, *copy_id); !copied) {
          return std::unexpected(std::move(copied.error()));
        }
        return copy_id;
      },
      sandbox_session_json);
}

WriteResult<void> remove_sandbox_stream(const DbConnection& conn, int64_t sandbox_id, int64_t stream_id) {
  return remove_sandbox_item(conn, "DELETE FROM income_streams WHERE id = ?1 AND sandbox_session_id = ?2", sandbox_id,
                             stream_id);
}

// stream_id is matched against item_id, so it names the stream being cut off, not the
// amount_changes row; only the income "ends" rows of this sandbox go.
WriteResult<void> remove_sandbox_cutoff(const DbConnection& conn, int64_t sandbox_id, int64_t stream_id) {
  return remove_sandbox_item(conn,
                             "DELETE FROM amount_changes WHERE item_type = 'income' AND item_id = ?1 "
                             "AND sandbox_session_id = ?2 AND kind = 'ends'",
                             sandbox_id, stream_id);
}

WriteResult<void> remove_sandbox_bill(const DbConnection& conn, int64_t sandbox_id, int64_t bill_id) {
  return remove_sandbox_item(conn, "DELETE FROM bills WHERE id = ?1 AND sandbox_session_id = ?2", sandbox_id, bill_id);
}

// As remove_sandbox_cutoff, but for bill "ends" rows; bill_id is the bill stopped, not the change
// row.
WriteResult<void> remove_sandbox_bill_stop(const DbConnection& conn, int64_t sandbox_id, int64_t bill_id) {
  return remove_sandbox_item(conn,
                             "DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 "
                             "AND sandbox_session_id = ?2 AND kind = 'ends'",
                             sandbox_id, bill_id);
}

SqlResult<Json> list_sandbox_sessions(const DbConnection& conn) {
  // `created_at` holds only the day: the id orders the sandboxes made on one day.
  return query_rows_as_json(
      conn, "SELECT * FROM sandbox_sessions WHERE is_archived = 0 ORDER BY created_at DESC, id DESC", {});
}

// No existence check runs, so an unknown sandbox gives an empty list rather than "not found".
SqlResult<Json> list_sandbox_streams(const DbConnection& conn, int64_t sandbox_id) {
  return query_rows_as_json(
      conn, "SELECT " + std::string(kSandboxStreamColumns) + " FROM income_streams WHERE sandbox_session_id = ?1",
      {sandbox_id});
}

// item_id is renamed income_stream_id, the key that set_sandbox_cutoff answers with; the ordering
// compares effective_month as stored text.
SqlResult<Json> list_sandbox_cutoffs(const DbConnection& conn, int64_t sandbox_id) {
  return query_rows_as_json(conn,
                            "SELECT id, item_id AS income_stream_id, effective_month, sandbox_session_id FROM "
                            "amount_changes WHERE item_type = 'income' AND kind = 'ends' AND sandbox_session_id = ?1 "
                            "ORDER BY effective_month",
                            {sandbox_id});
}

SqlResult<Json> list_sandbox_bill_stops(const DbConnection& conn, int64_t sandbox_id) {
  return query_rows_as_json(conn,
                            "SELECT id, item_id AS bill_id, effective_month, sandbox_session_id FROM amount_changes "
                            "WHERE item_type = 'bill' AND kind = 'ends' AND sandbox_session_id = ?1 "
                            "ORDER BY effective_month",
                            {sandbox_id});
}

// Lists the same columns that sandbox_bill_json answers with after a write, so a written bill and
// a listed one have the same shape.
SqlResult<Json> list_sandbox_bills(const DbConnection& conn, int64_t sandbox_id) {
  return query_rows_as_json(
      conn, "SELECT " + std::string(kSandboxBillColumns) + " FROM bills WHERE sandbox_session_id = ?1", {sandbox_id});
}

}  // namespace tr
