/*
 * Commands for how a credit card or credit line is paid. Each one builds a request from the keys
 * of its body, passes it to the plan editor together with the account id from index 0, and answers
 * through `answered`. Keys of the wrong type count as absent.
 */
#include "desktop/commands/card_commands.h"

#include <utility>

#include "db-writer/editor/card_payment_mode.h"
#include "db-writer/editor/card_statement.h"
#include "db-writer/editor/request.h"
#include "desktop/commands/command_body.h"

namespace tr {

void cc_set_mode_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kIdBodyArg);
    auto mode = text_member(body, "mode");
    // Without a text `mode` the command answers this literal as it stands; the literal already
    // carries the command's name as its prefix.
    if (!mode) return std::unexpected(command_error_from_literal("cc_set_mode: mode is required"));
    // `fixed_amount` may be absent. `confirm_wipe_schedule` counts as false unless it is a JSON
    // boolean true.
    CardModeRequest request{std::move(*mode), number_member(body, "fixed_amount"),
                            flag_member(body, "confirm_wipe_schedule").value_or(false)};
    return answered(set_card_payment_mode(db, ctx.args.i64(kIdArg), request));
  });
}

void set_statement_window_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kIdBodyArg);
    // `paid_this_month` defaults to false. Each monthly amount is left empty when it is absent or
    // is not a number.
    StatementRequest request{flag_member(body, "paid_this_month").value_or(false), number_member(body, "m1_amount"),
                             number_member(body, "m2_amount")};
    return answered(save_statement_window(db, ctx.args.i64(kIdArg), request));
  });
}

void get_statement_window_command(CommandContext& ctx) {
  // The table gives this command a read-only connection, so it can only read the statement window.
  run_db_command(
      ctx, [&](DbConnection& db) -> BodyResult { return answered(read_statement_window(db, ctx.args.i64(kIdArg))); });
}

void ccpif_setup_command(CommandContext& ctx) {
  // Only the account id is read; the `body` argument listed in the table is ignored.
  run_db_command(
      ctx, [&](DbConnection& db) -> BodyResult { return answered(set_up_autopay_bill(db, ctx.args.i64(kIdArg))); });
}

}  // namespace tr
