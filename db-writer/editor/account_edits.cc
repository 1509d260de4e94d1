/*
 * Turns a request body into account fields and writes accounts. Create and update check what they
 * can, then insert or update, keep the account's payment bill in step and read the row back, all
 * in one transaction that commits only after every step succeeds. Any early return drops the
 * transaction, which rolls back, so a failed bill or read-back leaves no account change behind.
 * Recording a balance updates the account and appends a history row together; listing open
 * accounts is one query.
 */
#include "db-writer/editor/account_edits.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "db-loader/rows_json.h"
#include "db-writer/editor/accounts.h"
#include "db-writer/editor/card_payment_bill.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "engine/cards.h"
#include "engine/dates.h"

namespace tr {

namespace {

// The values `create_account` accepts for "type"; an update may only resend the stored type.
constexpr std::array<std::string_view, 6> kAccountTypes = {"checking",   "savings", "credit_card",
                                                           "investment", "other",   "line_of_credit"};
// The payment modes `create_account` accepts; "full" is its default.
constexpr std::array<std::string_view, 3> kCardPaymentTypes = {"full", "fixed", "minimum"};

// A yearly rate of 1 or more is a percentage: 24.99 is stored as 0.2499, to 8 decimal places with
// halves to even. A rate below 1 is already a fraction.
double stored_interest_rate(double rate) {
  // Exactly 1 counts as a percentage and becomes 0.01; 0.5 stays 0.5.
  if (rate < 1) return rate;
  // 24.99 / 100 * 1e8 can land a hair off 24990000; `nearbyint` snaps it to the whole number, and
  // dividing back gives 0.2499.
  return std::nearbyint(rate / 100 * 100000000.0) / 100000000.0;
}

// The amount of a new account's payment bill, or none when the account gets no bill: a card
// always has one (its minimum payment, its fixed payment, or 0 when paid in full); a credit line
// only when it pays interest only.
std::optional<double> new_payment_bill_amount(std::string_view type, std::string_view mode, const AccountFields& f) {
  // For a card, any mode other than "minimum" or "fixed" (that is, "full") gives a bill of 0, so a
  // card always gets a bill.
  if (type == "credit_card") {
    if (mode == "minimum") return f.cc_monthly_payment.value_or(0.0);
    if (mode == "fixed") return f.cc_fixed_amount.value_or(0.0);
    return 0.0;
  }
  // Other types, and credit lines with any other or no `loc_payment_type`, get no bill.
  if (type == "line_of_credit" && f.loc_payment_type == "interest_only") return 0.0;
  return std::nullopt;
}

// Both payment amounts a body can carry.
WriteResult<void> check_payment_amounts(const AccountFields& f) {
  // The monthly payment is checked first, so its error wins when both amounts are bad.
  if (auto ok = check_payment_amount(f.cc_monthly_payment); !ok) return ok;
  return check_payment_amount(f.cc_fixed_amount);
}

// The stored type; no such account is "account {id} not found".
WriteResult<std::string> read_account_type(const DbConnection& db, int64_t id) {
  // Callers read this inside their own transaction, so later checks and writes rely on the type as
  // it stands there.
  return read_row_or_not_found(db, "SELECT type FROM accounts WHERE id = ?1", item_name::kAccount, id,
                               [](const Statement& s) { return s.get_text(0); });
}

// Keeps the payment bill in step with a new payment account or fixed amount; a card or credit
// line whose bill is gone gets it back when a fixed amount is given. `type` is the account's stored
// type, which an update cannot change.
WriteResult<void> follow_payment_bill(const DbConnection& db, int64_t id, std::string_view type,
                                      const AccountFields& f) {
  // `present` is true even for a sent null, so clearing the payment account still reaches the
  // bill.
  if (!f.cc_payment_account_id.present && !f.cc_fixed_amount) return {};
  auto bill = card_payment_bill_id(db, id);
  if (!bill) return std::unexpected(std::move(bill.error()));
  if (*bill) {
    // A sent null binds NULL here, clearing the bill's payer as the update clears the account's.
    if (f.cc_payment_account_id.present) {
      auto done = lift(db.execute("UPDATE bills SET pay_from_account_id = ?1 WHERE id = ?2",
                                  {opt_param(f.cc_payment_account_id.value), **bill}));
      if (!done) return std::unexpected(std::move(done.error()));
    }
    if (f.cc_fixed_amount) {
      auto done = lift(db.execute("UPDATE bills SET default_amount = ?1 WHERE id = ?2", {*f.cc_fixed_amount, **bill}));
      if (!done) return std::unexpected(std::move(done.error()));
    }
    return {};
  }
  // With no bill, a payment account alone recreates nothing; only a fixed amount does, and only
  // for a debt type.
  if (!f.cc_fixed_amount) return {};
  if (!is_debt_type(type)) return {};
  auto made = create_card_payment_bill(db, id, *f.cc_fixed_amount);
  if (!made) return std::unexpected(std::move(made.error()));
  return {};
}

}  // namespace

// Only reads; values are checked later by create and update.
AccountFields read_account_fields(const Json& body) {
  AccountFields f;
  f.name = text_member(body, "name");
  f.type = text_member(body, "type");
  f.current_balance = number_member(body, "current_balance");
  f.credit_limit = body_number_set_or_clear(body, "credit_limit");
  f.interest_rate = body_number_set_or_clear(body, "interest_rate");
  f.cc_monthly_payment = number_member(body, "cc_monthly_payment");
  f.is_active = i64_member(body, "is_active");
  f.sort_order = i64_member(body, "sort_order");
  f.notes = text_member(body, "notes");
  f.cc_closing_day = i64_member(body, "cc_closing_day");
  f.cc_payment_day = i64_member(body, "cc_payment_day");
  f.cc_payment_account_id = body_i64_set_or_clear(body, "cc_payment_account_id");
  f.cc_is_autopay = i64_member(body, "cc_is_autopay");
  f.cc_payment_type = text_member(body, "cc_payment_type");
  f.cc_fixed_amount = number_member(body, "cc_fixed_amount");
  f.loc_payment_type = text_member(body, "loc_payment_type");
  return f;
}

WriteResult<Json> create_account(const DbConnection& db, const std::string& name, const AccountFields& f) {
  // Defaults are filled in before the checks, so the stored type and mode have always passed
  // `check_one_of`.
  const std::string type = f.type.value_or("checking");
  if (auto ok = check_one_of("type", kAccountTypes, type); !ok) return std::unexpected(std::move(ok.error()));
  const std::string mode = f.cc_payment_type.value_or("full");
  if (auto ok = check_one_of("cc_payment_type", kCardPaymentTypes, mode); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  const double balance = f.current_balance.value_or(0.0);
  if (auto ok = check_card_balance(type, balance); !ok) return std::unexpected(std::move(ok.error()));
  // Every check runs before the transaction begins, so a rejected body opens nothing.
  if (auto ok = check_payment_amounts(f); !ok) return std::unexpected(std::move(ok.error()));
  std::optional<double> rate = f.interest_rate.value;
  if (rate) rate = stored_interest_rate(*rate);

  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // The stored type, mode, balance and converted rate are bound, not the raw fields. `is_active`
  // defaults to 1, `sort_order` and `cc_is_autopay` to 0.
  auto inserted = lift(db.execute(
      "INSERT INTO accounts (name, type, current_balance, credit_limit, is_active, sort_order, notes, interest_rate, "
      "cc_monthly_payment, cc_closing_day, cc_payment_day, cc_payment_account_id, cc_is_autopay, cc_payment_type, "
      "cc_fixed_amount, loc_payment_type) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)",
      {name, type, balance, opt_param(f.credit_limit.value), f.is_active.value_or(1), f.sort_order.value_or(0),
       opt_param(f.notes), opt_param(rate), opt_param(f.cc_monthly_payment), opt_param(f.cc_closing_day),
       opt_param(f.cc_payment_day), opt_param(f.cc_payment_account_id.value), f.cc_is_autopay.value_or(0), mode,
       opt_param(f.cc_fixed_amount), opt_param(f.loc_payment_type)}));
  if (!inserted) return std::unexpected(std::move(inserted.error()));
  // This is read right after the insert, before the bill insert could change the connection's last
  // rowid.
  const int64_t id = db.last_insert_rowid();
  // An amount of 0 is still a bill: a full-pay card gets a bill of 0.
  if (auto amount = new_payment_bill_amount(type, mode, f)) {
    if (auto bill = create_card_payment_bill(db, id, *amount); !bill) return std::unexpected(std::move(bill.error()));
  }
  // The row is read before the commit; if the read fails, dropping `tx` undoes the insert and the
  // bill.
  auto account = account_json(db, id);
  if (!account) return account;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return account;
}

WriteResult<Json> update_account(const DbConnection& db, int64_t id, const AccountFields& f) {
  // Begun before the type is read, so the type check and the write see the same row.
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto stored = read_account_type(db, id);
  if (!stored) return std::unexpected(std::move(stored.error()));
  // Resending the stored type passes. "checking" sent for a savings account fails with "(savings →
  // checking)".
  if (f.type && *f.type != *stored) {
    return std::unexpected(invalid_input("an account's type can't be changed after it's created (" + *stored +
                                         " \u2192 " + *f.type + "); create a new account instead"));
  }
  // The balance is checked only when sent, and against the stored type.
  if (f.current_balance) {
    if (auto ok = check_card_balance(*stored, *f.current_balance); !ok) return std::unexpected(std::move(ok.error()));
  }
  if (auto ok = check_payment_amounts(f); !ok) return std::unexpected(std::move(ok.error()));
  // Read as on create, so one typed rate is stored the same whichever command carries it.
  std::optional<double> rate = f.interest_rate.value;
  if (rate) rate = stored_interest_rate(*rate);
  // COALESCE keeps a column when its parameter is NULL, so plain fields can't be cleared. The
  // three set-or-clear columns use CASE on their sent flags (?18–?20) instead. {"credit_limit":
  // null} binds ?19=1 and ?4=NULL and clears the limit; leaving the key out binds ?19=0 and keeps
  // it.
  auto updated = lift(db.execute(
      "UPDATE accounts SET name = COALESCE(?1, name), type = COALESCE(?2, type), "
      "current_balance = COALESCE(?3, current_balance), "
      "credit_limit = CASE WHEN ?19 THEN ?4 ELSE credit_limit END, "
      "interest_rate = CASE WHEN ?20 THEN ?5 ELSE interest_rate END, cc_monthly_payment = COALESCE(?6, cc_monthly_payment), "
      "is_active = COALESCE(?7, is_active), sort_order = COALESCE(?8, sort_order), notes = COALESCE(?9, notes), "
      "cc_closing_day = COALESCE(?10, cc_closing_day), cc_payment_day = COALESCE(?11, cc_payment_day), "
      "cc_payment_account_id = CASE WHEN ?18 THEN ?12 ELSE cc_payment_account_id END, "
      "cc_is_autopay = COALESCE(?13, cc_is_autopay), cc_payment_type = COALESCE(?14, cc_payment_type), "
      "cc_fixed_amount = COALESCE(?15, cc_fixed_amount), loc_payment_type = COALESCE(?16, loc_payment_type) "
      "WHERE id = ?17",
      {opt_param(f.name), opt_param(f.type), opt_param(f.current_balance), opt_param(f.credit_limit.value),
       opt_param(rate), opt_param(f.cc_monthly_payment), opt_param(f.is_active), opt_param(f.sort_order),
       opt_param(f.notes), opt_param(f.cc_closing_day), opt_param(f.cc_payment_day),
       opt_param(f.cc_payment_account_id.value), opt_param(f.cc_is_autopay), opt_param(f.cc_payment_type),
       opt_param(f.cc_fixed_amount), opt_param(f.loc_payment_type), id, flag_param(f.cc_payment_account_id.present),
       flag_param(f.credit_limit.present), flag_param(f.interest_rate.present)}));
  if (!updated) return std::unexpected(std::move(updated.error()));
  // Runs after the update and uses the stored type, since the body's type can only match it.
  if (auto bill = follow_payment_bill(db, id, *stored, f); !bill) return std::unexpected(std::move(bill.error()));
  auto account = account_json(db, id);
  if (!account) return account;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return account;
}

// Posted 100 with pending -20 records 80. Pending is ignored when no posted balance is given.
double balance_to_record(const Json& body) {
  if (auto posted = number_member(body, "posted_balance"))
    return *posted + number_member(body, "pending_amount").value_or(0);
  return number_member(body, "current_balance").value_or(0.0);
}

WriteResult<Json> record_balance(const DbConnection& db, int64_t id, double balance) {
  // Read once, so `balance_updated_at` and the history row's `recorded_on` carry the same date.
  const std::string today = date_text(today_local());
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto type = read_account_type(db, id);
  if (!type) return std::unexpected(std::move(type.error()));
  if (auto ok = check_card_balance(*type, balance); !ok) return std::unexpected(std::move(ok.error()));
  auto stored = lift(db.execute("UPDATE accounts SET current_balance = ?1, balance_updated_at = ?2 WHERE id = ?3",
                                {balance, today, id}));
  if (!stored) return std::unexpected(std::move(stored.error()));
  // Each call appends a row, even twice on one day.
  auto history = lift(db.execute("INSERT INTO balance_history (account_id, balance, recorded_on) VALUES (?1,?2,?3)",
                                 {id, balance, today}));
  if (!history) return std::unexpected(std::move(history.error()));
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  // Unlike create and update, the row is read after the commit, so a failed read reports an error
  // for a balance that is already stored.
  return account_json(db, id);
}

SqlResult<Json> list_open_accounts(const DbConnection& conn) {
  // Only `is_active` exactly 1 counts as open; accounts with equal sort orders are ordered by
  // name.
  return query_rows_as_json(conn, "SELECT * FROM accounts WHERE is_active = 1 ORDER BY sort_order, name", {});
}

}  // namespace tr
