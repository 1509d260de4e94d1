// Readers of the accounts, scenarios, income streams and bills of the plan.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "engine/records.h"

namespace tr {

// Active accounts by id; closed accounts are not loaded.
[[nodiscard]] LoadResult<std::map<int64_t, Account>> read_accounts(const DbConnection& conn);

// Every scenario by id.
[[nodiscard]] LoadResult<std::map<int64_t, Scenario>> read_scenarios(const DbConnection& conn);

// The lowest id flagged as baseline, or `NoBaseline`.
[[nodiscard]] LoadResult<int64_t> find_baseline_scenario(const std::map<int64_t, Scenario>& scenarios);

// Every income stream of every scenario of the live plan (plus the sandbox's), ascending id.
[[nodiscard]] LoadResult<std::vector<IncomeStream>> read_income_streams(const DbConnection& conn,
                                                                       std::optional<int64_t> sandbox);

// Active bills of the live plan (plus the sandbox's), ascending id.
[[nodiscard]] LoadResult<std::vector<Bill>> read_bills(const DbConnection& conn, std::optional<int64_t> sandbox);

}  // namespace tr
