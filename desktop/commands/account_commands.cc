/*
 * Command bodies for accounts. Each one runs inside run_db_command, reads positional arguments
 * from ctx.args, calls an editor function and turns its result into the answer through answered or
 * removed. Delete and close first fetch the account's references for the current month. They
 * refuse unless the matching flag, can_delete or can_close, is exactly true. Close then answers
 * those references rather than the changed account.
 */
#include "desktop/commands/account_commands.h"

#include <string>
#include <string_view>
#include <utility>

#include "db-writer/editor/account_edits.h"
#include "db-writer/editor/account_references.h"
#include "db-writer/editor/close_account.h"
#include "db-writer/editor/delete_account.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// The month the account checks look at: the current one as "YYYY-MM".
std::string check_month() { return current_month_text().substr(0, 7); }

// "\"{name}\" can't {what} yet.", or "\"This account\" …" when the check has no name.
WriteError refusal(const Json& refs, std::string_view what) {
  // The type is checked before get, so a name stored as null or as a number falls back instead of
  // throwing.
  const std::string name =
      refs.contains("name") && refs["name"].is_string() ? refs["name"].get<std::string>() : "This account";
  return invalid_input("\"" + name + "\" can't " + std::string(what) + " yet.");
}

// The account's references for this month when its `flag` is exactly true; otherwise the
// refusal "\"{name}\" can't {what} yet.".
WriteResult<Json> references_allowing(const DbConnection& db, int64_t id, const char* flag, std::string_view what) {
  auto refs = account_references(db, id, check_month());
  if (!refs) return refs;
  // Only a JSON true passes. A missing flag, false, 1 or the string "true" all refuse.
  if (!refs->contains(flag) || (*refs)[flag] != Json(true)) return std::unexpected(refusal(*refs, what));
  return refs;
}

}  // namespace

void create_account_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    AccountFields f = read_account_fields(ctx.args.json(kBodyArg));
    // Only the name is checked here; the other fields go to create_account as read.
    if (!f.name) return std::unexpected(command_error_from_literal("name required"));
    return answered(create_account(db, *f.name, f));
  });
}

void update_account_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return answered(update_account(db, ctx.args.i64(kIdArg), read_account_fields(ctx.args.json(kIdBodyArg))));
  });
}

void delete_account_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kIdArg);
    auto refs = references_allowing(db, id, "can_delete", "be deleted");
    if (!refs) return std::unexpected(std::move(refs.error()));
    // The references fetched above only gate the delete, and their contents are dropped here.
    return removed(delete_account_cascade(db, id));
  });
}

void update_balance_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return answered(record_balance(db, ctx.args.i64(kIdArg), balance_to_record(ctx.args.json(kIdBodyArg))));
  });
}

// This list goes through answer_list, while the closed list below goes through run_db_command.
void list_accounts_command(CommandContext& ctx) { answer_list(ctx, list_open_accounts); }

void list_closed_accounts_command(CommandContext& ctx) {
  run_db_command(ctx, [](DbConnection& db) { return answered(list_closed_accounts(db)); });
}

void close_account_check_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // The check answers the references whatever the flags say, so it never refuses.
    return answered(account_references(db, ctx.args.i64(kIdArg), check_month()));
  });
}

void close_account_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kIdArg);
    auto refs = references_allowing(db, id, "can_close", "be closed");
    if (!refs) return std::unexpected(std::move(refs.error()));
    // The answer is the references taken before closing, so it still describes the account as it
    // was while open.
    if (auto closed = set_account_open(db, id, false); !closed) return std::unexpected(std::move(closed.error()));
    return std::move(*refs);
  });
}

void reopen_account_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return removed(set_account_open(db, ctx.args.i64(kIdArg), true));
  });
}

}  // namespace tr
