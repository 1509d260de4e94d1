/*
 * Builds the this-month JSON of a database file from two loads, the month inputs and the
 * projection inputs as of current, and feeds both to build_this_month.
 */
#include "tests/support/this_month_answer.h"

#include <algorithm>
#include <stdexcept>

#include "db-loader/inputs.h"
#include "db-loader/month_inputs.h"
#include "db-loader/month_json.h"
#include "engine/projection.h"
#include "engine/this_month.h"

namespace tr::test {

Json this_month_answer(const std::string& path, Date month, Date current) {
  auto month_inputs = load_month_inputs(path);
  if (!month_inputs) throw std::runtime_error("load this_month: " + month_inputs.error().text());
  auto inputs = load_inputs(path, current, std::nullopt);
  if (!inputs) throw std::runtime_error("load projection for this_month: " + inputs.error().text());
  // The projection ends at the later of month and current, so it always reaches at least the
  // current month.
  const ProjectionResult result = run_projection(*inputs, current, std::max(month, current), std::nullopt);
  auto entry = result.months.find(month_start(month));
  // When the projection has no entry for the month's start, build_this_month gets nullptr instead
  // of a projected month.
  const MonthProjection* projected = entry == result.months.end() ? nullptr : &entry->second;
  return month_view_to_json(build_this_month(*month_inputs, month, current, projected));
}

}  // namespace tr::test
