// Credit cards and lines of credit in the projection: what a payment bill pays, how the payment
// is credited against what the account owes, and the interest every account earns or is
// charged at month end. A debt account's balance is negative while it owes money.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/id_map.h"
#include "engine/records.h"

namespace tr {

struct MonthProjection;

// Running balance of every open account, by account id.
using Balances = IdAmounts;

// "credit_card" or "line_of_credit".
[[nodiscard]] bool is_debt_type(std::string_view type);

// True when the account is loaded and is a credit card or a line of credit.
[[nodiscard]] bool is_debt_account(const std::map<int64_t, Account>& accounts, int64_t id);

// How a payment into an account is worked out.
enum class CardPayment : uint8_t { None, Minimum, Full, InterestOnly };

// Minimum or Full for a credit card in the exact mode "minimum" or "full", InterestOnly for a
// line of credit in the exact mode "interest_only", None otherwise (a card in "fixed" mode, a line
// of credit in "minimum" or "fixed" mode, any other account).
[[nodiscard]] CardPayment card_payment_of(const Account& account);

// The same as text: "minimum", "full", "interest_only", or none.
[[nodiscard]] std::optional<std::string_view> card_payment_mode(const Account& account);

// The payment, rounded to cents, of a bill paying into `account` whose running balance is
// `balance`; none when the account has no computed payment and the bill keeps its own amount.
[[nodiscard]] std::optional<double> card_payment_amount(const Account& account, double balance);
// The same for an account whose payment mode and yearly rate (0 when none is stored) are known.
[[nodiscard]] std::optional<double> card_payment_amount(CardPayment mode, double rate, double balance);

// The payment, rounded to cents, of a bill paying into `account`, worked out from its stored
// `current_balance` (where a positive balance is what it owes) rather than a projected one; none
// when the account has no computed payment. The month's interest is owed × rate / 12, multiplied
// in that order: `card_payment_amount` groups it the other way, and the two can round a half cent
// apart.
[[nodiscard]] std::optional<double> card_payment_from_stored_balance(const Account& account);

// Credits one bill's payment `amount` into the debt account `pay_to`, capped by what it owes;
// the part that cannot be credited goes back to the paying account and out of the month's
// `bills_applied`, `estimated_bill_ids` and `total_expenses`. A card's cap carries a month of
// interest: what a payment credits beyond the debt is charged as the month's interest in its
// `interest_applied`. `debited` says whether the bill was debited at all (it has a paying account).
void pay_into_debt_account(const Account& pay_to, double amount, std::optional<int64_t> paying_account, bool debited,
                           int64_t bill_id, Balances& balances, MonthProjection& month);

// Month-end interest of every loaded account, in id order: savings and investments grow,
// debts are charged on what they owed before the month's largest payment into them. `interest`
// gets, per account that earns or is charged interest, what that did to its balance, added to
// what it already holds for the account.
void apply_month_end_interest(const std::map<int64_t, Account>& accounts, const std::vector<Bill>& bills,
                              const IdAmounts& bills_applied, Balances& balances, IdAmounts& interest);

// `apply_month_end_interest` for a caller that applies it month after month: which accounts earn
// or are charged interest, at what rate, and which bills pay into them are read once.
class MonthEndInterest {
 public:
  MonthEndInterest(const std::map<int64_t, Account>& accounts, const std::vector<Bill>& bills);
  void apply(const IdAmounts& bills_applied, Balances& balances, IdAmounts& interest) const;

 private:
  enum class Kind : uint8_t { Grows, Card, Line };
  struct Entry {
    int64_t id = 0;
    Kind kind = Kind::Grows;
    double rate = 0.0;
    std::vector<int64_t> paying_bills;  // bills paying into the account, in bill order
  };
  std::vector<Entry> entries_;  // in account id order
};

}  // namespace tr
