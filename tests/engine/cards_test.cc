/*
 * Tests for the engine's card rules: which debt accounts get a computed payment and how much it
 * is, which accounts count as debt, how a bill paid into a card or line of credit is capped, and
 * how month-end interest is charged or earned. The helpers build `Account` and `Bill` values with
 * just the fields these functions read. The payment tests start from balances where checking (id
 * 1) has already been debited by bill 7, then check what `pay_into_debt_account` gives back. The
 * checks also cover what it records in the `MonthProjection`. The interest tests check each
 * closing balance against the interest recorded for it.
 */
#include "engine/cards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/projection.h"

namespace tr {
namespace {

// Builds a minimal account of the given type; the rate stays unset unless passed, which the tests
// use for the "without a rate" cases.
Account account(int64_t id, std::string type, std::optional<double> rate = std::nullopt) {
  Account a;
  a.id = id;
  a.name = "Account " + std::to_string(id);
  a.type = std::move(type);
  a.interest_rate = rate;
  return a;
}

// A credit card whose payment mode goes in `cc_payment_type`; `std::nullopt` leaves the mode
// unset.
Account card(int64_t id, std::optional<std::string> mode, std::optional<double> rate) {
  Account a = account(id, "credit_card", rate);
  a.cc_payment_type = std::move(mode);
  return a;
}

// A line of credit; its mode goes in `loc_payment_type`, not the card field, so a mode only counts
// for the matching type.
Account credit_line(int64_t id, std::optional<std::string> mode, std::optional<double> rate) {
  Account a = account(id, "line_of_credit", rate);
  a.loc_payment_type = std::move(mode);
  return a;
}

// A mode counts only on its own account type and only when spelled exactly. So "Minimum" and
// "interest_only" on a card give no mode, and neither does "minimum" on a line of credit.
TEST(CardPaymentMode, OnlyExactModesOfTheRightTypeHaveAComputedPayment) {
  struct Case {
    Account account;
    std::optional<std::string_view> mode;
  };
  const Case cases[] = {
      {card(1, "minimum", 0.18), "minimum"},
      {card(1, "full", 0.18), "full"},
      {card(1, "fixed", 0.18), std::nullopt},
      {card(1, "Minimum", 0.18), std::nullopt},
      {card(1, std::nullopt, 0.18), std::nullopt},
      {card(1, "interest_only", 0.18), std::nullopt},
      {credit_line(1, "interest_only", 0.09), "interest_only"},
      {credit_line(1, "minimum", 0.09), std::nullopt},
      {credit_line(1, "fixed", 0.09), std::nullopt},
      {account(1, "checking"), std::nullopt},
  };
  for (const Case& c : cases) {
    // The message prints only the card mode field, so for line-of-credit cases it shows "-".
    EXPECT_EQ(card_payment_mode(c.account), c.mode) << c.account.type << " " << c.account.cc_payment_type.value_or("-");
  }
}

// Worked numbers: at 18 % on a 1000 debt, 1 % is 10, raised to the 25 floor, plus 1000 × 0.18 / 12
// = 15 of interest, giving 40. At 12 % on a 20 debt, 25.2 would exceed the 20 owed plus 0.2 of
// interest, so 20.2 is paid.
TEST(CardPaymentAmount, FollowsTheAccountsMode) {
  struct Case {
    const char* what;
    Account account;
    double balance;
    std::optional<double> payment;
  };
  // Interest-only at 7 % on 1234.56 is 7.2016, rounded to 7.2. A nullopt result means the mode
  // does not compute a payment, as with "fixed" or a "minimum" line of credit.
  const Case cases[] = {
      {"minimum: 1 % floored at 25, plus interest", card(1, "minimum", 0.18), -1000, 40},
      {"minimum: 1 % above the floor", card(1, "minimum", 0.24), -5000, 150},
      {"minimum: never more than owed plus interest", card(1, "minimum", 0.12), -20, 20.2},
      {"minimum without a rate", card(1, "minimum", std::nullopt), -1000, 25},
      {"minimum owing nothing", card(1, "minimum", 0.18), 0, 0},
      {"minimum with a positive balance", card(1, "minimum", 0.18), 80, 0},
      {"full pays what is owed", card(1, "full", 0.18), -812.34, 812.34},
      {"full owing nothing", card(1, "full", 0.18), 15, 0},
      {"interest only", credit_line(1, "interest_only", 0.09), -10000, 75},
      {"interest only is rounded", credit_line(1, "interest_only", 0.07), -1234.56, 7.2},
      {"fixed card keeps the bill amount", card(1, "fixed", 0.18), -1000, std::nullopt},
      {"minimum line of credit keeps the bill amount", credit_line(1, "minimum", 0.09), -1000, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card_payment_amount(c.account, c.balance), c.payment) << c.what;
  }
}

// Id 9 is not in the map, and the result for it is false.
TEST(IsDebtAccount, CardsAndLinesOfCreditThatAreLoaded) {
  const std::map<int64_t, Account> accounts = {
      {1, account(1, "checking")},
      {2, card(2, "full", std::nullopt)},
      {3, credit_line(3, std::nullopt, std::nullopt)},
      {4, account(4, "savings")},
  };
  EXPECT_FALSE(is_debt_account(accounts, 1));
  EXPECT_TRUE(is_debt_account(accounts, 2));
  EXPECT_TRUE(is_debt_account(accounts, 3));
  EXPECT_FALSE(is_debt_account(accounts, 4));
  EXPECT_FALSE(is_debt_account(accounts, 9));
}

// A bill of `amount` already debited from checking (id 1), paying into the debt account 2.
struct PaymentCase {
  const char* what;
  Account pay_to;
  double owed_balance;
  double amount;
  // False means checking was never debited, so the case leaves balances, `bills_applied` and
  // `total_expenses` as they start.
  bool debited;
  double want_pay_to;
  double want_checking;
  // nullopt means bill 7 is expected to be gone from `bills_applied`.
  std::optional<double> want_applied;
  double want_total_expenses;
};

// Worked cap: a card owing 300 at 12 % takes at most 300 + 3 = 303. Of the 500 debited, 197 goes
// back to checking (500 → 697), and `bills_applied` and `total_expenses` drop to 303. Without a
// rate, or on a line of credit, the cap is the 300 debt alone.
TEST(PayIntoDebtAccount, CapsThePaymentAtWhatIsOwedAndGivesTheRestBack) {
  const PaymentCase cases[] = {
      {"card owing more than the bill", card(2, "fixed", 0.12), -1000, 500, true, -500, 500, 500, 500},
      {"card cap includes a month of interest", card(2, "fixed", 0.12), -300, 500, true, 0, 697, 303, 303},
      {"card without a rate caps at the debt", card(2, "fixed", std::nullopt), -300, 500, true, 0, 700, 300, 300},
      {"line of credit caps at the debt", credit_line(2, "fixed", 0.12), -300, 500, true, 0, 700, 300, 300},
      {"nothing owed takes the payment back", card(2, "fixed", 0.12), 0, 500, true, 0, 1000, std::nullopt, 0},
      {"a credit balance stays", card(2, "fixed", 0.12), 40, 500, true, 40, 1000, std::nullopt, 0},
      {"not debited still credits the capped amount", card(2, "fixed", 0.12), -300, 500, false, 0, 1000,
       std::nullopt, 0},
  };
  for (const PaymentCase& c : cases) {
    // Checking starts at 1000 so each case's expected checking value shows directly how much was
    // given back.
    Balances balances = {{1, 1000.0}, {2, c.owed_balance}};
    MonthProjection month;
    if (c.debited) {
      balances[1] -= c.amount;
      month.bills_applied[7] = c.amount;
      month.estimated_bill_ids.insert(7);
      month.total_expenses = c.amount;
    }
    // The paying account id is passed only when the bill was debited; bill id 7 matches the entry
    // seeded above.
    pay_into_debt_account(c.pay_to, c.amount, c.debited ? std::optional<int64_t>(1) : std::nullopt, c.debited, 7,
                          balances, month);
    EXPECT_DOUBLE_EQ(balances[2], c.want_pay_to) << c.what;
    EXPECT_DOUBLE_EQ(balances[1], c.want_checking) << c.what;
    auto applied = month.bills_applied.find(7);
    EXPECT_EQ(applied == month.bills_applied.end() ? std::nullopt : std::optional(applied->second), c.want_applied)
        << c.what;
    EXPECT_DOUBLE_EQ(month.total_expenses, c.want_total_expenses) << c.what;
  }
}

// The first block trims a payment to its cap, which takes bill 7 out of the estimated set. The
// second block gives the whole payment back, which removes the bill from `bills_applied` but
// leaves it marked as estimated.
TEST(PayIntoDebtAccount, ACappedPaymentIsNoLongerEstimatedButATakenBackOneKeepsItsMark) {
  {
    Balances balances = {{1, 500.0}, {2, -300.0}};
    MonthProjection month;
    month.bills_applied[7] = 500;
    month.estimated_bill_ids.insert(7);
    pay_into_debt_account(card(2, "fixed", std::nullopt), 500, 1, true, 7, balances, month);
    EXPECT_FALSE(month.estimated_bill_ids.contains(7));
  }
  {
    Balances balances = {{1, 500.0}, {2, 0.0}};
    MonthProjection month;
    month.bills_applied[7] = 500;
    month.estimated_bill_ids.insert(7);
    pay_into_debt_account(card(2, "fixed", std::nullopt), 500, 1, true, 7, balances, month);
    EXPECT_TRUE(month.estimated_bill_ids.contains(7));
    EXPECT_FALSE(month.bills_applied.contains(7));
  }
}

// A card's payment may carry a month of interest on top of what it owes: in the month that pays
// the card off, the part beyond the debt is that interest, and the month records it as charged,
// so that the balance before, the payment and the interest make the $0 the card ends at.
TEST(PayIntoDebtAccount, ThePaymentThatPaysACardOffCarriesTheMonthsInterest) {
  // Checking starts at 1000 minus the payment, so 1000 minus its final balance is the amount the
  // card was actually credited.
  struct Case {
    const char* what;
    Account pay_to;
    double owed_balance;
    double amount;
    double want_pay;                 // what the card is credited
    std::optional<double> interest;  // what the payment recorded as interest; none: nothing
  };
  // At 22.99 % a 178.91 debt carries 3.43 of interest (3.4276 rounded), so the 182.34 payment is
  // exactly the cap and records -3.43. At 24 % on 100 the cap is 102, so a payment of 101 is
  // credited whole and its extra 1 is interest.
  const Case cases[] = {
      {"a minimum payment that is the whole debt and its interest", card(2, "minimum", 0.2299), -178.91, 182.34,
       182.34, -3.43},
      {"more than owed, less than the cap", card(2, "fixed", 0.24), -100, 101, 101, -1},
      {"more than the cap: the cap is credited", card(2, "fixed", 0.12), -300, 500, 303, -3},
      {"exactly what is owed carries no interest", card(2, "fixed", 0.12), -300, 300, 300, std::nullopt},
      {"less than owed carries no interest", card(2, "fixed", 0.12), -1000, 500, 500, std::nullopt},
      {"a card without a rate", card(2, "fixed", std::nullopt), -300, 500, 300, std::nullopt},
      {"a line of credit is capped at its debt", credit_line(2, "fixed", 0.12), -250, 300, 250, std::nullopt},
      {"nothing owed", card(2, "fixed", 0.12), 0, 500, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    Balances balances = {{1, 1000.0 - c.amount}, {2, c.owed_balance}};
    MonthProjection month;
    month.bills_applied[7] = c.amount;
    month.total_expenses = c.amount;
    pay_into_debt_account(c.pay_to, c.amount, 1, true, 7, balances, month);
    EXPECT_DOUBLE_EQ(1000.0 - balances[1], c.want_pay) << c.what;
    if (c.interest) {
      ASSERT_EQ(month.interest_applied.size(), 1u) << c.what;
      EXPECT_NEAR(month.interest_applied.at(2), *c.interest, 1e-9) << c.what;
      // The opening balance, the payment and the recorded interest must add up to the card's final
      // balance, which the comment above this test puts at $0.
      EXPECT_NEAR(c.owed_balance + c.want_pay + month.interest_applied.at(2), balances[2], 1e-9) << c.what;
    } else {
      EXPECT_TRUE(month.interest_applied.empty()) << c.what;
    }
  }
}

// Month end adds its own charge to what a payment earlier in the month recorded.
TEST(MonthEndInterest, AddsToInterestAPaymentAlreadyRecorded) {
  // One month at 12 % on the 50 owed is 0.5, which is added to the -3 already recorded rather than
  // replacing it.
  const std::map<int64_t, Account> accounts = {{2, card(2, "fixed", 0.12)}};
  Balances balances = {{2, -50.0}};  // charged again after the payment that paid it off
  IdAmounts interest = {{2, -3.0}};
  apply_month_end_interest(accounts, {}, {}, balances, interest);
  EXPECT_DOUBLE_EQ(balances[2], -50.5);
  ASSERT_EQ(interest.size(), 1u);
  EXPECT_NEAR(interest.at(2), -3.5, 1e-9);
}

// Account 9 has no balance entry, so nothing is returned to it and no entry is created for it. The
// line of credit has no rate, so it is credited only its 300 debt and ends at 0.
TEST(PayIntoDebtAccount, PayingAccountThatIsNotOpenGetsNothingBack) {
  Balances balances = {{2, -300.0}};
  MonthProjection month;
  pay_into_debt_account(credit_line(2, std::nullopt, std::nullopt), 500, 9, true, 7, balances, month);
  EXPECT_DOUBLE_EQ(balances[2], 0.0);
  EXPECT_EQ(balances.size(), 1u);
}

// With a NaN balance no cap applies: bill 7 stays at 500 and checking, never debited here, is left
// at 1000.
TEST(PayIntoDebtAccount, ABalanceThatIsNotANumberPaysTheWholeAmount) {
  Balances balances = {{1, 1000.0}, {2, std::numeric_limits<double>::quiet_NaN()}};
  MonthProjection month;
  month.bills_applied[7] = 500;
  month.total_expenses = 500;
  pay_into_debt_account(card(2, "fixed", 0.12), 500, 1, true, 7, balances, month);
  EXPECT_DOUBLE_EQ(month.bills_applied[7], 500);
  EXPECT_DOUBLE_EQ(balances[1], 1000.0);
}

// A bill that pays into `pay_to`; the interest tests count only bills aimed at the account being
// charged.
Bill payment_bill(int64_t id, int64_t pay_to) {
  Bill b;
  b.id = id;
  b.label = "Payment";
  b.pay_to_account_id = pay_to;
  return b;
}

// Debt interest is charged on the balance before the month's largest payment into it. With bill 11
// at 200 and bill 10 at 100, the base is 1000 + 200 = 1200, and 1 % of that is the -12 charged.
// Bill 12 pays account 99, so its 2000 is ignored.
TEST(MonthEndInterest, GrowsSavingsAndChargesDebtsBeforeTheLargestPayment) {
  struct Case {
    const char* what;
    Account account;
    double balance;
    double paid_in;  // the month's largest payment into the account
    double want;
    std::optional<double> interest;  // what the month's interest did to the balance; none: no interest
  };
  // Full mode and rateless cards are only rounded to cents, while rateless lines and savings keep
  // unrounded balances. A zero savings balance still records 0 of interest, but a 0 % rate records
  // nothing.
  const Case cases[] = {
      {"savings earns a month of interest", account(1, "savings", 0.03), 10000, 0, 10025, 25},
      {"investment earns too", account(1, "investment", 0.06), 1000, 0, 1005, 5},
      {"negative savings are multiplied the same way", account(1, "savings", 0.12), -100, 0, -101, -1},
      {"savings at nothing earn nothing", account(1, "savings", 0.12), 0, 0, 0, 0},
      {"savings at rate 0", account(1, "savings", 0.0), 10000, 0, 10000, std::nullopt},
      {"savings without a rate", account(1, "savings"), 10000.004, 0, 10000.004, std::nullopt},
      {"checking never earns", account(1, "checking", 0.05), 10000, 0, 10000, std::nullopt},
      {"card charged on the debt before the payment", card(1, "minimum", 0.12), -1000, 200, -1012, -12},
      {"card in full mode is only rounded", card(1, "full", 0.12), -1000.004, 200, -1000, std::nullopt},
      {"card without a rate is only rounded", card(1, "fixed", std::nullopt), -999.996, 0, -1000, std::nullopt},
      {"card in credit is left alone", card(1, "fixed", 0.12), 50.004, 0, 50.004, std::nullopt},
      {"card owing nothing", card(1, "minimum", 0.12), 0, 0, 0, std::nullopt},
      {"line of credit charged", credit_line(1, "interest_only", 0.12), -1000, 200, -1012, -12},
      {"line of credit without a payment", credit_line(1, "fixed", 0.085), -5000, 0, -5035.42, -35.42},
      {"line of credit without a rate is unchanged", credit_line(1, "fixed", std::nullopt), -1000.004, 0,
       -1000.004, std::nullopt},
      {"line of credit in credit is left alone", credit_line(1, "fixed", 0.12), 20, 0, 20, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::map<int64_t, Account> accounts = {{1, c.account}};
    const std::vector<Bill> bills = {payment_bill(10, 1), payment_bill(11, 1), payment_bill(12, 99)};
    IdAmounts applied;
    // With no payment the applied map stays empty, so the charge is on the balance alone: 5000 ×
    // 0.085 / 12 = 35.4166, rounded to 35.42.
    if (c.paid_in > 0) {
      applied[10] = c.paid_in / 2;
      applied[11] = c.paid_in;
      applied[12] = c.paid_in * 10;  // into another account: not counted
    }
    Balances balances = {{1, c.balance}};
    IdAmounts interest;
    apply_month_end_interest(accounts, bills, applied, balances, interest);
    EXPECT_DOUBLE_EQ(balances[1], c.want) << c.what;
    if (c.interest) {
      ASSERT_EQ(interest.size(), 1u) << c.what;
      EXPECT_NEAR(interest.at(1), *c.interest, 1e-9) << c.what;
      // The balance before interest and the interest make the closing balance.
      EXPECT_DOUBLE_EQ(c.balance + interest.at(1), c.want) << c.what;
    } else {
      EXPECT_TRUE(interest.empty()) << c.what;
    }
  }
}

// Savings 2000 at 6 % earns 10 and the line's 500 at 12 % costs 5. Checking and the full-mode card
// record nothing, so only ids 3 and 12 appear.
TEST(MonthEndInterest, RecordsEveryAccountInIdOrder) {
  const std::map<int64_t, Account> accounts = {{3, account(3, "savings", 0.06)},
                                               {5, account(5, "checking")},
                                               {12, credit_line(12, "interest_only", 0.12)},
                                               {20, card(20, "full", 0.2)}};
  Balances balances = {{3, 2000}, {5, 100}, {12, -500}, {20, -300}};
  IdAmounts interest;
  apply_month_end_interest(accounts, {}, {}, balances, interest);
  EXPECT_EQ(interest, (IdAmounts{{3, 10}, {12, -5}}));
}

// An account missing from `balances` gets no entry created in either map.
TEST(MonthEndInterest, AccountsWithoutABalanceAreSkipped) {
  const std::map<int64_t, Account> accounts = {{1, account(1, "savings", 0.03)}};
  Balances balances;
  IdAmounts interest;
  apply_month_end_interest(accounts, {}, {}, balances, interest);
  EXPECT_TRUE(balances.empty());
  EXPECT_TRUE(interest.empty());
}

}  // namespace
}  // namespace tr
