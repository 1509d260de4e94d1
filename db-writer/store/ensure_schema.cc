#include "db-writer/store/ensure_schema.h"

#include <string>

#include "db-writer/store/schema.h"

namespace tr {

namespace {

// An identifier in double quotes, inner quotes doubled.
std::string quoted_name(std::string_view name) {
  // For the name a"b the result is "a""b", so a quote inside the name cannot end the identifier
  // early.
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

struct ColumnUpkeep {
  std::string_view table;
  std::string_view column;
  std::string_view sql;
};

constexpr ColumnUpkeep kColumnUpkeep[] = {
    {"bills", "parent_account_id",
     "ALTER TABLE bills ADD COLUMN parent_account_id INTEGER NULL REFERENCES accounts(id) ON DELETE CASCADE;"},
    {"bill_amount_schedule", "is_terminator",
     "ALTER TABLE bill_amount_schedule ADD COLUMN is_terminator INTEGER NOT NULL DEFAULT 0;"},
    {"bill_amount_schedule", "source",
     "ALTER TABLE bill_amount_schedule ADD COLUMN source TEXT NOT NULL DEFAULT 'user';"},
};

}  // namespace

WriteResult<bool> has_column(const DbConnection& conn, std::string_view table, std::string_view column) {
  auto st = conn.prepare("PRAGMA table_info(" + quoted_name(table) + ")");
  if (!st) return std::unexpected(WriteError::sqlite(st.error()));
  for (;;) {
    auto has = st->step();
    if (!has || !*has) return false;
    auto name = st->get_text(1);
    if (name && *name == column) return true;
  }
}

WriteResult<void> ensure_schema(const DbConnection& conn) {
  for (const auto& up : kColumnUpkeep) {
    auto present = has_column(conn, up.table, up.column);
    if (!present) return std::unexpected(present.error());
    // Checking first keeps reruns harmless, because ADD COLUMN fails on a column that already
    // exists.
    if (*present) continue;
    if (auto r = conn.execute_batch(up.sql); !r) return std::unexpected(WriteError::sqlite(r.error()));
  }
  return lift(conn.execute_batch(strategy_config_upkeep_sql));
}

}  // namespace tr
