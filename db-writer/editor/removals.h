// The deletion of one plan item of each kind. Each runs in a transaction of its own on the
// connection it is given, checks only that the item exists (and the baseline rule for
// scenarios), and leaves everything a deletion implies to the schema's foreign keys and
// triggers; so the delete preview, working on a copy, removes exactly what the real
// deletion removes. A missing item is "{name} {id} not found" and nothing is deleted.
#pragma once

#include <cstdint>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The bill with its overrides, spending entries, schedule rows and amount changes; its
// completion marks stay.
[[nodiscard]] WriteResult<void> remove_bill(const DbConnection& conn, int64_t bill_id);
// The entry only when it belongs to that bill; a missing entry is no error.
[[nodiscard]] WriteResult<void> remove_spending_entry(const DbConnection& conn, int64_t bill_id, int64_t entry_id);
// The bill's override of that month number; a missing one is no error.
[[nodiscard]] WriteResult<void> remove_bill_override(const DbConnection& conn, int64_t bill_id, int64_t month_number);
[[nodiscard]] WriteResult<void> remove_income_stream(const DbConnection& conn, int64_t stream_id);
// Only an income change: the id of a bill change is "income_adjustment {id} not found".
[[nodiscard]] WriteResult<void> remove_income_adjustment(const DbConnection& conn, int64_t change_id);
[[nodiscard]] WriteResult<void> remove_one_time_income(const DbConnection& conn, int64_t id);
[[nodiscard]] WriteResult<void> remove_one_time_expense(const DbConnection& conn, int64_t id);
// Refuses the baseline scenario: "Cannot delete the baseline scenario. Set another as baseline first."
[[nodiscard]] WriteResult<void> remove_scenario(const DbConnection& conn, int64_t scenario_id);
[[nodiscard]] WriteResult<void> remove_scenario_switch(const DbConnection& conn, int64_t switch_id);
[[nodiscard]] WriteResult<void> remove_milestone(const DbConnection& conn, int64_t milestone_id);
// The chart with its series.
[[nodiscard]] WriteResult<void> remove_chart(const DbConnection& conn, int64_t chart_id);
// The series only when it belongs to that chart; a missing series is no error.
[[nodiscard]] WriteResult<void> remove_chart_series(const DbConnection& conn, int64_t chart_id, int64_t series_id);

}  // namespace tr
