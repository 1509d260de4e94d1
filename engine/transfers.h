// Transfers between the user's own accounts in the projection: the order a month's transfers
// run in, when a transfer is active, what it moves and why.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/cards.h"
#include "engine/dates.h"
#include "engine/records.h"

namespace tr {

// Why a transfer moved what it moved; the numbers are stable codes.
enum class TransferReason : uint8_t {
  Full = 0,       // the whole wanted amount moved
  Short = 1,      // a recurring transfer found too little above its keep amount
  Nothing = 2,    // nothing moved (nothing above keep, no amount, or an account not open)
  Paused = 3,     // a one-month pause falls in this month
  OwedLess = 4,   // the debt destination owed less than the amount
  Completed = 5,  // marked complete by the user; the projection moves nothing
  Done = 6,       // this month moved the last of the stop-after total
};

// "full", "short", "nothing", "paused", "owed_less", "completed" or "done".
[[nodiscard]] std::string_view transfer_reason_text(TransferReason reason);

// What one transfer did in one month.
struct TransferOutcome {
  std::optional<double> planned;    // what the transfer meant to move
  std::optional<double> remaining;  // allowance left; only with a stop-after total
  int64_t transfer_id = 0;
  double moved = 0.0;
  double keep = 0.0;         // keep amount in force (0 for a one-time transfer)
  double from_before = 0.0;  // source balance before the move (0 when not open)
  double from_after = 0.0;
  TransferReason reason = TransferReason::Full;

  bool operator==(const TransferOutcome&) const = default;
};

// Transfer id to what it may still move, for transfers with a stop-after total.
using Allowances = IdAmounts;

// One-time transfers first, then recurring fixed-amount ones, then recurring "above" ones;
// ascending id within each group.
[[nodiscard]] std::vector<const Transfer*> order_transfers(const std::vector<Transfer>& transfers);

// From its start month through its last month (the start month for a one-time transfer, the
// end month when one is set otherwise), unless a permanent "ends" change has taken effect.
[[nodiscard]] bool transfer_active_in_month(const Transfer& transfer, Date month);

// The changes of one kind by effective month, live before sandbox, then id.
[[nodiscard]] std::vector<const TransferChange*> transfer_changes_of_kind(const std::vector<TransferChange>& changes,
                                                                          TransferChangeKind kind);

// The value in force in `month`: the latest permanent change of the kind on or before the
// month, overridden by a one-month change of exactly that month; `fallback` when neither
// exists. A change without a value makes the result absent.
[[nodiscard]] std::optional<double> transfer_value_in_month(const std::vector<TransferChange>& changes,
                                                            TransferChangeKind kind, Date month,
                                                            std::optional<double> fallback);

// (id, what the transfer may still move) for a transfer with a stop-after total: the total less
// `moved_before` and the amounts its completions recorded, never below 0.
[[nodiscard]] std::optional<std::pair<int64_t, double>> transfer_remaining_allowance(
    const Transfer& transfer, const std::map<int64_t, double>& completion_totals);

// Runs one transfer for `month`, moving money between `balances` and using up its allowance;
// none when the transfer is not active or its stop-after total was reached earlier.
[[nodiscard]] std::optional<TransferOutcome> apply_transfer(const Transfer& transfer, Date month, Balances& balances,
                                                            Allowances& allowances, const CompletionSet& completions,
                                                            const std::map<int64_t, Account>& accounts);

// The same with what it looks up given: whether the transfer is marked done in `month`, and
// whether its destination is a credit card or a line of credit.
[[nodiscard]] std::optional<TransferOutcome> apply_transfer(const Transfer& transfer, Date month, Balances& balances,
                                                            Allowances& allowances, bool completed, bool to_is_debt);

}  // namespace tr
