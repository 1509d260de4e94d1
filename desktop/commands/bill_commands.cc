/*
 * Command bodies for bills, spending entries and monthly overrides. Each runs inside
 * run_db_command, reads positional arguments from ctx.args, checks the body fields it needs, and
 * answers through answered, removed or answer_list. Only create_bill builds a whole body here,
 * with defaults for optional fields. update_bill leaves the reading to read_bill_update.
 */
#include "desktop/commands/bill_commands.h"

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "db-writer/editor/bill_spending.h"
#include "db-writer/editor/bills.h"
#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// The month of `list_spending`, after the bill.
constexpr size_t kSpendingMonthArg = 1;

// Reads a new bill in key order; the first missing required key is the answer.
std::expected<BillBody, CommandError> read_bill_body(const Json& body) {
  BillBody b;
  auto label = text_member(body, "label");
  // Required keys are checked in the order label, default_amount, start_month. A body missing both
  // label and start_month therefore answers "label required".
  if (!label) return std::unexpected(command_error_from_literal("label required"));
  b.label = std::move(*label);
  b.category = text_member(body, "category");
  auto amount = number_member(body, "default_amount");
  if (!amount) return std::unexpected(command_error_from_literal("default_amount required"));
  b.default_amount = *amount;
  // A missing frequency becomes "monthly".
  b.frequency = text_member(body, "frequency").value_or("monthly");
  auto start = text_member(body, "start_month");
  if (!start) return std::unexpected(command_error_from_literal("start_month required"));
  b.start_month = std::move(*start);
  b.end_month = text_member(body, "end_month");
  // The flag-like integers is_seasonal, loan_is_amortized and is_envelope default to 0.
  b.is_seasonal = i64_member(body, "is_seasonal").value_or(0);
  b.pay_from_account_id = i64_member(body, "pay_from_account_id");
  b.pay_to_account_id = i64_member(body, "pay_to_account_id");
  // A bill is active unless the body says otherwise, and sort_order defaults to 0.
  b.is_active = i64_member(body, "is_active").value_or(1);
  b.sort_order = i64_member(body, "sort_order").value_or(0);
  b.loan_is_amortized = i64_member(body, "loan_is_amortized").value_or(0);
  // Loan and escalation fields stay unset when absent rather than becoming zero.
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

}  // namespace

void create_bill_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // Here argument 0 is the body, while update and delete use argument 0 for the bill id.
    auto body = read_bill_body(ctx.args.json(0));
    if (!body) return std::unexpected(std::move(body.error()));
    return answered(insert_bill(db, *body));
  });
}

void update_bill_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // The body goes straight to read_bill_update, and no key is required here, unlike create.
    return answered(update_bill(db, ctx.args.i64(0), read_bill_update(ctx.args.json(1))));
  });
}

void delete_bill_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult { return removed(remove_bill(db, ctx.args.i64(0))); });
}

void create_spending_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // Argument 0 is the bill id and argument 1 the body. Month is checked before amount, so a body
    // missing both answers "month required".
    const Json& body = ctx.args.json(1);
    auto month = text_member(body, "month");
    if (!month) return std::unexpected(command_error_from_literal("month required"));
    auto amount = number_member(body, "amount");
    if (!amount) return std::unexpected(command_error_from_literal("amount required"));
    // The label is optional and is passed on as an optional.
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
    // Arguments 0 and 1 are ids passed in that order to upsert_monthly_override, and argument 2 is
    // the body, whose notes are optional.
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

void toggle_bill_lock_command(CommandContext& ctx) {
  run_db_command(ctx,
                 [&](DbConnection& db) -> BodyResult { return answered(toggle_bill_lock(db, ctx.args.i64(kIdArg))); });
}

void list_bills_command(CommandContext& ctx) { answer_list(ctx, list_live_bills); }

void list_spending_command(CommandContext& ctx) {
  const int64_t bill = ctx.args.i64(kIdArg);
  const std::string& month = ctx.args.text(kSpendingMonthArg);
  // The lambda captures bill and month by reference. It therefore relies on answer_list calling it
  // before this function returns.
  answer_list(ctx, [&](const DbConnection& db) { return list_spending_entries(db, bill, month); });
}

void list_overrides_command(CommandContext& ctx) {
  const int64_t bill = ctx.args.i64(kIdArg);
  // The bill id is read before answer_list and captured by reference like the one above.
  answer_list(ctx, [&](const DbConnection& db) { return list_monthly_overrides(db, bill); });
}

}  // namespace tr
