#include "engine/cards.h"

#include <algorithm>
#include <cmath>

#include "engine/minimum_payment.h"
#include "engine/money.h"
#include "engine/projection.h"

namespace tr {

namespace {

double rate_of(const Account& account) { return account.interest_rate.value_or(0.0); }

// Interest charged on what the account owed before the month's largest payment P into it,
// with that payment added back; never above 0.
double charge_debt_interest(double balance, double rate, double largest_payment) {
  const double p = largest_payment;
  return round_cents(std::min((rate / 12.0 + 1.0) * (balance - p) + p, 0.0));
}

}  // namespace

bool is_debt_type(std::string_view type) { return type == "credit_card" || type == "line_of_credit"; }

bool is_debt_account(const std::map<int64_t, Account>& accounts, int64_t id) {
  auto it = accounts.find(id);
  return it != accounts.end() && is_debt_type(it->second.type);
}

CardPayment card_payment_of(const Account& account) {
  if (account.type == "credit_card" && account.cc_payment_type) {
    if (*account.cc_payment_type == "minimum") return CardPayment::Minimum;
    if (*account.cc_payment_type == "full") return CardPayment::Full;
  }
  if (account.type == "line_of_credit" && account.loc_payment_type == "interest_only") return CardPayment::InterestOnly;
  return CardPayment::None;
}

std::optional<std::string_view> card_payment_mode(const Account& account) {
  switch (card_payment_of(account)) {
    case CardPayment::Minimum:
      return "minimum";
    case CardPayment::Full:
      return "full";
    case CardPayment::InterestOnly:
      return "interest_only";
    case CardPayment::None:
      break;
  }
  return std::nullopt;
}

std::optional<double> card_payment_amount(const Account& account, double balance) {
  return card_payment_amount(card_payment_of(account), rate_of(account), balance);
}

std::optional<double> card_payment_amount(CardPayment mode, double rate, double balance) {
  const double owed = std::max(-balance, 0.0);
  const double r = rate;
  double payment = 0.0;
  switch (mode) {
    case CardPayment::None:
      return std::nullopt;
    case CardPayment::Minimum: {
      // Owed from the projected balance, which is negative while the card owes.
      const double interest = (r / 12.0) * owed;
      payment = minimum_card_payment(owed, interest);
      break;
    }
    case CardPayment::Full:
      payment = owed;
      break;
    case CardPayment::InterestOnly:
      payment = owed * (r / 12.0);
      break;
  }
  return round_cents(payment);
}

std::optional<double> card_payment_from_stored_balance(const Account& account) {
  const std::optional<std::string_view> mode = card_payment_mode(account);
  if (!mode) return std::nullopt;
  // The stored balance is positive while the card owes, as the account form keeps it.
  const double owed = std::max(account.current_balance, 0.0);
  const double interest = owed * rate_of(account) / 12.0;
  double payment = interest;
  if (*mode == "minimum") {
    payment = minimum_card_payment(owed, interest);
  } else if (*mode == "full") {
    payment = owed;
  }
  return round_cents(payment);
}

void pay_into_debt_account(const Account& pay_to, double amount, std::optional<int64_t> paying_account, bool debited,
                           int64_t bill_id, Balances& balances, MonthProjection& month) {
  auto to = balances.find(pay_to.id);
  if (to == balances.end()) return;
  const double b = to->second;
  auto from = debited && paying_account ? balances.find(*paying_account) : balances.end();

  if (b >= 0.0) {
    // Nothing owed: the payment never leaves the paying account.
    if (from != balances.end()) {
      from->second += amount;
      month.bills_applied.erase(bill_id);
      month.total_expenses -= amount;
    }
    return;
  }

  double cap = std::abs(b);
  if (pay_to.type == "credit_card") {
    const double f = pay_to.interest_rate ? 1.0 + *pay_to.interest_rate / 12.0 : 1.0;
    cap = round_cents(cap * f);
  }
  const double pay = std::isnan(cap) ? amount : std::min(amount, cap);

  if (from != balances.end() && amount > pay) {
    const double excess = amount - pay;
    from->second += excess;
    month.bills_applied[bill_id] = pay;
    month.estimated_bill_ids.erase(bill_id);
    month.total_expenses -= excess;
  }
  // A card's cap carries a month of interest on what it owes, so a payment can pay it off with
  // more than the debt: the part beyond is that month's interest, charged here since the card
  // owes nothing at month end.
  const double beyond = round_cents(b + pay);
  if (beyond > 0.0) month.interest_applied[pay_to.id] -= beyond;
  to->second = std::min(b + pay, 0.0);
}

void apply_month_end_interest(const std::map<int64_t, Account>& accounts, const std::vector<Bill>& bills,
                              const IdAmounts& bills_applied, Balances& balances, IdAmounts& interest) {
  MonthEndInterest(accounts, bills).apply(bills_applied, balances, interest);
}

MonthEndInterest::MonthEndInterest(const std::map<int64_t, Account>& accounts, const std::vector<Bill>& bills) {
  for (const auto& [id, account] : accounts) {
    Entry e{.id = id, .kind = Kind::Grows, .rate = rate_of(account), .paying_bills = {}};
    if (account.type == "savings" || account.type == "investment") {
      if (!(account.interest_rate && *account.interest_rate > 0.0)) continue;
      e.kind = Kind::Grows;
    } else if (account.type == "credit_card") {
      e.kind = Kind::Card;
      // A card paid in full each month is never charged interest.
      if (account.cc_payment_type == "full") e.rate = 0.0;
    } else if (account.type == "line_of_credit") {
      if (!(e.rate > 0.0)) continue;
      e.kind = Kind::Line;
    } else {
      continue;
    }
    if (e.kind != Kind::Grows) {
      for (const Bill& bill : bills) {
        if (bill.pay_to_account_id == id) e.paying_bills.push_back(bill.id);
      }
    }
    entries_.push_back(std::move(e));
  }
}

void MonthEndInterest::apply(const IdAmounts& bills_applied, Balances& balances, IdAmounts& interest) const {
  for (const Entry& e : entries_) {
    auto it = balances.find(e.id);
    if (it == balances.end()) continue;
    double& b = it->second;
    const double before = b;
    if (e.kind == Kind::Grows) {
      b = round_cents((e.rate / 12.0 + 1.0) * b);
    } else {
      if (!(b < 0.0)) continue;
      // The month's largest payment into the account.
      double largest = 0.0;
      for (int64_t bill_id : e.paying_bills) {
        if (auto applied = bills_applied.find(bill_id); applied != bills_applied.end()) {
          largest = std::max(largest, applied->second);
        }
      }
      b = charge_debt_interest(b, e.rate, largest);
      // A debt without a rate is only rounded: it is charged nothing.
      if (!(e.rate > 0.0)) continue;
    }
    // Adds to what a payment that paid the card off earlier in the month recorded.
    interest[e.id] += b - before;
  }
}

}  // namespace tr
