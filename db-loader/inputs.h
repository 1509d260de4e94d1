// Loading everything the projection reads about the plan.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "engine/dates.h"
#include "engine/plan_inputs.h"

namespace tr {

// Opens the database read-only, checks its schema version, loads and closes it on every path.
// `month` only picks the month whose envelope spending is totalled; `sandbox` adds that
// sandbox's rows to the live plan's.
[[nodiscard]] LoadResult<ProjectionInputs> load_inputs(std::string_view path, Date month,
                                                       std::optional<int64_t> sandbox);

// The same load on a connection the caller keeps, which may hold an open, uncommitted
// transaction whose changes the load sees. Reads only.
[[nodiscard]] LoadResult<ProjectionInputs> load_inputs_from_connection(const DbConnection& conn, Date month,
                                                                       std::optional<int64_t> sandbox);

}  // namespace tr
