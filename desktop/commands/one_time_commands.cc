#include "desktop/commands/one_time_commands.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "db-writer/editor/one_time.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"
#include "desktop/commands/body_fields.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// What tells the income commands from the expense commands.
struct OneTimeTwin {
  std::string_view account_key;
  std::string_view word;  // of the "not found" sentence
  std::string_view exists_sql;
  std::string_view update_sql;
  WriteResult<Json> (*insert)(const DbConnection&, const OneTimeItemBody&);
  WriteResult<Json> (*read_back)(const DbConnection&, int64_t);
  WriteResult<void> (*remove)(const DbConnection&, int64_t);
};

constexpr OneTimeTwin kIncome{
    "deposit_account_id",
    item_name::kOneTimeIncome,
    "SELECT id FROM one_time_income WHERE id = ?1",
    "UPDATE one_time_income SET label = COALESCE(?1, label), amount = COALESCE(?2, amount), "
    "planned_month = COALESCE(?3, planned_month), deposit_account_id = COALESCE(?4, deposit_account_id), "
    "notes = COALESCE(?5, notes), is_milestone = COALESCE(?6, is_milestone) WHERE id = ?7",
    insert_one_time_income,
    one_time_income_json,
    remove_one_time_income,
};

constexpr OneTimeTwin kExpense{
    "pay_from_account_id",
    item_name::kOneTimeExpenses,
    "SELECT id FROM one_time_expenses WHERE id = ?1",
    "UPDATE one_time_expenses SET label = COALESCE(?1, label), amount = COALESCE(?2, amount), "
    "planned_month = COALESCE(?3, planned_month), pay_from_account_id = COALESCE(?4, pay_from_account_id), "
    "notes = COALESCE(?5, notes), is_milestone = COALESCE(?6, is_milestone) WHERE id = ?7",
    insert_one_time_expense,
    one_time_expense_json,
    remove_one_time_expense,
};

// The body of a create, in reading order; the first required key that is missing is the answer.
std::expected<OneTimeItemBody, CommandError> read_new_item(const Json& body, const OneTimeTwin& twin) {
  std::optional<std::string> label = text_member(body, "label");
  if (!label) return std::unexpected(command_error_from_literal("label required"));
  const std::optional<double> amount = number_member(body, "amount");
  if (!amount) return std::unexpected(command_error_from_literal("amount required"));
  std::optional<std::string> month = text_member(body, "planned_month");
  if (!month) return std::unexpected(command_error_from_literal("planned_month required"));
  OneTimeItemBody item;
  item.label = *label;
  item.amount = *amount;
  item.planned_month = *month;
  item.account_id = i64_member(body, twin.account_key);
  item.sandbox_session_id = i64_member(body, "sandbox_session_id");
  item.notes = text_member(body, "notes");
  item.is_milestone = i64_member(body, "is_milestone").value_or(0);
  return item;
}

void create_item(CommandContext& ctx, const OneTimeTwin& twin) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto item = read_new_item(ctx.args.json(kBodyArg), twin);
    if (!item) return std::unexpected(std::move(item.error()));
    return answered(twin.insert(db, *item));
  });
}

void update_item(CommandContext& ctx, const OneTimeTwin& twin) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kIdArg);
    const Json& body = ctx.args.json(kIdBodyArg);
    const std::optional<std::string> label = text_member(body, "label");
    const std::optional<double> amount = number_member(body, "amount");
    auto month = parse_optional_month(text_member(body, "planned_month"));
    const std::optional<int64_t> account = i64_member(body, twin.account_key);
    const std::optional<std::string> notes = text_member(body, "notes");
    const std::optional<int64_t> is_milestone = i64_member(body, "is_milestone");
    if (!month) return std::unexpected(std::move(month.error()));
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          if (!row_exists(db, twin.exists_sql, id)) return std::unexpected(not_found(twin.word, id));
          // Moving an item to another month leaves its completion marks as they are.
          return execute_sql(db, twin.update_sql,
                             {opt_param(label), opt_param(amount), opt_param(*month), opt_param(account),
                              opt_param(notes), opt_param(is_milestone), id});
        },
        [&] { return twin.read_back(db, id); }));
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

}  // namespace tr
