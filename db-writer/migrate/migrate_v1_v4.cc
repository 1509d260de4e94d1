// The upgrades to versions 1 to 4: card and credit-line payment bills, the parent account of
// each payment bill, the source of dated bill amounts with the end of debt-payoff amounts that
// no longer apply, and a completions table that accepts one-time transfers.
#include <optional>
#include <string>
#include <vector>

#include "db-writer/editor/card_payment_bill.h"
#include "db-writer/migrate/migrate_probes.h"
#include "db-writer/migrate/migrate_steps.h"
#include "db-writer/store/store_helpers.h"

namespace tr::migrate {

namespace {

// Answers the ids from the query's first column, with any SQL error carried into the step's result
// type.
WriteResult<std::vector<int64_t>> account_ids(const DbConnection& conn, std::string_view sql) {
  return lift(collect_id_column(conn, sql));
}

}  // namespace

// Live bills generated from credit cards without autopay become ordinary bills, and a leading
// "Auto: " is cut from their label: substr from 7 turns "Auto: Visa" into "Visa". Sandbox rows are
// not touched.
WriteResult<void> upgrade_to_v1(const DbConnection& conn) {
  if (auto r = execute_sql(conn,
                           "UPDATE bills SET is_auto_generated = 0, label = CASE WHEN label LIKE 'Auto: %' THEN "
                           "substr(label, 7) ELSE label END WHERE is_auto_generated = 1 AND sandbox_session_id IS "
                           "NULL AND auto_source_account_id IN (SELECT id FROM accounts WHERE type = 'credit_card' "
                           "AND cc_is_autopay = 0)");
      !r)
    return r;
  // Live generated bills that pay into a line of credit also become ordinary bills, with their
  // labels kept.
  if (auto r = execute_sql(conn,
                           "UPDATE bills SET is_auto_generated = 0 WHERE is_auto_generated = 1 AND "
                           "sandbox_session_id IS NULL AND pay_to_account_id IN (SELECT id FROM accounts WHERE type "
                           "= 'line_of_credit')");
      !r)
    return r;

  // Every card, and every line of credit paid interest only, then has its payment bill rebuilt;
  // the first failure ends the step.
  auto accounts = account_ids(conn,
                              "SELECT id FROM accounts WHERE type = 'credit_card' OR (type = 'line_of_credit' AND "
                              "loc_payment_type = 'interest_only')");
  if (!accounts) return std::unexpected(accounts.error());
  for (int64_t account : *accounts) {
    if (auto r = rebuild_card_payment_bill(conn, account); !r) return std::unexpected(r.error());
  }

  // This runs after the rebuilds, so they saw each card's autopay setting as it was before the
  // step.
  return execute_sql(conn,
                     "UPDATE accounts SET cc_payment_type = 'full', cc_is_autopay = 0 WHERE type = 'credit_card' AND "
                     "cc_is_autopay = 1");
}

// Gives each card and line of credit a live payment bill marked with it as parent, where a live
// bill already pays into it.
WriteResult<void> upgrade_to_v2(const DbConnection& conn) {
  auto accounts = account_ids(conn, "SELECT id FROM accounts WHERE type IN ('credit_card', 'line_of_credit')");
  if (!accounts) return std::unexpected(accounts.error());
  for (int64_t account : *accounts) {
    auto has_payment_bill = conn.query_row(
        "SELECT EXISTS(SELECT 1 FROM bills WHERE pay_to_account_id = ?1 AND parent_account_id = ?1 AND "
        "sandbox_session_id IS NULL)",
        {account}, [](const Statement& s) { return s.get_flag(0); });
    if (!has_payment_bill) return std::unexpected(WriteError::sqlite(has_payment_bill.error()));
    // An account that already has such a bill is left as it is, so a second run changes nothing.
    if (*has_payment_bill) continue;

    // A bill generated from the account is its payment bill before any other that pays into it.
    auto bill = query_optional_row(conn,
                                   "SELECT id FROM bills WHERE pay_to_account_id = ?1 AND sandbox_session_id IS NULL "
                                   "ORDER BY CASE WHEN auto_source_account_id = ?1 THEN 0 ELSE 1 END, id LIMIT 1",
                                   {account}, [](const Statement& s) { return s.get_i64(0); });
    if (!bill) return std::unexpected(WriteError::sqlite(bill.error()));
    // An account that no live bill pays into gets no payment bill here.
    if (!*bill) continue;
    // With bills 12 and 15 paying into the account and only 15 generated from it, bill 15 is
    // marked; with neither generated from it, bill 12 is.
    if (auto r = execute_sql(conn, "UPDATE bills SET parent_account_id = ?1 WHERE id = ?2", {account, **bill}); !r)
      return r;
  }
  return {};
}

namespace {

// A live card payment bill and its account's cc_payment_type, which may be NULL.
struct CardPaymentBill {
  int64_t bill_id;
  std::optional<std::string> payment_type;
};

// The latest live schedule entry of a bill at or before the current month.
struct LatestScheduleRow {
  int64_t is_terminator;
  std::string source;
};

}  // namespace

// Rows labelled "Prune: " or "Cascade: " get source 'prune', and unlabelled end rows still marked
// 'user' become 'system', before the per-bill pass reads those sources.
WriteResult<void> upgrade_to_v3(const DbConnection& conn) {
  if (auto r = execute_sql(conn,
                           "UPDATE bill_amount_schedule SET source = 'prune' WHERE label LIKE 'Prune: %' OR label "
                           "LIKE 'Cascade: %'");
      !r)
    return r;
  if (auto r = execute_sql(conn,
                           "UPDATE bill_amount_schedule SET source = 'system' WHERE is_terminator = 1 AND label IS "
                           "NULL AND source = 'user'");
      !r)
    return r;

  const std::string month = current_month_text();
  // True when any strategy_config row exists.
  auto strategy_saved = conn.query_row("SELECT EXISTS(SELECT 1 FROM strategy_config)", {},
                                       [](const Statement& s) { return s.get_flag(0); });
  if (!strategy_saved) return std::unexpected(WriteError::sqlite(strategy_saved.error()));

  // Only live bills whose parent is the credit card they pay into are considered.
  auto bills = conn.query_all(
      "SELECT b.id, a.cc_payment_type FROM bills b JOIN accounts a ON a.id = b.pay_to_account_id WHERE "
      "b.sandbox_session_id IS NULL AND b.parent_account_id = a.id AND a.type = 'credit_card'",
      {}, [](const Statement& s) -> SqlResult<CardPaymentBill> {
        auto id = s.get_i64(0);
        if (!id) return std::unexpected(id.error());
        auto type = s.get_opt_text(1);
        if (!type) return std::unexpected(type.error());
        return CardPaymentBill{*id, std::move(*type)};
      });
  if (!bills) return std::unexpected(WriteError::sqlite(bills.error()));

  for (const CardPaymentBill& bill : *bills) {
    // While a strategy is saved, only cards paid in full stop their debt-payoff amounts.
    if (*strategy_saved && bill.payment_type != "full") continue;
    auto latest = query_optional_row(
        conn,
        "SELECT is_terminator, source FROM bill_amount_schedule WHERE bill_id = ?1 AND effective_month <= ?2 AND "
        "sandbox_session_id IS NULL ORDER BY effective_month DESC LIMIT 1",
        {bill.bill_id, month}, [](const Statement& s) -> SqlResult<LatestScheduleRow> {
          auto end_row = s.get_i64(0);
          if (!end_row) return std::unexpected(end_row.error());
          auto source = s.get_text(1);
          if (!source) return std::unexpected(source.error());
          return LatestScheduleRow{*end_row, std::move(*source)};
        });
    if (!latest) return std::unexpected(WriteError::sqlite(latest.error()));
    // Only a bill whose latest entry is a pruned amount that is not an end row goes on; bills with
    // no entry, an end row, or a user or system latest row are left alone.
    if (!*latest || (*latest)->is_terminator != 0 || (*latest)->source != "prune") continue;
    // Writes an end row with amount 0 for the current month. If a live row already exists for that
    // month, the conflict clause turns it into the end row instead. So a prune amount set in an
    // earlier month gains a new end row this month, while one set this month is overwritten.
    if (auto r = execute_sql(conn,
                             "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount, label, "
                             "is_terminator, source) VALUES (?1, ?2, 0, NULL, 1, 'system') ON CONFLICT(bill_id, "
                             "effective_month) WHERE sandbox_session_id IS NULL DO UPDATE SET amount = 0, label = "
                             "NULL, is_terminator = 1, source = 'system'",
                             {bill.bill_id, month});
        !r)
      return r;
  }
  return {};
}

// SQLite cannot change a CHECK constraint in place, so the table is rebuilt. A new table is
// created, every row is copied with its id, the old table is dropped and the new one renamed, and
// the indexes are made again because they were dropped with the old table.
WriteResult<void> upgrade_to_v4(const DbConnection& conn) {
  auto definition = stored_table_sql(conn, "event_completions");
  if (!definition) return std::unexpected(WriteError::sqlite(definition.error()));
  // A database without the table, or whose stored definition already names one_time_transfer
  // anywhere in its text, is left unchanged, so the step can run twice.
  if (!*definition || (*definition)->find("one_time_transfer") != std::string::npos) return {};

  return lift(conn.execute_batch(
      "CREATE TABLE event_completions_v4 (\n"
      "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "    event_type TEXT NOT NULL CHECK (event_type IN ('bill', 'income', 'one_time_income', "
      "'one_time_expense', 'one_time_transfer')),\n"
      "    event_id INTEGER NOT NULL,\n"
      "    month TEXT NOT NULL,\n"
      "    completed_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
      "    UNIQUE (event_type, event_id, month)\n"
      ");\n"
      "INSERT INTO event_completions_v4 (id, event_type, event_id, month, completed_at)\n"
      "SELECT id, event_type, event_id, month, completed_at FROM event_completions;\n"
      "DROP TABLE event_completions;\n"
      "ALTER TABLE event_completions_v4 RENAME TO event_completions;\n"
      "CREATE INDEX idx_event_completions_month ON event_completions (month);\n"
      "CREATE INDEX idx_event_completions_lookup ON event_completions (event_type, event_id, month);\n"));
}

}  // namespace tr::migrate
