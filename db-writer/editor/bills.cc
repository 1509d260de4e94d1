#include "db-writer/editor/bills.h"

#include "db-loader/rows_json.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "engine/account_types.h"
#include "engine/dates.h"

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

}  // namespace tr
