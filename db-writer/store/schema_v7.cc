/*
 * Builds the CREATE TABLE texts of income streams, bills and event completions under a table name
 * the caller supplies, plus fixed index and trigger texts that always name the real tables. The
 * allowed values of the enum-like columns come from the frequency and event-type arrays, which
 * sql_quoted_list turns into CHECK lists, so a value added to an array widens the constraint of
 * every table built afterwards. Both event_completions shapes share one builder that differs only
 * in the event types and the amount column.
 */
#include "db-writer/store/schema_v7.h"

namespace tr {

namespace {

// The two lists differ only in their last entry, one_time_transfer in version 7 and transfer in
// version 8; their order is the order of the CHECK list.
constexpr std::array<std::string_view, 5> kEventTypesV8 = {"bill", "income", "one_time_income", "one_time_expense",
                                                           "transfer"};
constexpr std::array<std::string_view, 5> kEventTypesV7 = {"bill", "income", "one_time_income", "one_time_expense",
                                                           "one_time_transfer"};

// Shared by both event_completions shapes: with_amount adds the nullable amount column between
// occurrence and completed_at. The UNIQUE key allows one completion per event, month and
// occurrence, and occurrence is limited to 0 through 5.
std::string event_completions_sql(std::string_view table_name, std::span<const std::string_view> event_types,
                                  bool with_amount) {
  std::string sql = "CREATE TABLE ";
  sql += table_name;
  sql += " (\n";
  sql += "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n";
  sql += "    event_type TEXT NOT NULL CHECK (event_type IN (" + sql_quoted_list(event_types) + ")),\n";
  sql += "    event_id INTEGER NOT NULL,\n";
  sql += "    month TEXT NOT NULL,\n";
  sql += "    occurrence INTEGER NOT NULL DEFAULT 0 CHECK (occurrence BETWEEN 0 AND 5),\n";
  if (with_amount) sql += "    amount REAL NULL,\n";
  sql += "    completed_at TEXT NOT NULL DEFAULT (datetime('now')),\n";
  sql += "    UNIQUE (event_type, event_id, month, occurrence)\n";
  sql += ");";
  return sql;
}

}  // namespace

// Example: {"bill", "income"} gives 'bill', 'income', and an empty span gives an empty string. A
// separator goes before every item but the first.
std::string sql_quoted_list(std::span<const std::string_view> items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += '\'';
    out += items[i];
    out += '\'';
  }
  return out;
}

std::string income_streams_table_sql(std::string_view table_name) {
  std::string sql = "CREATE TABLE ";
  sql += table_name;
  sql += " (\n";
  sql += "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n";
  sql += "    scenario_id INTEGER NOT NULL REFERENCES scenarios (id) ON DELETE CASCADE,\n";
  sql += "    label TEXT NOT NULL,\n";
  sql += "    amount REAL NOT NULL,\n";
  // The default 'monthly' is one of the listed frequencies, so a row inserted without a frequency
  // passes the CHECK.
  sql += "    frequency TEXT NOT NULL DEFAULT 'monthly' CHECK (frequency IN (" + sql_quoted_list(STREAM_FREQUENCIES) +
         ")),\n";
  sql += "    pay_anchor_date TEXT NULL,\n";
  sql += "    schedule_checked INTEGER NOT NULL DEFAULT 1,\n";
  sql += "    start_month TEXT NOT NULL,\n";
  sql += "    end_month TEXT NULL,\n";
  sql += "    deposit_account_id INTEGER NULL REFERENCES accounts (id) ON DELETE SET NULL,\n";
  sql += "    notes TEXT NULL,\n";
  sql += "    escalation_rate REAL NULL,\n";
  sql += "    raise_month INTEGER NULL,\n";
  sql += "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n";
  sql += "    applied_from_sandbox_id INTEGER NULL,\n";
  sql += "    created_at TEXT NOT NULL DEFAULT (datetime('now')),\n";
  sql += "    updated_at TEXT NOT NULL DEFAULT (datetime('now')),\n";
  // Compares two truth values, so pay_anchor_date must be set exactly when the frequency is weekly
  // or every_2_weeks. For example, 'monthly' with a NULL anchor gives 0 = 0 and passes, while
  // 'weekly' with a NULL anchor gives 1 = 0 and the row is refused.
  sql += "    CHECK ((frequency IN ('weekly', 'every_2_weeks')) = (pay_anchor_date IS NOT NULL))\n";
  sql += ");";
  return sql;
}

// Names income_streams itself, whatever name the table text was built with.
const std::string_view income_streams_index_sql =
    "\nCREATE INDEX idx_income_streams_scenario ON income_streams (scenario_id);\n";

std::string bills_table_sql(std::string_view table_name) {
  std::string sql = "CREATE TABLE ";
  sql += table_name;
  sql += " (\n";
  sql += "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n";
  sql += "    label TEXT NOT NULL,\n";
  sql += "    category TEXT NULL,\n";
  sql += "    default_amount REAL NOT NULL,\n";
  sql += "    frequency TEXT NOT NULL DEFAULT 'monthly' CHECK (frequency IN (" + sql_quoted_list(BILL_FREQUENCIES) +
         ")),\n";
  sql += "    pay_anchor_date TEXT NULL,\n";
  sql += "    start_month TEXT NOT NULL,\n";
  sql += "    end_month TEXT NULL,\n";
  sql += "    is_seasonal INTEGER NOT NULL DEFAULT 0,\n";
  sql += "    pay_from_account_id INTEGER NULL REFERENCES accounts (id) ON DELETE SET NULL,\n";
  sql += "    pay_to_account_id INTEGER NULL REFERENCES accounts (id),\n";
  sql += "    is_active INTEGER NOT NULL DEFAULT 1,\n";
  sql += "    sort_order INTEGER NOT NULL DEFAULT 0,\n";
  sql += "    loan_is_amortized INTEGER NOT NULL DEFAULT 0,\n";
  sql += "    loan_original_principal REAL NULL,\n";
  sql += "    loan_annual_rate REAL NULL,\n";
  sql += "    loan_term_months INTEGER NULL,\n";
  sql += "    loan_origination_date TEXT NULL,\n";
  sql += "    notes TEXT NULL,\n";
  sql += "    escalation_rate REAL NULL,\n";
  sql += "    raise_month INTEGER NULL,\n";
  sql += "    is_auto_generated INTEGER NOT NULL DEFAULT 0,\n";
  sql += "    auto_source_account_id INTEGER NULL,\n";
  sql += "    is_user_edited INTEGER NOT NULL DEFAULT 0,\n";
  sql += "    is_locked INTEGER NOT NULL DEFAULT 0,\n";
  sql += "    is_envelope INTEGER NOT NULL DEFAULT 0,\n";
  sql += "    parent_account_id INTEGER NULL REFERENCES accounts (id) ON DELETE CASCADE,\n";
  sql += "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n";
  sql += "    applied_from_sandbox_id INTEGER NULL,\n";
  // Bills stamp only a date, where income streams stamp a date and a time.
  sql += "    created_at TEXT NOT NULL DEFAULT (date('now')),\n";
  sql += "    updated_at TEXT NOT NULL DEFAULT (date('now')),\n";
  // The same pairing as in income_streams, but here only every_2_weeks needs an anchor date.
  sql += "    CHECK ((frequency = 'every_2_weeks') = (pay_anchor_date IS NOT NULL))\n";
  sql += ");";
  return sql;
}

// The trigger rewrites updated_at after any update of a bill. SQLite leaves recursive triggers off
// by default, so the trigger's own UPDATE does not fire it again.
const std::string_view bills_index_sql =
    "\n"
    "CREATE INDEX idx_bills_active ON bills (is_active);\n"
    "CREATE INDEX idx_bills_category ON bills (category);\n"
    "CREATE TRIGGER trg_bills_updated\n"
    "AFTER UPDATE ON bills\n"
    "BEGIN\n"
    "    UPDATE bills SET updated_at = date('now') WHERE id = NEW.id;\n"
    "END;\n";

std::string event_completions_table_sql(std::string_view table_name) {
  return event_completions_sql(table_name, kEventTypesV8, true);
}

std::string event_completions_v7_table_sql(std::string_view table_name) {
  return event_completions_sql(table_name, kEventTypesV7, false);
}

// The index names and columns suit both shapes, so either table takes this text once it is named
// event_completions.
const std::string_view event_completions_index_sql =
    "\n"
    "CREATE INDEX idx_event_completions_month ON event_completions (month);\n"
    "CREATE INDEX idx_event_completions_lookup\n"
    "    ON event_completions (event_type, event_id, month, occurrence);\n";

}  // namespace tr
