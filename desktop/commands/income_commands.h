// The commands of recurring income: streams, the dated changes of a stream's amount (the page's
// adjustments) and the preview of such a change. Each opens the database read-write and reads
// its body only after the open; a failure of the work is answered as "{command}: " and the
// error's text. The two create commands answer a missing key the same way ("invalid: label
// required" behind the prefix); the preview answers its missing keys bare.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `create_income_stream`: argument `body`; answers the new stream.
void create_income_stream_command(CommandContext& ctx);
// `update_income_stream`: arguments `streamId`, `body`; answers the stream after the change.
void update_income_stream_command(CommandContext& ctx);
// `delete_income_stream`: argument `streamId`; answers null.
void delete_income_stream_command(CommandContext& ctx);
// `create_income_adjustment`: argument `body`; answers the new change.
void create_income_adjustment_command(CommandContext& ctx);
// `update_income_adjustment`: arguments `adjId`, `body`; answers the change after the edit.
void update_income_adjustment_command(CommandContext& ctx);
// `delete_income_adjustment`: argument `adjId`; answers null.
void delete_income_adjustment_command(CommandContext& ctx);
// `preview_income_change`: body {income_stream_id, effective_month, new_amount or percent,
// count (default 2)}; answers the stream's coming amounts without, and with, the change.
void preview_income_change_command(CommandContext& ctx);

// The read-only lists, each every column of its rows (an id that matches nothing gives []):
// `list_income_streams`: the live streams of all scenarios, by label.
void list_income_streams_command(CommandContext& ctx);
// `list_scenario_income_streams`: argument `scenarioId`; that scenario's live streams, by label.
void list_scenario_income_streams_command(CommandContext& ctx);
// `list_adjustments`: argument `streamId`; the stream's "set" and "percent" changes, live and of
// every sandbox.
void list_adjustments_command(CommandContext& ctx);

}  // namespace tr
