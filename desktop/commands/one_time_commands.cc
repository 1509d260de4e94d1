/*
 * Implements the one-time income and expense commands through one set of helpers, parameterised by
 * a `OneTimeTwin`. A twin holds one kind's account key and its three editor functions. Each public
 * command only picks `kIncome` or `kExpense`. `create_item`, `update_item` and `delete_item` read
 * the body inside `run_db_command` and call the chosen twin's function. The two lists pass the
 * optional sandbox argument to their kind's reader.
 */
#include "desktop/commands/one_time_commands.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "db-writer/editor/body_fields.h"
#include "db-writer/editor/one_time.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// The optional sandbox id of the lists.
constexpr size_t kSandboxArg = 0;

// What tells the income commands from the expense commands.
struct OneTimeTwin {
  // The body key that names the account; it differs between the two kinds.
  std::string_view account_key;
  // Plain function pointers, which let both twins be `constexpr`.
  WriteResult<Json> (*insert)(const DbConnection&, const OneTimeItemBody&);
  WriteResult<Json> (*update)(const DbConnection&, int64_t, const OneTimeItemUpdate&);
  WriteResult<void> (*remove)(const DbConnection&, int64_t);
};

constexpr OneTimeTwin kIncome{
    "deposit_account_id",
    insert_one_time_income,
    update_one_time_income,
    remove_one_time_income,
};

constexpr OneTimeTwin kExpense{
    "pay_from_account_id",
    insert_one_time_expense,
    update_one_time_expense,
    remove_one_time_expense,
};

// The body of a create, in reading order; the first required key that is missing is the answer.
std::expected<OneTimeItemBody, CommandError> read_new_item(const Json& body, const OneTimeTwin& twin) {
  std::optional<std::string> label = text_member(body, "label");
  // Example: a body {amount: 5} answers "label required" even though `planned_month` is missing as
  // well.
  if (!label) return std::unexpected(command_error_from_literal("label required"));
  const std::optional<double> amount = number_member(body, "amount");
  if (!amount) return std::unexpected(command_error_from_literal("amount required"));
  std::optional<std::string> month = text_member(body, "planned_month");
  if (!month) return std::unexpected(command_error_from_literal("planned_month required"));
  OneTimeItemBody item;
  item.label = *label;
  item.amount = *amount;
  item.planned_month = *month;
  // The key comes from the twin, so an income body's `pay_from_account_id` is ignored.
  item.account_id = i64_member(body, twin.account_key);
  item.sandbox_session_id = i64_member(body, "sandbox_session_id");
  item.notes = text_member(body, "notes");
  // A missing `is_milestone` is stored as 0; unlike in `update_item`, the month text is copied
  // here without being parsed.
  item.is_milestone = i64_member(body, "is_milestone").value_or(0);
  return item;
}

void create_item(CommandContext& ctx, const OneTimeTwin& twin) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // The body is read inside the lambda, after the database is open; a missing required key ends
    // the command before `insert` runs.
    auto item = read_new_item(ctx.args.json(kBodyArg), twin);
    if (!item) return std::unexpected(std::move(item.error()));
    return answered(twin.insert(db, *item));
  });
}

void update_item(CommandContext& ctx, const OneTimeTwin& twin) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kIdBodyArg);
    OneTimeItemUpdate update;
    update.label = text_member(body, "label");
    update.amount = number_member(body, "amount");
    // An absent month stays empty and keeps the stored one; a given month that fails to parse is
    // answered below, before `update` runs.
    auto month = parse_optional_month(text_member(body, "planned_month"));
    update.account_id = i64_member(body, twin.account_key);
    update.notes = text_member(body, "notes");
    update.is_milestone = i64_member(body, "is_milestone");
    if (!month) return std::unexpected(std::move(month.error()));
    update.planned_month = std::move(*month);
    return answered(twin.update(db, ctx.args.i64(kIdArg), update));
  });
}

void delete_item(CommandContext& ctx, const OneTimeTwin& twin) {
  run_db_command(ctx, [&](DbConnection& db) { return removed(twin.remove(db, ctx.args.i64(kIdArg))); });
}

}  // namespace

void create_one_time_income_command(CommandContext& ctx) { create_item(ctx, kIncome); }
void update_one_time_income_command(CommandContext& ctx) { update_item(ctx, kIncome); }
void delete_one_time_income_command(CommandContext& ctx) { delete_item(ctx, kIncome); }

void create_one_time_expense_command(CommandContext& ctx) { create_item(ctx, kExpense); }
void update_one_time_expense_command(CommandContext& ctx) { update_item(ctx, kExpense); }
void delete_one_time_expense_command(CommandContext& ctx) { delete_item(ctx, kExpense); }

void list_one_time_income_command(CommandContext& ctx) {
  // An absent argument gives no sandbox id, and the reader then has only the live items.
  const std::optional<int64_t> sandbox = ctx.args.opt_i64(kSandboxArg);
  answer_list(ctx, [&](const DbConnection& db) { return list_one_time_income(db, sandbox); });
}

void list_one_time_expenses_command(CommandContext& ctx) {
  const std::optional<int64_t> sandbox = ctx.args.opt_i64(kSandboxArg);
  answer_list(ctx, [&](const DbConnection& db) { return list_one_time_expenses(db, sandbox); });
}

}  // namespace tr
