#include "db-writer/editor/bills.h"

#include <map>
#include <utility>

#include "db-loader/readers_common.h"
#include "db-loader/rows_json.h"
#include "db-writer/editor/accounts.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "engine/account_types.h"
#include "engine/cards.h"
#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

namespace {

constexpr std::string_view kPaydayPrefix = "Pick the next payday";
constexpr std::string_view kPaymentDateMessage =
    "Pick the next payment date: Tallyroost uses it to find all the other payment dates.";

}  // namespace

WriteResult<std::optional<std::string>> validate_bill_recurrence(const DbConnection& conn, std::string_view frequency,
                                                                 const std::optional<std::string>& anchor,
                                                                 std::optional<int64_t> pay_to_account_id,
                                                                 bool is_envelope) {
  auto stored_anchor = check_frequency_and_anchor(BILL_FREQUENCIES, frequency, anchor);
  if (!stored_anchor) {
    // A bill has payment dates, not paydays.
    if (stored_anchor.error().sentence().starts_with(kPaydayPrefix)) {
      return std::unexpected(invalid_input(kPaymentDateMessage));
    }
    return std::unexpected(std::move(stored_anchor.error()));
  }
  const bool every_2_weeks = frequency == "every_2_weeks";
  if (every_2_weeks && is_envelope) {
    return std::unexpected(invalid_input("A spending envelope is a monthly budget. It can't be set to every 2 weeks."));
  }
  if (pay_to_account_id) {
    // A missing account has no type to check; its foreign key refuses the write later.
    auto type = lookup_account_type(conn, *pay_to_account_id);
    if (!type && type.error().kind() != SqliteError::Kind::NoRows) {
      return std::unexpected(WriteError::sqlite(std::move(type.error())));
    }
    if (type && *type) {
      if (is_own_money_type(**type)) {
        return std::unexpected(invalid_input("To move money between your own accounts, use the Transfers page."));
      }
      if (every_2_weeks && (**type == "credit_card" || **type == "line_of_credit")) {
        return std::unexpected(invalid_input(
            "A card or credit-line payment is planned once a month, from the balance. It can't be set to every 2 "
            "weeks."));
      }
    }
  }
  return stored_anchor;
}

WriteResult<void> check_loan_origination_date(const std::optional<std::string>& date) {
  if (date && !parse_date_text(*date)) {
    return std::unexpected(invalid_input("not a date: " + *date + " (expected YYYY-MM-DD)"));
  }
  return {};
}

WriteResult<Json> bill_json(const DbConnection& conn, int64_t id) {
  auto rows = query_rows_as_json(
      conn,
      "SELECT id, label, category, default_amount, frequency, start_month, end_month, is_seasonal, "
      "pay_from_account_id, pay_to_account_id, is_active, sort_order, loan_is_amortized, loan_original_principal, "
      "loan_annual_rate, loan_term_months, loan_origination_date, is_locked, is_auto_generated, "
      "auto_source_account_id, is_user_edited, escalation_rate, is_envelope, notes, created_at, updated_at, "
      "raise_month, pay_anchor_date FROM bills WHERE id = ?1",
      {id});
  if (!rows || rows->empty()) return std::unexpected(not_found(item_name::kBill, id));
  return std::move((*rows)[0]);
}

SqlResult<BillRecurrenceFields> read_bill_recurrence_fields(const DbConnection& conn, int64_t id) {
  return conn.query_row("SELECT frequency, pay_anchor_date, pay_to_account_id, is_envelope FROM bills WHERE id = ?1",
                        {id}, [](const Statement& s) -> SqlResult<BillRecurrenceFields> {
                          auto frequency = s.get_text(0);
                          if (!frequency) return std::unexpected(frequency.error());
                          auto anchor = s.get_opt_text(1);
                          if (!anchor) return std::unexpected(anchor.error());
                          auto pay_to = s.get_opt_i64(2);
                          if (!pay_to) return std::unexpected(pay_to.error());
                          auto envelope = s.get_i64(3);
                          if (!envelope) return std::unexpected(envelope.error());
                          return BillRecurrenceFields{std::move(*frequency), std::move(*anchor), *pay_to, *envelope};
                        });
}

WriteResult<Json> insert_bill(const DbConnection& conn, const BillBody& body) {
  if (body.default_amount < 0) return std::unexpected(invalid_input("amount must be non-negative"));
  if (auto ok = check_raise_month(body.raise_month); !ok) return std::unexpected(std::move(ok.error()));
  auto start_month = parse_calendar_month(body.start_month);
  if (!start_month) return std::unexpected(std::move(start_month.error()));
  auto end_month = parse_optional_month(body.end_month);
  if (!end_month) return std::unexpected(std::move(end_month.error()));
  if (auto ok = check_loan_origination_date(body.loan_origination_date); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  // A bill starting in July raises in July.
  const int64_t raise_month = body.raise_month.value_or(month_number_of_text(*start_month));

  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto anchor = validate_bill_recurrence(conn, body.frequency, body.pay_anchor_date, body.pay_to_account_id,
                                         body.is_envelope != 0);
  if (!anchor) return std::unexpected(std::move(anchor.error()));

  auto id = lift(insert_row(
      conn,
      "INSERT INTO bills (label, category, default_amount, frequency, start_month, end_month, is_seasonal, "
      "pay_from_account_id, pay_to_account_id, is_active, sort_order, loan_is_amortized, "
      "loan_original_principal, loan_annual_rate, loan_term_months, loan_origination_date, escalation_rate, "
      "is_envelope, notes, raise_month, pay_anchor_date) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)",
      {body.label,
       opt_param(body.category),
       body.default_amount,
       body.frequency,
       *start_month,
       opt_param(*end_month),
       body.is_seasonal,
       opt_param(body.pay_from_account_id),
       opt_param(body.pay_to_account_id),
       body.is_active,
       body.sort_order,
       body.loan_is_amortized,
       opt_param(body.loan_original_principal),
       opt_param(body.loan_annual_rate),
       opt_param(body.loan_term_months),
       opt_param(body.loan_origination_date),
       opt_param(body.escalation_rate),
       body.is_envelope,
       opt_param(body.notes),
       raise_month,
       opt_param(*anchor)}));
  if (!id) return std::unexpected(std::move(id.error()));
  auto bill = bill_json(conn, *id);
  if (!bill) return bill;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return bill;
}

namespace {

// The cards and credit lines whose payment is worked out from what they owe, closed ones included,
// by id. A card in "fixed" mode or a credit line without "interest_only" pays its bill's own amount.
SqlResult<std::map<int64_t, Account>> worked_out_payment_accounts(const DbConnection& conn) {
  auto accounts = conn.query_all(
      "SELECT id, type, cc_payment_type, loc_payment_type, current_balance, COALESCE(interest_rate, 0.0) "
      "FROM accounts WHERE type IN ('credit_card', 'line_of_credit')",
      {}, [](const Statement& s) {
        ColumnCursor c(s);
        Account a;
        a.id = c.integer();
        a.type = c.text();
        a.cc_payment_type = c.opt_text();
        a.loc_payment_type = c.opt_text();
        a.current_balance = c.real();
        a.interest_rate = c.real();
        return c.finish(std::move(a));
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

SqlResult<Json> list_live_bills(const DbConnection& conn) {
  auto accounts = worked_out_payment_accounts(conn);
  if (!accounts) return std::unexpected(std::move(accounts.error()));
  auto bills = query_rows_as_json(
      conn, "SELECT * FROM bills WHERE is_active = 1 AND sandbox_session_id IS NULL ORDER BY sort_order, label", {});
  if (!bills) return bills;
  for (Json& bill : *bills) add_bill_amounts(bill, *accounts);
  return bills;
}

SqlResult<Json> list_spending_entries(const DbConnection& conn, int64_t bill_id, const std::string& month) {
  auto stored = parse_calendar_month(month);
  return query_rows_as_json(conn, "SELECT * FROM spending_entries WHERE bill_id = ?1 AND month = ?2 ORDER BY recorded_at",
                            {bill_id, stored ? *stored : month});
}

SqlResult<Json> list_monthly_overrides(const DbConnection& conn, int64_t bill_id) {
  return query_rows_as_json(conn, "SELECT * FROM monthly_overrides WHERE bill_id = ?1 ORDER BY month_number",
                            {bill_id});
}

SqlResult<Json> list_live_bill_schedules(const DbConnection& conn) {
  return query_rows_as_json(
      conn,
      "SELECT id, item_id AS bill_id, effective_month, COALESCE(value, 0.0) AS amount, label, created_at, "
      "sandbox_session_id, CASE WHEN kind = 'resume' THEN 1 ELSE 0 END AS is_terminator, source, one_month "
      "FROM amount_changes WHERE item_type = 'bill' AND kind IN ('set', 'resume') "
      "AND sandbox_session_id IS NULL ORDER BY item_id, effective_month, one_month",
      {});
}

WriteResult<Json> toggle_bill_lock(const DbConnection& db, int64_t bill_id) {
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto locked = read_row_or_not_found(db, "SELECT is_locked FROM bills WHERE id = ?1", item_name::kBill, bill_id,
                                      [](const Statement& s) { return s.get_i64(0); });
  if (!locked) return std::unexpected(std::move(locked.error()));
  const int64_t now_locked = *locked == 0 ? 1 : 0;
  auto stored = lift(db.execute("UPDATE bills SET is_locked = ?1 WHERE id = ?2", {now_locked, bill_id}));
  if (!stored) return std::unexpected(std::move(stored.error()));
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return Json{{"bill_id", bill_id}, {"is_locked", now_locked == 1}};
}

}  // namespace tr
