// The step-by-step account of one month's amount of a bill or an income stream: the answer of
// the `explain_amount` command.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>

#include "db-loader/json_util.h"
#include "engine/amounts.h"
#include "engine/dates.h"
#include "engine/plan_inputs.h"
#include "engine/projection.h"

namespace tr {

enum class ExplainItemKind { Income, Bill };

// Explains the item's amount in the month of `month` (any day of it stands for the month),
// next to what the projection `months` applied for it then. Amounts are written as the engine
// computed them, not rounded (null when not finite). Fails only when no item has the id:
// "income stream {id} not found" or "bill {id} not found".
[[nodiscard]] std::expected<Json, std::string> build_explanation(const ProjectionInputs& inputs,
                                                                 const std::map<Date, MonthProjection>& months,
                                                                 ExplainItemKind kind, int64_t id, Date month);

// One step of an amount's trail. `base_amount` is the item's own amount ("own" and "resume"
// steps show it); `seasonal` says whether a bill's own amount is its seasonal one.
[[nodiscard]] Json explain_step_to_json(const ExplainStep& step, double base_amount, bool seasonal);

}  // namespace tr
