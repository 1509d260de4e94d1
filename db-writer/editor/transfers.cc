/*
 * Creates, edits and lists transfers between accounts, and keeps their moved-so-far figure
 * consistent. A request body is read into a `TransferBody`, and `check_transfer` validates it
 * against both accounts and normalises months and amounts by frequency. `insert_transfer` or
 * `apply_transfer_update` then writes the checked copy, and `create_transfer` and `edit_transfer`
 * wrap these in a transaction and answer `transfer_json`. Moved so far is not a column: it is
 * `moved_before` plus the sum of the transfer's recorded completion amounts, so a correction
 * adjusts one or both of them. A listing attaches every transfer's dated changes using one extra
 * query.
 */
#include "db-writer/editor/transfers.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "db-loader/rows_json.h"
#include "db-writer/editor/bills.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"
#include "engine/account_types.h"

namespace tr {

namespace {

constexpr std::string_view kFromRequired = "Choose the account the money comes from.";
constexpr std::string_view kToRequired = "Choose the account the money goes to.";
constexpr std::string_view kMonthRequired = "Choose a month.";
constexpr std::string_view kMonthlyOwnAccounts =
    "A monthly transfer moves money between checking, savings, investment or other accounts. To pay a card every "
    "month, use its payment on the Bills page.";

// A text member that is not blank after trimming, kept as sent.
std::optional<std::string> nonblank_text(const Json& body, std::string_view key) {
  // Whitespace-only text counts as absent, but kept text is not trimmed, so " note" keeps its
  // leading space.
  std::optional<std::string> text = text_member(body, key);
  if (!text || trim_unicode_space(*text).empty()) return std::nullopt;
  return *text;
}

// The amount and keep rules of a monthly transfer; `from_name` names the source account.
WriteResult<void> check_monthly_amounts(TransferBody& body, const std::string& from_name) {
  if (body.amount_mode == "fixed") {
    // The negated comparison also refuses a NaN amount.
    if (!body.amount || !(*body.amount > 0))
      return refuse_invalid("Type the amount to move each month (more than $0).");
    // Keep at least is optional for a fixed transfer; only a negative one is refused.
    if (body.keep_at_least && *body.keep_at_least < 0) return refuse_invalid("Keep at least can't be less than $0.");
  } else if (body.amount_mode == "above") {
    // For "above", the keep amount is required and may be 0, because what moves is whatever the
    // source holds above it.
    if (!body.keep_at_least || !(*body.keep_at_least >= 0)) {
      return refuse_invalid("Type the amount that stays in " + from_name + ". Everything above it moves.");
    }
    // Any amount sent is dropped, so no fixed amount is stored beside an "above" mode.
    body.amount.reset();
  } else {
    return refuse_invalid("Choose how much to move.");
  }
  // An absent total means no cap; a present one must be positive.
  if (body.stop_after_total && !(*body.stop_after_total > 0)) {
    return refuse_invalid("The total to move must be more than $0, or leave it empty.");
  }
  // The end month is normalised and then checked against the start month, which `check_transfer`
  // has already normalised.
  if (body.end_month) {
    auto end = parse_calendar_month(*body.end_month);
    if (!end) return std::unexpected(std::move(end.error()));
    body.end_month = std::move(*end);
    if (auto ok = check_month_order(body.start_month, body.end_month); !ok) return ok;
  }
  return {};
}

// Takes `excess` off the transfer's recorded completion amounts, newest month first, never
// below 0. The rows are read whole before any is changed.
WriteResult<void> reduce_completions(const DbConnection& conn, int64_t transfer_id, double excess) {
  // Newest month first, so an overstated total is taken off the latest completions. Null amounts
  // are left out, as they add nothing to the total.
  auto st = lift(conn.prepare(
      "SELECT rowid, amount FROM event_completions WHERE event_type = 'transfer' AND event_id = ?1 AND amount IS NOT "
      "NULL ORDER BY month DESC"));
  if (!st) return std::unexpected(std::move(st.error()));
  auto rows = lift(collect_id_amount_rows(*st, {transfer_id}));
  if (!rows) return std::unexpected(std::move(rows.error()));
  // For example, an excess of 70 over amounts of 50 and then 40 sets the newest to 0 and the next
  // to 20, and then the loop stops.
  for (const auto& [rowid, amount] : *rows) {
    if (excess <= 0) break;
    // The cut never exceeds the row's amount, so no completion goes negative.
    const double cut = std::min(amount, excess);
    if (auto r = execute_sql(conn, "UPDATE event_completions SET amount = ?1 WHERE rowid = ?2",
                             {round_cents(amount - cut), rowid});
        !r) {
      return r;
    }
    excess -= cut;
  }
  return {};
}

// Splits a user-given total between moved_before and the completions. If the completions sum to
// 300 and the user says 450, moved_before becomes 150. If the user says 200, moved_before becomes
// 0 and 100 is taken off the completions.
WriteResult<void> correct_moved_so_far(const DbConnection& conn, int64_t transfer_id, double moved_so_far) {
  if (moved_so_far < 0) return refuse_invalid("Moved so far can't be less than $0.");
  auto total = transfer_completion_total(conn, transfer_id);
  if (!total) return std::unexpected(std::move(total.error()));
  // An equal total sets moved_before to 0 and leaves the completions alone.
  if (moved_so_far >= *total) {
    return execute_sql(conn, "UPDATE transfers SET moved_before = ?1 WHERE id = ?2",
                       {moved_so_far - *total, transfer_id});
  }
  if (auto r = execute_sql(conn, "UPDATE transfers SET moved_before = 0 WHERE id = ?1", {transfer_id}); !r) return r;
  return reduce_completions(conn, transfer_id, *total - moved_so_far);
}

}  // namespace

WriteResult<TransferBody> read_transfer_body(const Json& body) {
  // A body that is not an object gets the same answer as a missing source account.
  if (!body.is_object()) return refuse_invalid(kFromRequired);
  TransferBody b;
  b.label = nonblank_text(body, "label");
  auto from = whole_i64_member(body, "from_account_id");
  if (!from) return refuse_invalid(kFromRequired);
  b.from_account_id = *from;
  auto to = whole_i64_member(body, "to_account_id");
  if (!to) return refuse_invalid(kToRequired);
  b.to_account_id = *to;
  // Frequency and mode stay empty when absent or not text, and `check_transfer` then refuses them
  // with its own messages.
  if (auto frequency = text_member(body, "frequency")) b.frequency = std::move(*frequency);
  if (auto mode = text_member(body, "amount_mode")) b.amount_mode = std::move(*mode);
  b.amount = number_member(body, "amount");
  b.keep_at_least = number_member(body, "keep_at_least");
  auto start = text_member(body, "start_month");
  // Only presence is checked here; `check_transfer` parses the month.
  if (!start) return refuse_invalid(kMonthRequired);
  b.start_month = std::move(*start);
  b.end_month = nonblank_text(body, "end_month");
  b.stop_after_total = number_member(body, "stop_after_total");
  b.notes = nonblank_text(body, "notes");
  b.sandbox_session_id = whole_i64_member(body, "sandbox_session_id");
  // A missing or non-array field leaves the list empty, and entries `json_i64` cannot read are
  // skipped rather than refused.
  if (auto ids = body.find("replace_change_ids"); ids != body.end() && ids->is_array()) {
    for (const Json& id : *ids) {
      if (std::optional<int64_t> change_id = json_i64(id)) {
        b.replace_change_ids.push_back(*change_id);
      }
    }
  }
  return b;
}

WriteResult<TransferBody> check_transfer(const DbConnection& conn, TransferBody body) {
  // Before any lookup: two equal ids are wrong whether or not the account exists.
  if (body.from_account_id == body.to_account_id) return refuse_invalid("From and To must be two different accounts.");
  auto from = transfer_account_facts(conn, body.from_account_id);
  if (!from) return std::unexpected(std::move(from.error()));
  auto to = transfer_account_facts(conn, body.to_account_id);
  if (!to) return std::unexpected(std::move(to.error()));
  // A closed account on either side is refused before any month or amount rule.
  if (!from->is_active || !to->is_active)
    return refuse_invalid("One of these accounts is closed. Choose an open account.");

  auto start = parse_calendar_month(body.start_month);
  if (!start) return std::unexpected(std::move(start.error()));
  // Normalised once here, so every later month check and the stored row use this form.
  body.start_month = std::move(*start);

  if (body.frequency == "once") {
    // Any two open accounts: a one-time transfer may pay a card off or draw on a credit line.
    if (body.amount_mode != "fixed" || !body.amount || !(*body.amount > 0)) {
      return refuse_invalid("Type the amount to move (more than $0).");
    }
    // Settings that only a monthly transfer uses are dropped, and the end month is set equal to
    // the start month.
    body.keep_at_least.reset();
    body.stop_after_total.reset();
    body.end_month = body.start_month;
  } else if (body.frequency == "monthly") {
    // Both sides must be own-money account types; a card payment every month belongs to the card's
    // bill instead.
    if (!is_own_money_type(from->type) || !is_own_money_type(to->type)) return refuse_invalid(kMonthlyOwnAccounts);
    if (auto ok = check_monthly_amounts(body, from->name); !ok) return std::unexpected(std::move(ok.error()));
  } else {
    return refuse_invalid("Choose how often: once or every month.");
  }

  // Only a sandbox id that was sent is checked, and a scenario that no longer exists is refused.
  if (body.sandbox_session_id) {
    auto exists = sandbox_exists(conn, *body.sandbox_session_id);
    if (!exists) return std::unexpected(std::move(exists.error()));
    if (!*exists) return refuse_invalid("That Harvest scenario no longer exists.");
  }
  // The default label is built from the destination's name, for example "To Savings".
  if (!body.label) body.label = "To " + to->name;
  return body;
}

// Stores the checked copy, not the body as sent: months normalised, amount dropped for "above",
// end month set for a one-time transfer, and the label defaulted.
WriteResult<int64_t> insert_transfer(const DbConnection& conn, const TransferBody& body) {
  auto b = check_transfer(conn, body);
  if (!b) return std::unexpected(std::move(b.error()));
  auto inserted =
      execute_sql(conn,
                  "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, amount, "
                  "keep_at_least, start_month, end_month, stop_after_total, notes, sandbox_session_id) VALUES "
                  "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                  {opt_param(b->label), b->from_account_id, b->to_account_id, b->frequency, b->amount_mode,
                   opt_param(b->amount), opt_param(b->keep_at_least), b->start_month, opt_param(b->end_month),
                   opt_param(b->stop_after_total), opt_param(b->notes), opt_param(b->sandbox_session_id)});
  if (!inserted) return std::unexpected(std::move(inserted.error()));
  return conn.last_insert_rowid();
}

WriteResult<double> transfer_completion_total(const DbConnection& conn, int64_t transfer_id) {
  // COALESCE makes a transfer without completions total 0 rather than null.
  return lift(conn.query_row(
      "SELECT COALESCE(SUM(amount), 0) FROM event_completions WHERE event_type = 'transfer' AND event_id = ?1 AND "
      "amount IS NOT NULL",
      {transfer_id}, [](const Statement& s) { return s.get_f64(0); }));
}

WriteResult<Json> transfer_json(const DbConnection& conn, int64_t transfer_id) {
  auto total = transfer_completion_total(conn, transfer_id);
  if (!total) return std::unexpected(std::move(total.error()));
  auto rows = lift(query_rows_as_json(
      conn,
      "SELECT id, label, from_account_id, to_account_id, frequency, amount_mode, amount, keep_at_least, start_month, "
      "end_month, stop_after_total, moved_before, notes, sandbox_session_id, created_at FROM transfers WHERE id = ?1",
      {transfer_id}));
  if (!rows) return std::unexpected(std::move(rows.error()));
  if (rows->empty()) return std::unexpected(not_found(item_name::kTransfer, transfer_id));
  Json transfer = std::move((*rows)[0]);
  // In the answer, moved_before is replaced by moved_so_far, and a null moved_before counts as 0.
  const Json& moved_before = transfer["moved_before"];
  const double before = moved_before.is_number() ? moved_before.get<double>() : 0.0;
  transfer.erase("moved_before");
  transfer["moved_so_far"] = money_json(before + *total);
  return transfer;
}

WriteResult<void> require_transfer(const DbConnection& conn, int64_t transfer_id) {
  auto row = lift(query_optional_row(conn, "SELECT 1 FROM transfers WHERE id = ?1", {transfer_id},
                                     [](const Statement& s) { return s.get_i64(0); }));
  if (!row) return std::unexpected(std::move(row.error()));
  if (!*row) return std::unexpected(not_found(item_name::kTransfer, transfer_id));
  return {};
}

WriteResult<void> apply_transfer_update(const DbConnection& conn, int64_t transfer_id, const TransferBody& body,
                                        std::optional<double> moved_so_far) {
  // Existence is checked first, so an unknown id answers not found rather than a validation
  // message.
  if (auto exists = require_transfer(conn, transfer_id); !exists) return exists;
  auto b = check_transfer(conn, body);
  if (!b) return std::unexpected(std::move(b.error()));
  // The sandbox and what moved before stay: a transfer never moves between plan layers here.
  if (auto r = execute_sql(conn,
                           "UPDATE transfers SET label = ?1, from_account_id = ?2, to_account_id = ?3, frequency = ?4, "
                           "amount_mode = ?5, amount = ?6, keep_at_least = ?7, start_month = ?8, end_month = ?9, "
                           "stop_after_total = ?10, notes = ?11 WHERE id = ?12",
                           {opt_param(b->label), b->from_account_id, b->to_account_id, b->frequency, b->amount_mode,
                            opt_param(b->amount), opt_param(b->keep_at_least), b->start_month, opt_param(b->end_month),
                            opt_param(b->stop_after_total), opt_param(b->notes), transfer_id});
      !r) {
    return r;
  }
  // Corrected after the row update. A refused negative value returns an error before the caller
  // commits.
  if (moved_so_far) {
    if (auto r = correct_moved_so_far(conn, transfer_id, *moved_so_far); !r) return r;
  }
  // Deletes only standing (one_month 0) amount or keep changes of this transfer; an id that
  // belongs to another transfer matches nothing.
  for (const int64_t change_id : b->replace_change_ids) {
    if (auto r = execute_sql(conn,
                             "DELETE FROM transfer_changes WHERE id = ?1 AND transfer_id = ?2 AND one_month = 0 AND "
                             "kind IN ('amount', 'keep')",
                             {change_id, transfer_id});
        !r) {
      return r;
    }
  }
  // Becoming a one-time transfer drops its live amount and keep changes, which `check_kind` would
  // no longer accept for it. Sandbox rows stay.
  if (b->frequency == "once") {
    return execute_sql(conn,
                       "DELETE FROM transfer_changes WHERE transfer_id = ?1 AND kind IN ('amount', 'keep') AND "
                       "sandbox_session_id IS NULL",
                       {transfer_id});
  }
  // An "above" transfer has no set amount, so every amount change goes, live and sandbox alike,
  // while keep changes stay.
  if (b->amount_mode == "above") {
    return execute_sql(conn, "DELETE FROM transfer_changes WHERE transfer_id = ?1 AND kind = 'amount'", {transfer_id});
  }
  return {};
}

WriteResult<Json> edit_transfer(const DbConnection& conn, int64_t transfer_id, const TransferBody& body,
                                std::optional<double> moved_so_far) {
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto r = apply_transfer_update(conn, transfer_id, body, moved_so_far); !r)
    return std::unexpected(std::move(r.error()));
  // Read before the commit, so the answer shows the edited row, and a failed read leaves the edit
  // uncommitted.
  auto answer = transfer_json(conn, transfer_id);
  if (!answer) return answer;
  if (auto c = lift(tx->commit()); !c) return std::unexpected(std::move(c.error()));
  return answer;
}

WriteResult<TransferAccountFacts> transfer_account_facts(const DbConnection& conn, int64_t account_id) {
  auto facts = lift(query_optional_row(conn, "SELECT name, type, is_active FROM accounts WHERE id = ?1", {account_id},
                                       [](const Statement& s) -> SqlResult<TransferAccountFacts> {
                                         auto name = s.get_text(0);
                                         if (!name) return std::unexpected(name.error());
                                         auto type = s.get_text(1);
                                         if (!type) return std::unexpected(type.error());
                                         auto active = s.get_flag(2);
                                         if (!active) return std::unexpected(active.error());
                                         return TransferAccountFacts{std::move(*name), std::move(*type), *active};
                                       }));
  if (!facts) return std::unexpected(std::move(facts.error()));
  // A missing account is refused as invalid input rather than answered as not found.
  if (!*facts) return refuse_invalid("That account no longer exists. Choose another one.");
  return std::move(**facts);
}

WriteResult<bool> sandbox_exists(const DbConnection& conn, int64_t sandbox_id) {
  // EXISTS always yields one row holding 0 or 1, so the query never meets an empty result.
  return lift(conn.query_row("SELECT EXISTS(SELECT 1 FROM sandbox_sessions WHERE id = ?1)", {sandbox_id},
                             [](const Statement& s) { return s.get_flag(0); }));
}

WriteResult<Json> create_transfer(const DbConnection& conn, const TransferBody& body) {
  return write_in_transaction(conn, [&]() -> WriteResult<Json> {
    auto id = insert_transfer(conn, body);
    if (!id) return std::unexpected(std::move(id.error()));
    return transfer_json(conn, *id);
  });
}

SqlResult<Json> list_transfers_with_changes(const DbConnection& conn, std::optional<int64_t> sandbox_id) {
  // Bound in every case: without a sandbox, "IS NULL" adds nothing to the live rows.
  const SqlParam sandbox = opt_param(sandbox_id);
  // Moved so far is computed per row as moved_before plus completions, rounded to cents. Recurring
  // transfers sort before one-time ones, because false sorts before true, then by start month and
  // id.
  auto transfers = query_rows_as_json(conn,
                                      "SELECT t.*, round(t.moved_before + COALESCE((SELECT SUM(c.amount) FROM "
                                      "event_completions c WHERE c.event_type = 'transfer' AND c.event_id = t.id "
                                      "AND c.amount IS NOT NULL), 0), 2) AS moved_so_far FROM transfers t "
                                      "WHERE t.sandbox_session_id IS NULL OR t.sandbox_session_id IS ?1 "
                                      "ORDER BY t.frequency = 'once', t.start_month, t.id",
                                      {sandbox});
  if (!transfers) return transfers;
  // Every change of these plans in one read, kept by transfer in the order each list shows.
  auto changes = query_rows_as_json(conn,
                                    "SELECT * FROM transfer_changes "
                                    "WHERE sandbox_session_id IS NULL OR sandbox_session_id IS ?1 "
                                    "ORDER BY transfer_id, effective_month, sandbox_session_id IS NOT NULL, id",
                                    {sandbox});
  if (!changes) return changes;
  std::map<int64_t, Json> by_transfer;
  for (Json& change : *changes) {
    // A change whose transfer_id is not an integer is dropped from the listing.
    if (auto id = json_i64(change["transfer_id"])) {
      auto [it, added] = by_transfer.try_emplace(*id, Json::array());
      it->second.push_back(std::move(change));
    }
  }
  for (Json& transfer : *transfers) {
    const std::optional<int64_t> id = json_i64(transfer["id"]);
    auto it = id ? by_transfer.find(*id) : by_transfer.end();
    // A transfer with no changes gets an empty array, so the key is never missing.
    transfer["changes"] = it != by_transfer.end() ? std::move(it->second) : Json::array();
  }
  return transfers;
}

}  // namespace tr
