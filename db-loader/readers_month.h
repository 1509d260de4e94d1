// Readers of the state the this-month view shows: bill locks, completion records, transfer
// completions and spending entries, of every month.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

// Active live bills to their lock flag.
[[nodiscard]] LoadResult<std::map<int64_t, bool>> read_bill_locks(const DbConnection& conn);

// (transfer id, month) to the amount recorded on that completion; marks without an amount are left out.
[[nodiscard]] LoadResult<std::map<std::pair<int64_t, Date>, double>> read_transfer_completions_by_month(
    const DbConnection& conn);

// Every completion mark to its row id.
[[nodiscard]] LoadResult<std::map<CompletionKey, int64_t>> read_completion_records(const DbConnection& conn);

// (bill id, month) to its spending entries in ascending id.
[[nodiscard]] LoadResult<std::map<std::pair<int64_t, Date>, std::vector<SpendingEntry>>> read_spending_entries(
    const DbConnection& conn);

}  // namespace tr
