// Readers of transfers with their changes, transfer completion totals, the default account
// and one month's envelope spending.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

// Transfers of the live plan (plus the sandbox's), ascending id, each with its changes.
// Changes whose transfer was not read are dropped.
[[nodiscard]] LoadResult<std::vector<Transfer>> read_transfers(const DbConnection& conn,
                                                              std::optional<int64_t> sandbox);

// Transfer id to the sum of the amounts recorded on its completion marks, every month.
[[nodiscard]] LoadResult<std::map<int64_t, double>> read_transfer_completion_totals(const DbConnection& conn);

// The settings' default account; no settings row is no error.
[[nodiscard]] LoadResult<std::optional<int64_t>> read_default_account(const DbConnection& conn);

// (bill id, month) to the spending recorded for each month from the month of `month` on (its
// day is ignored). Only rows kept on a month's first day ("YYYY-MM-01") count, as the month
// view reads them.
[[nodiscard]] LoadResult<std::map<std::pair<int64_t, Date>, double>> read_month_spending(const DbConnection& conn,
                                                                                        Date month);

}  // namespace tr
