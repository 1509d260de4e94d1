// Loading the live plan as the this-month view shows it, and the projection end year.
#pragma once

#include <cstdint>
#include <string_view>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "engine/plan_inputs.h"

namespace tr {

// Opens the database read-only, checks its schema version, loads the live plan with the state
// of every month's items, and closes it on every path.
[[nodiscard]] LoadResult<MonthInputs> load_month_inputs(std::string_view path);

// The year the projection ends with (its January); 2069 when the settings row is missing. A year
// before next year by the local clock is read as next year.
[[nodiscard]] LoadResult<int32_t> read_projection_end_year(std::string_view path);
// The same on a connection the caller keeps open.
[[nodiscard]] LoadResult<int32_t> read_projection_end_year(const DbConnection& conn);

}  // namespace tr
