/*
 * Holds the schema as SQL text and builds the batches that create it. fresh_db_batch_sql joins, in
 * dependency order, several pieces: the base tables with their indexes, update triggers and seed
 * rows; the version-7 income, bill and event-completion tables; and the amount_changes table with
 * its delete triggers. It wraps them in one transaction and stamps user_version 7. ensure_schema
 * runs the strategy_config upkeep statement alone on every open. The transfers and
 * transfer_changes builders and their index text are separate pieces that this batch leaves out.
 */
#include "db-writer/store/schema.h"

namespace tr {

// Column lists written once and used by two statements each, which differ only in whether
// the table may exist already.
#define TR_SANDBOX_SESSIONS_COLUMNS                 \
  " (\n"                                            \
  "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"     \
  "    label TEXT NOT NULL,\n"                      \
  "    notes TEXT NULL,\n"                          \
  "    is_archived INTEGER NOT NULL DEFAULT 0,\n"   \
  "    created_at TEXT NOT NULL DEFAULT (date('now')),\n" \
  "    updated_at TEXT NOT NULL DEFAULT (date('now')),\n" \
  "    color TEXT NULL\n"                           \
  ");\n"

// id is the primary key and must equal 1, so the table holds at most one row: a second INSERT with
// id 1 fails the key, and any other id fails the CHECK. The text ends with the closing ");" and a
// newline, so the next statement can follow it directly.
#define TR_STRATEGY_CONFIG_COLUMNS              \
  " (\n"                                        \
  "    id INTEGER PRIMARY KEY CHECK (id = 1),\n" \
  "    attack_order TEXT NOT NULL,\n"           \
  "    monthly_budget REAL NULL,\n"             \
  "    applied_at TEXT NOT NULL,\n"             \
  "    debt_free_month TEXT NULL\n"             \
  ");\n"

// Most tables here use a plain CREATE TABLE, which fails if the table already exists, while
// bill_amount_schedule, user_settings and accounts use IF NOT EXISTS. Tables may name accounts,
// bills or income_streams in REFERENCES before those are created, since SQLite checks foreign keys
// only when rows change. bill_amount_schedule gets two partial unique indexes because NULLs count
// as distinct in a unique index. One index over all rows would therefore let two live rows share a
// bill and month.
const std::string_view fresh_schema_sql =
    // Tables.
    "CREATE TABLE sandbox_sessions" TR_SANDBOX_SESSIONS_COLUMNS
    "\n"
    "CREATE TABLE balance_history (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    account_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,\n"
    "    balance REAL NOT NULL,\n"
    "    recorded_on TEXT NOT NULL DEFAULT (date('now'))\n"
    ");\n"
    "\n"
    "CREATE TABLE scenarios (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    name TEXT NOT NULL,\n"
    "    description TEXT NULL,\n"
    "    is_baseline INTEGER NOT NULL DEFAULT 0,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    updated_at TEXT NOT NULL DEFAULT (date('now'))\n"
    ");\n"
    "\n"
    "CREATE TABLE income_adjustments (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    income_stream_id INTEGER NOT NULL REFERENCES income_streams (id) ON DELETE CASCADE,\n"
    "    effective_month TEXT NOT NULL,\n"
    "    new_amount REAL NOT NULL,\n"
    "    label TEXT NULL,\n"
    "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    applied_from_sandbox_id INTEGER NULL\n"
    ");\n"
    "\n"
    "CREATE TABLE scenario_switches (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    from_scenario_id INTEGER NULL REFERENCES scenarios (id) ON DELETE SET NULL,\n"
    "    to_scenario_id INTEGER NOT NULL REFERENCES scenarios (id) ON DELETE CASCADE,\n"
    "    switch_month TEXT NOT NULL,\n"
    "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n"
    "    notes TEXT NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now'))\n"
    ");\n"
    "\n"
    "CREATE TABLE monthly_overrides (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    bill_id INTEGER NOT NULL REFERENCES bills (id) ON DELETE CASCADE,\n"
    "    month_number INTEGER NOT NULL CHECK (month_number BETWEEN 1 AND 12),\n"
    "    amount REAL NOT NULL,\n"
    "    notes TEXT NULL,\n"
    "    updated_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    UNIQUE (bill_id, month_number)\n"
    ");\n"
    "\n"
    "CREATE TABLE one_time_income (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    label TEXT NOT NULL,\n"
    "    amount REAL NOT NULL,\n"
    "    planned_month TEXT NOT NULL,\n"
    "    deposit_account_id INTEGER NULL,\n"
    "    sandbox_session_id INTEGER NULL,\n"
    "    notes TEXT NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    is_milestone INTEGER NOT NULL DEFAULT 0,\n"
    "    income_stream_id INTEGER NULL REFERENCES income_streams (id) ON DELETE CASCADE,\n"
    "    FOREIGN KEY (deposit_account_id) REFERENCES accounts (id) ON DELETE SET NULL,\n"
    "    FOREIGN KEY (sandbox_session_id) REFERENCES sandbox_sessions (id) ON DELETE CASCADE\n"
    ");\n"
    "\n"
    "CREATE TABLE one_time_expenses (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    label TEXT NOT NULL,\n"
    "    amount REAL NOT NULL,\n"
    "    planned_month TEXT NOT NULL,\n"
    "    pay_from_account_id INTEGER NULL REFERENCES accounts (id) ON DELETE SET NULL,\n"
    "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n"
    "    notes TEXT NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    is_milestone INTEGER NOT NULL DEFAULT 0\n"
    ");\n"
    "\n"
    "CREATE TABLE chart_configurations (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    label TEXT NOT NULL,\n"
    "    chart_type TEXT NOT NULL DEFAULT 'line' CHECK (chart_type IN ('line', 'bar', 'stacked_area')),\n"
    "    date_range_months INTEGER NULL,\n"
    "    is_default INTEGER NOT NULL DEFAULT 0,\n"
    "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE SET NULL,\n"
    "    notes TEXT NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    updated_at TEXT NOT NULL DEFAULT (date('now'))\n"
    ");\n"
    "\n"
    "CREATE TABLE chart_series (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    chart_id INTEGER NOT NULL REFERENCES chart_configurations (id) ON DELETE CASCADE,\n"
    "    series_type TEXT NOT NULL CHECK (series_type IN ('account', 'income_stream', 'bill', 'net_worth', "
    "'total_income', 'total_expenses')),\n"
    "    source_id INTEGER NULL,\n"
    "    label_override TEXT NULL,\n"
    "    color_hex TEXT NULL,\n"
    "    show_sandbox_overlay INTEGER NOT NULL DEFAULT 0,\n"
    "    sort_order INTEGER NOT NULL DEFAULT 0\n"
    ");\n"
    "\n"
    "CREATE TABLE cc_cycle_snapshots (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    account_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,\n"
    "    cycle_closing_date TEXT NOT NULL,\n"
    "    sealed_balance REAL NOT NULL,\n"
    "    bill_id INTEGER NULL REFERENCES bills (id) ON DELETE SET NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
    "    UNIQUE (account_id, cycle_closing_date)\n"
    ");\n"
    "\n"
    "CREATE TABLE one_time_transfers (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    label TEXT NOT NULL,\n"
    "    amount REAL NOT NULL,\n"
    "    planned_month TEXT NOT NULL,\n"
    "    from_account_id INTEGER NULL REFERENCES accounts (id) ON DELETE SET NULL,\n"
    "    to_account_id INTEGER NULL REFERENCES accounts (id) ON DELETE SET NULL,\n"
    "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n"
    "    notes TEXT NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now'))\n"
    ");\n"
    "\n"
    "CREATE TABLE spending_entries (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    bill_id INTEGER NOT NULL REFERENCES bills (id) ON DELETE CASCADE,\n"
    "    month TEXT NOT NULL,\n"
    "    amount REAL NOT NULL,\n"
    "    label TEXT NULL,\n"
    "    recorded_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
    ");\n"
    "\n"
    // Indexes.
    "CREATE INDEX idx_balance_history_account_date ON balance_history (account_id, recorded_on);\n"
    "CREATE INDEX idx_income_adjustments_stream ON income_adjustments (income_stream_id, effective_month);\n"
    "CREATE INDEX idx_scenario_switches_month ON scenario_switches (switch_month);\n"
    "CREATE INDEX idx_one_time_income_month ON one_time_income (planned_month);\n"
    "CREATE INDEX idx_one_time_expenses_month ON one_time_expenses (planned_month);\n"
    "CREATE INDEX idx_chart_series_chart ON chart_series (chart_id, sort_order);\n"
    "CREATE INDEX idx_one_time_transfers_month ON one_time_transfers (planned_month);\n"
    "CREATE INDEX idx_spending_entries_bill_month ON spending_entries (bill_id, month);\n"
    "\n"
    // Update triggers.
    "CREATE TRIGGER trg_sandbox_sessions_updated\n"
    "AFTER UPDATE ON sandbox_sessions\n"
    "BEGIN\n"
    "    UPDATE sandbox_sessions SET updated_at = date('now') WHERE id = NEW.id;\n"
    "END;\n"
    "\n"
    "CREATE TRIGGER trg_scenarios_updated\n"
    "AFTER UPDATE ON scenarios\n"
    "BEGIN\n"
    "    UPDATE scenarios SET updated_at = date('now') WHERE id = NEW.id;\n"
    "END;\n"
    "\n"
    "CREATE TRIGGER trg_monthly_overrides_updated\n"
    "AFTER UPDATE ON monthly_overrides\n"
    "BEGIN\n"
    "    UPDATE monthly_overrides SET updated_at = date('now') WHERE id = NEW.id;\n"
    "END;\n"
    "\n"
    "CREATE TRIGGER trg_chart_configurations_updated\n"
    "AFTER UPDATE ON chart_configurations\n"
    "BEGIN\n"
    "    UPDATE chart_configurations SET updated_at = date('now') WHERE id = NEW.id;\n"
    "END;\n"
    "\n"
    // Legacy bill amount schedule.
    "CREATE TABLE IF NOT EXISTS \"bill_amount_schedule\" (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    bill_id INTEGER NOT NULL REFERENCES bills (id) ON DELETE CASCADE,\n"
    "    effective_month TEXT NOT NULL,\n"
    "    amount REAL NOT NULL,\n"
    "    label TEXT NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    sandbox_session_id INTEGER NULL,\n"
    "    is_terminator INTEGER NOT NULL DEFAULT 0,\n"
    "    source TEXT NOT NULL DEFAULT 'user'\n"
    ");\n"
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_bas_live ON bill_amount_schedule (bill_id, effective_month)\n"
    "    WHERE sandbox_session_id IS NULL;\n"
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_bas_sandbox ON bill_amount_schedule (bill_id, effective_month, "
    "sandbox_session_id)\n"
    "    WHERE sandbox_session_id IS NOT NULL;\n"
    "CREATE INDEX IF NOT EXISTS idx_bill_amount_schedule_bill ON bill_amount_schedule (bill_id, effective_month);\n"
    "\n"
    // Settings.
    "CREATE TABLE IF NOT EXISTS \"user_settings\" (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    birth_year INTEGER NULL,\n"
    "    projection_end_year INTEGER NOT NULL,\n"
    "    default_account_id INTEGER NULL REFERENCES accounts (id) ON DELETE SET NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    updated_at TEXT NOT NULL DEFAULT (date('now'))\n"
    ");\n"
    "CREATE TRIGGER IF NOT EXISTS trg_user_settings_updated\n"
    "AFTER UPDATE ON user_settings\n"
    "BEGIN\n"
    "    UPDATE user_settings SET updated_at = date('now') WHERE id = NEW.id;\n"
    "END;\n"
    "\n"
    // Milestones.
    "CREATE TABLE milestones (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    label TEXT NOT NULL,\n"
    "    planned_month TEXT NOT NULL,\n"
    "    planned_date TEXT NULL,\n"
    "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n"
    "    emoji TEXT NULL,\n"
    "    notes TEXT NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now'))\n"
    ");\n"
    "CREATE INDEX idx_milestones_month ON milestones (planned_month);\n"
    "CREATE INDEX idx_milestones_sandbox ON milestones (sandbox_session_id);\n"
    "\n"
    // Accounts.
    "CREATE TABLE IF NOT EXISTS \"accounts\" (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    name TEXT NOT NULL,\n"
    "    type TEXT NOT NULL DEFAULT 'checking' CHECK (type IN ('checking', 'savings', 'credit_card', "
    "'investment', 'other', 'line_of_credit')),\n"
    "    current_balance REAL NOT NULL DEFAULT 0.00,\n"
    "    credit_limit REAL NULL,\n"
    "    balance_updated_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    is_active INTEGER NOT NULL DEFAULT 1,\n"
    "    sort_order INTEGER NOT NULL DEFAULT 0,\n"
    "    notes TEXT NULL,\n"
    "    cc_closing_day INTEGER NULL,\n"
    "    cc_payment_day INTEGER NULL,\n"
    "    cc_payment_account_id INTEGER NULL,\n"
    "    cc_is_autopay INTEGER NOT NULL DEFAULT 0,\n"
    "    cc_payment_type TEXT NOT NULL DEFAULT 'full' CHECK (cc_payment_type IN ('full', 'fixed', 'minimum')),\n"
    "    cc_fixed_amount REAL NULL,\n"
    "    loc_payment_type TEXT NULL,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    updated_at TEXT NOT NULL DEFAULT (date('now')),\n"
    "    interest_rate REAL NULL,\n"
    "    cc_monthly_payment REAL NULL,\n"
    "    FOREIGN KEY (cc_payment_account_id) REFERENCES accounts (id) ON DELETE SET NULL\n"
    ");\n"
    "CREATE TRIGGER IF NOT EXISTS trg_accounts_updated\n"
    "AFTER UPDATE ON accounts\n"
    "BEGIN\n"
    "    UPDATE accounts SET updated_at = date('now') WHERE id = NEW.id;\n"
    "END;\n"
    "\n"
    // Debt-payoff strategy.
    "CREATE TABLE strategy_config" TR_STRATEGY_CONFIG_COLUMNS
    "\n"
    // Seed rows.
    "INSERT INTO scenarios (name, description, is_baseline)\n"
    "    VALUES ('Current', 'My current income and employment', 1);\n"
    "INSERT INTO user_settings (birth_year, projection_end_year)\n"
    "    VALUES (NULL, CAST(strftime('%Y', 'now') AS INTEGER) + 40);\n"
    "INSERT INTO chart_configurations (label, chart_type, date_range_months, is_default)\n"
    "    VALUES ('Net worth overview', 'line', NULL, 1);\n"
    "INSERT INTO chart_series (chart_id, series_type, source_id, label_override, sort_order)\n"
    "    VALUES (1, 'net_worth', NULL, 'Net worth', 1);\n";

// Starts with CREATE TABLE IF NOT EXISTS sandbox_sessions, so the text runs both after the fresh
// schema, which has already made that table, and on a database without it. The macro's trailing
// ");" lets amount_changes follow at once. Rows with a NULL sandbox_session_id are live.
// idx_ac_live allows one live change per item, month and one_month flag, and idx_ac_sandbox one
// per session, because a single index would treat every NULL session as distinct.
const std::string_view amount_changes_sql =
    "CREATE TABLE IF NOT EXISTS sandbox_sessions" TR_SANDBOX_SESSIONS_COLUMNS
    "CREATE TABLE amount_changes (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    item_type TEXT NOT NULL CHECK (item_type IN ('income', 'bill')),\n"
    "    item_id INTEGER NOT NULL,\n"
    "    effective_month TEXT NOT NULL,\n"
    "    kind TEXT NOT NULL CHECK (kind IN ('set', 'percent', 'ends', 'resume')),\n"
    "    value REAL NULL,\n"
    "    one_month INTEGER NOT NULL DEFAULT 0,\n"
    "    source TEXT NOT NULL DEFAULT 'user',\n"
    "    label TEXT NULL,\n"
    "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n"
    "    created_at TEXT NOT NULL DEFAULT (date('now'))\n"
    ");\n"
    "CREATE UNIQUE INDEX idx_ac_live\n"
    "    ON amount_changes (item_type, item_id, effective_month, one_month)\n"
    "    WHERE sandbox_session_id IS NULL;\n"
    "CREATE UNIQUE INDEX idx_ac_sandbox\n"
    "    ON amount_changes (item_type, item_id, effective_month, one_month, sandbox_session_id)\n"
    "    WHERE sandbox_session_id IS NOT NULL;\n";

// item_id points at bills or income_streams depending on item_type, so no foreign key can cascade.
// These triggers instead delete an item's changes when the item is deleted. SQLite refuses CREATE
// TRIGGER on a table that does not exist yet, so this text must run after bills and income_streams
// are created.
const std::string_view amount_changes_triggers_sql =
    "CREATE TRIGGER trg_ac_bill_deleted\n"
    "AFTER DELETE ON bills\n"
    "BEGIN\n"
    "    DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id = OLD.id;\n"
    "END;\n"
    "CREATE TRIGGER trg_ac_income_deleted\n"
    "AFTER DELETE ON income_streams\n"
    "BEGIN\n"
    "    DELETE FROM amount_changes WHERE item_type = 'income' AND item_id = OLD.id;\n"
    "END;\n";

// IF NOT EXISTS makes this a no-op when the table is present, which lets ensure_schema run it on
// every open without checking first.
const std::string_view strategy_config_upkeep_sql = "CREATE TABLE IF NOT EXISTS strategy_config" TR_STRATEGY_CONFIG_COLUMNS;

#undef TR_SANDBOX_SESSIONS_COLUMNS
#undef TR_STRATEGY_CONFIG_COLUMNS

// Builds the CREATE TABLE statement for transfers under the given name. The name is pasted in
// unquoted, so it must be a plain identifier. The result ends with ");" and no newline, unlike the
// constant texts in this file.
std::string transfers_table_sql(std::string_view table_name) {
  std::string sql = "CREATE TABLE ";
  sql += table_name;
  // The CHECKs encode the transfer kinds: 'fixed' exactly when amount is set, and a set amount
  // must be above 0. 'above' is allowed only for monthly transfers and needs keep_at_least. 'once'
  // is only fixed, without keep_at_least, with end_month equal to start_month. A once transfer of
  // 200 in month M stores amount 200, keep_at_least NULL and end_month M. A monthly 'above'
  // transfer keeping 1000 stores amount NULL and keep_at_least 1000. Neither account reference has
  // an ON DELETE action, so with foreign keys on, deleting an account a transfer uses is refused.
  sql +=
      " (\n"
      "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "    label TEXT NOT NULL,\n"
      "    from_account_id INTEGER NOT NULL REFERENCES accounts (id),\n"
      "    to_account_id INTEGER NOT NULL REFERENCES accounts (id),\n"
      "    frequency TEXT NOT NULL CHECK (frequency IN ('once', 'monthly')),\n"
      "    amount_mode TEXT NOT NULL CHECK (amount_mode IN ('fixed', 'above')),\n"
      "    amount REAL NULL,\n"
      "    keep_at_least REAL NULL,\n"
      "    start_month TEXT NOT NULL,\n"
      "    end_month TEXT NULL,\n"
      "    stop_after_total REAL NULL,\n"
      "    moved_before REAL NOT NULL DEFAULT 0,\n"
      "    notes TEXT NULL,\n"
      "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n"
      "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
      "    updated_at TEXT NULL,\n"
      "    CHECK (from_account_id <> to_account_id),\n"
      "    CHECK ((amount_mode = 'fixed') = (amount IS NOT NULL)),\n"
      "    CHECK (amount IS NULL OR amount > 0),\n"
      "    CHECK (keep_at_least IS NULL OR keep_at_least >= 0),\n"
      "    CHECK (amount_mode = 'fixed' OR (frequency = 'monthly' AND keep_at_least IS NOT NULL)),\n"
      "    CHECK (frequency = 'monthly' OR (amount_mode = 'fixed' AND keep_at_least IS NULL AND end_month = "
      "start_month)),\n"
      "    CHECK (end_month IS NULL OR end_month >= start_month),\n"
      "    CHECK (stop_after_total IS NULL OR (stop_after_total > 0 AND frequency = 'monthly')),\n"
      "    CHECK (moved_before >= 0)\n"
      ");";
  return sql;
}

// Only the new table's name comes from the argument. The reference always names transfers (id), so
// rows attach to the table called transfers whatever this one is named, and are deleted along with
// their transfer.
std::string transfer_changes_table_sql(std::string_view table_name) {
  std::string sql = "CREATE TABLE ";
  sql += table_name;
  // Kinds 'amount' and 'keep' carry a value of zero or more, while 'pause' and 'ends' carry none.
  // A pause is always stored with one_month 1 and an ends row always with one_month 0. A value of
  // 0 is accepted here, unlike transfers.amount, which must be above 0.
  sql +=
      " (\n"
      "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "    transfer_id INTEGER NOT NULL REFERENCES transfers (id) ON DELETE CASCADE,\n"
      "    effective_month TEXT NOT NULL,\n"
      "    kind TEXT NOT NULL CHECK (kind IN ('amount', 'keep', 'pause', 'ends')),\n"
      "    value REAL NULL,\n"
      "    one_month INTEGER NOT NULL DEFAULT 0 CHECK (one_month IN (0, 1)),\n"
      "    sandbox_session_id INTEGER NULL REFERENCES sandbox_sessions (id) ON DELETE CASCADE,\n"
      "    created_at TEXT NOT NULL DEFAULT (date('now')),\n"
      "    CHECK ((kind IN ('amount', 'keep')) = (value IS NOT NULL)),\n"
      "    CHECK (value IS NULL OR value >= 0),\n"
      "    CHECK (kind <> 'pause' OR one_month = 1),\n"
      "    CHECK (kind <> 'ends' OR one_month = 0)\n"
      ");";
  return sql;
}

// Names transfers and transfer_changes literally, so it must run after both exist under those
// names. The trigger fills updated_at, which has no default and stays NULL until the first update.
// As with amount_changes, idx_tc_live keeps live changes unique per transfer, month, kind and
// one_month flag. idx_tc_sandbox does the same per session, since NULL session ids would otherwise
// all count as distinct.
const std::string_view transfers_index_sql =
    "\n"
    "CREATE INDEX idx_transfers_from ON transfers (from_account_id);\n"
    "CREATE INDEX idx_transfers_to ON transfers (to_account_id);\n"
    "CREATE TRIGGER trg_transfers_updated\n"
    "AFTER UPDATE ON transfers\n"
    "BEGIN\n"
    "    UPDATE transfers SET updated_at = date('now') WHERE id = NEW.id;\n"
    "END;\n"
    "CREATE UNIQUE INDEX idx_tc_live\n"
    "    ON transfer_changes (transfer_id, effective_month, kind, one_month)\n"
    "    WHERE sandbox_session_id IS NULL;\n"
    "CREATE UNIQUE INDEX idx_tc_sandbox\n"
    "    ON transfer_changes (transfer_id, effective_month, kind, one_month, sandbox_session_id)\n"
    "    WHERE sandbox_session_id IS NOT NULL;\n";

// Each table's index text follows that table, because an index cannot be created before its table.
// Newlines separate the pieces so each statement starts on its own line.
std::string version7_tables_sql() {
  std::string sql = income_streams_table_sql("income_streams");
  sql += '\n';
  sql += income_streams_index_sql;
  sql += '\n';
  sql += bills_table_sql("bills");
  sql += '\n';
  sql += bills_index_sql;
  sql += '\n';
  sql += event_completions_v7_table_sql("event_completions");
  sql += '\n';
  sql += event_completions_index_sql;
  return sql;
}

// BEGIN and COMMIT wrap the whole batch, so nothing is committed unless every statement before
// COMMIT succeeds.
std::string fresh_db_batch_sql() {
  std::string sql = "BEGIN;\n";
  // The seeded chart_series row names chart_id 1, the id AUTOINCREMENT gives the first row of an
  // empty chart_configurations. projection_end_year is seeded as the current year plus 40, so a
  // year Y gives Y + 40. The updated_at triggers rewrite their own row; with SQLite's
  // recursive_triggers off, as by default, that inner UPDATE does not fire them again.
  sql += fresh_schema_sql;
  sql += '\n';
  // Comes after fresh_schema_sql, whose seed rows do not need these tables. It must come before
  // amount_changes_triggers_sql, whose triggers are created on bills and income_streams.
  sql += version7_tables_sql();
  sql += '\n';
  sql += amount_changes_sql;
  sql += '\n';
  sql += amount_changes_triggers_sql;
  // The version stamp is written inside the same transaction, and the batch holds neither
  // transfers nor transfer_changes.
  sql += "\nPRAGMA user_version = 7;\nCOMMIT;";
  return sql;
}

}  // namespace tr
