// Bills of the live plan: the rules every new or changed bill must meet, the insert of a new
// bill, and the bill object that every bill command answers with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/editor/body_fields.h"
#include "db-writer/store/write_error.h"

namespace tr {

// A new bill as the create command reads it; every field has its value or its default.
struct BillBody {
  std::string label;
  std::optional<std::string> category;
  double default_amount = 0;
  std::string frequency = "monthly";
  std::string start_month;  // any form `parse_month` accepts
  std::optional<std::string> end_month;
  int64_t is_seasonal = 0;
  std::optional<int64_t> pay_from_account_id;
  std::optional<int64_t> pay_to_account_id;
  int64_t is_active = 1;
  int64_t sort_order = 0;
  int64_t loan_is_amortized = 0;
  std::optional<double> loan_original_principal;
  std::optional<double> loan_annual_rate;
  std::optional<int64_t> loan_term_months;
  std::optional<std::string> loan_origination_date;
  std::optional<double> escalation_rate;
  std::optional<int64_t> raise_month;
  int64_t is_envelope = 0;  // any value but 0 marks an envelope
  std::optional<std::string> notes;
  std::optional<std::string> pay_anchor_date;
};

// Validates and inserts a live bill in a transaction of its own; answers the stored bill.
// The checks, in order: amount not negative, raise month, start and end months (calendar
// months, normalised), the loan origination date, then `validate_bill_recurrence`. Without a raise
// month the bill raises in its start month.
[[nodiscard]] WriteResult<Json> insert_bill(const DbConnection& conn, const BillBody& body);

// The bill rules shared by creating and updating, run inside the caller's transaction:
// frequency and anchor (the payment-date wording for a missing one), no envelope every 2 weeks,
// no bill paid to one of the user's own accounts, no card or credit-line payment every 2 weeks.
// Answers the anchor to store: the normalised date for "every_2_weeks", else none.
[[nodiscard]] WriteResult<std::optional<std::string>> validate_bill_recurrence(const DbConnection& conn,
                                                                               std::string_view frequency,
                                                                               const std::optional<std::string>& anchor,
                                                                               std::optional<int64_t> pay_to_account_id,
                                                                               bool is_envelope);

// A given loan origination date must read as "%Y-%m-%d" as it stands, because the loader reads
// it back as a date; otherwise "not a date: {text} (expected YYYY-MM-DD)".
[[nodiscard]] WriteResult<void> check_loan_origination_date(const std::optional<std::string>& date);

// The bill as an object of exactly its 28 columns; any failure is "bill {id} not found".
[[nodiscard]] WriteResult<Json> bill_json(const DbConnection& conn, int64_t id);

// The stored values that decide whether an update changes the bill's recurrence (frequency and
// anchor; the amount schedule is bill_schedule.h's) and whether it still ends after it starts.
struct BillRecurrenceFields {
  std::string frequency;
  std::optional<std::string> pay_anchor_date;
  std::optional<int64_t> pay_to_account_id;
  int64_t is_envelope = 0;
  std::string start_month;
  std::optional<std::string> end_month;
};
[[nodiscard]] SqlResult<BillRecurrenceFields> read_bill_recurrence_fields(const DbConnection& conn, int64_t id);

// A bill change: keep-rule keys are none when absent or of another type; the four
// set-or-clear keys also tell whether they were sent at all.
struct BillUpdate {
  std::optional<std::string> label;
  std::optional<std::string> category;
  std::optional<double> default_amount;
  std::optional<std::string> frequency;
  std::optional<std::string> start_month;
  SetOrClear<std::string> end_month;
  std::optional<int64_t> is_seasonal;
  std::optional<int64_t> pay_from_account_id;
  std::optional<int64_t> pay_to_account_id;
  std::optional<int64_t> is_active;
  std::optional<int64_t> sort_order;
  std::optional<int64_t> loan_is_amortized;
  std::optional<double> loan_original_principal;
  std::optional<double> loan_annual_rate;
  std::optional<int64_t> loan_term_months;
  std::optional<std::string> loan_origination_date;
  SetOrClear<double> escalation_rate;
  SetOrClear<int64_t> raise_month;
  std::optional<int64_t> is_envelope;
  std::optional<std::string> notes;
  SetOrClear<std::string> pay_anchor_date;
  // The bill's lasting amount changes to take out, so that the stored amount applies in their
  // months too ("replace_change_ids").
  std::vector<int64_t> replace_change_ids;
};

// The fields of an update body.
[[nodiscard]] BillUpdate read_bill_update(const Json& body);

// Sets the given fields of the bill, in one transaction of its own, with the recurrence rules
// applied to the bill as it will be; a changed recurrence clears the bill's occurrence marks, and
// the named lasting amount changes go (any that is not one of this bill's: "Only a lasting amount
// change of this bill can be replaced." and nothing is written). Answers the bill's row.
[[nodiscard]] WriteResult<Json> update_bill(const DbConnection& conn, int64_t bill_id, const BillUpdate& update);

// The active live bills, by sort order and label, every column, each with the amount the page
// shows (`display_amount`) and, for a bill paying a card or credit line whose payment is worked
// out, that payment (`computed_payment`).
[[nodiscard]] SqlResult<Json> list_live_bills(const DbConnection& conn);
// The bill's spending entries of the month, by when they were recorded. Entries are stored under
// the normalised month ("2025-03" as "2025-03-01"), so the month is looked up the same way; a text
// that is no month is looked up as it stands.
[[nodiscard]] SqlResult<Json> list_spending_entries(const DbConnection& conn, int64_t bill_id,
                                                    const std::string& month);
// The bill's seasonal amounts, by month number.
[[nodiscard]] SqlResult<Json> list_monthly_overrides(const DbConnection& conn, int64_t bill_id);
// The live "set" and "resume" amount changes of every bill.
[[nodiscard]] SqlResult<Json> list_live_bill_schedules(const DbConnection& conn);

// Locks an unlocked bill or unlocks a locked one, in one transaction; answers {bill_id, is_locked}.
[[nodiscard]] WriteResult<Json> toggle_bill_lock(const DbConnection& conn, int64_t bill_id);

}  // namespace tr
