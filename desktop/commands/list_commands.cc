#include "desktop/commands/list_commands.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-loader/rows_json.h"
#include "db-writer/editor/request.h"
#include "desktop/commands/command_body.h"
#include "engine/cards.h"
#include "engine/records.h"

namespace tr {

namespace {

// Argument positions.
constexpr size_t kFirst = 0;
constexpr size_t kSpendingMonth = 1;  // list_spending

// Every row of one statement; a failure is the loader's database error.
BodyResult rows(const DbConnection& db, std::string_view sql, const std::vector<SqlParam>& params = {}) {
  auto r = query_rows_as_json(db, sql, params);
  if (!r) return std::unexpected(LoadError::sqlite(std::move(r.error())));
  return std::move(*r);
}

// The cards and credit lines whose payment is worked out from what they owe, closed ones included,
// by id. A card in "fixed" mode or a credit line without "interest_only" pays its bill's own amount.
SqlResult<std::map<int64_t, Account>> worked_out_payment_accounts(const DbConnection& db) {
  auto accounts = db.query_all(
      "SELECT id, type, cc_payment_type, loc_payment_type, current_balance, COALESCE(interest_rate, 0.0) "
      "FROM accounts WHERE type IN ('credit_card', 'line_of_credit')",
      {}, [](const Statement& s) -> SqlResult<Account> {
        Account a;
        auto id = s.get_i64(0);
        if (!id) return std::unexpected(id.error());
        auto type = s.get_text(1);
        if (!type) return std::unexpected(type.error());
        auto cc_mode = s.get_opt_text(2);
        if (!cc_mode) return std::unexpected(cc_mode.error());
        auto loc_mode = s.get_opt_text(3);
        if (!loc_mode) return std::unexpected(loc_mode.error());
        auto balance = s.get_f64(4);
        if (!balance) return std::unexpected(balance.error());
        auto rate = s.get_f64(5);
        if (!rate) return std::unexpected(rate.error());
        a.id = *id;
        a.type = std::move(*type);
        a.cc_payment_type = std::move(*cc_mode);
        a.loc_payment_type = std::move(*loc_mode);
        a.current_balance = *balance;
        a.interest_rate = *rate;
        return a;
      });
  if (!accounts) return std::unexpected(accounts.error());
  std::map<int64_t, Account> kept;
  for (Account& a : *accounts) {
    if (card_payment_mode(a)) kept.emplace(a.id, std::move(a));
  }
  return kept;
}

// Adds `display_amount` (and `computed_payment` for a worked-out card payment) to one bill row.
void add_bill_amounts(Json& bill, const std::map<int64_t, Account>& accounts) {
  std::optional<double> payment;
  if (auto to = bill.find("pay_to_account_id"); to != bill.end()) {
    if (auto id = json_i64(*to)) {
      if (auto it = accounts.find(*id); it != accounts.end()) payment = card_payment_from_stored_balance(it->second);
    }
  }
  if (payment) {
    bill["computed_payment"] = number_json(*payment);
    bill["display_amount"] = number_json(*payment);
    return;
  }
  // Always a real, so an amount stored as 125 shows as 125.0 like every other amount.
  double amount = 0.0;
  if (auto it = bill.find("default_amount"); it != bill.end() && it->is_number()) amount = it->get<double>();
  bill["display_amount"] = number_json(amount);
}

}  // namespace

void answer_rows(CommandContext& ctx, std::string_view sql, std::vector<SqlParam> params) {
  run_db_command(ctx, [&](DbConnection& db) { return rows(db, sql, params); });
}

void get_settings_command(CommandContext& ctx) {
  run_db_command(ctx, [](DbConnection& db) -> BodyResult {
    auto found = rows(db, "SELECT * FROM user_settings ORDER BY id LIMIT 1");
    if (!found) return found;
    if (found->empty()) return std::unexpected(LoadError::sqlite(SqliteError::no_rows()));
    return std::move(found->front());
  });
}

void list_income_streams_command(CommandContext& ctx) {
  answer_rows(ctx, "SELECT * FROM income_streams WHERE sandbox_session_id IS NULL ORDER BY label");
}

void list_scenario_income_streams_command(CommandContext& ctx) {
  answer_rows(ctx,
              "SELECT * FROM income_streams WHERE scenario_id = ?1 AND sandbox_session_id IS NULL ORDER BY label",
              {ctx.args.i64(kFirst)});
}

void list_adjustments_command(CommandContext& ctx) {
  answer_rows(ctx,
              "SELECT id, item_id AS income_stream_id, effective_month, "
              "CASE kind WHEN 'set' THEN value END AS new_amount, "
              "CASE kind WHEN 'percent' THEN value END AS percent, "
              "kind, one_month, label, sandbox_session_id, created_at FROM amount_changes "
              "WHERE item_type = 'income' AND kind IN ('set', 'percent') AND item_id = ?1 "
              "ORDER BY effective_month, one_month, id",
              {ctx.args.i64(kFirst)});
}

void list_bills_command(CommandContext& ctx) {
  run_db_command(ctx, [](DbConnection& db) -> BodyResult {
    auto accounts = worked_out_payment_accounts(db);
    if (!accounts) return std::unexpected(LoadError::sqlite(std::move(accounts.error())));
    auto bills = rows(db, "SELECT * FROM bills WHERE is_active = 1 AND sandbox_session_id IS NULL "
                          "ORDER BY sort_order, label");
    if (!bills) return bills;
    for (Json& bill : *bills) add_bill_amounts(bill, *accounts);
    return bills;
  });
}

void list_spending_command(CommandContext& ctx) {
  // Entries are stored under the normalised month ("2025-03" as "2025-03-01"), so the month is
  // looked up the same way; a text that is no month is looked up as it stands.
  const std::string& text = ctx.args.text(kSpendingMonth);
  auto month = parse_calendar_month(text);
  answer_rows(ctx, "SELECT * FROM spending_entries WHERE bill_id = ?1 AND month = ?2 ORDER BY recorded_at",
              {ctx.args.i64(kFirst), month ? *month : text});
}

void list_overrides_command(CommandContext& ctx) {
  answer_rows(ctx, "SELECT * FROM monthly_overrides WHERE bill_id = ?1 ORDER BY month_number",
              {ctx.args.i64(kFirst)});
}

void get_all_bill_schedules_command(CommandContext& ctx) {
  answer_rows(ctx,
              "SELECT id, item_id AS bill_id, effective_month, COALESCE(value, 0.0) AS amount, label, created_at, "
              "sandbox_session_id, CASE WHEN kind = 'resume' THEN 1 ELSE 0 END AS is_terminator, source, one_month "
              "FROM amount_changes WHERE item_type = 'bill' AND kind IN ('set', 'resume') "
              "AND sandbox_session_id IS NULL ORDER BY item_id, effective_month, one_month");
}

void list_transfers_command(CommandContext& ctx) {
  // Bound in every case: without a sandbox, "IS NULL" adds nothing to the live rows.
  const SqlParam sandbox = opt_param(ctx.args.opt_i64(kFirst));
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto transfers = rows(db,
                          "SELECT t.*, round(t.moved_before + COALESCE((SELECT SUM(c.amount) FROM event_completions c "
                          "WHERE c.event_type = 'transfer' AND c.event_id = t.id AND c.amount IS NOT NULL), 0), 2) "
                          "AS moved_so_far FROM transfers t "
                          "WHERE t.sandbox_session_id IS NULL OR t.sandbox_session_id IS ?1 "
                          "ORDER BY t.frequency = 'once', t.start_month, t.id",
                          {sandbox});
    if (!transfers) return transfers;
    for (Json& transfer : *transfers) {
      const std::optional<int64_t> id = json_i64(transfer["id"]);
      auto changes = rows(db,
                          "SELECT * FROM transfer_changes WHERE transfer_id = ?1 "
                          "AND (sandbox_session_id IS NULL OR sandbox_session_id IS ?2) "
                          "ORDER BY effective_month, sandbox_session_id IS NOT NULL, id",
                          {opt_param(id), sandbox});
      if (!changes) return changes;
      transfer["changes"] = std::move(*changes);
    }
    return transfers;
  });
}

}  // namespace tr
