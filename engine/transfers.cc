/*
 * Runs the projection's transfers between the user's own accounts for one month. order_transfers
 * sets the running order, and transfer_active_in_month and transfer_value_in_month read a
 * transfer's dated changes. apply_transfer moves money within a shared balance map and draws down
 * the allowance map, which transfer_remaining_allowance supplies. Both maps change in place, so
 * each transfer sees the balances and allowances left by those run before it.
 */
#include "engine/transfers.h"

#include <algorithm>
#include <tuple>

#include "engine/money.h"
#include "engine/projection.h"

namespace tr {

namespace {

// The order changes of one kind take effect in: by month, live before sandbox, then id.
auto change_order_key(const TransferChange& c) { return std::tuple(c.effective_month, c.is_sandbox, c.id); }

// A null b loses to anything; otherwise a must sort strictly later, so of two changes with equal
// keys the first one seen stays.
bool comes_after(const TransferChange& a, const TransferChange* b) {
  return b == nullptr || change_order_key(*b) < change_order_key(a);
}

// One-time transfers run first, then fixed recurring ones, then "above" ones, which therefore see
// the balances after the others moved.
int processing_group(const Transfer& t) {
  if (t.is_once) return 0;
  return t.is_above ? 2 : 1;
}

}  // namespace

std::string_view transfer_reason_text(TransferReason reason) {
  switch (reason) {
    case TransferReason::Full:
      return "full";
    case TransferReason::Short:
      return "short";
    case TransferReason::Nothing:
      return "nothing";
    case TransferReason::Paused:
      return "paused";
    case TransferReason::OwedLess:
      return "owed_less";
    case TransferReason::Completed:
      return "completed";
    case TransferReason::Done:
      return "done";
  }
  // Reached only for a value outside the listed enumerators.
  return "nothing";
}

std::vector<const Transfer*> order_transfers(const std::vector<Transfer>& transfers) {
  std::vector<const Transfer*> ordered;
  ordered.reserve(transfers.size());
  for (const Transfer& t : transfers) ordered.push_back(&t);
  // The result holds pointers into `transfers`, so it is valid only while that vector lives
  // unchanged.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Transfer* a, const Transfer* b) {
    return std::pair(processing_group(*a), a->id) < std::pair(processing_group(*b), b->id);
  });
  return ordered;
}

bool transfer_active_in_month(const Transfer& transfer, Date month) {
  if (month < transfer.start_month) return false;
  const std::optional<Date> last = transfer.is_once ? std::optional(transfer.start_month) : transfer.end_month;
  if (last && *last < month) return false;
  for (const TransferChange& c : transfer.changes) {
    // One-month "ends" changes are not looked at here. Example: a start in Jan, no end month and a
    // permanent ends change effective Apr: active Jan to Mar.
    if (c.kind == TransferChangeKind::ends && !c.one_month && c.effective_month <= month) return false;
  }
  return true;
}

std::vector<const TransferChange*> transfer_changes_of_kind(const std::vector<TransferChange>& changes,
                                                            TransferChangeKind kind) {
  std::vector<const TransferChange*> of_kind;
  for (const TransferChange& c : changes) {
    if (c.kind == kind) of_kind.push_back(&c);
  }
  std::stable_sort(of_kind.begin(), of_kind.end(), [](const TransferChange* a, const TransferChange* b) {
    return change_order_key(*a) < change_order_key(*b);
  });
  return of_kind;
}

std::optional<double> transfer_value_in_month(const std::vector<TransferChange>& changes, TransferChangeKind kind,
                                              Date month, std::optional<double> fallback) {
  // The last change in effect order wins, so pick it directly instead of sorting.
  const TransferChange* permanent = nullptr;
  const TransferChange* this_month_only = nullptr;
  // Example: permanent changes of 100 in Jan and 150 in Mar and a one-month 0 in Apr give 100 in
  // Feb, 0 in Apr and 150 in May. Within the same month a sandbox change beats a live one.
  for (const TransferChange& c : changes) {
    if (c.kind != kind) continue;
    if (c.one_month) {
      if (c.effective_month == month && comes_after(c, this_month_only)) this_month_only = &c;
    } else if (c.effective_month <= month && comes_after(c, permanent)) {
      permanent = &c;
    }
  }
  if (this_month_only != nullptr) return this_month_only->value;
  if (permanent != nullptr) return permanent->value;
  return fallback;
}

std::optional<std::pair<int64_t, double>> transfer_remaining_allowance(
    const Transfer& transfer, const std::map<int64_t, double>& completion_totals) {
  if (!transfer.stop_after_total) return std::nullopt;
  auto it = completion_totals.find(transfer.id);
  const double recorded = it == completion_totals.end() ? 0.0 : it->second;
  // Example: a total of 1000, with 300 moved before and 250 recorded, leaves 450.
  return std::pair(transfer.id,
                   round_cents(std::max(*transfer.stop_after_total - (transfer.moved_before + recorded), 0.0)));
}

std::optional<TransferOutcome> apply_transfer(const Transfer& transfer, Date month, Balances& balances,
                                              Allowances& allowances, const CompletionSet& completions,
                                              const std::map<int64_t, Account>& accounts) {
  const bool completed = is_completed(completions, "transfer", transfer.id, month, 0);
  return apply_transfer(transfer, month, balances, allowances, completed,
                        is_debt_account(accounts, transfer.to_account_id));
}

std::optional<TransferOutcome> apply_transfer(const Transfer& transfer, Date month, Balances& balances,
                                              Allowances& allowances, bool completed, bool to_is_debt) {
  if (!transfer_active_in_month(transfer, month)) return std::nullopt;

  auto allowance = allowances.find(transfer.id);
  const bool has_allowance = allowance != allowances.end();
  const double remaining = has_allowance ? allowance->second : 0.0;
  // The stop-after total was reached in an earlier month.
  if (!completed && has_allowance && remaining <= 0.0) return std::nullopt;

  TransferOutcome out;
  out.transfer_id = transfer.id;
  out.keep = transfer.is_once
                 ? 0.0
                 : transfer_value_in_month(transfer.changes, TransferChangeKind::keep, month, transfer.keep_at_least)
                       .value_or(0.0);
  auto from = balances.find(transfer.from_account_id);
  auto to = balances.find(transfer.to_account_id);
  out.from_before = from == balances.end() ? 0.0 : from->second;
  out.from_after = out.from_before;
  if (transfer.is_once) {
    out.planned = transfer.amount;
  } else if (!transfer.is_above) {
    out.planned = transfer_value_in_month(transfer.changes, TransferChangeKind::amount, month, transfer.amount);
  }

  // A completed transfer moves nothing and skips the account and pause checks; its allowance is
  // reported unchanged.
  if (completed) {
    out.reason = TransferReason::Completed;
    if (has_allowance) out.remaining = remaining;
    return out;
  }
  if (from == balances.end() || to == balances.end()) {
    out.reason = TransferReason::Nothing;
    return out;
  }
  for (const TransferChange& c : transfer.changes) {
    // Only a one-month pause of exactly this month stops the transfer.
    if (c.kind == TransferChangeKind::pause && c.one_month && c.effective_month == month) {
      out.reason = TransferReason::Paused;
      return out;
    }
  }

  double wanted = 0.0;
  double x = 0.0;
  TransferReason reason = TransferReason::Full;
  if (transfer.is_once) {
    // A one-time transfer moves its whole amount even when the source goes below zero.
    wanted = transfer.amount.value_or(0.0);
    x = wanted;
  } else {
    // Example: source 500, keep 200, fixed 400: 300 is available, 300 moves, Short. An "above"
    // transfer would want the 300 and be Full. A source of 150 leaves 0 available: Nothing, which
    // overrides Short.
    const double available = std::max(out.from_before - out.keep, 0.0);
    wanted = transfer.is_above ? available : out.planned.value_or(0.0);
    x = std::min(wanted, available);
    if (x < wanted) reason = TransferReason::Short;
    if (x <= 0.0) reason = TransferReason::Nothing;
  }

  double moved = round_cents(x);
  // Example: remaining 100 and 300 to move gives 100 and Done, as does a move equal to what
  // remains.
  if (has_allowance && moved >= remaining) {
    moved = remaining;
    reason = TransferReason::Done;
  }
  if (moved > 0.0 && to_is_debt) {
    // Debt balances are negative while owed. At -80, a move of 100 becomes 80 with OwedLess, which
    // replaces Done if the allowance cut the move too.
    const double owed = std::max(-to->second, 0.0);
    if (moved > owed) {
      moved = owed;
      reason = TransferReason::OwedLess;
    }
  }
  moved = round_cents(moved);

  if (moved > 0.0) {
    from->second -= moved;
    to->second += moved;
    if (to_is_debt) to->second = std::min(to->second, 0.0);
  }
  out.from_after = from->second;
  if (has_allowance) {
    // Drawn down by what moved after the debt cap, so OwedLess can leave allowance behind.
    allowance->second = round_cents(std::max(remaining - moved, 0.0));
    out.remaining = allowance->second;
  }
  // Overwrites planned: an "above" transfer reports the available amount it wanted.
  out.planned = wanted;
  out.moved = moved;
  out.reason = reason;
  return out;
}

}  // namespace tr
