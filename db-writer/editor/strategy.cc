#include "db-writer/editor/strategy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "db-loader/readers_common.h"
#include "db-writer/editor/bill_schedule.h"
#include "db-writer/editor/request.h"
#include "db-writer/preview/projected_copy.h"
#include "db-writer/store/store_helpers.h"
#include "engine/minimum_payment.h"
#include "engine/money.h"

namespace tr {

namespace {

// How far the strategy looks ahead: through January of the current year + 30.
constexpr int kPayoffHorizonYears = 30;
// A budget may fall short of the minimums by this much before it is refused.
constexpr double kBudgetTolerance = 1e-9;

constexpr std::string_view kAttackLabelPrefix = "Prune: ";
constexpr std::string_view kCascadeLabelPrefix = "Cascade: ";

std::string two_decimals(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

// A minimum-mode card pays `minimum_card_payment`; any other mode pays its bill's own amount. The
// payoff plan differs from the projection on purpose: it takes the stored balance as it stands
// (no floor at 0), rounds its cents with halves to even, and keeps a whole debt that is not a
// number as it is.
double minimum_payment(std::string_view mode, double balance, double rate, double bill_amount) {
  if (mode != "minimum") return bill_amount;
  const double interest = balance * (rate / 12.0);
  const double whole = balance + interest;
  return round_cents_half_even(std::isnan(whole) ? whole : minimum_card_payment(balance, interest));
}

std::optional<StrategyCard> read_strategy_card(const DbConnection& conn, int64_t account_id) {
  struct CardRow {
    std::string name;
    double balance = 0.0;
    double rate = 0.0;
    std::string mode;
  };
  auto card = conn.query_row(
      "SELECT name, COALESCE(current_balance, 0.0), COALESCE(interest_rate, 0.0), COALESCE(cc_payment_type, 'full') "
      "FROM accounts WHERE id = ?1 AND type = 'credit_card' AND is_active = 1",
      {account_id}, [](const Statement& s) {
        ColumnCursor c(s);
        CardRow row;
        row.name = c.text();
        row.balance = c.real();
        row.rate = c.real();
        row.mode = c.text();
        return c.finish(std::move(row));
      });
  if (!card || card->mode == "full") return std::nullopt;
  // Only a live bill: a sandbox's bill must never receive the live plan's strategy.
  auto bill = conn.query_row(
      "SELECT id, default_amount FROM bills WHERE pay_to_account_id = ?1 AND is_active = 1 AND is_auto_generated = 0 "
      "AND sandbox_session_id IS NULL ORDER BY default_amount DESC LIMIT 1",
      {account_id}, [](const Statement& s) {
        ColumnCursor c(s);
        const int64_t id = c.integer();
        const double amount = c.real();
        return c.finish(std::pair{id, amount});
      });
  if (!bill) return std::nullopt;
  return StrategyCard{std::move(card->name),
                      account_id,
                      card->balance,
                      card->rate,
                      minimum_payment(card->mode, card->balance, card->rate, bill->second),
                      bill->first};
}

std::vector<int64_t> card_account_ids(std::span<const StrategyCard> cards) {
  std::vector<int64_t> ids;
  ids.reserve(cards.size());
  for (const StrategyCard& card : cards) ids.push_back(card.account_id);
  return ids;
}

// Writes one permanent strategy amount and records it.
WriteResult<void> write_strategy_amount(const DbConnection& conn, const StrategyCard& card, std::string month,
                                        double amount, std::string label, StrategyOutcome& outcome) {
  auto written =
      upsert_bill_amount_change(conn, card.payment_bill_id, ChangeSource::Prune, month, amount, label, false);
  if (!written) return written;
  outcome.entries.push_back(StrategyScheduleEntry{std::move(month), std::move(label), card.payment_bill_id, amount});
  return {};
}

// What the forecast charged the cards: their month-end interest and the interest a payoff month's
// payment carried. Counting payments against the debt instead would take any other money moved into
// or out of a card (a transfer, a purchase, a refund) for interest.
double total_interest(std::span<const StrategyCard> cards, const ProjectionResult& projection) {
  double charged = 0.0;
  for (const auto& [month, m] : projection.months) {
    for (const StrategyCard& card : cards) {
      if (auto it = m.interest_applied.find(card.account_id); it != m.interest_applied.end()) charged -= it->second;
    }
  }
  return round_cents_half_even(charged);
}

}  // namespace

double sum_min_payments(std::span<const StrategyCard> cards) {
  double sum = 0.0;
  for (const StrategyCard& card : cards) sum += card.min_payment;
  return sum;
}

std::optional<std::vector<StrategyCard>> read_strategy_cards(const DbConnection& conn, std::span<const int64_t> ids) {
  std::vector<StrategyCard> cards;
  cards.reserve(ids.size());
  for (const int64_t id : ids) {
    auto card = read_strategy_card(conn, id);
    if (!card) return std::nullopt;
    cards.push_back(std::move(*card));
  }
  return cards;
}

WriteResult<StrategyOutcome> run_debt_strategy(const DbConnection& conn, std::span<const StrategyCard> cards,
                                               double budget) {
  // Without a first card there is nobody to give the budget to.
  if (cards.empty()) return std::unexpected(invalid_input("Put at least one card in the attack order."));
  // A card named twice would count its minimum twice and have its payment bill written twice.
  for (auto it = cards.begin(); it != cards.end(); ++it) {
    if (std::any_of(cards.begin(), it, [&](const StrategyCard& c) { return c.account_id == it->account_id; })) {
      return std::unexpected(invalid_input("Each card can appear only once in the payoff order."));
    }
  }
  const Date m0 = current_month_local();
  const std::string month0 = month_key_text(m0);
  const Date horizon_end{m0.year() + std::chrono::years{kPayoffHorizonYears}, std::chrono::January, std::chrono::day{1}};

  if (auto pruned = prune_strategy_bill_changes(conn, month0); !pruned) return std::unexpected(pruned.error());
  for (const StrategyCard& card : cards) {
    if (auto cleared = delete_bill_changes_from(conn, card.payment_bill_id, month0); !cleared)
      return std::unexpected(cleared.error());
  }

  const double minimums = sum_min_payments(cards);
  if (minimums > budget + kBudgetTolerance) {
    return std::unexpected(invalid_input("monthly budget $" + two_decimals(budget) + " is " +
                                         std::string(kBelowMinimumsText) + " $" + two_decimals(minimums)));
  }

  StrategyOutcome outcome;
  const double attack = round_cents_half_even(budget - (minimums - cards.front().min_payment));
  if (auto written = write_strategy_amount(conn, cards.front(), month0, attack,
                                           std::string(kAttackLabelPrefix) + "attack payment", outcome);
      !written)
    return std::unexpected(written.error());

  // Each round projects the plan with every amount written so far.
  std::vector<StrategyCard> remaining(cards.begin(), cards.end());
  while (remaining.size() >= 2) {
    // The live plan as written so far in the caller's transaction.
    auto projected = load_and_project(conn, m0, horizon_end);
    if (!projected) return std::unexpected(std::move(projected.error()));
    const PayoffMonths payoff = card_payoff_months(card_account_ids(remaining), projected->second);
    std::vector<const StrategyCard*> paid_off;
    for (const StrategyCard& card : remaining) {
      if (payoff.contains(card.account_id)) paid_off.push_back(&card);
    }
    if (paid_off.empty()) break;
    // Stable: cards paid off in the same month keep their attack order.
    std::stable_sort(paid_off.begin(), paid_off.end(), [&](const StrategyCard* a, const StrategyCard* b) {
      return payoff.at(a->account_id) < payoff.at(b->account_id);
    });
    const StrategyCard paid = *paid_off.front();
    std::erase_if(remaining, [&](const StrategyCard& card) { return card.account_id == paid.account_id; });
    if (remaining.empty()) break;

    const double cascade =
        round_cents_half_even(budget - (sum_min_payments(remaining) - remaining.front().min_payment));
    if (auto written =
            write_strategy_amount(conn, remaining.front(), next_month_text(payoff.at(paid.account_id)), cascade,
                                  std::string(kCascadeLabelPrefix) + paid.name + " paid off", outcome);
        !written)
      return std::unexpected(written.error());
    if (remaining.size() == 1) break;
  }

  auto projected = load_and_project(conn, m0, horizon_end);
  if (!projected) return std::unexpected(std::move(projected.error()));
  const ProjectionResult& projection = projected->second;
  outcome.payoff_months = card_payoff_months(card_account_ids(cards), projection);
  outcome.total_interest = total_interest(cards, projection);
  return outcome;
}

PayoffMonths card_payoff_months(std::span<const int64_t> account_ids, const ProjectionResult& projection) {
  PayoffMonths payoff;
  std::vector<int64_t> pending(account_ids.begin(), account_ids.end());
  for (const auto& [month, m] : projection.months) {
    if (pending.empty()) break;
    std::erase_if(pending, [&](int64_t id) {
      auto it = m.account_balances.find(id);
      if (it == m.account_balances.end() || it->second < 0) return false;
      payoff.emplace(id, month_key_text(month));
      return true;
    });
  }
  return payoff;
}

std::optional<std::string> latest_payoff_month(const StrategyOutcome& outcome) {
  std::optional<std::string> latest;
  for (const auto& [id, month] : outcome.payoff_months) {
    if (!latest || month > *latest) latest = month;
  }
  return latest;
}

std::optional<std::string> debt_free_month(std::span<const StrategyCard> cards, const StrategyOutcome& outcome) {
  for (const StrategyCard& card : cards) {
    if (!outcome.payoff_months.contains(card.account_id)) return std::nullopt;
  }
  return latest_payoff_month(outcome);
}

Json strategy_result_json(std::span<const StrategyCard> cards, const StrategyOutcome& outcome, double budget) {
  Json order = Json::array();
  for (const StrategyCard& card : cards) {
    auto payoff = outcome.payoff_months.find(card.account_id);
    order.push_back(
        Json{{"acct_id", card.account_id},
             {"name", card.name},
             {"balance", number_json(card.balance)},
             {"min_payment", number_json(card.min_payment)},
             {"apr", number_json(card.interest_rate)},
             {"payoff_month", payoff == outcome.payoff_months.end() ? Json(nullptr) : Json(payoff->second)}});
  }
  Json entries = Json::array();
  for (const StrategyScheduleEntry& entry : outcome.entries) {
    entries.push_back(Json{{"bill_id", entry.bill_id},
                           {"effective_month", entry.effective_month},
                           {"amount", number_json(entry.amount)},
                           {"label", entry.label}});
  }
  std::optional<std::string> debt_free = debt_free_month(cards, outcome);
  return Json{{"attack_order", std::move(order)},
              {"debt_free_month", debt_free ? Json(std::move(*debt_free)) : Json(nullptr)},
              {"total_interest", number_json(outcome.total_interest)},
              {"monthly_budget", number_json(budget)},
              {"schedule_entries", std::move(entries)}};
}

WriteResult<void> prune_strategy_bill_changes(const DbConnection& conn, std::string_view month) {
  const std::string prune(change_source_text(ChangeSource::Prune));
  auto bills = lift(collect_id_column(conn,
                                      "SELECT DISTINCT item_id FROM amount_changes WHERE item_type = 'bill' AND "
                                      "source = ?1 AND sandbox_session_id IS NULL",
                                      {prune}));
  if (!bills) return std::unexpected(std::move(bills.error()));
  for (const int64_t bill_id : *bills) {
    auto deleted =
        lift(conn.execute("DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND source = ?2 AND "
                          "effective_month >= ?3 AND sandbox_session_id IS NULL",
                          {bill_id, prune, std::string(month)}));
    if (!deleted) return std::unexpected(std::move(deleted.error()));
    // A strategy amount from before the month would otherwise go on paying after the plan ends.
    auto governing = governing_bill_change(conn, bill_id, month);
    if (!governing) return std::unexpected(std::move(governing.error()));
    if (!*governing || (*governing)->is_resume || (*governing)->source != prune) continue;
    auto ended =
        upsert_bill_amount_change(conn, bill_id, ChangeSource::System, month, std::nullopt, std::nullopt, false);
    if (!ended) return ended;
  }
  return {};
}

WriteResult<void> clear_strategy_plan(const DbConnection& conn) {
  // Taken before the transaction begins, like every writer that dates its changes by today.
  const std::string month = current_month_text();
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto pruned = prune_strategy_bill_changes(conn, month); !pruned) return pruned;
  if (auto deleted = lift(conn.execute("DELETE FROM strategy_config")); !deleted)
    return std::unexpected(std::move(deleted.error()));
  return lift(tx->commit());
}

}  // namespace tr
