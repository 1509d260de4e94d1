// The commands of scenarios and scenario switches. Each write opens the database read-write, reads
// its body after the open, calls one plan-editor step and answers the stored row (null for the
// deletes); the lists open it read-only.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `body` {name (required), description, is_baseline}; a non-zero `is_baseline` takes the mark
// from every other scenario.
void create_scenario_command(CommandContext& ctx);
// `scenarioId`, `body`: absent keys keep the stored value; `is_baseline` of exactly 1 takes the
// mark from every other scenario.
void update_scenario_command(CommandContext& ctx);
// `scenarioId`: the baseline is refused; the scenario's streams and the switches to it go with it.
void delete_scenario_command(CommandContext& ctx);

// `body` {from_scenario_id, to_scenario_id (required), switch_month (required), sandbox_session_id,
// notes}; the month is stored as "YYYY-MM-01".
void create_scenario_switch_command(CommandContext& ctx);
// `switchId`, `body`: absent keys keep the stored value; the sandbox is never changed.
void update_scenario_switch_command(CommandContext& ctx);
// `switchId`.
void delete_scenario_switch_command(CommandContext& ctx);

// Every scenario, by name.
void list_scenarios_command(CommandContext& ctx);
// `sandboxId` (optional): the live switches, plus that sandbox's.
void list_switches_command(CommandContext& ctx);

}  // namespace tr
