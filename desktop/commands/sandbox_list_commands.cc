#include "desktop/commands/sandbox_list_commands.h"

#include "desktop/commands/command_body.h"
#include "desktop/commands/list_commands.h"

namespace tr {

void list_sandboxes_command(CommandContext& ctx) {
  answer_rows(ctx, "SELECT * FROM sandbox_sessions WHERE is_archived = 0 ORDER BY created_at DESC");
}

void list_sandbox_streams_command(CommandContext& ctx) {
  answer_rows(ctx,
              "SELECT id, label, amount, frequency, start_month, end_month, deposit_account_id, sandbox_session_id, "
              "escalation_rate, pay_anchor_date FROM income_streams WHERE sandbox_session_id = ?1",
              {ctx.args.i64(kIdArg)});
}

void list_sandbox_cutoffs_command(CommandContext& ctx) {
  answer_rows(ctx,
              "SELECT id, item_id AS income_stream_id, effective_month, sandbox_session_id FROM amount_changes "
              "WHERE item_type = 'income' AND kind = 'ends' AND sandbox_session_id = ?1 ORDER BY effective_month",
              {ctx.args.i64(kIdArg)});
}

void list_sandbox_bill_stops_command(CommandContext& ctx) {
  answer_rows(ctx,
              "SELECT id, item_id AS bill_id, effective_month, sandbox_session_id FROM amount_changes "
              "WHERE item_type = 'bill' AND kind = 'ends' AND sandbox_session_id = ?1 ORDER BY effective_month",
              {ctx.args.i64(kIdArg)});
}

void list_sandbox_bills_command(CommandContext& ctx) {
  answer_rows(ctx,
              "SELECT id, label, default_amount, frequency, start_month, end_month, pay_from_account_id, category, "
              "sandbox_session_id, pay_anchor_date FROM bills WHERE sandbox_session_id = ?1",
              {ctx.args.i64(kIdArg)});
}

}  // namespace tr
