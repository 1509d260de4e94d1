#include "desktop/commands/bill_commands.h"

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "db-writer/editor/bill_spending.h"
#include "db-writer/editor/bills.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "db-writer/editor/body_fields.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// Reads a new bill in key order; the first missing required key is the answer.
std::expected<BillBody, CommandError> read_bill_body(const Json& body) {
  BillBody b;
  auto label = text_member(body, "label");
  if (!label) return std::unexpected(command_error_from_literal("label required"));
  b.label = std::move(*label);
  b.category = text_member(body, "category");
  auto amount = number_member(body, "default_amount");
  if (!amount) return std::unexpected(command_error_from_literal("default_amount required"));
  b.default_amount = *amount;
  b.frequency = text_member(body, "frequency").value_or("monthly");
  auto start = text_member(body, "start_month");
  if (!start) return std::unexpected(command_error_from_literal("start_month required"));
  b.start_month = std::move(*start);
  b.end_month = text_member(body, "end_month");
  b.is_seasonal = i64_member(body, "is_seasonal").value_or(0);
  b.pay_from_account_id = i64_member(body, "pay_from_account_id");
  b.pay_to_account_id = i64_member(body, "pay_to_account_id");
  b.is_active = i64_member(body, "is_active").value_or(1);
  b.sort_order = i64_member(body, "sort_order").value_or(0);
  b.loan_is_amortized = i64_member(body, "loan_is_amortized").value_or(0);
  b.loan_original_principal = number_member(body, "loan_original_principal");
  b.loan_annual_rate = number_member(body, "loan_annual_rate");
  b.loan_term_months = i64_member(body, "loan_term_months");
  b.loan_origination_date = text_member(body, "loan_origination_date");
  b.escalation_rate = number_member(body, "escalation_rate");
  b.raise_month = i64_member(body, "raise_month");
  b.is_envelope = i64_member(body, "is_envelope").value_or(0);
  b.notes = text_member(body, "notes");
  b.pay_anchor_date = text_member(body, "pay_anchor_date");
  return b;
}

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
};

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
  return u;
}

WriteResult<Json> edit_bill(const DbConnection& db, int64_t bill_id, const BillUpdate& u) {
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
  if (!stored) return std::unexpected(not_found(item_name::kBill, bill_id));

  // The rules apply to the bill as it will be, also to the values the body leaves alone.
  const std::string frequency = u.frequency.value_or(stored->frequency);
  const std::optional<std::string> anchor =
      u.pay_anchor_date.present ? u.pay_anchor_date.value : stored->pay_anchor_date;
  const std::optional<int64_t> pay_to = u.pay_to_account_id ? u.pay_to_account_id : stored->pay_to_account_id;
  const bool is_envelope = u.is_envelope.value_or(stored->is_envelope) != 0;
  auto stored_anchor = validate_bill_recurrence(db, frequency, anchor, pay_to, is_envelope);
  if (!stored_anchor) return std::unexpected(std::move(stored_anchor.error()));

  // Occurrence numbers only name the same dates while the recurrence stays as it was.
  if (frequency != stored->frequency || texts_differ(*stored_anchor, stored->pay_anchor_date)) {
    if (auto ok = clear_occurrence_completions(db, "bill", bill_id); !ok) return std::unexpected(std::move(ok.error()));
  }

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
  auto bill = bill_json(db, bill_id);
  if (!bill) return bill;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return bill;
}

}  // namespace

void create_bill_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto body = read_bill_body(ctx.args.json(0));
    if (!body) return std::unexpected(std::move(body.error()));
    return answered(insert_bill(db, *body));
  });
}

void update_bill_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return answered(edit_bill(db, ctx.args.i64(0), read_bill_update(ctx.args.json(1))));
  });
}

void delete_bill_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult { return removed(remove_bill(db, ctx.args.i64(0))); });
}

void create_spending_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(1);
    auto month = text_member(body, "month");
    if (!month) return std::unexpected(command_error_from_literal("month required"));
    auto amount = number_member(body, "amount");
    if (!amount) return std::unexpected(command_error_from_literal("amount required"));
    return answered(insert_spending_entry(db, ctx.args.i64(0), *month, *amount, text_member(body, "label")));
  });
}

void delete_spending_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return removed(remove_spending_entry(db, ctx.args.i64(0), ctx.args.i64(1)));
  });
}

void upsert_bill_override_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(2);
    auto amount = number_member(body, "amount");
    if (!amount) return std::unexpected(command_error_from_literal("amount required"));
    return answered(upsert_monthly_override(db, ctx.args.i64(0), ctx.args.i64(1), *amount, text_member(body, "notes")));
  });
}

void delete_bill_override_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return removed(remove_bill_override(db, ctx.args.i64(0), ctx.args.i64(1)));
  });
}

}  // namespace tr
