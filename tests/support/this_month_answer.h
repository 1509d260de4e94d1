// The this-month answer of a database, put together the way the `this_month` command does it,
// for tests that start from a fixture database.
#pragma once

#include <string>

#include "db-loader/json_util.h"
#include "engine/dates.h"

namespace tr::test {

// Loads the month inputs and the live plan's projection inputs, projects from `current` through
// the later of `month` and `current`, and writes the view of `month` as JSON. Throws
// std::runtime_error when the database does not load (a broken fixture is a programming error).
[[nodiscard]] Json this_month_answer(const std::string& path, Date month, Date current);

}  // namespace tr::test
