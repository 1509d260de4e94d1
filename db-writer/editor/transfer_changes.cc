/*
 * Reads, checks and writes the dated exceptions kept in transfer_changes. A request body becomes a
 * `TransferChangeBody`. `save_transfer_change` then looks up the transfer's frequency and amount
 * mode, refuses past months, and lets `check_kind` decide the stored value and duration. It
 * deletes the row the change replaces, plus the one-month rows it conflicts with, and inserts the
 * new row. Live rows have a null sandbox id, and the deletes in the save match that column with
 * `IS`, so a save touches only its own plan layer.
 */
#include "db-writer/editor/transfer_changes.h"

#include <utility>

#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

namespace tr {

namespace {

// The two facts the change rules depend on: whether the frequency is "once" and whether the amount
// mode is "fixed".
struct TransferKind {
  bool once = false;
  bool fixed = false;
};

WriteResult<TransferKind> lookup_transfer_kind(const DbConnection& conn, int64_t transfer_id) {
  auto kind = lift(query_optional_row(conn, "SELECT frequency, amount_mode FROM transfers WHERE id = ?1", {transfer_id},
                                      [](const Statement& s) -> SqlResult<TransferKind> {
                                        auto frequency = s.get_text(0);
                                        if (!frequency) return std::unexpected(frequency.error());
                                        auto mode = s.get_text(1);
                                        if (!mode) return std::unexpected(mode.error());
                                        // Exact text comparison, so any frequency other than
                                        // "once" counts as recurring and any mode other than
                                        // "fixed" counts as not fixed.
                                        return TransferKind{*frequency == "once", *mode == "fixed"};
                                      }));
  if (!kind) return std::unexpected(std::move(kind.error()));
  // No row means the transfer id is answered as not found.
  if (!*kind) return std::unexpected(not_found(item_name::kTransfer, transfer_id));
  return **kind;
}

// What is stored for a change: its value and whether it covers one month only.
struct StoredChange {
  // None for a pause or an end, which carry no amount.
  std::optional<double> value;
  bool one_month = false;
};

// The kind's rules, in the order the user should hear them.
WriteResult<StoredChange> check_kind(const TransferChangeBody& body, TransferKind transfer) {
  // Whether the change belongs to a sandbox decides what pause and ends allow.
  const bool in_sandbox = body.sandbox_session_id.has_value();
  if (body.kind == "amount") {
    // Only a recurring, fixed-amount transfer has an amount a change can replace.
    if (!transfer.fixed || transfer.once) return refuse_invalid("This transfer has no set amount to change.");
    // The negated test `!(v > 0)` also refuses NaN, which `v <= 0` would let through.
    if (!body.value || !(*body.value > 0)) return refuse_invalid("Type an amount (more than $0).");
    return StoredChange{body.value, body.one_month};
  }
  if (body.kind == "keep") {
    if (transfer.once) return refuse_invalid("A one-time transfer always moves its full amount.");
    // Zero is allowed for keep, and the negated form again refuses NaN.
    if (!body.value || !(*body.value >= 0)) return refuse_invalid("Type the amount to keep ($0 or more).");
    return StoredChange{body.value, body.one_month};
  }
  if (body.kind == "pause") {
    // In the live plan a one-time transfer is deleted instead.
    if (transfer.once && !in_sandbox) return refuse_invalid("To skip a one-time transfer, delete it.");
    // A pause is always stored as a one-month row without a value, whatever one_month the body
    // sent.
    return StoredChange{std::nullopt, true};
  }
  if (body.kind == "ends") {
    // In the live plan the transfer's own end month says this.
    if (!in_sandbox) return refuse_invalid("To stop a transfer, set its End month.");
    // An end is stored as lasting from its month on (one_month 0).
    return StoredChange{std::nullopt, false};
  }
  // A kind that was never sent is empty and lands here.
  return refuse_invalid("unknown change kind");
}

}  // namespace

WriteResult<TransferChangeBody> read_transfer_change_body(const Json& body) {
  TransferChangeBody b;
  auto transfer_id = required_id_field(body, "transfer_id");
  if (!transfer_id) return std::unexpected(std::move(transfer_id.error()));
  b.transfer_id = *transfer_id;
  std::optional<std::string> month = text_member(body, "effective_month");
  // A missing or non-text month is refused before anything else is read; its form is checked later
  // by the save.
  if (!month) return refuse_invalid("Choose a month.");
  b.effective_month = *month;
  // A missing kind stays empty, and `check_kind` refuses it as unknown.
  if (std::optional<std::string> kind = text_member(body, "kind")) b.kind = *kind;
  b.value = number_member(body, "value");
  const auto one_month = body.find("one_month");
  b.one_month = one_month != body.end() && one_month->is_boolean() && one_month->get<bool>();
  b.sandbox_session_id = i64_member(body, "sandbox_session_id");
  return b;
}

WriteResult<Json> save_transfer_change(const DbConnection& conn, const TransferChangeBody& body,
                                       std::string_view current_month) {
  auto transfer = lookup_transfer_kind(conn, body.transfer_id);
  if (!transfer) return std::unexpected(std::move(transfer.error()));
  // The month is normalised before it is compared. Zero-padded "YYYY-MM-01" text sorts in calendar
  // order, so the plain string comparison below is a month comparison.
  auto month = parse_calendar_month(body.effective_month);
  if (!month) return std::unexpected(std::move(month.error()));
  if (*month < current_month) return refuse_invalid("Past months can't be changed.");
  auto stored = check_kind(body, *transfer);
  if (!stored) return std::unexpected(std::move(stored.error()));

  // Null for a live change. Binding it with `IS ?` lets null match the live rows, where `= NULL`
  // would match none.
  const SqlParam sandbox = opt_param(body.sandbox_session_id);
  const int64_t one_month = stored->one_month ? 1 : 0;
  // Replaces the change of the same kind, month and duration in the same layer, so saving the same
  // change twice leaves one row.
  if (auto r =
          execute_sql(conn,
                      "DELETE FROM transfer_changes WHERE transfer_id = ?1 AND effective_month = ?2 AND kind = ?3 AND "
                      "one_month = ?4 AND sandbox_session_id IS ?5",
                      {body.transfer_id, *month, body.kind, one_month, sandbox});
      !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (stored->one_month) {
    // A pause replaces the month's one-month amount and keep; either of those lifts the pause.
    std::string sql =
        "DELETE FROM transfer_changes WHERE transfer_id = ?1 AND effective_month = ?2 AND one_month = 1 AND "
        "sandbox_session_id IS ?3 AND ";
    sql += body.kind == "pause" ? "kind IN ('amount', 'keep')" : "kind = 'pause'";
    if (auto r = execute_sql(conn, sql, {body.transfer_id, *month, sandbox}); !r)
      return std::unexpected(std::move(r.error()));
  }
  // Value is null for a pause or an end.
  if (auto r = execute_sql(conn,
                           "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month, "
                           "sandbox_session_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                           {body.transfer_id, *month, body.kind, opt_param(stored->value), one_month, sandbox});
      !r) {
    return std::unexpected(std::move(r.error()));
  }
  // The new row's id is read straight after the insert, before any other write on the connection.
  return Json{{"id", conn.last_insert_rowid()},
              {"transfer_id", body.transfer_id},
              {"effective_month", *month},
              {"kind", body.kind},
              {"value", stored->value ? number_json(*stored->value) : Json(nullptr)},
              {"one_month", stored->one_month},
              {"sandbox_session_id", body.sandbox_session_id ? Json(*body.sandbox_session_id) : Json(nullptr)}};
}

// The month normaliser's error passes through unchanged, while a failure to turn its result into a
// date is wrapped as invalid input.
WriteResult<Date> parse_transfer_month(std::string_view text) {
  auto month = parse_month(text);
  if (!month) return std::unexpected(std::move(month.error()));
  auto date = parse_date_text(*month);
  if (!date) return std::unexpected(invalid_input("bad month: " + date.error()));
  return *date;
}

WriteResult<Json> set_transfer_change(const DbConnection& conn, const TransferChangeBody& body,
                                      std::string_view current_month) {
  // The deletes and the insert of one save share this transaction.
  return write_in_transaction(conn, [&] { return save_transfer_change(conn, body, current_month); });
}

WriteResult<void> delete_transfer_change(const DbConnection& conn, int64_t change_id) {
  // Matches by id alone, so it removes live and sandbox changes alike.
  return execute_sql(conn, "DELETE FROM transfer_changes WHERE id = ?1", {change_id});
}

WriteResult<void> clear_transfer_month(const DbConnection& conn, int64_t transfer_id, const std::string& month) {
  // The bound null makes `IS ?3` match only live rows, never a sandbox's.
  return execute_sql(conn,
                     "DELETE FROM transfer_changes WHERE transfer_id = ?1 AND effective_month = ?2 AND one_month = 1 "
                     "AND sandbox_session_id IS ?3",
                     {transfer_id, month, nullptr});
}

}  // namespace tr
