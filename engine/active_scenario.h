// Which scenario's income runs in a month.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

// The baseline, or the target of the last switch reached walking the switches in stored order
// while they are dated on or before `month`.
[[nodiscard]] int64_t active_scenario_in_month(int64_t baseline_scenario_id,
                                               const std::vector<ScenarioSwitch>& switches, Date month);

}  // namespace tr
