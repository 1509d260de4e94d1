#include "engine/projection.h"

#include <array>
#include <boost/container/flat_set.hpp>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/account_types.h"
#include "engine/active_scenario.h"
#include "engine/amounts.h"
#include "engine/cards.h"
#include "engine/money.h"
#include "engine/schedule.h"

namespace tr {

namespace {

using OneTimeIndex = std::map<Date, std::vector<const OneTimeItem*>>;

// Items are indexed by their planned month once, so a month touches only its own items. An
// item planned on a day other than the 1st matches no projected month and never runs.
OneTimeIndex index_by_month(const std::vector<OneTimeItem>& items) {
  OneTimeIndex index;
  for (const OneTimeItem& item : items) index[item.planned_month].push_back(&item);
  return index;
}

const std::vector<const OneTimeItem*>& items_of(const OneTimeIndex& index, Date month) {
  static const std::vector<const OneTimeItem*> kNone;
  auto it = index.find(month);
  return it == index.end() ? kNone : it->second;
}

// A date as one number that orders like the date itself, so the loop compares integers.
int64_t date_order(Date d) {
  return (int64_t{static_cast<int>(d.year())} << 16) | (static_cast<unsigned>(d.month()) << 8) |
         static_cast<unsigned>(d.day());
}

// Streams paid on several days of a month, whose occurrences are marked done one by one.
bool is_multi_occurrence(std::string_view frequency) {
  return frequency == "weekly" || frequency == "every_2_weeks" || frequency == "twice_a_month";
}

// The completion marks the month loop asks about, indexed once per call so that a lookup
// compares a few integers instead of building a key with its event type text.
class CompletionIndex {
 public:
  enum class Event : uint8_t { Income, OneTimeIncome, Bill, OneTimeExpense, Transfer };

  explicit CompletionIndex(const CompletionSet& completions) {
    for (const CompletionKey& k : completions) {
      if (auto e = event_of(k.event_type)) {
        keys_.insert(Key{*e, k.event_id, k.month, k.occurrence});
        months_.insert(k.month);
      }
    }
  }

  bool contains(Event e, int64_t id, Date month, unsigned occurrence = 0) const {
    if (occurrence > 255) return false;
    return keys_.contains(Key{e, id, month, static_cast<uint8_t>(occurrence)});
  }

  // Marks fall in few months; the month loop asks this once a month.
  bool has_marks_in(Date month) const { return months_.contains(month); }

  // Occurrences 1..n of the item in the month that are not marked done.
  unsigned open_occurrences(Event e, int64_t id, Date month, unsigned n) const {
    unsigned open = n;
    for (unsigned k = 1; k <= n && !keys_.empty(); ++k) {
      if (contains(e, id, month, k)) --open;
    }
    return open;
  }

 private:
  struct Key {
    Event event;
    int64_t id;
    Date month;
    uint8_t occurrence;
    auto operator<=>(const Key&) const = default;
  };

  static std::optional<Event> event_of(std::string_view type) {
    if (type == "income") return Event::Income;
    if (type == "one_time_income") return Event::OneTimeIncome;
    if (type == "bill") return Event::Bill;
    if (type == "one_time_expense") return Event::OneTimeExpense;
    if (type == "transfer") return Event::Transfer;
    return std::nullopt;
  }

  boost::container::flat_set<Key> keys_;
  boost::container::flat_set<Date> months_;  // months with at least one mark
};
using Event = CompletionIndex::Event;

// A seasonal bill's amount differs from month to month only by its calendar month as long as
// nothing else about it changes, so each calendar month's amount is kept until then.
struct SeasonalAmounts {
  std::array<PlainBillAmount, 12> by_month{};
  uint16_t known = 0;  // bit m - 1: the amount of calendar month m is kept
  int64_t until = std::numeric_limits<int64_t>::min();
};

// Where a bill's money comes from and goes to. Accounts do not change during a projection, so
// this is worked out once per bill.
struct BillRoute {
  bool own_to_own = false;           // between two own-money accounts: a transfer, never applied
  std::optional<int64_t> paying;     // the paying account after a card is replaced by the default
  double* paying_balance = nullptr;  // null: nothing is debited
  const Account* pay_to_account = nullptr;
  double* pay_to_balance = nullptr;  // null: nothing is credited
  bool pay_to_is_debt = false;
  CardPayment pay_to_payment = CardPayment::None;  // how a payment into that account is worked out
  double pay_to_rate = 0.0;
  bool envelope = false;  // the bill is an envelope
};

// What the month loop asks of an item's schedule and amount every month, read once per item.
// The fields read every month come first, so that an item's month mostly touches one cache line.
struct ItemTerms {
  int64_t id = 0;
  // The start and end months as date_order: the item runs in months first <= m <= last.
  int64_t first = 0;
  int64_t last = 0;
  // The amount last worked out holds until this month (as date_order); an item's amount mostly
  // stays the same for a year or more, so it is worked out again only when it may have changed.
  int64_t amount_until = std::numeric_limits<int64_t>::min();
  Schedule schedule;
  PlainBillAmount bill_amount;
  int seasonal = -1;   // a seasonal bill's place in the loop's seasonal amounts
  bool multi = false;  // an income stream paid on several days of a month
  PlainIncomeAmount income_amount;
  AmountBasis amount;

  bool runs_in(int64_t month) const { return first <= month && month <= last; }
};

ItemTerms terms_of(int64_t id, std::string_view frequency, std::optional<Date> pay_anchor_date, Date start_month,
                   std::optional<Date> end_month, AmountBasis amount, bool multi) {
  return ItemTerms{.id = id,
                   .first = date_order(start_month),
                   .last = end_month ? date_order(*end_month) : std::numeric_limits<int64_t>::max(),
                   .amount_until = std::numeric_limits<int64_t>::min(),
                   .schedule = Schedule(frequency, pay_anchor_date, start_month),
                   .bill_amount = {},
                   .seasonal = -1,
                   .multi = multi,
                   .income_amount = {},
                   .amount = std::move(amount)};
}

// Items are visited in id order, so an entry almost always goes at the end; the hint makes
// that a push rather than a search.
void set_amount(IdAmounts& amounts, int64_t id, double amount) {
  amounts.emplace_hint(amounts.end(), id, amount)->second = amount;
}
void add_id(IdSet& ids, int64_t id) { ids.insert(ids.end(), id); }

class MonthLoop {
 public:
  MonthLoop(const ProjectionInputs& in, Date first_month)
      : in_(in),
        first_month_(first_month),
        income_by_month_(index_by_month(in.one_time_income)),
        expenses_by_month_(index_by_month(in.one_time_expenses)),
        default_account_(default_account(in)),
        transfers_(order_transfers(in.transfers)),
        done_(in.completions),
        interest_(in.accounts, in.bills) {
    transfer_to_debt_.reserve(transfers_.size());
    for (const Transfer* t : transfers_) transfer_to_debt_.push_back(is_debt_account(in.accounts, t->to_account_id));
    for (const Transfer& t : in.transfers) {
      if (auto a = transfer_remaining_allowance(t, in.transfer_completion_totals)) allowances_.insert(*a);
    }
    balances_.reserve(in.accounts.size());
    for (const auto& [id, account] : in.accounts) {
      // Debt is negative throughout: a stored 500 and a stored -500 both open at -500. Subtracting
      // from 0 keeps a paid-off card at 0 rather than -0, which the page would show as "-$0.00".
      balances_.emplace_hint(
          balances_.end(), id,
          is_debt_type(account.type) ? 0.0 - std::abs(account.current_balance) : account.current_balance);
    }
    // From here on `balances_` never gains or loses an entry, so pointers into it stay valid.
    deposit_balances_.reserve(in.income_streams.size());
    income_terms_.reserve(in.income_streams.size());
    for (const IncomeStream& s : in.income_streams) {
      deposit_balances_.push_back(balance_of(resolve(s.deposit_account_id)));
      income_terms_.push_back(terms_of(s.id, s.frequency, s.pay_anchor_date, s.start_month, s.end_month,
                                       income_amount_basis(s, in.income_changes),
                                       is_multi_occurrence(s.frequency)));
    }
    bill_routes_.reserve(in.bills.size());
    bill_terms_.reserve(in.bills.size());
    for (const Bill& b : in.bills) {
      bill_routes_.push_back(route_of(b));
      // A bill that can neither debit nor credit an open account changes nothing.
      const BillRoute& route = bill_routes_.back();
      if (!route.own_to_own && (route.paying_balance != nullptr || route.pay_to_balance != nullptr)) {
        live_bills_.push_back(bill_terms_.size());
      }
      bill_terms_.push_back(terms_of(b.id, b.frequency, b.pay_anchor_date, b.start_month, b.end_month,
                                     bill_amount_basis(b, in.bill_changes), false));
      if (b.is_seasonal) {
        bill_terms_.back().seasonal = static_cast<int>(seasonal_.size());
        seasonal_.emplace_back();
      }
    }
  }

  // Holds pointers into its own balances.
  MonthLoop(const MonthLoop&) = delete;
  MonthLoop& operator=(const MonthLoop&) = delete;

  // The month's projection, kept in the loop until the next call so that its containers are
  // reused rather than allocated again every month.
  const MonthProjection& project(Date month) {
    MonthProjection& m = month_;
    clear(m);
    m.month = month;
    month_order_ = date_order(month);
    month_marked_ = done_.has_marks_in(month);
    schedule_month_ = Schedule::Month(month);
    m.income_applied.reserve(in_.income_streams.size());
    m.bills_applied.reserve(in_.bills.size());
    m.transfers.reserve(transfers_.size());
    pick_scenario(m);
    apply_income(m);
    apply_one_time_income(m);
    apply_bills(m);
    apply_one_time_expenses(m);
    for (size_t i = 0; i < transfers_.size(); ++i) {
      const Transfer& t = *transfers_[i];
      const bool completed = marked(Event::Transfer, t.id, month);
      if (auto outcome = apply_transfer(t, month, balances_, allowances_, completed, transfer_to_debt_[i])) {
        m.transfers.push_back(*outcome);
      }
    }
    interest_.apply(m.bills_applied, balances_, m.interest_applied);

    m.account_balances = balances_;
    double sum = 0.0;
    for (const auto& [id, balance] : balances_) sum += balance;
    m.net_worth = round_cents(sum);
    m.total_income = round_cents(m.total_income);
    m.total_expenses = round_cents(m.total_expenses);
    return m;
  }

 private:
  static void clear(MonthProjection& m) {
    m.active_scenario_id.reset();
    m.one_time_income.clear();
    m.one_time_expenses.clear();
    m.transfers.clear();
    m.active_scenario_name.clear();
    m.income_applied.clear();
    m.bills_applied.clear();
    m.interest_applied.clear();
    m.total_income = 0.0;
    m.total_expenses = 0.0;
    m.net_worth = 0.0;
    m.estimated_income_ids.clear();
    m.zero_income_ids.clear();
    m.estimated_bill_ids.clear();
  }

  // Most months have no marks at all, which is known once per month.
  bool marked(Event e, int64_t id, Date month) const { return month_marked_ && done_.contains(e, id, month); }
  unsigned open_occurrences(Event e, int64_t id, Date month, unsigned n) const {
    return month_marked_ ? done_.open_occurrences(e, id, month, n) : n;
  }

  // An account id that is absent or 0 falls back to the default account.
  std::optional<int64_t> resolve(std::optional<int64_t> id) const {
    if (id && *id != 0) return id;
    return default_account_;
  }

  double* balance_of(std::optional<int64_t> id) {
    if (!id) return nullptr;
    auto it = balances_.find(*id);
    return it == balances_.end() ? nullptr : &it->second;
  }

  const Account* account_of(std::optional<int64_t> id) const {
    if (!id) return nullptr;
    auto it = in_.accounts.find(*id);
    return it == in_.accounts.end() ? nullptr : &it->second;
  }

  BillRoute route_of(const Bill& bill) {
    BillRoute r;
    r.envelope = bill.is_envelope;
    const std::optional<int64_t> pay_to =
        bill.pay_to_account_id && *bill.pay_to_account_id != 0 ? bill.pay_to_account_id : std::nullopt;
    r.pay_to_account = account_of(pay_to);
    r.pay_to_balance = balance_of(pay_to);
    r.pay_to_is_debt = r.pay_to_account != nullptr && is_debt_type(r.pay_to_account->type);
    if (r.pay_to_account != nullptr) {
      r.pay_to_payment = card_payment_of(*r.pay_to_account);
      r.pay_to_rate = r.pay_to_account->interest_rate.value_or(0.0);
    }

    r.paying = resolve(bill.pay_from_account_id);
    if (const Account* a = account_of(r.paying); a != nullptr && a->type == "credit_card") r.paying = default_account_;
    if (!r.paying) return r;  // nothing is debited, the pay-to account is still credited
    // Money between two of the user's own accounts is a transfer, never a bill.
    const Account* from = account_of(r.paying);
    r.own_to_own = pay_to && *pay_to != *r.paying && from != nullptr && r.pay_to_account != nullptr &&
                   is_own_money_type(from->type) && is_own_money_type(r.pay_to_account->type);
    r.paying_balance = balance_of(r.paying);
    return r;
  }

  void pick_scenario(MonthProjection& m) const {
    const int64_t active = active_scenario_in_month(in_.baseline_scenario_id, in_.scenario_switches, m.month);
    m.active_scenario_id = active;
    if (auto it = in_.scenarios.find(active); it != in_.scenarios.end()) m.active_scenario_name = it->second.name;
  }

  void apply_income(MonthProjection& m) {
    for (size_t i = 0; i < in_.income_streams.size(); ++i) {
      const IncomeStream& s = in_.income_streams[i];
      double* balance = deposit_balances_[i];
      // A stream whose money goes to no open account does nothing at all.
      if (balance == nullptr) continue;
      ItemTerms& terms = income_terms_[i];
      if (s.scenario_id != *m.active_scenario_id || !terms.runs_in(month_order_)) continue;
      const Schedule::Count occ = terms.schedule.count_in(schedule_month_);
      if (!occ.is_due()) continue;
      const bool multi = terms.multi;
      if (!multi && marked(Event::Income, s.id, m.month)) continue;
      const PlainIncomeAmount& per = income_amount_in(terms, s, m.month);
      if (!per.amount) continue;

      double amount = *per.amount;
      if (multi) {
        const unsigned open = open_occurrences(Event::Income, s.id, m.month, occ.times);
        amount = round_cents(open * *per.amount);
        if (amount == 0.0) {
          if (open > 0) add_id(m.zero_income_ids, s.id);
          continue;
        }
      } else if (occ.kind == Occurrences::Kind::Count || occ.kind == Occurrences::Kind::Dates) {
        amount = round_cents(*per.amount * occ.times);
      }

      *balance += amount;
      set_amount(m.income_applied, s.id, amount);
      if (per.estimated) add_id(m.estimated_income_ids, s.id);
      m.total_income += amount;
    }
  }

  void apply_one_time_income(MonthProjection& m) {
    for (const OneTimeItem* item : items_of(income_by_month_, m.month)) {
      if (marked(Event::OneTimeIncome, item->id, m.month)) continue;
      if (double* balance = balance_of(resolve(item->account_id))) *balance += item->amount;
      m.one_time_income.push_back(*item);
      m.total_income += item->amount;
    }
  }

  void apply_bills(MonthProjection& m) {
    for (const size_t i : live_bills_) {
      if (bill_terms_[i].runs_in(month_order_)) apply_bill(in_.bills[i], bill_routes_[i], bill_terms_[i], m);
    }
  }

  void apply_bill(const Bill& bill, const BillRoute& route, ItemTerms& terms, MonthProjection& m) {
    const Schedule::Count occ = terms.schedule.count_in(schedule_month_);
    unsigned unpaid = 0;
    switch (occ.kind) {
      case Occurrences::Kind::NotDue:
        return;
      case Occurrences::Kind::Once:
        if (marked(Event::Bill, terms.id, m.month)) return;
        unpaid = 1;
        break;
      case Occurrences::Kind::Count:
      case Occurrences::Kind::Dates:
        unpaid = open_occurrences(Event::Bill, terms.id, m.month, occ.times);
        if (unpaid == 0) return;
        break;
    }

    const PlainBillAmount& per = bill_amount_in(terms, bill, m.month);
    if (per.kind == BillAmount::Kind::Ended) return;
    double amount = unpaid > 1 ? round_cents(per.amount * unpaid) : per.amount;
    bool estimated = per.estimated;

    // An envelope pays only what the spending recorded for the month left of it, in every month,
    // so that the month's row and the month's totals agree.
    if (route.envelope) {
      auto spent = in_.month_spending.find({terms.id, m.month});
      amount = round_cents(std::max(amount - (spent == in_.month_spending.end() ? 0.0 : spent->second), 0.0));
      if (amount == 0.0) return;
    }

    if (route.pay_to_balance != nullptr && per.kind != BillAmount::Kind::FromSet) {
      if (auto payment = card_payment_amount(route.pay_to_payment, route.pay_to_rate, *route.pay_to_balance)) {
        amount = *payment;
        estimated = false;
      }
    }

    if (route.paying_balance != nullptr) {
      *route.paying_balance -= amount;
      set_amount(m.bills_applied, terms.id, amount);
      if (estimated) add_id(m.estimated_bill_ids, terms.id);
      m.total_expenses += amount;
    }

    if (route.pay_to_balance == nullptr) return;
    if (route.pay_to_is_debt) {
      pay_into_debt_account(*route.pay_to_account, amount, route.paying, route.paying.has_value(), terms.id,
                            balances_, m);
    } else {
      *route.pay_to_balance += amount;
    }
  }

  const PlainIncomeAmount& income_amount_in(ItemTerms& terms, const IncomeStream& s, Date month) const {
    if (month_order_ >= terms.amount_until) {
      terms.income_amount = plain_income_amount(s, terms.amount, month);
      terms.amount_until = date_order(amount_steady_until(terms.amount, month));
    }
    return terms.income_amount;
  }

  const PlainBillAmount& bill_amount_in(ItemTerms& terms, const Bill& bill, Date month) {
    if (terms.seasonal >= 0) {
      SeasonalAmounts& kept = seasonal_[static_cast<size_t>(terms.seasonal)];
      if (month_order_ >= kept.until) {
        kept.known = 0;
        kept.until = date_order(amount_steady_until(terms.amount, month));
      }
      const unsigned k = static_cast<unsigned>(month.month()) - 1;
      if ((kept.known >> k & 1u) == 0) {
        kept.by_month[k] = plain_bill_amount(bill, terms.amount, month, in_.monthly_overrides);
        kept.known = static_cast<uint16_t>(kept.known | 1u << k);
      }
      return kept.by_month[k];
    }
    if (month_order_ >= terms.amount_until) {
      terms.bill_amount = plain_bill_amount(bill, terms.amount, month, in_.monthly_overrides);
      terms.amount_until = date_order(amount_steady_until(terms.amount, month));
    }
    return terms.bill_amount;
  }

  void apply_one_time_expenses(MonthProjection& m) {
    for (const OneTimeItem* item : items_of(expenses_by_month_, m.month)) {
      if (marked(Event::OneTimeExpense, item->id, m.month)) continue;
      // Unlike a bill, a one-time expense is paid even from a credit card.
      if (double* balance = balance_of(resolve(item->account_id))) *balance -= item->amount;
      m.one_time_expenses.push_back(*item);
      m.total_expenses += item->amount;
    }
  }

  const ProjectionInputs& in_;
  const Date first_month_;
  const OneTimeIndex income_by_month_;
  const OneTimeIndex expenses_by_month_;
  const std::optional<int64_t> default_account_;
  const std::vector<const Transfer*> transfers_;  // in processing order, fixed for the whole call
  const CompletionIndex done_;
  const MonthEndInterest interest_;
  std::vector<bool> transfer_to_debt_;  // per transfer in processing order: it pays into a debt
  bool month_marked_ = false;           // the month being projected has items marked done
  Balances balances_;
  Allowances allowances_;
  std::vector<double*> deposit_balances_;  // per income stream; null: its money goes nowhere
  std::vector<BillRoute> bill_routes_;     // per bill
  std::vector<size_t> live_bills_;         // the bills that can debit or credit an open account
  std::vector<ItemTerms> income_terms_;    // per income stream
  std::vector<ItemTerms> bill_terms_;      // per bill
  std::vector<SeasonalAmounts> seasonal_;  // per seasonal bill
  int64_t month_order_ = 0;                // of the month being projected
  Schedule::Month schedule_month_{Date{}};
  MonthProjection month_;                  // the month last projected
};

}  // namespace

CompletionKey make_completion_key(std::string_view event_type, int64_t event_id, Date month) {
  return CompletionKey{std::string(event_type), event_id, month, 0};
}

bool is_completed(const CompletionSet& completions, std::string_view event_type, int64_t event_id, Date month,
                  uint8_t occurrence) {
  if (completions.empty()) return false;
  CompletionKey key = make_completion_key(event_type, event_id, month);
  key.occurrence = occurrence;
  return completions.contains(key);
}

std::optional<int64_t> default_account(const ProjectionInputs& inputs) {
  if (inputs.default_account_id && inputs.accounts.contains(*inputs.default_account_id)) {
    return inputs.default_account_id;
  }
  for (const auto& [id, account] : inputs.accounts) {
    if (account.type == "checking") return id;
  }
  if (!inputs.accounts.empty()) return inputs.accounts.begin()->first;
  return std::nullopt;
}

ProjectionResult projection_frame(const ProjectionInputs& inputs, Date start, Date end,
                                  std::optional<int64_t> sandbox_id) {
  ProjectionResult result;
  result.sandbox_id = sandbox_id;
  result.start_month = month_start(start);
  result.end_month = month_start(end);
  for (const auto& [id, account] : inputs.accounts) {
    result.account_names.emplace_hint(result.account_names.end(), id, account.name);
  }
  for (const auto& [id, scenario] : inputs.scenarios) {
    result.scenario_names.emplace_hint(result.scenario_names.end(), id, scenario.name);
  }
  return result;
}

void for_each_projected_month(const ProjectionInputs& inputs, Date start, Date end,
                              const std::function<void(const MonthProjection&)>& visit) {
  const Date first = month_start(start);
  const Date last = month_start(end);
  MonthLoop loop(inputs, first);
  for (Date month = first; month <= last; month = add_months(month, 1)) visit(loop.project(month));
}

ProjectionResult run_projection(const ProjectionInputs& inputs, Date start, Date end,
                                std::optional<int64_t> sandbox_id) {
  ProjectionResult result = projection_frame(inputs, start, end, sandbox_id);
  for_each_projected_month(inputs, start, end, [&](const MonthProjection& m) {
    result.months.emplace_hint(result.months.end(), m.month, m);
  });
  return result;
}

}  // namespace tr
