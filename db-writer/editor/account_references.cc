/*
 * Builds the answer to whether an account can be closed or deleted. It reads the account's name,
 * type and balance, checks whether any settings row names it as the default, then runs five
 * queries for plan items still ahead that refer to it and gathers their rows into `uses`. Every
 * uses query takes ?1 as the account id and ?2 as the month. Stored months are cut to their first
 * seven characters, so a stored "YYYY-MM-01" compares with the "YYYY-MM" argument. Nothing is
 * written, and a failing uses query ends the whole answer.
 */
#include "db-writer/editor/account_references.h"

#include <cmath>
#include <string>
#include <utility>

#include "db-writer/editor/accounts.h"
#include "db-writer/editor/request.h"
#include "engine/cards.h"
#include "engine/money.h"

namespace tr {

namespace {

// The three account columns the answer needs; `type` also decides whether a debt account's own
// payment bills are left out of the uses.
struct AccountHead {
  std::string name;
  std::string type;
  double balance = 0.0;
};

// The still-ahead test of a bill or income stream, whose completions carry `event_type`: it has no
// end, ends after the month, or ends in the month and either pays more than once a month (a
// completion marks one payday only) or is not marked done.
std::string recurring_still_ahead(std::string_view event_type) {
  // `event_type` is spliced into the SQL text as a quoted literal, so each call yields a clause
  // for one completion type. Months compare as text, which orders correctly because both sides are
  // fixed-width "YYYY-MM".
  const std::string t(event_type);
  return "(x.end_month IS NULL OR substr(x.end_month, 1, 7) > ?2 OR (substr(x.end_month, 1, 7) = ?2 AND "
         "(x.frequency IN ('weekly', 'every_2_weeks', 'twice_a_month') OR NOT EXISTS (SELECT 1 FROM "
         "event_completions c WHERE c.event_type = '" +
         t + "' AND c.event_id = x.id AND substr(c.month, 1, 7) = ?2))))";
}

// Not completed in the month: no completion of `event_type` for the item with that month part.
std::string not_completed(std::string_view event_type) {
  // Same completion test as the one inside recurring_still_ahead, without the end-month checks,
  // for items that happen in a single month.
  return "NOT EXISTS (SELECT 1 FROM event_completions c WHERE c.event_type = '" + std::string(event_type) +
         "' AND c.event_id = x.id AND substr(c.month, 1, 7) = ?2)";
}

// The scenario column is the label of the item's sandbox session. For a live item
// sandbox_session_id is NULL, the subquery finds no row and the column is NULL.
constexpr std::string_view kScenario = "(SELECT s.label FROM sandbox_sessions s WHERE s.id = x.sandbox_session_id)";

// The five uses queries, in answer order. The event types and the exclusion are the code's own.
std::vector<std::string> uses_queries(bool revolving) {
  const std::string scenario(kScenario);
  // For a debt account, a bill that both pays into it and has it as parent is left out. `IS`
  // rather than `=` makes a NULL column give false instead of NULL, so such a bill is not dropped
  // by accident.
  const std::string own_bills = revolving ? "NOT (x.pay_to_account_id IS ?1 AND x.parent_account_id IS ?1) AND " : "";
  // Every query yields the same five columns that use_json reads. A bill that pays both from and
  // into the account reports "paid_from", because that branch is tested first. A bill tied only
  // through parent_account_id reports "spending_on". Transfers with a frequency other than "once"
  // or "monthly" never match, and only a one-off transfer reports a month.
  return {
      "SELECT x.label, 'bill', CASE WHEN x.pay_from_account_id = ?1 THEN 'paid_from' WHEN x.pay_to_account_id = ?1 "
      "THEN 'paid_to' ELSE 'spending_on' END, NULL, " +
          scenario +
          " FROM bills x WHERE x.is_active = 1 AND (x.pay_from_account_id = ?1 OR x.pay_to_account_id = ?1 OR "
          "x.parent_account_id = ?1) AND " +
          own_bills + "NOT (x.is_auto_generated = 1 AND x.auto_source_account_id IS ?1) AND " +
          recurring_still_ahead("bill"),
      "SELECT x.label, 'income', 'paid_into', NULL, " + scenario +
          " FROM income_streams x WHERE x.deposit_account_id = ?1 AND " + recurring_still_ahead("income"),
      "SELECT x.label, 'one_time_income', 'paid_into', x.planned_month, " + scenario +
          " FROM one_time_income x WHERE x.deposit_account_id = ?1 AND (substr(x.planned_month, 1, 7) > ?2 OR "
          "(substr(x.planned_month, 1, 7) = ?2 AND " +
          not_completed("one_time_income") + "))",
      "SELECT x.label, 'one_time_expense', 'paid_from', x.planned_month, " + scenario +
          " FROM one_time_expenses x WHERE x.pay_from_account_id = ?1 AND (substr(x.planned_month, 1, 7) > ?2 OR "
          "(substr(x.planned_month, 1, 7) = ?2 AND " +
          not_completed("one_time_expense") + "))",
      "SELECT x.label, 'transfer', CASE WHEN x.from_account_id = ?1 THEN 'out_of' ELSE 'into' END, "
      "CASE WHEN x.frequency = 'once' THEN x.start_month ELSE NULL END, " +
          scenario +
          " FROM transfers x WHERE (x.from_account_id = ?1 OR x.to_account_id = ?1) AND ((x.frequency = 'once' AND "
          "(substr(x.start_month, 1, 7) > ?2 OR (substr(x.start_month, 1, 7) = ?2 AND " +
          not_completed("transfer") +
          "))) OR (x.frequency = 'monthly' AND (x.end_month IS NULL OR substr(x.end_month, 1, 7) > ?2 OR "
          "(substr(x.end_month, 1, 7) = ?2 AND " +
          not_completed("transfer") + "))))",
  };
}

// Label, kind and role are read as required text; month and scenario may be NULL. The first
// failing column read is returned as the row's error.
SqlResult<Json> use_json(const Statement& s) {
  auto label = s.get_text(0);
  if (!label) return std::unexpected(label.error());
  auto kind = s.get_text(1);
  if (!kind) return std::unexpected(kind.error());
  auto role = s.get_text(2);
  if (!role) return std::unexpected(role.error());
  auto month = s.get_opt_text(3);
  if (!month) return std::unexpected(month.error());
  auto scenario = s.get_opt_text(4);
  if (!scenario) return std::unexpected(scenario.error());
  return Json{{"label", std::move(*label)},
              {"kind", std::move(*kind)},
              {"role", std::move(*role)},
              {"month", optional_text_json(*month)},
              {"scenario", optional_text_json(*scenario)}};
}

}  // namespace

// Example: -0.006 times 100 is -0.6, which rounds to -1, so it counts as money. A NaN or infinite
// balance always counts as money, so it can never make an account free.
bool has_money(double balance) { return !std::isfinite(balance) || std::round(balance * 100.0) != 0.0; }

WriteResult<Json> account_references(const DbConnection& conn, int64_t account_id, std::string_view month) {
  // Any failure reading this row, not only a missing one, is reported as the account not found.
  auto head = conn.query_row("SELECT name, type, current_balance FROM accounts WHERE id = ?1", {account_id},
                             [](const Statement& s) -> SqlResult<AccountHead> {
                               auto name = s.get_text(0);
                               if (!name) return std::unexpected(name.error());
                               auto type = s.get_text(1);
                               if (!type) return std::unexpected(type.error());
                               auto balance = s.get_f64(2);
                               if (!balance) return std::unexpected(balance.error());
                               return AccountHead{std::move(*name), std::move(*type), *balance};
                             });
  if (!head) return std::unexpected(not_found(item_name::kAccount, account_id));

  // An unreadable settings row names no default account.
  auto defaults = conn.query_row("SELECT COUNT(*) FROM user_settings WHERE default_account_id = ?1", {account_id},
                                 [](const Statement& s) { return s.get_i64(0); });
  const bool is_default = defaults && *defaults > 0;

  Json uses = Json::array();
  // Each query's rows are appended after the rows of the queries before it. The first failing
  // query returns its error, and the rows gathered so far are dropped.
  for (const std::string& sql : uses_queries(is_debt_type(head->type))) {
    auto rows = lift(conn.query_all(sql, {account_id, std::string(month)}, use_json));
    if (!rows) return std::unexpected(std::move(rows.error()));
    for (Json& use : *rows) uses.push_back(std::move(use));
  }

  const bool money = has_money(head->balance);
  // Example: a balance of 0.004 that is not the default and has no uses gives true for both flags.
  const bool free = !is_default && !money && uses.empty();
  return Json{{"id", account_id},
              {"name", std::move(head->name)},
              {"type", std::move(head->type)},
              {"balance", number_json(head->balance)},
              {"has_money", money},
              {"is_default", is_default},
              {"uses", std::move(uses)},
              {"can_close", free},
              {"can_delete", free}};
}

}  // namespace tr
