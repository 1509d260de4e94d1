/*
 * Reads scenario switches, seasonal bill amounts, completion marks and one-time income and
 * expenses. Each reader runs one statement through read_rows into a row struct that keeps stored
 * months as text. A second pass parses each month and returns the first parse error. The sandbox
 * readers pass one parameter whose filter also keeps live rows (sandbox_session_id IS NULL), while
 * monthly_overrides and event_completions are read whole with no sandbox filter. read_one_time
 * serves both one-time readers, which differ only in table and account column.
 */
#include "db-loader/readers_items.h"

#include "db-loader/readers_common.h"

namespace tr {

namespace {

// from_scenario_id may be NULL in the table, so it is read as optional.
struct RawSwitch {
  std::optional<int64_t> from_scenario_id;
  int64_t to_scenario_id = 0;
  std::string switch_month;
};

struct RawCompletion {
  std::string event_type;
  int64_t event_id = 0;
  std::string month;
  int64_t occurrence = 0;
};

// The record is filled except planned_month, which is set only after its text parses.
struct RawItem {
  OneTimeItem rec;
  std::string planned_month;
};

// `sql` must select id, label, amount, month text and an account id in that order, and take the
// sandbox as its one parameter.
LoadResult<std::vector<OneTimeItem>> read_one_time(const DbConnection& conn, const char* sql,
                                                   std::optional<int64_t> sandbox) {
  auto rows = read_rows(conn, sql, {sandbox_param(sandbox)}, [](ColumnCursor& c) {
    RawItem r;
    r.rec.id = c.integer();
    r.rec.label = c.opt_text();
    r.rec.amount = c.real();
    r.planned_month = c.text();
    // The fifth column is the deposit or pay-from account, depending on the statement, and may be
    // NULL.
    r.rec.account_id = c.opt_integer();
    return c.finish(std::move(r));
  });
  if (!rows) return std::unexpected(std::move(rows.error()));
  std::vector<OneTimeItem> out;
  out.reserve(rows->size());
  // Output keeps query order, and the first month that does not parse aborts the whole read.
  for (auto& r : *rows) {
    auto month = parse_stored_date(r.planned_month);
    if (!month) return std::unexpected(std::move(month.error()));
    r.rec.planned_month = *month;
    out.push_back(std::move(r.rec));
  }
  return out;
}

}  // namespace

LoadResult<std::vector<ScenarioSwitch>> read_scenario_switches(const DbConnection& conn,
                                                               std::optional<int64_t> sandbox) {
  // Rows come ordered by the stored switch_month text, and the output keeps that order.
  auto rows = read_rows(conn,
                        "SELECT from_scenario_id, to_scenario_id, switch_month FROM scenario_switches WHERE "
                        "sandbox_session_id IS NULL OR sandbox_session_id = ? ORDER BY switch_month",
                        {sandbox_param(sandbox)}, [](ColumnCursor& c) {
                          RawSwitch r;
                          r.from_scenario_id = c.opt_integer();
                          r.to_scenario_id = c.integer();
                          r.switch_month = c.text();
                          return c.finish(std::move(r));
                        });
  if (!rows) return std::unexpected(std::move(rows.error()));
  std::vector<ScenarioSwitch> out;
  out.reserve(rows->size());
  for (auto& r : *rows) {
    auto month = parse_stored_date(r.switch_month);
    if (!month) return std::unexpected(std::move(month.error()));
    out.push_back(ScenarioSwitch{r.from_scenario_id, r.to_scenario_id, *month});
  }
  return out;
}

LoadResult<MonthlyOverrides> read_monthly_overrides(const DbConnection& conn) {
  struct Row {
    int64_t bill_id;
    int64_t month_number;
    double amount;
  };
  auto rows = read_rows(conn, "SELECT bill_id, month_number, amount FROM monthly_overrides", {},
                        [](ColumnCursor& c) {
                          // A braced initializer evaluates left to right, so the cursor reads
                          // columns 0, 1 and 2 in order.
                          Row r{c.integer(), c.integer(), c.real()};
                          return c.finish(r);
                        });
  if (!rows) return std::unexpected(std::move(rows.error()));
  MonthlyOverrides out;
  // A later row with the same bill and month number replaces an earlier one.
  for (const auto& r : *rows) out[r.bill_id][static_cast<uint32_t>(r.month_number)] = r.amount;
  return out;
}

std::string completion_occurrence_expr(const DbConnection& conn) {
  // The probe returns "NULL" when the column is missing, so every mark from such a table has
  // occurrence 0.
  return column_or_null(conn, "event_completions", "occurrence") == "NULL" ? "0" : "occurrence";
}

LoadResult<CompletionSet> read_completions(const DbConnection& conn) {
  std::string sql = "SELECT event_type, event_id, month, " + completion_occurrence_expr(conn) +
                    " FROM event_completions";
  auto rows = read_rows(conn, sql, {}, [](ColumnCursor& c) {
    RawCompletion r;
    r.event_type = c.text();
    r.event_id = c.integer();
    r.month = c.text();
    // This reads either the stored occurrence or the literal 0 from the probed expression.
    r.occurrence = c.integer();
    return c.finish(std::move(r));
  });
  if (!rows) return std::unexpected(std::move(rows.error()));
  CompletionSet out;
  for (auto& r : *rows) {
    auto month = parse_stored_date(r.month);
    if (!month) return std::unexpected(std::move(month.error()));
    // Stored occurrences outside 0 to 5 are clamped before they become part of the key.
    out.insert(CompletionKey{std::move(r.event_type), r.event_id, *month, clamp_occurrence(r.occurrence)});
  }
  return out;
}

LoadResult<std::vector<OneTimeItem>> read_one_time_income(const DbConnection& conn, std::optional<int64_t> sandbox) {
  // Income items take their account from deposit_account_id.
  return read_one_time(conn,
                       "SELECT id, label, amount, planned_month, deposit_account_id FROM one_time_income WHERE "
                       "sandbox_session_id IS NULL OR sandbox_session_id = ? ORDER BY id",
                       sandbox);
}

LoadResult<std::vector<OneTimeItem>> read_one_time_expenses(const DbConnection& conn,
                                                            std::optional<int64_t> sandbox) {
  // Expense items take their account from pay_from_account_id.
  return read_one_time(conn,
                       "SELECT id, label, amount, planned_month, pay_from_account_id FROM one_time_expenses WHERE "
                       "sandbox_session_id IS NULL OR sandbox_session_id = ? ORDER BY id",
                       sandbox);
}

}  // namespace tr
