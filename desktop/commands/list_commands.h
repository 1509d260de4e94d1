// The read-only commands through which the page loads the user settings and the plan's rows.
// Each opens the database read-only and answers rows as JSON objects keyed by column name; an id
// that matches nothing gives an empty list. A failed statement answers "{name}: " and the load
// error's text.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// The first settings row as one object.
void get_settings_command(CommandContext& ctx);

// The live income streams of all scenarios, by label.
void list_income_streams_command(CommandContext& ctx);
// `scenarioId`: the live income streams of that scenario, by label.
void list_scenario_income_streams_command(CommandContext& ctx);
// `streamId`: the stream's "set" and "percent" changes, live and of every sandbox.
void list_adjustments_command(CommandContext& ctx);

// The active live bills, each with the amount the page shows (`display_amount`) and, for a bill
// paying a card or credit line whose payment is worked out, that payment (`computed_payment`).
void list_bills_command(CommandContext& ctx);
// `billId`, `month`: the bill's spending entries of that month.
void list_spending_command(CommandContext& ctx);
// `billId`: the bill's seasonal amounts, by month number.
void list_overrides_command(CommandContext& ctx);
// The live "set" and "resume" amount changes of every bill.
void get_all_bill_schedules_command(CommandContext& ctx);

// `sandboxId` (optional): live transfers, plus that sandbox's, each with `moved_so_far` and its
// `changes`.
void list_transfers_command(CommandContext& ctx);

}  // namespace tr
