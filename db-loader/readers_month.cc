/*
 * Reads per-month state: bill lock flags, transfer completion amounts, completion row ids and
 * spending entries. Each reader runs one fixed statement without a sandbox parameter and reads
 * rows with the strict column cursor. Readers keyed by month parse each stored month in a second
 * pass and return the first failure. Repeated keys go through insert_or_assign, so the later row
 * wins. Spending entries are the exception and collect into a list per key.
 */
#include "db-loader/readers_month.h"

#include "db-loader/readers_common.h"
#include "db-loader/readers_items.h"

namespace tr {

// Only active bills with no sandbox id; is_locked goes through the strict flag kind.
LoadResult<std::map<int64_t, bool>> read_bill_locks(const DbConnection& conn) {
  return read_id_map(conn, "SELECT id, is_locked FROM bills WHERE is_active = 1 AND sandbox_session_id IS NULL", {},
                     &ColumnCursor::flag);
}

LoadResult<std::map<std::pair<int64_t, Date>, double>> read_transfer_completions_by_month(const DbConnection& conn) {
  struct Raw {
    int64_t event_id = 0;
    std::string month;
    double amount = 0.0;
  };
  // amount IS NOT NULL in the statement, so the strict real read never meets a NULL here.
  auto rows = read_rows(conn,
                        "SELECT event_id, month, amount FROM event_completions WHERE event_type = 'transfer' AND "
                        "amount IS NOT NULL",
                        {}, [](ColumnCursor& c) {
                          Raw r;
                          r.event_id = c.integer();
                          r.month = c.text();
                          r.amount = c.real();
                          return c.finish(std::move(r));
                        });
  if (!rows) return std::unexpected(std::move(rows.error()));
  std::map<std::pair<int64_t, Date>, double> out;
  for (const auto& r : *rows) {
    auto month = parse_stored_date(r.month);
    if (!month) return std::unexpected(std::move(month.error()));
    // Marks of one transfer in one month, such as different occurrences, collapse to one key. The
    // amount of the row SQLite returns last is kept.
    out.insert_or_assign(std::pair{r.event_id, *month}, r.amount);
  }
  return out;
}

LoadResult<std::map<CompletionKey, int64_t>> read_completion_records(const DbConnection& conn) {
  struct Raw {
    std::string event_type;
    int64_t event_id = 0;
    std::string month;
    int64_t occurrence = 0;
    int64_t id = 0;
  };
  // Uses the same occurrence probe as read_completions, so these keys line up with that reader's
  // marks.
  std::string sql =
      "SELECT event_type, event_id, month, " + completion_occurrence_expr(conn) + ", id FROM event_completions";
  auto rows = read_rows(conn, sql, {}, [](ColumnCursor& c) {
    Raw r;
    r.event_type = c.text();
    r.event_id = c.integer();
    r.month = c.text();
    r.occurrence = c.integer();
    r.id = c.integer();
    return c.finish(std::move(r));
  });
  if (!rows) return std::unexpected(std::move(rows.error()));
  std::map<CompletionKey, int64_t> out;
  for (auto& r : *rows) {
    auto month = parse_stored_date(r.month);
    if (!month) return std::unexpected(std::move(month.error()));
    // Clamping can merge keys: stored occurrences 6 and 9 both become 5, and the later row's id
    // wins.
    out.insert_or_assign(CompletionKey{std::move(r.event_type), r.event_id, *month, clamp_occurrence(r.occurrence)},
                         r.id);
  }
  return out;
}

LoadResult<std::map<std::pair<int64_t, Date>, std::vector<SpendingEntry>>> read_spending_entries(
    const DbConnection& conn) {
  struct Raw {
    int64_t bill_id = 0;
    std::string month;
    SpendingEntry entry;
  };
  // ORDER BY id makes each (bill, month) list come out in ascending id.
  auto rows = read_rows(conn, "SELECT bill_id, month, id, amount, label FROM spending_entries ORDER BY id", {},
                        [](ColumnCursor& c) {
                          Raw r;
                          r.bill_id = c.integer();
                          r.month = c.text();
                          r.entry.id = c.integer();
                          r.entry.amount = c.real();
                          r.entry.label = c.opt_text();
                          return c.finish(std::move(r));
                        });
  if (!rows) return std::unexpected(std::move(rows.error()));
  std::map<std::pair<int64_t, Date>, std::vector<SpendingEntry>> out;
  for (auto& r : *rows) {
    auto month = parse_stored_date(r.month);
    if (!month) return std::unexpected(std::move(month.error()));
    // operator[] creates the list the first time a (bill, month) pair is seen.
    out[std::pair{r.bill_id, *month}].push_back(std::move(r.entry));
  }
  return out;
}

}  // namespace tr
