/*
 * Validates, writes and lists bills. `insert_bill` and `update_bill` follow the same order: checks
 * that need no database run first, then a transaction opens, `validate_bill_recurrence` checks
 * frequency, anchor and the pay-to account against the accounts table, the row is written and read
 * back through `bill_json`, and only then is the transaction committed. `update_bill` merges the
 * body with the stored recurrence fields so those checks see the bill as it will be, and clears
 * occurrence completions when the recurrence changes. `list_live_bills` pairs each live bill with
 * the card or credit-line account it pays, to fill in the amount shown for it.
 */
#include "db-writer/editor/bills.h"

#include <map>
#include <utility>

#include "db-loader/readers_common.h"
#include "db-loader/rows_json.h"
#include "db-writer/editor/accounts.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/replaced_changes.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "engine/account_types.h"
#include "engine/cards.h"
#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

namespace {

// The start of the shared checker's payday message; `validate_bill_recurrence` matches it to swap
// in the bill's own wording.
constexpr std::string_view kPaydayPrefix = "Pick the next payday";
constexpr std::string_view kPaymentDateMessage =
    "Pick the next payment date: Tallyroost uses it to find all the other payment dates.";

}  // namespace

WriteResult<std::optional<std::string>> validate_bill_recurrence(const DbConnection& conn, std::string_view frequency,
                                                                 const std::optional<std::string>& anchor,
                                                                 std::optional<int64_t> pay_to_account_id,
                                                                 bool is_envelope) {
  // On success this holds the anchor as the shared checker will have it stored, and that value,
  // not the raw input, is what the function answers at its end.
  auto stored_anchor = check_frequency_and_anchor(BILL_FREQUENCIES, frequency, anchor);
  if (!stored_anchor) {
    // A bill has payment dates, not paydays.
    if (stored_anchor.error().sentence().starts_with(kPaydayPrefix)) {
      // Only a payday message is replaced; every other error from the checker passes through
      // unchanged.
      return std::unexpected(invalid_input(kPaymentDateMessage));
    }
    return std::unexpected(std::move(stored_anchor.error()));
  }
  const bool every_2_weeks = frequency == "every_2_weeks";
  // An envelope is refused every two weeks whatever account it pays, before the account is looked
  // up.
  if (every_2_weeks && is_envelope) {
    return std::unexpected(invalid_input("A spending envelope is a monthly budget. It can't be set to every 2 weeks."));
  }
  if (pay_to_account_id) {
    // A missing account has no type to check; its foreign key refuses the write later.
    auto type = lookup_account_type(conn, *pay_to_account_id);
    // Only a no-rows lookup is let through; any other SQLite failure is returned as such.
    if (!type && type.error().kind() != SqliteError::Kind::NoRows) {
      return std::unexpected(WriteError::sqlite(std::move(type.error())));
    }
    // The type itself may be null, in which case neither type rule applies.
    if (type && *type) {
      if (is_own_money_type(**type)) {
        return std::unexpected(invalid_input("To move money between your own accounts, use the Transfers page."));
      }
      // This uses the merged frequency, so on update an existing every-2-weeks bill is refused
      // when it is pointed at a card or credit line.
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
  // No date passes; a given date must parse as a calendar date, or the message echoes the text
  // back.
  if (date && !parse_date_text(*date)) {
    return std::unexpected(invalid_input("not a date: " + *date + " (expected YYYY-MM-DD)"));
  }
  return {};
}

WriteResult<Json> bill_json(const DbConnection& conn, int64_t id) {
  // Every column the answer needs is named; any failure of the query, not only a missing row, is
  // answered as "bill {id} not found".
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
  // The months are cast to text so they are read as strings; a null start month becomes an empty
  // string, while a null end month stays none.
  return conn.query_row(
      "SELECT frequency, pay_anchor_date, pay_to_account_id, is_envelope, CAST(start_month AS TEXT), "
      "CAST(end_month AS TEXT) FROM bills WHERE id = ?1",
      {id}, [](const Statement& s) -> SqlResult<BillRecurrenceFields> {
        auto frequency = s.get_text(0);
        if (!frequency) return std::unexpected(frequency.error());
        auto anchor = s.get_opt_text(1);
        if (!anchor) return std::unexpected(anchor.error());
        auto pay_to = s.get_opt_i64(2);
        if (!pay_to) return std::unexpected(pay_to.error());
        auto envelope = s.get_i64(3);
        if (!envelope) return std::unexpected(envelope.error());
        auto start = s.get_opt_text(4);
        if (!start) return std::unexpected(start.error());
        auto end = s.get_opt_text(5);
        if (!end) return std::unexpected(end.error());
        return BillRecurrenceFields{std::move(*frequency), std::move(*anchor), *pay_to, *envelope,
                                    start->value_or(""), std::move(*end)};
      });
}

WriteResult<Json> insert_bill(const DbConnection& conn, const BillBody& body) {
  // All checks that need no database run before the transaction: the amount, raise month, month
  // parsing, month order and loan date.
  if (body.default_amount < 0) return std::unexpected(invalid_input("amount must be non-negative"));
  if (auto ok = check_raise_month(body.raise_month); !ok) return std::unexpected(std::move(ok.error()));
  auto start_month = parse_calendar_month(body.start_month);
  if (!start_month) return std::unexpected(std::move(start_month.error()));
  auto end_month = parse_optional_month(body.end_month);
  if (!end_month) return std::unexpected(std::move(end_month.error()));
  if (auto ok = check_month_order(*start_month, *end_month); !ok) return std::unexpected(std::move(ok.error()));
  if (auto ok = check_loan_origination_date(body.loan_origination_date); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  // A bill starting in July raises in July.
  const int64_t raise_month = body.raise_month.value_or(month_number_of_text(*start_month));

  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // The recurrence check runs inside the transaction because it reads the pay-to account.
  auto anchor = validate_bill_recurrence(conn, body.frequency, body.pay_anchor_date, body.pay_to_account_id,
                                         body.is_envelope != 0);
  if (!anchor) return std::unexpected(std::move(anchor.error()));

  // The anchor bound here is the normalised one from the check, not the body's text.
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
  // The answer is read back before the commit; if that read fails, its not-found error is returned
  // and the commit is never reached.
  auto bill = bill_json(conn, *id);
  if (!bill) return bill;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return bill;
}

// Plain members are optional and absent when missing. The four set-or-clear members also record
// whether the body named them, so a member given as null clears the column, while a missing one
// keeps it.
BillUpdate read_bill_update(const Json& body) {
  BillUpdate u;
  u.label = text_member(body, "label");
  u.category = text_member(body, "category");
  u.default_amount = number_member(body, "default_amount");
  u.frequency = text_member(body, "frequency");
  u.start_month = text_member(body, "start_month");
  u.end_month = body_text_set_or_clear(body, "end_month");
  u.is_seasonal = i64_member(body, "is_seasonal");
  u.pay_from_account_id = i64_member(body, "pay_from_account_id");
  u.pay_to_account_id = i64_member(body, "pay_to_account_id");
  u.is_active = i64_member(body, "is_active");
  u.sort_order = i64_member(body, "sort_order");
  u.loan_is_amortized = i64_member(body, "loan_is_amortized");
  u.loan_original_principal = number_member(body, "loan_original_principal");
  u.loan_annual_rate = number_member(body, "loan_annual_rate");
  u.loan_term_months = i64_member(body, "loan_term_months");
  u.loan_origination_date = text_member(body, "loan_origination_date");
  u.escalation_rate = body_number_set_or_clear(body, "escalation_rate");
  u.raise_month = body_i64_set_or_clear(body, "raise_month");
  u.is_envelope = i64_member(body, "is_envelope");
  u.notes = text_member(body, "notes");
  u.pay_anchor_date = body_text_set_or_clear(body, "pay_anchor_date");
  u.replace_change_ids = read_replace_change_ids(body);
  return u;
}

WriteResult<Json> update_bill(const DbConnection& db, int64_t bill_id, const BillUpdate& u) {
  // These checks use only the body; the stored row is read once the transaction is open.
  if (u.default_amount && *u.default_amount < 0) return std::unexpected(invalid_input("amount must be non-negative"));
  if (auto ok = check_raise_month(u.raise_month.value); !ok) return std::unexpected(std::move(ok.error()));
  auto start_month = parse_optional_month(u.start_month);
  if (!start_month) return std::unexpected(std::move(start_month.error()));
  auto end_month = parse_optional_month(u.end_month.value);
  if (!end_month) return std::unexpected(std::move(end_month.error()));
  if (auto ok = check_loan_origination_date(u.loan_origination_date); !ok) {
    return std::unexpected(std::move(ok.error()));
  }

  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto stored = read_bill_recurrence_fields(db, bill_id);
  // Any failure reading the stored fields, not only a missing bill, is answered as "bill {id} not
  // found".
  if (!stored) return std::unexpected(not_found(item_name::kBill, bill_id));
  // Given the stored months and the new ones, together with whether the body named `end_month`,
  // the order check can tell a cleared end month apart from one that was left alone.
  if (auto ok = check_updated_month_order(stored->start_month, stored->end_month, *start_month, u.end_month.present,
                                          *end_month);
      !ok) {
    return std::unexpected(std::move(ok.error()));
  }

  // The rules apply to the bill as it will be, also to the values the body leaves alone.
  const std::string frequency = u.frequency.value_or(stored->frequency);
  // A named but null anchor clears it, so the check sees a bill without an anchor.
  const std::optional<std::string> anchor =
      u.pay_anchor_date.present ? u.pay_anchor_date.value : stored->pay_anchor_date;
  // The update writes this column through COALESCE, so an absent id keeps the stored one, and the
  // check uses that stored id.
  const std::optional<int64_t> pay_to = u.pay_to_account_id ? u.pay_to_account_id : stored->pay_to_account_id;
  const bool is_envelope = u.is_envelope.value_or(stored->is_envelope) != 0;
  auto stored_anchor = validate_bill_recurrence(db, frequency, anchor, pay_to, is_envelope);
  if (!stored_anchor) return std::unexpected(std::move(stored_anchor.error()));
  // Amount changes named in the body are replaced inside the same transaction, before the bill row
  // changes; the message is for ids that are not this bill's lasting changes.
  if (auto ok = replace_lasting_amount_changes(db, "bill", bill_id, u.replace_change_ids,
                                               "Only a lasting amount change of this bill can be replaced.");
      !ok) {
    return std::unexpected(std::move(ok.error()));
  }

  // Occurrence numbers only name the same dates while the recurrence stays as it was.
  if (frequency != stored->frequency || texts_differ(*stored_anchor, stored->pay_anchor_date)) {
    if (auto ok = clear_occurrence_completions(db, "bill", bill_id); !ok) return std::unexpected(std::move(ok.error()));
  }

  // Frequency and pay_anchor_date are written directly, as the merged and checked values. The flag
  // pairs ?7/?8, ?19/?20 and ?21/?22 pick between keeping and replacing a column: end_month named
  // as null gives flag 1 with value null and clears it, and when it is absent, flag 0 keeps it.
  // Every other column uses COALESCE and keeps its value when the body leaves it out.
  auto updated = lift(db.execute(
      "UPDATE bills SET pay_anchor_date = ?1, label = COALESCE(?2, label), category = COALESCE(?3, category), "
      "default_amount = COALESCE(?4, default_amount), frequency = ?5, start_month = COALESCE(?6, start_month), "
      "end_month = CASE WHEN ?7 THEN ?8 ELSE end_month END, is_seasonal = COALESCE(?9, is_seasonal), "
      "pay_from_account_id = COALESCE(?10, pay_from_account_id), "
      "pay_to_account_id = COALESCE(?11, pay_to_account_id), is_active = COALESCE(?12, is_active), "
      "sort_order = COALESCE(?13, sort_order), loan_is_amortized = COALESCE(?14, loan_is_amortized), "
      "loan_original_principal = COALESCE(?15, loan_original_principal), "
      "loan_annual_rate = COALESCE(?16, loan_annual_rate), loan_term_months = COALESCE(?17, loan_term_months), "
      "loan_origination_date = COALESCE(?18, loan_origination_date), "
      "escalation_rate = CASE WHEN ?19 THEN ?20 ELSE escalation_rate END, "
      "raise_month = CASE WHEN ?21 THEN ?22 ELSE raise_month END, is_envelope = COALESCE(?23, is_envelope), "
      "notes = COALESCE(?24, notes) WHERE id = ?25",
      {opt_param(*stored_anchor),
       opt_param(u.label),
       opt_param(u.category),
       opt_param(u.default_amount),
       frequency,
       opt_param(*start_month),
       flag_param(u.end_month.present),
       opt_param(*end_month),
       opt_param(u.is_seasonal),
       opt_param(u.pay_from_account_id),
       opt_param(u.pay_to_account_id),
       opt_param(u.is_active),
       opt_param(u.sort_order),
       opt_param(u.loan_is_amortized),
       opt_param(u.loan_original_principal),
       opt_param(u.loan_annual_rate),
       opt_param(u.loan_term_months),
       opt_param(u.loan_origination_date),
       flag_param(u.escalation_rate.present),
       opt_param(u.escalation_rate.value),
       flag_param(u.raise_month.present),
       opt_param(u.raise_month.value),
       opt_param(u.is_envelope),
       opt_param(u.notes),
       bill_id}));
  if (!updated) return std::unexpected(std::move(updated.error()));
  // The bill is read back for the answer, inside the transaction and before the commit.
  auto bill = bill_json(db, bill_id);
  if (!bill) return bill;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return bill;
}

namespace {

// The cards and credit lines whose payment is worked out from what they owe, closed ones included,
// by id. A card in "fixed" mode or a credit line without "interest_only" pays its bill's own amount.
SqlResult<std::map<int64_t, Account>> worked_out_payment_accounts(const DbConnection& conn) {
  // A null interest rate is read as 0.0; closed accounts are not filtered out.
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
    // Only accounts that `card_payment_mode` accepts are kept, keyed by id for the per-bill
    // lookup.
    if (card_payment_mode(a)) kept.emplace(a.id, std::move(a));
  }
  return kept;
}

// Adds `display_amount` (and `computed_payment` for a worked-out card payment) to one bill row.
void add_bill_amounts(Json& bill, const std::map<int64_t, Account>& accounts) {
  std::optional<double> payment;
  // A payment is worked out only when `pay_to_account_id` is an integer that names one of the kept
  // accounts.
  if (auto to = bill.find("pay_to_account_id"); to != bill.end()) {
    if (auto id = json_i64(*to)) {
      if (auto it = accounts.find(*id); it != accounts.end()) payment = card_payment_from_stored_balance(it->second);
    }
  }
  // A worked-out payment becomes both the computed and the displayed amount, and the bill's
  // default amount is not used.
  if (payment) {
    bill["computed_payment"] = number_json(*payment);
    bill["display_amount"] = number_json(*payment);
    return;
  }
  // Always a real, so an amount stored as 125 shows as 125.0 like every other amount.
  double amount = 0.0;
  // A missing or non-numeric `default_amount` shows as 0.0.
  if (auto it = bill.find("default_amount"); it != bill.end() && it->is_number()) amount = it->get<double>();
  bill["display_amount"] = number_json(amount);
}

}  // namespace

// The accounts are read once before the bills, and a failure there fails the whole list. Only
// active live bills are listed, ordered by sort_order and then label.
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
  // A month that parses is matched in its normalised form; otherwise the raw text is used and
  // matches only rows stored with exactly that text.
  auto stored = parse_calendar_month(month);
  return query_rows_as_json(conn, "SELECT * FROM spending_entries WHERE bill_id = ?1 AND month = ?2 ORDER BY recorded_at",
                            {bill_id, stored ? *stored : month});
}

SqlResult<Json> list_monthly_overrides(const DbConnection& conn, int64_t bill_id) {
  // Ordered by month_number, so January (1) comes first.
  return query_rows_as_json(conn, "SELECT * FROM monthly_overrides WHERE bill_id = ?1 ORDER BY month_number",
                            {bill_id});
}

SqlResult<Json> list_live_bill_schedules(const DbConnection& conn) {
  // Only "set" and "resume" rows of live bill changes are listed. A resume has no value, so its
  // amount shows as 0.0 and `is_terminator` is 1. Within one bill and month, the rows follow
  // `one_month` in ascending order.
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
  // Zero becomes 1 and any other stored value becomes 0, so a stored 2 turns into unlocked.
  const int64_t now_locked = *locked == 0 ? 1 : 0;
  auto stored = lift(db.execute("UPDATE bills SET is_locked = ?1 WHERE id = ?2", {now_locked, bill_id}));
  if (!stored) return std::unexpected(std::move(stored.error()));
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  // The answer gives the new lock state as a boolean, not as the stored integer.
  return Json{{"bill_id", bill_id}, {"is_locked", now_locked == 1}};
}

}  // namespace tr
