// The debt-payoff strategy ("Prune"): the cards of an attack order, the run that writes the attack
// payment and the cascade as bill amount changes of source "prune", the payoff months it finds by
// projecting the plan inside the caller's transaction, its JSON answer, and the removal of the
// plan. Everything here runs inside the caller's transaction except `clear_strategy_plan`.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"
#include "engine/projection.h"

namespace tr {

// One card of the attack order.
struct StrategyCard {
  std::string name;
  int64_t account_id = 0;
  double balance = 0.0;        // what is owed, as stored
  double interest_rate = 0.0;  // yearly fraction
  double min_payment = 0.0;
  int64_t payment_bill_id = 0;

  bool operator==(const StrategyCard&) const = default;
};

// One amount change the run wrote, in the order written.
struct StrategyScheduleEntry {
  std::string effective_month;  // "YYYY-MM-01"
  std::string label;
  int64_t bill_id = 0;
  double amount = 0.0;

  bool operator==(const StrategyScheduleEntry&) const = default;
};

// Card account id to the month ("YYYY-MM-01") in which the projection shows it paid off; cards
// never paid off within the projection are absent.
using PayoffMonths = std::map<int64_t, std::string>;

struct StrategyOutcome {
  std::vector<StrategyScheduleEntry> entries;
  PayoffMonths payoff_months;
  double total_interest = 0.0;  // rounded to cents
};

// What the strategy commands answer when `read_strategy_cards` finds a card it cannot use.
inline constexpr std::string_view kStrategyNotEligibleText =
    "One or more account IDs are not valid Prune-eligible CCs (active, minimum/fixed mode \u2014 not "
    "pay-in-full \u2014 with a payment bill)";

// Text in the refusal of a budget below the cards' minimums; the command layer recognises it.
inline constexpr std::string_view kBelowMinimumsText = "below the cards' combined minimum payments";

// The cards of the attack order, in its order, each an active credit card not paid in full with
// an active, user-made live bill paying into it; none as soon as one id is not such a card (a
// read failure counts as not eligible). No ids give no cards.
[[nodiscard]] std::optional<std::vector<StrategyCard>> read_strategy_cards(const DbConnection& conn,
                                                                           std::span<const int64_t> ids);

// Replaces the strategy from the current month on: earlier strategy changes and every live change
// of the cards' payment bills go, then the first card gets the budget less the others' minimums,
// and each time the projection shows a card paid off the first card still owing gets the budget
// less the minimums of the cards after it, from the month after. Refuses no cards, a card listed
// twice, and a budget below the cards' combined minimum payments. A failure leaves the caller's transaction to be
// rolled back.
// What the cards' minimum payments add up to: the budget when none is given.
[[nodiscard]] double sum_min_payments(std::span<const StrategyCard> cards);

[[nodiscard]] WriteResult<StrategyOutcome> run_debt_strategy(const DbConnection& conn,
                                                             std::span<const StrategyCard> cards, double budget);

// The first projected month in which each account's balance is 0 or more (card debt is negative).
[[nodiscard]] PayoffMonths card_payoff_months(std::span<const int64_t> account_ids, const ProjectionResult& projection);

// The latest payoff month of the run, or none when no card is paid off. What an apply stores.
[[nodiscard]] std::optional<std::string> latest_payoff_month(const StrategyOutcome& outcome);

// The month the plan leaves no card owing: the latest payoff month, or none while a card of the
// order is not paid off within the run (a debt-free month then would be one the plan never reaches).
[[nodiscard]] std::optional<std::string> debt_free_month(std::span<const StrategyCard> cards,
                                                         const StrategyOutcome& outcome);

// {attack_order, debt_free_month, total_interest, monthly_budget, schedule_entries}.
[[nodiscard]] Json strategy_result_json(std::span<const StrategyCard> cards, const StrategyOutcome& outcome,
                                        double budget);

// Removes the strategy's live bill changes dated in or after `month` ("YYYY-MM-01") and, where a
// strategy "set" from before the month would still govern it, ends that amount with a "resume"
// (source "system") at the month.
[[nodiscard]] WriteResult<void> prune_strategy_bill_changes(const DbConnection& conn, std::string_view month);

// In a transaction of its own: the strategy's changes from the current month on and the stored
// strategy go. Clearing when there is no strategy succeeds and changes nothing.
[[nodiscard]] WriteResult<void> clear_strategy_plan(const DbConnection& conn);

}  // namespace tr
