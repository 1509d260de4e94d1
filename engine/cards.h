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

// How a payment into the account is worked out: "minimum" or "full" for a credit card in that
// exact mode, "interest_only" for a line of credit in that exact mode, none otherwise (a card
// in "fixed" mode, a line of credit in "minimum" or "fixed" mode, any other account).
[[nodiscard]] std::optional<std::string_view> card_payment_mode(const Account& account);

// The payment, rounded to cents, of a bill paying into `account` whose running balance is
// `balance`; none when the account has no computed payment and the bill keeps its own amount.
[[nodiscard]] std::optional<double> card_payment_amount(const Account& account, double balance);

// The payment, rounded to cents, of a bill paying into `account`, worked out from its stored
// `current_balance` (where a positive balance is what it owes) rather than a projected one; none
// when the account has no computed payment. The month's interest is owed × rate / 12, multiplied
// in that order: `card_payment_amount` groups it the other way, and the two can round a half cent
// apart.
[[nodiscard]] std::optional<double> card_payment_from_stored_balance(const Account& account);

// Credits one bill's payment `amount` into the debt account `pay_to`, capped by what it owes;
// the part that cannot be credited goes back to the paying account and out of the month's
// `bills_applied`, `estimated_bill_ids` and `total_expenses`. `debited` says whether the bill
// was debited at all (it has a paying account).
void pay_into_debt_account(const Account& pay_to, double amount, std::optional<int64_t> paying_account, bool debited,
                           int64_t bill_id, Balances& balances, MonthProjection& month);

// Month-end interest of every loaded account, in id order: savings and investments grow,
// debts are charged on what they owed before the month's largest payment into them.
void apply_month_end_interest(const std::map<int64_t, Account>& accounts, const std::vector<Bill>& bills,
                              const IdAmounts& bills_applied, Balances& balances);

}  // namespace tr
