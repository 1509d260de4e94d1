// Readers of scenario switches, seasonal amounts, completion marks and one-time items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "engine/records.h"

namespace tr {

// Switches of the live plan (plus the sandbox's) in ascending switch month.
[[nodiscard]] LoadResult<std::vector<ScenarioSwitch>> read_scenario_switches(const DbConnection& conn,
                                                                            std::optional<int64_t> sandbox);

// Seasonal amounts of every bill, live or sandbox.
[[nodiscard]] LoadResult<MonthlyOverrides> read_monthly_overrides(const DbConnection& conn);

// "occurrence", or "0" on a completions table that predates the column.
std::string completion_occurrence_expr(const DbConnection& conn);

// Every completion mark of every type and month; occurrences clamped into 0 to 5.
[[nodiscard]] LoadResult<CompletionSet> read_completions(const DbConnection& conn);

// One-time items of the live plan (plus the sandbox's), ascending id.
[[nodiscard]] LoadResult<std::vector<OneTimeItem>> read_one_time_income(const DbConnection& conn,
                                                                       std::optional<int64_t> sandbox);
[[nodiscard]] LoadResult<std::vector<OneTimeItem>> read_one_time_expenses(const DbConnection& conn,
                                                                         std::optional<int64_t> sandbox);

}  // namespace tr
