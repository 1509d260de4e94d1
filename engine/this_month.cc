#include "engine/this_month.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/active_scenario.h"
#include "engine/amounts.h"
#include "engine/money.h"
#include "engine/schedule.h"

namespace tr {

namespace {

bool within(Date start, std::optional<Date> end, Date month) { return start <= month && (!end || month <= *end); }

// What one month of interest adds to a card's balance: 1 + rate / 12, or 1 without a rate.
double month_interest_factor(const Account& account) {
  return account.interest_rate ? 1.0 + *account.interest_rate / 12.0 : 1.0;
}

// The value kept under `key`, or none.
template <typename Map>
std::optional<typename Map::mapped_type> value_at(const Map& map, const typename Map::key_type& key) {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// Everything one call reads, with the month already on its first day.
struct MonthContext {
  const MonthInputs& in;
  Date month;
  const MonthProjection* projected;  // null for a month before the current one

  // Sets `completed` and `completion_id` of an item from the completion records.
  template <typename Item>
  void mark_completion(Item& item, const char* event_type, int64_t id, unsigned occurrence) const {
    auto it = in.completion_records.find(CompletionKey{event_type, id, month, static_cast<uint8_t>(occurrence)});
    if (it == in.completion_records.end()) return;
    item.completed = true;
    item.completion_id = it->second;
  }

  std::optional<double> recorded_transfer_amount(int64_t transfer_id) const {
    return value_at(in.transfer_completions, {transfer_id, month});
  }

  const Account* account(std::optional<int64_t> id) const {
    if (!id) return nullptr;
    auto it = in.accounts.find(*id);
    return it == in.accounts.end() ? nullptr : &it->second;
  }

  std::optional<double> projected_balance(int64_t account_id) const {
    return value_at(projected->account_balances, account_id);
  }
};

ThisMonthBill bill_item(const MonthContext& c, const Bill& bill) {
  ThisMonthBill item;
  item.id = bill.id;
  item.label = bill.label;
  item.category = bill.category;
  item.default_amount = bill.default_amount;
  item.frequency = bill.frequency;
  item.start_month = bill.start_month;
  item.end_month = bill.end_month;
  item.pay_from_account_id = bill.pay_from_account_id;
  item.pay_to_account_id = bill.pay_to_account_id;
  item.is_seasonal = bill.is_seasonal;
  item.is_envelope = bill.is_envelope;
  item.is_auto_generated = bill.is_auto_generated;
  auto lock = c.in.bill_locks.find(bill.id);
  item.is_locked = lock != c.in.bill_locks.end() && lock->second;
  item.escalation_rate = bill.escalation_rate;
  return item;
}

// The amount a single bill item shows before its envelope spending, or none when the bill
// pays a card that the projection shows owing nothing and so gets no item at all.
std::optional<double> single_bill_amount(const MonthContext& c, const Bill& bill, const BillAmount& own,
                                         bool completed) {
  const double a = own.amount;
  const Account* target = c.account(bill.pay_to_account_id);
  const bool computed = target != nullptr && card_payment_mode(*target).has_value();
  const bool capped_debt = target != nullptr && is_debt_type(target->type) && !computed;

  double d = a;
  if (completed) {
    // A payment of the user's own choosing shows what was paid, but never more than the card
    // owed; a computed payment is shown as 0 further on.
    if (capped_debt) {
      std::optional<double> cap;
      if (c.projected != nullptr) {
        if (auto b = c.projected_balance(target->id)) cap = std::max(-*b, 0.0);
      } else {
        cap = round_cents(std::max(target->current_balance, 0.0) * month_interest_factor(*target));
      }
      if (cap && *cap > 0.0 && *cap < d) d = round_cents(*cap);
    }
  } else if (c.projected != nullptr) {
    auto it = c.projected->bills_applied.find(bill.id);
    d = it == c.projected->bills_applied.end() ? 0.0 : it->second;
  } else if (target != nullptr) {
    // No projection of a past month: a card payment is worked out from the stored balance,
    // which counts what the card owes as a positive number.
    if (computed) {
      if (own.kind != BillAmount::Kind::FromSet) d = card_payment_from_stored_balance(*target).value_or(a);
    } else if (target->current_balance > 0.0) {
      const double cap = round_cents(target->current_balance * month_interest_factor(*target));
      if (cap > 0.0 && cap < a) d = cap;
    }
  }

  // Nothing to pay into a card that ends the month owing nothing: the bill drops off the list.
  if (capped_debt && d == 0.0 && c.projected != nullptr) {
    if (auto b = c.projected_balance(target->id); b && *b >= 0.0) return std::nullopt;
  }
  if (completed && computed && !bill.is_envelope) return 0.0;
  return d;
}

void add_bill(const MonthContext& c, const Bill& bill, std::vector<ThisMonthBill>& out) {
  if (!within(bill.start_month, bill.end_month, c.month)) return;
  const Occurrences occ = occurrences_in_month(bill.frequency, bill.pay_anchor_date, bill.start_month, c.month);
  if (!occ.is_due()) return;
  const BillAmount own = bill_amount_for_month(bill, c.month, c.in.monthly_overrides, c.in.bill_changes);
  if (own.kind == BillAmount::Kind::Ended) return;

  if (occ.kind() == Occurrences::Kind::Dates) {
    // One item per pay date, each ticked off on its own; no card or envelope rules.
    unsigned k = 0;
    for (Date date : occ.dates()) {
      ThisMonthBill item = bill_item(c, bill);
      item.occurrence = ++k;
      item.date = date;
      item.is_envelope = false;
      item.display_amount = own.amount;
      c.mark_completion(item, "bill", bill.id, k);
      out.push_back(std::move(item));
    }
    return;
  }

  ThisMonthBill item = bill_item(c, bill);
  c.mark_completion(item, "bill", bill.id, 0);
  const std::optional<double> d = single_bill_amount(c, bill, own, item.completed);
  if (!d) return;
  item.display_amount = *d;

  if (bill.is_envelope) {
    EnvelopeSpending spending;
    if (auto it = c.in.spending_entries.find({bill.id, c.month}); it != c.in.spending_entries.end()) {
      spending.spending_entries = it->second;
    }
    double spent = 0.0;
    for (const SpendingEntry& e : spending.spending_entries) spent += e.amount;
    // The projection took this month's spending off the envelope; add it back to show the
    // whole envelope against what was spent.
    double whole = *d;
    if (c.projected != nullptr && !item.completed) whole = round_cents(whole + spent);
    spending.spent_amount = round_cents(spent);
    spending.remaining_amount = round_cents(std::max(whole - spending.spent_amount, 0.0));
    item.display_amount = spending.remaining_amount;
    item.spending = std::move(spending);
  }
  out.push_back(std::move(item));
}

void add_income(const MonthContext& c, const IncomeStream& s, std::vector<ThisMonthIncome>& out) {
  const std::optional<double> p = income_amount_no_trail(s, c.month, c.in.income_changes);
  if (!p) return;
  const Occurrences occ = occurrences_in_month(s.frequency, s.pay_anchor_date, s.start_month, c.month);
  if (!occ.is_due()) return;

  ThisMonthIncome base;
  base.id = s.id;
  base.label = s.label.value_or("");
  base.amount = *p;
  base.frequency = s.frequency;
  base.start_month = s.start_month;
  base.deposit_account_id = s.deposit_account_id;

  if (occ.kind() == Occurrences::Kind::Once) {
    c.mark_completion(base, "income", s.id, 0);
    out.push_back(std::move(base));
    return;
  }
  const unsigned n = occ.times();
  base.original_stream_id = s.id;
  base.monthly_amount = round_cents(*p * n);
  for (unsigned k = 1; k <= n; ++k) {
    ThisMonthIncome item = base;
    item.occurrence = k;
    if (occ.kind() == Occurrences::Kind::Dates) item.date = occ.dates()[k - 1];
    c.mark_completion(item, "income", s.id, k);
    out.push_back(std::move(item));
  }
}

void add_one_time_items(const MonthContext& c, const std::vector<OneTimeItem>& items, const char* event_type,
                        std::vector<ThisMonthItem>& out) {
  for (const OneTimeItem& i : items) {
    if (i.planned_month != c.month) continue;
    ThisMonthItem item;
    item.id = i.id;
    item.label = i.label;
    item.amount = i.amount;
    item.account_id = i.account_id;
    c.mark_completion(item, event_type, i.id, 0);
    out.push_back(std::move(item));
  }
}

ThisMonthTransfer transfer_item(const MonthContext& c, const Transfer& t) {
  ThisMonthTransfer item;
  item.id = t.id;
  item.label = t.label;
  item.from_account_id = t.from_account_id;
  item.to_account_id = t.to_account_id;
  item.is_once = t.is_once;
  item.amount_mode = t.is_above ? "above" : "fixed";
  item.stop_after_total = t.stop_after_total;
  c.mark_completion(item, "transfer", t.id, 0);
  return item;
}

// With a projection: the transfers it ran, in its order, with what each moved and why.
void add_projected_transfers(const MonthContext& c, std::vector<ThisMonthTransfer>& out) {
  for (const TransferOutcome& o : c.projected->transfers) {
    auto t = std::find_if(c.in.transfers.begin(), c.in.transfers.end(),
                          [&](const Transfer& x) { return x.id == o.transfer_id; });
    if (t == c.in.transfers.end()) continue;
    ThisMonthTransfer item = transfer_item(c, *t);
    item.planned = o.planned;
    item.moved = o.moved;
    item.from_before = o.from_before;
    item.remaining = o.remaining;
    item.keep = o.keep;
    item.reason = o.reason;
    item.amount = item.completed ? c.recorded_transfer_amount(t->id).value_or(o.planned.value_or(0.0)) : o.moved;
    out.push_back(std::move(item));
  }
}

// Without a projection: the transfers the plan has active in the month, with what they meant to move.
void add_planned_transfers(const MonthContext& c, std::vector<ThisMonthTransfer>& out) {
  for (const Transfer* t : order_transfers(c.in.transfers)) {
    if (!transfer_active_in_month(*t, c.month)) continue;
    ThisMonthTransfer item = transfer_item(c, *t);
    if (t->is_once) {
      item.planned = t->amount;
    } else if (!t->is_above) {
      item.planned = transfer_value_in_month(t->changes, TransferChangeKind::amount, c.month, t->amount);
    }
    if (!t->is_once) {
      item.keep = transfer_value_in_month(t->changes, TransferChangeKind::keep, c.month, t->keep_at_least).value_or(0.0);
    }
    item.amount = c.recorded_transfer_amount(t->id).value_or(item.planned.value_or(0.0));
    out.push_back(std::move(item));
  }
}

}  // namespace

ThisMonthView build_this_month(const MonthInputs& inputs, Date month, Date current, const MonthProjection* projected) {
  // The view speaks of whole months: a date inside a month stands for that month.
  const Date m = month_start(month);
  const MonthContext c{inputs, m, m < month_start(current) ? nullptr : projected};

  ThisMonthView view;
  view.month = m;
  for (const Bill& bill : inputs.bills) add_bill(c, bill, view.bills);

  const int64_t scenario = active_scenario_in_month(inputs.baseline_scenario_id, inputs.scenario_switches, m);
  for (const IncomeStream& s : inputs.income_streams) {
    if (s.scenario_id == scenario && within(s.start_month, s.end_month, m)) add_income(c, s, view.income_streams);
  }

  add_one_time_items(c, inputs.one_time_income, "one_time_income", view.one_time_income);
  add_one_time_items(c, inputs.one_time_expenses, "one_time_expense", view.one_time_expenses);

  if (c.projected != nullptr) {
    add_projected_transfers(c, view.transfers);
  } else {
    add_planned_transfers(c, view.transfers);
  }
  return view;
}

}  // namespace tr
