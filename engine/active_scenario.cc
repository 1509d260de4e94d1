/*
 * Picks a month's scenario: the baseline, replaced by each switch reached in stored order.
 */
#include "engine/active_scenario.h"

namespace tr {

int64_t active_scenario_in_month(int64_t baseline_scenario_id, const std::vector<ScenarioSwitch>& switches,
                                 Date month) {
  int64_t active = baseline_scenario_id;
  for (const ScenarioSwitch& s : switches) {
    // Break, not skip: this relies on switches being stored in month order.
    if (month < s.switch_month) break;
    active = s.to_scenario_id;
  }
  return active;
}

}  // namespace tr
