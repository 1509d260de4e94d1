/*
 * Loads transfers together with their scheduled changes, plus the completion totals, default
 * account and envelope spending the engine reads beside them. read_transfers runs two queries and
 * groups every change by transfer id in a map. It then walks the transfers in id order, turns
 * their text fields into flags and months, and moves each transfer's change list onto it. The
 * other readers each run one aggregate or single-row query and return a plain map or an optional.
 */
#include "db-loader/readers_transfers.h"

#include <string>
#include <utility>

#include "db-loader/readers_common.h"

namespace tr {

namespace {

// frequency, amount_mode and the month texts stay raw here, and become fields of rec only once
// every change has parsed.
struct RawTransfer {
  Transfer rec;
  std::string frequency;
  std::string amount_mode;
  std::string start_month;
  std::optional<std::string> end_month;
};

struct RawTransferChange {
  int64_t id = 0;
  int64_t transfer_id = 0;
  std::string effective_month;
  std::string kind;
  std::optional<double> value;
  // Stored as an integer; any nonzero value makes the change a one-month change.
  int64_t one_month = 0;
  // Only whether this is set is kept, as the change's sandbox mark.
  std::optional<int64_t> sandbox_session_id;
};

// An exact, case-sensitive match on the four stored kinds; anything else yields nullopt, which
// read_transfers turns into an error.
std::optional<TransferChangeKind> transfer_change_kind(const std::string& text) {
  if (text == "amount") return TransferChangeKind::amount;
  if (text == "keep") return TransferChangeKind::keep;
  if (text == "pause") return TransferChangeKind::pause;
  if (text == "ends") return TransferChangeKind::ends;
  return std::nullopt;
}

}  // namespace

LoadResult<std::vector<Transfer>> read_transfers(const DbConnection& conn, std::optional<int64_t> sandbox) {
  auto transfers = read_rows(
      conn,
      "SELECT id, label, from_account_id, to_account_id, frequency, amount_mode, amount, keep_at_least, "
      "start_month, end_month, stop_after_total, moved_before FROM transfers WHERE sandbox_session_id IS NULL OR "
      "sandbox_session_id = ?1 ORDER BY id",
      {sandbox_param(sandbox)}, [](ColumnCursor& c) {
        RawTransfer r;
        r.rec.id = c.integer();
        r.rec.label = c.opt_text();
        r.rec.from_account_id = c.integer();
        r.rec.to_account_id = c.integer();
        r.frequency = c.text();
        r.amount_mode = c.text();
        r.rec.amount = c.opt_real();
        r.rec.keep_at_least = c.opt_real();
        r.start_month = c.text();
        r.end_month = c.opt_text();
        r.rec.stop_after_total = c.opt_real();
        r.rec.moved_before = c.real();
        return c.finish(std::move(r));
      });
  if (!transfers) return std::unexpected(std::move(transfers.error()));

  // Changes sort by month, then live rows before sandbox rows (IS NOT NULL is 0 for live, 1 for
  // sandbox), then by id; push_back below keeps that order within each transfer's list.
  auto changes = read_rows(
      conn,
      "SELECT id, transfer_id, effective_month, kind, value, one_month, sandbox_session_id FROM transfer_changes "
      "WHERE sandbox_session_id IS NULL OR sandbox_session_id = ?1 ORDER BY effective_month, sandbox_session_id IS "
      "NOT NULL, id",
      {sandbox_param(sandbox)}, [](ColumnCursor& c) {
        RawTransferChange r;
        r.id = c.integer();
        r.transfer_id = c.integer();
        r.effective_month = c.text();
        r.kind = c.text();
        r.value = c.opt_real();
        r.one_month = c.integer();
        r.sandbox_session_id = c.opt_integer();
        return c.finish(std::move(r));
      });
  if (!changes) return std::unexpected(std::move(changes.error()));

  // Every change is checked before any transfer month, so a bad change is what gets reported.
  std::map<int64_t, std::vector<TransferChange>> by_transfer;
  for (auto& r : *changes) {
    auto kind = transfer_change_kind(r.kind);
    // An unknown kind is reported through the month_parse error, which carries the stored kind
    // text.
    if (!kind) return std::unexpected(LoadError::month_parse("unknown transfer change kind " + r.kind));
    auto month = parse_stored_date(r.effective_month);
    if (!month) return std::unexpected(std::move(month.error()));
    by_transfer[r.transfer_id].push_back(
        TransferChange{r.id, *month, *kind, r.value, r.one_month != 0, r.sandbox_session_id.has_value()});
  }

  std::vector<Transfer> out;
  out.reserve(transfers->size());
  for (auto& r : *transfers) {
    // Only the exact text "once" marks a one-off transfer, and only "above" sets is_above; every
    // other value gives false.
    r.rec.is_once = r.frequency == "once";
    r.rec.is_above = r.amount_mode == "above";
    if (auto months = apply_month_range(r.start_month, r.end_month, r.rec); !months)
      return std::unexpected(std::move(months.error()));
    // The list is moved out and its entry erased, so each change list goes to at most one
    // transfer.
    if (auto it = by_transfer.find(r.rec.id); it != by_transfer.end()) {
      r.rec.changes = std::move(it->second);
      by_transfer.erase(it);
    }
    out.push_back(std::move(r.rec));
  }
  // What is left in `by_transfer` belongs to no transfer read here and is dropped.
  return out;
}

LoadResult<std::map<int64_t, double>> read_transfer_completion_totals(const DbConnection& conn) {
  // Rows with a NULL amount are skipped, so a transfer whose marks all lack an amount has no entry
  // at all rather than 0.
  return read_id_map(conn,
                     "SELECT event_id, SUM(amount) FROM event_completions WHERE event_type = 'transfer' AND amount "
                     "IS NOT NULL GROUP BY event_id",
                     {}, &ColumnCursor::real);
}

LoadResult<std::optional<int64_t>> read_default_account(const DbConnection& conn) {
  // Only the lowest-id settings row counts; a NULL default_account_id gives the same empty
  // optional as having no row.
  auto rows = read_rows(conn, "SELECT default_account_id FROM user_settings ORDER BY id LIMIT 1", {},
                        [](ColumnCursor& c) {
                          auto id = c.opt_integer();
                          return c.finish(id);
                        });
  if (!rows) return std::unexpected(std::move(rows.error()));
  if (rows->empty()) return std::optional<int64_t>{};
  return rows->front();
}

LoadResult<std::map<std::pair<int64_t, Date>, double>> read_month_spending(const DbConnection& conn, Date month) {
  struct Row {
    int64_t bill_id = 0;
    std::string month;
    double spent = 0.0;
  };
  // The lower bound compares month texts as strings, and COALESCE turns a group whose amounts are
  // all NULL into 0.0 instead of NULL.
  auto rows = read_rows(conn,
                        "SELECT bill_id, month, COALESCE(SUM(amount), 0.0) FROM spending_entries WHERE month >= ? "
                        "GROUP BY bill_id, month",
                        {month_key_text(month)}, [](ColumnCursor& c) {
                          Row r;
                          r.bill_id = c.integer();
                          r.month = c.text();
                          r.spent = c.real();
                          return c.finish(std::move(r));
                        });
  if (!rows) return std::unexpected(std::move(rows.error()));
  std::map<std::pair<int64_t, Date>, double> out;
  for (const Row& r : *rows) {
    // A text that is not a month's own key never matched a month; it is left out, not an error.
    auto d = parse_date_text(r.month);
    // The parsed month must print back to exactly the stored text; a text with day 15 parses, but
    // prints a different key and is skipped.
    if (!d || month_key_text(*d) != r.month) continue;
    out.insert_or_assign(std::pair{r.bill_id, *d}, r.spent);
  }
  return out;
}

}  // namespace tr
