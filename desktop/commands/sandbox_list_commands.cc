/*
 * Answers the sandbox lists. The list of sandboxes hands its reader straight to answer_list. Each
 * per-sandbox list goes through answer_sandbox_list, which reads the sandbox id from kIdArg once
 * and calls the given reader with it.
 */
#include "desktop/commands/sandbox_list_commands.h"

#include "db-writer/editor/sandbox_sessions.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// Answers what `read` lists of the sandbox named by the first argument.
void answer_sandbox_list(CommandContext& ctx, SqlResult<Json> (*read)(const DbConnection&, int64_t)) {
  const int64_t sandbox = ctx.args.i64(kIdArg);
  answer_list(ctx, [&](const DbConnection& db) { return read(db, sandbox); });
}

}  // namespace

// No argument is read for the list of sandboxes.
void list_sandboxes_command(CommandContext& ctx) { answer_list(ctx, list_sandbox_sessions); }

void list_sandbox_streams_command(CommandContext& ctx) { answer_sandbox_list(ctx, list_sandbox_streams); }

void list_sandbox_cutoffs_command(CommandContext& ctx) { answer_sandbox_list(ctx, list_sandbox_cutoffs); }

void list_sandbox_bill_stops_command(CommandContext& ctx) { answer_sandbox_list(ctx, list_sandbox_bill_stops); }

void list_sandbox_bills_command(CommandContext& ctx) { answer_sandbox_list(ctx, list_sandbox_bills); }

}  // namespace tr
