// The upgrades to versions 5 and 6: dated amounts of income streams and bills move into the one
// table of amount changes, and the live bill changes are reviewed so that an amount written
// for a single month is marked as such.
#include <optional>
#include <string>
#include <vector>

#include "db-writer/migrate/migrate_steps.h"
#include "db-writer/store/schema.h"
#include "db-writer/store/store_helpers.h"

namespace tr::migrate {

namespace {

SqlResult<bool> both_tables_exist(const DbConnection& conn, std::string_view first, std::string_view second) {
  auto a = table_exists(conn, first);
  if (!a || !*a) return a;
  return table_exists(conn, second);
}

// The creation date a copied change takes: the old row's own where the table keeps one.
SqlResult<std::string> creation_date_expression(const DbConnection& conn, std::string_view table,
                                                std::string_view alias) {
  auto has = column_exists(conn, table, "created_at");
  if (!has) return std::unexpected(has.error());
  return *has ? std::string(alias) + ".created_at" : std::string("date('now')");
}

// Rows of the live plan and of sandboxes that still exist pass.
std::string sandbox_filter(std::string_view alias) {
  const std::string a(alias);
  return "(" + a + ".sandbox_session_id IS NULL OR EXISTS (SELECT 1 FROM sandbox_sessions x WHERE x.id = " + a +
         ".sandbox_session_id))";
}

// The template with its two "{}" places filled in order.
std::string fill_places(std::string_view sql, std::string_view first, std::string_view second) {
  std::string out(sql);
  for (std::string_view value : {first, second}) {
    const size_t at = out.find("{}");
    out.replace(at, 2, value);
  }
  return out;
}

// Copies the rows of an older table into amount_changes when it and the table of its items
// exist. The template's places take the creation-date expression and the sandbox filter.
WriteResult<void> copy_old_changes(const DbConnection& conn, std::string_view table, std::string_view items,
                                   std::string_view alias, std::string_view sql) {
  auto present = both_tables_exist(conn, table, items);
  if (!present) return std::unexpected(WriteError::sqlite(present.error()));
  if (!*present) return {};
  auto created = creation_date_expression(conn, table, alias);
  if (!created) return std::unexpected(WriteError::sqlite(created.error()));
  return execute_sql(conn, fill_places(sql, *created, sandbox_filter(alias)));
}

}  // namespace

WriteResult<void> upgrade_to_v5(const DbConnection& conn) {
  if (auto r = conn.execute_batch(amount_changes_sql); !r) return std::unexpected(WriteError::sqlite(r.error()));

  auto items = both_tables_exist(conn, "bills", "income_streams");
  if (!items) return std::unexpected(WriteError::sqlite(items.error()));
  if (*items) {
    if (auto r = conn.execute_batch(amount_changes_triggers_sql); !r)
      return std::unexpected(WriteError::sqlite(r.error()));
  }

  if (auto r = copy_old_changes(
          conn, "income_adjustments", "income_streams", "a",
          "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, source, label, "
          "sandbox_session_id, created_at) SELECT 'income', a.income_stream_id, a.effective_month, 'set', "
          "a.new_amount, 'user', a.label, a.sandbox_session_id, {} FROM income_adjustments a WHERE EXISTS (SELECT 1 "
          "FROM income_streams s WHERE s.id = a.income_stream_id) AND {} ORDER BY a.id ON CONFLICT DO UPDATE SET "
          "value = excluded.value, label = COALESCE(excluded.label, amount_changes.label)");
      !r)
    return r;

  return copy_old_changes(
      conn, "bill_amount_schedule", "bills", "b",
      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, source, label, "
      "sandbox_session_id, created_at) SELECT 'bill', b.bill_id, b.effective_month, CASE WHEN b.is_terminator = 1 "
      "THEN 'resume' ELSE 'set' END, CASE WHEN b.is_terminator = 1 THEN NULL ELSE b.amount END, b.source, b.label, "
      "b.sandbox_session_id, {} FROM bill_amount_schedule b WHERE EXISTS (SELECT 1 FROM bills x WHERE x.id = "
      "b.bill_id) AND {} ORDER BY b.id ON CONFLICT DO UPDATE SET kind = excluded.kind, value = excluded.value, "
      "source = excluded.source, label = excluded.label");
}

namespace {

// One live bill change as the one-month review reads it.
struct ReviewRow {
  int64_t id;
  int64_t bill_id;
  std::string month;
  bool resume;  // otherwise a 'set'
  std::optional<double> value;
  std::string source;
};

SqlResult<ReviewRow> read_review_row(const Statement& s) {
  auto id = s.get_i64(0);
  if (!id) return std::unexpected(id.error());
  auto bill = s.get_i64(1);
  if (!bill) return std::unexpected(bill.error());
  auto month = s.get_text(2);
  if (!month) return std::unexpected(month.error());
  auto resume = s.get_flag(3);
  if (!resume) return std::unexpected(resume.error());
  auto value = s.get_opt_f64(4);
  if (!value) return std::unexpected(value.error());
  auto source = s.get_text(5);
  if (!source) return std::unexpected(source.error());
  return ReviewRow{*id, *bill, std::move(*month), *resume, *value, std::move(*source)};
}

// Whether the bill rises every year; a repeated amount on such a bill is not a no-op.
SqlResult<bool> bill_escalates(const DbConnection& conn, bool bills_know_escalation, int64_t bill) {
  if (!bills_know_escalation) return false;
  auto rises = query_optional_row(conn, "SELECT COALESCE(escalation_rate, 0) != 0 FROM bills WHERE id = ?1", {bill},
                                  [](const Statement& s) { return s.get_flag(0); });
  if (!rises) return std::unexpected(rises.error());
  return rises->value_or(false);
}

// The row after `rows[i]` when it belongs to the same bill and falls in the very next month.
const ReviewRow* next_month_row(const std::vector<ReviewRow>& rows, size_t i, size_t run_end) {
  const ReviewRow& r = rows[i];
  if (i + 1 >= run_end || r.month.size() < 7) return nullptr;
  const ReviewRow& n = rows[i + 1];
  return n.month == next_month_text(std::string_view(r.month).substr(0, 7)) ? &n : nullptr;
}

WriteResult<void> delete_change(const DbConnection& conn, int64_t id) {
  return execute_sql(conn, "DELETE FROM amount_changes WHERE id = ?1", {id});
}

// Reviews the changes rows[begin, end) of one bill, in month order.
WriteResult<void> review_bill(const DbConnection& conn, const std::vector<ReviewRow>& rows, size_t begin, size_t end,
                              bool escalates) {
  std::optional<double> in_force;
  for (size_t i = begin; i < end; ++i) {
    const ReviewRow& r = rows[i];
    if (r.resume) {
      // A return to the usual amount with nothing to end is dropped.
      if (!in_force) {
        if (auto d = delete_change(conn, r.id); !d) return d;
      } else {
        in_force.reset();
      }
      continue;
    }
    const ReviewRow* n = next_month_row(rows, i, end);
    if (n != nullptr &&
        (n->resume || (in_force && n->value && *n->value == *in_force) ||
         (r.source == "statement" && n->source == "statement"))) {
      if (auto u = execute_sql(conn, "UPDATE amount_changes SET one_month = 1 WHERE id = ?1", {r.id}); !u) return u;
      continue;
    }
    if (!escalates && in_force && r.value && *r.value == *in_force) {
      if (auto d = delete_change(conn, r.id); !d) return d;
      continue;
    }
    in_force = r.value;
  }
  return {};
}

constexpr std::string_view kAmountChangeIndexes =
    "DROP INDEX IF EXISTS idx_ac_live;\n"
    "DROP INDEX IF EXISTS idx_ac_sandbox;\n"
    "CREATE UNIQUE INDEX idx_ac_live\n"
    "    ON amount_changes (item_type, item_id, effective_month, one_month)\n"
    "    WHERE sandbox_session_id IS NULL;\n"
    "CREATE UNIQUE INDEX idx_ac_sandbox\n"
    "    ON amount_changes (item_type, item_id, effective_month, one_month, sandbox_session_id)\n"
    "    WHERE sandbox_session_id IS NOT NULL;\n"
    "UPDATE amount_changes SET kind = 'ends', value = NULL\n"
    "    WHERE sandbox_session_id IS NOT NULL AND kind = 'set' AND value = 0;\n";

}  // namespace

WriteResult<void> upgrade_to_v6(const DbConnection& conn) {
  for (std::string_view table : {"income_streams", "bills"}) {
    auto exists = table_exists(conn, table);
    if (!exists) return std::unexpected(WriteError::sqlite(exists.error()));
    if (!*exists) continue;
    auto has = column_exists(conn, table, "raise_month");
    if (!has) return std::unexpected(WriteError::sqlite(has.error()));
    if (*has) continue;
    if (auto r = conn.execute_batch("ALTER TABLE " + std::string(table) + " ADD COLUMN raise_month INTEGER NULL;"); !r)
      return std::unexpected(WriteError::sqlite(r.error()));
  }

  auto changes = table_exists(conn, "amount_changes");
  if (!changes) return std::unexpected(WriteError::sqlite(changes.error()));
  if (!*changes) return {};
  if (auto r = conn.execute_batch(kAmountChangeIndexes); !r) return std::unexpected(WriteError::sqlite(r.error()));

  auto rows = conn.query_all(
      "SELECT id, item_id, effective_month, kind = 'resume', value, source FROM amount_changes WHERE item_type = "
      "'bill' AND sandbox_session_id IS NULL AND one_month = 0 AND kind IN ('set', 'resume') ORDER BY item_id, "
      "effective_month",
      {}, read_review_row);
  if (!rows) return std::unexpected(WriteError::sqlite(rows.error()));
  auto knows_escalation = column_exists(conn, "bills", "escalation_rate");
  if (!knows_escalation) return std::unexpected(WriteError::sqlite(knows_escalation.error()));

  for (size_t begin = 0; begin < rows->size();) {
    size_t end = begin + 1;
    while (end < rows->size() && (*rows)[end].bill_id == (*rows)[begin].bill_id) ++end;
    auto escalates = bill_escalates(conn, *knows_escalation, (*rows)[begin].bill_id);
    if (!escalates) return std::unexpected(WriteError::sqlite(escalates.error()));
    if (auto r = review_bill(conn, *rows, begin, end, *escalates); !r) return r;
    begin = end;
  }
  return {};
}

}  // namespace tr::migrate
