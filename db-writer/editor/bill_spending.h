// The two small records that hang off a bill: spending entries (money spent against a bill in
// one month, for spending envelopes) and monthly overrides (a seasonal bill's own amount for one
// calendar month). Both go with their bill when it is deleted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Records one spending entry in a transaction of its own and answers it
// ({id, bill_id, month, amount, label, recorded_at}). The month is stored as "YYYY-MM-01"
// (`parse_calendar_month`): readers pick entries by their exact month text and parse it, so a
// month in another form would never count and one that is no date would break the month view.
// The amount is not checked. A missing bill is "bill {id} not found".
[[nodiscard]] WriteResult<Json> insert_spending_entry(const DbConnection& conn, int64_t bill_id, std::string_view month,
                                                      double amount, const std::optional<std::string>& label);

// Sets the bill's amount for one month number (1 = January) in a transaction of its own,
// replacing the earlier one of that month (which keeps its id; missing notes clear the old
// ones). Answers the override object. "month_number must be 1–12" before the bill lookup.
[[nodiscard]] WriteResult<Json> upsert_monthly_override(const DbConnection& conn, int64_t bill_id, int64_t month_number,
                                                        double amount, const std::optional<std::string>& notes);

// Runs a query of `monthly_overrides` selecting id, bill_id, month_number, amount, notes,
// updated_at, and answers its one row as {id, bill_id, month_number, amount, notes, updated_at};
// no row is the wrapper's no-rows failure.
[[nodiscard]] SqlResult<Json> monthly_override_json(Statement& query, const std::vector<SqlParam>& params);

}  // namespace tr
