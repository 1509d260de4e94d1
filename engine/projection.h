// The month-by-month projection of every open account's balance: the number every screen shows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dates.h"
#include "engine/id_map.h"
#include "engine/plan_inputs.h"
#include "engine/records.h"
#include "engine/transfers.h"

namespace tr {

// Everything that happened in one projected month. Amounts are in dollars; a credit card's or
// line of credit's balance is negative while it owes money.
struct MonthProjection {
  std::optional<int64_t> active_scenario_id;  // always present
  std::vector<OneTimeItem> one_time_income;   // the items that ran, in id order, as stored
  std::vector<OneTimeItem> one_time_expenses;
  std::vector<TransferOutcome> transfers;  // in processing order
  std::string active_scenario_name;        // empty when the scenario is not loaded
  IdAmounts account_balances;              // every open account at month end
  IdAmounts income_applied;                // income stream id to what it deposited
  IdAmounts bills_applied;                 // bill id to what it took out
  // Account id to the month-end interest credited (+) or charged (−): every account that earns
  // interest, and every debt charged interest on what it owes, a card paid off in the month
  // included (its payment carried the month's interest).
  IdAmounts interest_applied;
  double total_income = 0.0;
  double total_expenses = 0.0;
  double net_worth = 0.0;
  IdSet estimated_income_ids;  // amounts that include a yearly escalation raise
  // Streams paid more than once a month whose open paychecks come to $0.00 (a pay set to 0):
  // they deposit nothing and have no `income_applied` entry, yet the month is one they pay in.
  IdSet zero_income_ids;
  IdSet estimated_bill_ids;
  Date month{};

  bool operator==(const MonthProjection&) const = default;
};

struct ProjectionResult {
  std::optional<int64_t> sandbox_id;
  std::map<Date, MonthProjection> months;  // start through end month; empty when start > end
  std::map<int64_t, std::string> account_names;
  std::map<int64_t, std::string> scenario_names;
  Date start_month{};
  Date end_month{};

  bool operator==(const ProjectionResult&) const = default;
};

// Projects the plan from the month of `start` through the month of `end`, both included. Never
// fails: references to closed or missing accounts and scenarios are absorbed.
[[nodiscard]] ProjectionResult run_projection(const ProjectionInputs& inputs, Date start, Date end,
                                              std::optional<int64_t> sandbox_id);

// `run_projection`'s result without its months: the range, the sandbox and the names.
[[nodiscard]] ProjectionResult projection_frame(const ProjectionInputs& inputs, Date start, Date end,
                                                std::optional<int64_t> sandbox_id);

// The months of `run_projection`, handed to `visit` one at a time in calendar order instead of
// being kept. The month handed over is valid only during the call.
void for_each_projected_month(const ProjectionInputs& inputs, Date start, Date end,
                              const std::function<void(const MonthProjection&)>& visit);

// The account that receives and pays items without an account of their own: the user's
// default account when it is open, else the first checking account, else the first account.
[[nodiscard]] std::optional<int64_t> default_account(const ProjectionInputs& inputs);

// The key of an item's occurrence in `month`, with occurrence 0 (due once in the month).
[[nodiscard]] CompletionKey make_completion_key(std::string_view event_type, int64_t event_id, Date month);

// True when that occurrence is marked done.
[[nodiscard]] bool is_completed(const CompletionSet& completions, std::string_view event_type, int64_t event_id,
                                Date month, uint8_t occurrence);

}  // namespace tr
