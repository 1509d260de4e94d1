// The debt-payoff strategy ("Prune"): the cards of an attack order, the run that writes the attack
// payment and the cascade as bill amount changes of source "prune", the payoff months it finds by
// projecting the plan inside the caller's transaction, its JSON answer, and the removal of the
// plan. Everything here runs inside the caller's transaction except `clear_strategy_plan`.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/sqlite.h"
#include "db-writer/write_error.h"

namespace tr {

// Removes the strategy's live bill changes dated in or after `month` ("YYYY-MM-01") and, where a
// strategy "set" from before the month would still govern it, ends that amount with a "resume"
// (source "system") at the month.
[[nodiscard]] WriteResult<void> prune_strategy_bill_changes(const DbConnection& conn, std::string_view month);

// In a transaction of its own: the strategy's changes from the current month on and the stored
// strategy go. Clearing when there is no strategy succeeds and changes nothing.
[[nodiscard]] WriteResult<void> clear_strategy_plan(const DbConnection& conn);

}  // namespace tr
