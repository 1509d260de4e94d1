/*
 * Exercises run_projection end to end on small plans that Plan builds in memory, filling a
 * ProjectionInputs with accounts, scenarios, income, bills, transfers, one-time items, spending
 * and completions, then running from January 2025. Each test reads months out of the result and
 * checks balances, applied amounts, id sets and totals against hand-worked numbers. Together the
 * expectations fix the order within a month: income before bills, one-time expenses after bills,
 * and interest last. They also fix how debt accounts take a negative sign, which account pays when
 * none or a closed one is named, and that totals are rounded to cents once.
 */
#include "engine/projection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/dates.h"

namespace tr {
namespace {

using std::chrono::year;

using test::ym;
using test::ymd;

// Every builder starts its item in this month and run() starts here too, so a test that passes no
// end gets exactly one month.
const Date kStart = ym(2025, 1);

// A small plan built in memory: one baseline scenario (1) and whatever a test adds.
struct Plan {
  ProjectionInputs in;

  // Scenario 1 is also the baseline, so items built with scenario_id 1 run unless a switch makes
  // another scenario active.
  Plan() {
    in.scenarios[1] = Scenario{1, "Baseline", true};
    in.baseline_scenario_id = 1;
  }

  // The name is the type and id, such as "checking 1", as the result's account_names reports. The
  // balance is stored with the sign given; debts are made negative by the projection itself.
  Account& account(int64_t id, std::string type, double balance, std::optional<double> rate = std::nullopt) {
    Account& a = in.accounts[id];
    a.id = id;
    a.name = type + " " + std::to_string(id);
    a.type = std::move(type);
    a.current_balance = balance;
    a.interest_rate = rate;
    return a;
  }

  // Tests use the returned reference at once, before another stream is pushed onto the same list.
  IncomeStream& income(int64_t id, double amount, std::optional<int64_t> deposit = std::nullopt,
                       std::string frequency = "monthly") {
    IncomeStream s;
    s.id = id;
    s.scenario_id = 1;
    s.amount = amount;
    s.frequency = std::move(frequency);
    s.start_month = kStart;
    s.deposit_account_id = deposit;
    in.income_streams.push_back(s);
    return in.income_streams.back();
  }

  // from is the pay-from account and to the pay-to account. Either may be absent, and the
  // WhoPaysABill cases show what each combination does.
  Bill& bill(int64_t id, double amount, std::optional<int64_t> from = std::nullopt,
             std::optional<int64_t> to = std::nullopt, std::string frequency = "monthly") {
    Bill b;
    b.id = id;
    b.label = "Bill " + std::to_string(id);
    b.default_amount = amount;
    b.frequency = std::move(frequency);
    b.start_month = kStart;
    b.pay_from_account_id = from;
    b.pay_to_account_id = to;
    in.bills.push_back(b);
    return in.bills.back();
  }

  // A monthly transfer of everything above `keep` in `from`.
  Transfer& transfer_above(int64_t id, int64_t from, int64_t to, double keep) {
    Transfer t;
    t.id = id;
    t.from_account_id = from;
    t.to_account_id = to;
    t.is_above = true;
    t.keep_at_least = keep;
    t.start_month = kStart;
    in.transfers.push_back(t);
    return in.transfers.back();
  }

  // Income items are labelled "Gift" and expenses carry no label. As the tests show, an absent
  // account, or 0 for an expense, falls back to the default account.
  void one_time_income(int64_t id, double amount, Date month, std::optional<int64_t> account = std::nullopt) {
    in.one_time_income.push_back(OneTimeItem{id, "Gift", amount, month, account});
  }

  void one_time_expense(int64_t id, double amount, Date month, std::optional<int64_t> account = std::nullopt) {
    in.one_time_expenses.push_back(OneTimeItem{id, std::nullopt, amount, month, account});
  }

  // Occurrence 0 marks a monthly item's whole month done; 1 and up mark single dates of items that
  // fall several times a month.
  void complete(std::string type, int64_t id, Date month, uint8_t occurrence = 0) {
    in.completions.insert(CompletionKey{std::move(type), id, month, occurrence});
  }

  // With the default end the run covers kStart only, and the sandbox argument stays empty.
  ProjectionResult run(Date end = kStart) const { return run_projection(in, kStart, end, std::nullopt); }
};

// A copy, so a test can take a month of a result it does not keep.
MonthProjection month_of(const ProjectionResult& r, Date month) { return r.months.at(month); }

// Gives nullopt when the bill was not applied at all, so a case can expect "not applied" apart
// from any amount.
std::optional<double> applied(const IdAmounts& m, int64_t id) {
  auto it = m.find(id);
  return it == m.end() ? std::nullopt : std::optional(it->second);
}

// Mid-month start and end dates are cut to the first of their months, giving four months keyed and
// labelled by those firsts. Sandbox id 7 is passed through unchanged.
TEST(RunProjection, ProjectsEveryMonthFromStartToEndAsFirstDays) {
  Plan p;
  p.account(1, "checking", 100);
  const ProjectionResult r = run_projection(p.in, ymd(2024, 11, 15), ymd(2025, 2, 20), 7);
  EXPECT_EQ(r.start_month, ym(2024, 11));
  EXPECT_EQ(r.end_month, ym(2025, 2));
  EXPECT_EQ(r.sandbox_id, 7);
  std::vector<Date> months;
  for (const auto& [month, m] : r.months) {
    months.push_back(month);
    EXPECT_EQ(m.month, month);
  }
  EXPECT_EQ(months, (std::vector<Date>{ym(2024, 11), ym(2024, 12), ym(2025, 1), ym(2025, 2)}));
  EXPECT_EQ(r.account_names, (std::map<int64_t, std::string>{{1, "checking 1"}}));
  EXPECT_EQ(r.scenario_names, (std::map<int64_t, std::string>{{1, "Baseline"}}));
}

// Names are still reported and both months kept as given, but the month map stays empty.
TEST(RunProjection, AStartAfterTheEndGivesNamesButNoMonths) {
  Plan p;
  p.account(1, "checking", 100);
  const ProjectionResult r = run_projection(p.in, ym(2025, 3), ym(2025, 2), std::nullopt);
  EXPECT_TRUE(r.months.empty());
  EXPECT_EQ(r.start_month, ym(2025, 3));
  EXPECT_EQ(r.end_month, ym(2025, 2));
  EXPECT_EQ(r.account_names.size(), 1u);
}

// Credit cards and lines of credit open negative whether stored as 500 or -500, while a negative
// checking balance is kept as is: -20 - 500 - 500 - 250 gives -1,270.
TEST(RunProjection, DebtsOpenNegativeWhateverTheStoredSign) {
  Plan p;
  p.account(1, "checking", -20);
  p.account(2, "credit_card", 500);
  p.account(3, "credit_card", -500);
  p.account(4, "line_of_credit", 250);
  const MonthProjection& m = month_of(p.run(), kStart);
  EXPECT_EQ(m.account_balances, (IdAmounts{{1, -20}, {2, -500}, {3, -500}, {4, -250}}));
  EXPECT_DOUBLE_EQ(m.net_worth, -1270);
}

// 1,000 in checking less the card's 250 owed.
TEST(RunProjection, NetWorthCountsDebtsNegative) {
  Plan p;
  p.account(1, "checking", 1000);
  p.account(2, "credit_card", 250);
  EXPECT_DOUBLE_EQ(month_of(p.run(), kStart).net_worth, 750);
}

// Stream 10 starts before the run and the other two at kStart, but each runs only while its
// scenario is active, so exactly one stream appears per month. The second switch names scenario 1
// as its first field, yet still takes effect in June while scenario 2 is active.
TEST(RunProjection, ScenarioSwitchesPickWhoseIncomeRuns) {
  Plan p;
  p.account(1, "checking", 0);
  p.in.scenarios[2] = Scenario{2, "New job", false};
  p.in.scenarios[3] = Scenario{3, "Sabbatical", false};
  p.income(10, 100, 1).start_month = ym(2024, 1);
  p.income(20, 200, 1).scenario_id = 2;
  p.income(30, 300, 1).scenario_id = 3;
  p.in.scenario_switches = {ScenarioSwitch{std::nullopt, 2, ym(2025, 2)}, ScenarioSwitch{1, 3, ym(2025, 6)}};
  const ProjectionResult r = run_projection(p.in, ym(2024, 12), ym(2025, 7), std::nullopt);
  struct Case {
    Date month;
    int64_t scenario;
    const char* name;
    int64_t stream;
  };
  const Case cases[] = {
      {ym(2024, 12), 1, "Baseline", 10}, {ym(2025, 1), 1, "Baseline", 10},
      {ym(2025, 2), 2, "New job", 20},   {ym(2025, 5), 2, "New job", 20},
      {ym(2025, 6), 3, "Sabbatical", 30}, {ym(2025, 7), 3, "Sabbatical", 30},
  };
  for (const Case& c : cases) {
    const MonthProjection& m = month_of(r, c.month);
    EXPECT_EQ(m.active_scenario_id, c.scenario) << month_key_text(c.month);
    EXPECT_EQ(m.active_scenario_name, c.name) << month_key_text(c.month);
    ASSERT_EQ(m.income_applied.size(), 1u) << month_key_text(c.month);
    EXPECT_EQ(m.income_applied.begin()->first, c.stream) << month_key_text(c.month);
  }
}

// The id is still reported when no loaded scenario has it; only the name falls back to empty.
TEST(RunProjection, AnActiveScenarioThatIsNotLoadedLeavesTheNameEmpty) {
  Plan p;
  p.account(1, "checking", 0);
  p.in.scenario_switches = {ScenarioSwitch{std::nullopt, 42, kStart}};
  const MonthProjection& m = month_of(p.run(), kStart);
  EXPECT_EQ(m.active_scenario_id, 42);
  EXPECT_EQ(m.active_scenario_name, "");
}

// Stream 10 loses occurrences 2 and 4 of five, leaving three. Stream 11 has all five marked and
// vanishes. Monthly stream 12 is done through occurrence 0.
TEST(RunProjection, IncomeOccurrencesMarkedDoneAreLeftOut) {
  // January 2025 has five Fridays: 3, 10, 17, 24 and 31.
  Plan p;
  p.account(1, "checking", 0);
  p.income(10, 10.125, 1, "weekly");
  p.income(11, 200, 1, "weekly");
  p.income(12, 300, 1);
  p.income(13, 0, 1);
  p.income(14, 0, 1, "weekly");
  p.complete("income", 10, kStart, 2);
  p.complete("income", 10, kStart, 4);
  for (uint8_t k = 1; k <= 5; ++k) p.complete("income", 11, kStart, k);
  p.complete("income", 12, kStart, 0);
  p.complete("income", 13, kStart, 1);  // occurrence 1 does not mark a monthly stream done
  const ProjectionResult r = p.run(ym(2025, 2));

  const MonthProjection& jan = month_of(r, kStart);
  EXPECT_EQ(jan.income_applied, (IdAmounts{{10, 30.38}, {13, 0}}));  // 3 x 10.125, rounded
  // Paychecks of $0 are due but deposit nothing; paychecks all received are not due at all.
  EXPECT_EQ(jan.zero_income_ids, (IdSet{14}));
  EXPECT_DOUBLE_EQ(jan.total_income, 30.38);
  EXPECT_DOUBLE_EQ(jan.account_balances.at(1), 30.38);

  // February: four Fridays, nothing marked.
  const MonthProjection& feb = month_of(r, ym(2025, 2));
  // Four Fridays with nothing marked: 4 × 10.125 = 40.5 and 4 × 200 = 800. Stream 14, paying 0, is
  // again absent from the applied map.
  EXPECT_EQ(feb.income_applied, (IdAmounts{{10, 40.5}, {11, 800}, {12, 300}, {13, 0}}));
}

// Account 1 gets streams 11 and 12 as the default account, 200 + 300 = 500. Stream 13's 400 goes
// nowhere and is left out of the total, which is 100 + 200 + 300 = 600.
TEST(RunProjection, IncomeGoesToItsAccountOrTheDefaultOrNowhere) {
  {
    Plan p;
    p.account(1, "savings", 0);
    p.account(2, "checking", 0);
    p.account(3, "checking", 0);
    p.in.default_account_id = 1;
    p.income(10, 100, 2);
    p.income(11, 200);      // absent: the default account
    p.income(12, 300, 0);   // 0 counts as absent
    p.income(13, 400, 99);  // closed account: not applied, not counted
    const MonthProjection& m = month_of(p.run(), kStart);
    EXPECT_EQ(m.account_balances, (IdAmounts{{1, 500}, {2, 100}, {3, 0}}));
    EXPECT_EQ(m.income_applied, (IdAmounts{{10, 100}, {11, 200}, {12, 300}}));
    EXPECT_DOUBLE_EQ(m.total_income, 600);
  }
  {
    Plan p;  // no accounts at all, so no default account
    // With no accounts there is no default, so even an undirected stream is dropped, not counted.
    p.income(10, 100);
    const MonthProjection& m = month_of(p.run(), kStart);
    EXPECT_TRUE(m.income_applied.empty());
    EXPECT_DOUBLE_EQ(m.total_income, 0);
  }
}

// The end month is inclusive, so stream 10 still pays in February. An ends change takes effect in
// its own month, so stream 12 stops in February.
TEST(RunProjection, IncomeOutsideItsMonthsOrEndedDoesNothing) {
  Plan p;
  p.account(1, "checking", 0);
  p.income(10, 100, 1).end_month = ym(2025, 2);
  p.income(11, 100, 1).start_month = ym(2025, 2);
  p.income(12, 100, 1);
  p.in.income_changes[12] = {AmountChange{ym(2025, 2), ChangeKind::ends, std::nullopt, false}};
  const ProjectionResult r = p.run(ym(2025, 3));
  EXPECT_EQ(month_of(r, ym(2025, 1)).income_applied, (IdAmounts{{10, 100}, {12, 100}}));
  EXPECT_EQ(month_of(r, ym(2025, 2)).income_applied, (IdAmounts{{10, 100}, {11, 100}}));
  EXPECT_EQ(month_of(r, ym(2025, 3)).income_applied, (IdAmounts{{11, 100}}));
}

// The salary, begun in June 2024 at 3% with no raise month, already shows one raise in January
// (1,000 to 1,030) and is marked estimated. Rent waits for its March raise month, 500 × 1.02 =
// 510, and is estimated only from then.
TEST(RunProjection, EscalatedAmountsAreMarkedEstimated) {
  Plan p;
  p.account(1, "checking", 10000);
  IncomeStream& salary = p.income(10, 1000, 1);
  salary.start_month = ym(2024, 6);
  salary.escalation_rate = 0.03;
  Bill& rent = p.bill(20, 500, 1);
  rent.start_month = ym(2024, 6);
  rent.escalation_rate = 0.02;
  rent.raise_month = 3;
  const ProjectionResult r = p.run(ym(2025, 3));
  const MonthProjection& jan = month_of(r, ym(2025, 1));
  EXPECT_EQ(jan.income_applied.at(10), 1030);
  EXPECT_EQ(jan.estimated_income_ids, (IdSet{10}));
  EXPECT_EQ(jan.bills_applied.at(20), 500);
  EXPECT_TRUE(jan.estimated_bill_ids.empty());
  const MonthProjection& mar = month_of(r, ym(2025, 3));
  EXPECT_EQ(mar.bills_applied.at(20), 510);
  EXPECT_EQ(mar.estimated_bill_ids, (IdSet{20}));
}

// Item 5 falls to default account 1, item 7 and expense 17 are marked done, and item 9 is due in
// February.
TEST(RunProjection, OneTimeItemsRunInTheirMonthEvenWithoutAnOpenAccount) {
  Plan p;
  p.account(1, "checking", 1000);
  p.account(2, "credit_card", 0);
  p.one_time_income(5, 50, kStart);
  p.one_time_income(6, 70, kStart, 99);  // closed account: listed and counted, no balance moves
  p.one_time_income(7, 90, kStart);
  p.one_time_income(8, 10, ymd(2025, 1, 15));  // not a first-of-month: never runs
  p.one_time_income(9, 30, ym(2025, 2));
  p.complete("one_time_income", 7, kStart);
  p.one_time_expense(15, 20, kStart, 2);  // a card pays a one-time expense itself
  p.one_time_expense(16, 40, kStart, 0);  // 0: the default account
  p.one_time_expense(17, 60, kStart);
  p.complete("one_time_expense", 17, kStart);
  const ProjectionResult r = p.run(ym(2025, 2));
  const MonthProjection& jan = month_of(r, kStart);
  std::vector<int64_t> income_ids, expense_ids;
  for (const OneTimeItem& i : jan.one_time_income) income_ids.push_back(i.id);
  for (const OneTimeItem& i : jan.one_time_expenses) expense_ids.push_back(i.id);
  EXPECT_EQ(income_ids, (std::vector<int64_t>{5, 6}));
  EXPECT_EQ(expense_ids, (std::vector<int64_t>{15, 16}));
  EXPECT_EQ(jan.one_time_expenses[1].account_id, 0);  // kept as stored
  // Income 50 + 70 = 120 and expenses 20 + 40 = 60. Checking ends at 1,000 + 50 - 40 = 1,010, and
  // the card carries its own 20.
  EXPECT_DOUBLE_EQ(jan.total_income, 120);
  EXPECT_DOUBLE_EQ(jan.total_expenses, 60);
  EXPECT_EQ(jan.account_balances, (IdAmounts{{1, 1010}, {2, -20}}));
  EXPECT_EQ(month_of(r, ym(2025, 2)).one_time_income.size(), 1u);
}

// An envelope bill pays its amount less what was spent on it that month, and is dropped rather
// than applied at 0 when nothing is left. In January bill 20 pays 300 - 120 = 180 and bill 21,
// fully spent, is absent. In March bill 21's 400 of spending does not make it go negative.
TEST(RunProjection, EnvelopeBillsPayOnlyWhatIsLeftInEveryMonth) {
  Plan p;
  p.account(1, "checking", 1000);
  p.bill(20, 300, 1).is_envelope = true;
  p.bill(21, 300, 1).is_envelope = true;
  p.bill(22, 300, 1);  // not an envelope: spending does not matter
  p.in.month_spending = {{{20, kStart}, 120},       {{21, kStart}, 300},       {{22, kStart}, 100},
                         {{20, ym(2025, 3)}, 50},   {{21, ym(2025, 3)}, 400},  {{22, ym(2025, 3)}, 100},
                         {{21, ym(2025, 4)}, 0.5}};
  const ProjectionResult r = p.run(ym(2025, 4));
  struct Case {
    Date month;
    IdAmounts applied;
    double expenses;
  };
  const Case cases[] = {
      {kStart, {{20, 180}, {22, 300}}, 480},
      {ym(2025, 2), {{20, 300}, {21, 300}, {22, 300}}, 900},  // nothing logged
      {ym(2025, 3), {{20, 250}, {22, 300}}, 550},             // a later month counts the same way
      {ym(2025, 4), {{20, 300}, {21, 299.5}, {22, 300}}, 899.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(month_key_text(c.month));
    EXPECT_EQ(month_of(r, c.month).bills_applied, c.applied);
    EXPECT_DOUBLE_EQ(month_of(r, c.month).total_expenses, c.expenses);
  }
}

// With the second of its three dates done, bill 20 pays twice: 2 × 33.335 = 66.67. The
// twice-a-month bill has both dates done, and the monthly bill has occurrence 0 done. The
// quarterly bill begun in December is not due in January, and the when_planned bill applies
// nothing.
TEST(RunProjection, BillOccurrencesMarkedDoneAreLeftOut) {
  // Every two weeks from Friday 3 January 2025: three dates in January.
  Plan p;
  p.account(1, "checking", 1000);
  p.bill(20, 33.335, 1, std::nullopt, "every_2_weeks");
  p.bill(21, 50, 1, std::nullopt, "twice_a_month");
  p.bill(22, 70, 1);
  p.bill(23, 80, 1, std::nullopt, "quarterly").start_month = ym(2024, 12);
  p.bill(24, 10, 1, std::nullopt, "when_planned");
  p.complete("bill", 20, kStart, 2);
  p.complete("bill", 21, kStart, 1);
  p.complete("bill", 21, kStart, 2);
  p.complete("bill", 22, kStart, 0);
  const MonthProjection& m = month_of(p.run(), kStart);
  EXPECT_EQ(m.bills_applied, (IdAmounts{{20, 66.67}}));
  EXPECT_DOUBLE_EQ(m.total_expenses, 66.67);
}

TEST(RunProjection, WhoPaysABill) {
  struct Case {
    const char* what;
    std::optional<int64_t> from;
    std::optional<int64_t> to;
    IdAmounts balances;
    std::optional<double> applied;
  };
  // 1 checking (the default), 2 savings, 3 card (fixed mode, no rate), 4 line of credit.
  const Case cases[] = {
      {"from checking", 1, std::nullopt, {{1, 900}, {2, 1000}, {3, -1000}, {4, -1000}}, 100},
      {"no account: the default", std::nullopt, std::nullopt, {{1, 900}, {2, 1000}, {3, -1000}, {4, -1000}}, 100},
      {"a card pays through the default", 3, std::nullopt, {{1, 900}, {2, 1000}, {3, -1000}, {4, -1000}}, 100},
      {"checking into savings is a transfer, not a bill", 1, 2, {{1, 1000}, {2, 1000}, {3, -1000}, {4, -1000}},
       std::nullopt},
      {"line of credit into savings", 4, 2, {{1, 1000}, {2, 1100}, {3, -1000}, {4, -1100}}, 100},
      {"same account both sides", 1, 1, {{1, 1000}, {2, 1000}, {3, -1000}, {4, -1000}}, 100},
      {"from a closed account into a card", 99, 3, {{1, 1000}, {2, 1000}, {3, -900}, {4, -1000}}, std::nullopt},
      {"into a closed account", 1, 99, {{1, 900}, {2, 1000}, {3, -1000}, {4, -1000}}, 100},
      {"into a card", 1, 3, {{1, 900}, {2, 1000}, {3, -900}, {4, -1000}}, 100},
      {"pay-to 0 counts as absent", 2, 0, {{1, 1000}, {2, 900}, {3, -1000}, {4, -1000}}, 100},
  };
  // A fresh plan per case. The card and the line of credit store 1,000 owed, so both open at
  // -1,000.
  for (const Case& c : cases) {
    Plan p;
    p.account(1, "checking", 1000);
    p.account(2, "savings", 1000);
    p.account(3, "credit_card", 1000).cc_payment_type = "fixed";
    p.account(4, "line_of_credit", 1000);
    p.bill(20, 100, c.from, c.to);
    const MonthProjection& m = month_of(p.run(), kStart);
    EXPECT_EQ(m.account_balances, c.balances) << c.what;
    EXPECT_EQ(applied(m.bills_applied, 20), c.applied) << c.what;
    // Expenses follow the applied amount. A bill from a closed account still credits the card but
    // counts no expense.
    EXPECT_DOUBLE_EQ(m.total_expenses, c.applied.value_or(0)) << c.what;
  }
}

TEST(RunProjection, CardPaymentBills) {
  struct Case {
    const char* what;
    std::string mode;
    double owed;
    bool set_amount;  // the month's amount comes from a set change
    std::optional<double> applied;
    double card_after;
  };
  // At 18% a month's interest on 1,000 is 15. In minimum mode -1,000 - 15 + 40 = -975, and fixed
  // mode pays 300 for -715. A 200 debt caps a fixed payment at 200 + 3 = 203. Full mode pays the
  // stated balance and leaves 0 with no charge.
  const Case cases[] = {
      {"minimum mode computes the payment", "minimum", 1000, false, 40, -975},
      {"full mode pays what is owed, no interest", "full", 812.34, false, 812.34, 0},
      {"fixed mode pays the bill amount", "fixed", 1000, false, 300, -715},
      {"fixed mode is capped at the debt plus a month", "fixed", 200, false, 203, 0},
      {"a set amount is kept in minimum mode", "minimum", 1000, true, 150, -865},
      {"a card that owes nothing takes nothing", "minimum", 0, false, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    Plan p;
    p.account(1, "checking", 5000);
    Account& card = p.account(2, "credit_card", c.owed, 0.18);
    card.cc_payment_type = c.mode;
    p.bill(20, 300, 1, 2);
    if (c.set_amount) p.in.bill_changes[20] = {AmountChange{kStart, ChangeKind::set, 150, false}};
    const MonthProjection& m = month_of(p.run(), kStart);
    EXPECT_EQ(applied(m.bills_applied, 20), c.applied) << c.what;
    EXPECT_DOUBLE_EQ(m.account_balances.at(2), c.card_after) << c.what;
    // The payment comes out of checking, the bill's pay-from account.
    EXPECT_DOUBLE_EQ(m.account_balances.at(1), 5000 - c.applied.value_or(0)) << c.what;
    EXPECT_DOUBLE_EQ(m.total_expenses, c.applied.value_or(0)) << c.what;
  }
}

// The bill is marked estimated only when fixed mode pays the escalated amount unchanged. A payment
// computed in minimum mode, or a fixed one cut to a 100 debt, is not.
TEST(RunProjection, AComputedOrCappedCardPaymentIsNotEstimated) {
  struct Case {
    const char* what;
    std::string mode;
    double owed;
    bool estimated;
  };
  const Case cases[] = {
      {"fixed mode keeps the escalated amount", "fixed", 1000, true},
      {"a computed payment", "minimum", 1000, false},
      {"a capped payment", "fixed", 100, false},
  };
  for (const Case& c : cases) {
    Plan p;
    p.account(1, "checking", 5000);
    p.account(2, "credit_card", c.owed).cc_payment_type = c.mode;
    Bill& b = p.bill(20, 300, 1, 2);
    b.start_month = ym(2024, 1);
    b.escalation_rate = 0.1;  // one raise by January 2025: 330
    const MonthProjection& m = month_of(p.run(), kStart);
    EXPECT_EQ(m.estimated_bill_ids.contains(20), c.estimated) << c.what;
    EXPECT_TRUE(m.bills_applied.contains(20)) << c.what;
  }
}

// Checking ends at 5,000 - 400 - 70 = 4,530 and the card at -100 + 30 + 70 - 500 = -500. The card
// has no rate, so no interest moves it.
TEST(RunProjection, ACardPaymentUsesTheBalanceAfterEarlierItemsOfTheMonth) {
  Plan p;
  p.account(1, "checking", 5000);
  p.account(2, "credit_card", 100).cc_payment_type = "full";
  p.income(5, 30, 2);  // income comes first: the card owes 70 when its bill is paid
  p.bill(10, 400, 2);  // paid from the card: the default account pays instead
  p.bill(11, 60, std::nullopt, 2);
  p.one_time_expense(5, 500, kStart, 2);  // after the bills: not in this month's payment
  const MonthProjection& m = month_of(p.run(), kStart);
  EXPECT_EQ(m.bills_applied, (IdAmounts{{10, 400}, {11, 70}}));
  EXPECT_EQ(m.account_balances, (IdAmounts{{1, 4530}, {2, -500}}));
}

// Savings earns 10,000 × 3% / 12 = 25 in January. In February 10,025 × 0.0025 = 25.0625 lands as
// 25.06, giving 10,050.06. The card is charged 1% of -810, or -8.10, and pays another 200, giving
// -618.10. Checking starts at 0 and goes to -400 after two payments.
TEST(RunProjection, MonthEndInterestComesAfterEverythingElse) {
  Plan p;
  p.account(1, "checking", 0);
  p.account(2, "savings", 10000, 0.03);
  p.account(3, "credit_card", 1000, 0.12).cc_payment_type = "fixed";
  p.bill(20, 200, 1, 3);
  const ProjectionResult r = p.run(ym(2025, 2));
  const MonthProjection& jan = month_of(r, kStart);
  EXPECT_DOUBLE_EQ(jan.account_balances.at(2), 10025);
  EXPECT_DOUBLE_EQ(jan.account_balances.at(3), -810);  // charged on -1,000, before the payment of 200
  // February starts from January's closing balances.
  const MonthProjection& feb = month_of(r, ym(2025, 2));
  EXPECT_DOUBLE_EQ(feb.account_balances.at(2), 10050.06);
  EXPECT_DOUBLE_EQ(feb.account_balances.at(3), -618.1);
  EXPECT_DOUBLE_EQ(feb.account_balances.at(1), -400);
}

// Savings fed by a sweep from checking and paying a bill of their own, and an interest-only line
// of credit paid from checking: the month's interest is what month end did to each balance, so
// that a month's opening balance, its money in and out, and its interest make its closing.
TEST(RunProjection, InterestAppliedIsWhatMonthEndDidToEachBalance) {
  Plan p;
  p.account(1, "checking", 3200);
  p.account(2, "savings", 8000, 0.0425);
  p.account(3, "line_of_credit", 5000, 0.085).loc_payment_type = "interest_only";
  p.account(4, "credit_card", 0, 0.2).cc_payment_type = "minimum";  // owes nothing: charged nothing
  p.income(10, 2150, 1);
  p.bill(20, 621.23, 1);
  p.bill(21, 40, 2);
  p.bill(22, 0, 1, 3);
  p.transfer_above(1, 1, 2, 1500);  // the sweep into savings
  const ProjectionResult r = p.run(ym(2025, 3));

  // In January checking holds 3,200 + 2,150 - 621.23 - 35.42 = 4,693.35, and keeping 1,500 sweeps
  // 3,193.35. The interest-only payment, 5,000 × 8.5% / 12 = 35.42, offsets the line's own
  // interest, so it stays at -5,000. Savings earns 11,153.35 × 4.25% / 12 = 39.50.
  const MonthProjection& jan = month_of(r, kStart);
  ASSERT_EQ(jan.transfers.size(), 1u);
  EXPECT_DOUBLE_EQ(jan.transfers[0].moved, 3193.35);
  // Only savings and the line of credit appear: the card owes nothing and checking has no rate.
  EXPECT_EQ(jan.interest_applied.size(), 2u);
  EXPECT_NEAR(jan.interest_applied.at(2), 39.50, 1e-9);  // on 11,153.35, after the month's money moved
  EXPECT_NEAR(jan.interest_applied.at(3), -35.42, 1e-9);
  EXPECT_DOUBLE_EQ(jan.account_balances.at(2), 11192.85);
  EXPECT_DOUBLE_EQ(jan.account_balances.at(3), -5000);

  IdAmounts opening = {{1, 3200}, {2, 8000}, {3, -5000}, {4, 0}};
  // Each month's closing must equal its opening plus the flows rebuilt from the applied amounts
  // plus its interest. The closing then becomes the next month's opening.
  for (const auto& [month, m] : r.months) {
    SCOPED_TRACE(month_key_text(month));
    ASSERT_EQ(m.transfers.size(), 1u);
    const double swept = m.transfers[0].moved;
    const IdAmounts flows = {
        {1, m.income_applied.at(10) - m.bills_applied.at(20) - m.bills_applied.at(22) - swept},
        {2, swept - m.bills_applied.at(21)},
        {3, m.bills_applied.at(22)},
        {4, 0}};
    for (const auto& [id, closing] : m.account_balances) {
      const double interest = m.interest_applied.contains(id) ? m.interest_applied.at(id) : 0.0;
      EXPECT_NEAR(opening.at(id) + flows.at(id) + interest, closing, 1e-6) << "account " << id;
    }
    opening = m.account_balances;
  }
}

// Though the list holds the above-transfer first, the fixed transfer runs first. It moves 300 of
// its 500 total in January and the last 200 in February. In March only the completed
// above-transfer is listed, so checking keeps 500 + 600 = 1,100.
TEST(RunProjection, TransfersRunInOrderAndCarryTheirAllowance) {
  Plan p;
  p.account(1, "checking", 1000);
  p.account(2, "savings", 0);
  Transfer above = p.transfer_above(1, 1, 2, 500);  // runs last: everything above 500
  Transfer fixed = above;
  fixed.id = 2;
  fixed.is_above = false;
  fixed.keep_at_least.reset();
  fixed.amount = 300;
  fixed.stop_after_total = 500;
  // Both transfers are copies, so replacing the list here leaves them intact.
  p.in.transfers = {above, fixed};
  p.income(10, 600, 1);
  p.complete("transfer", 1, ym(2025, 3));
  const ProjectionResult r = p.run(ym(2025, 4));

  const MonthProjection& jan = month_of(r, kStart);
  ASSERT_EQ(jan.transfers.size(), 2u);
  EXPECT_EQ(jan.transfers[0].transfer_id, 2);
  EXPECT_EQ(jan.transfers[0].moved, 300);
  EXPECT_EQ(jan.transfers[0].remaining, 200);
  EXPECT_EQ(jan.transfers[1].transfer_id, 1);
  EXPECT_EQ(jan.transfers[1].moved, 800);  // 1,600 less 300 less the 500 kept
  EXPECT_EQ(jan.account_balances, (IdAmounts{{1, 500}, {2, 1100}}));

  const MonthProjection& feb = month_of(r, ym(2025, 2));
  ASSERT_EQ(feb.transfers.size(), 2u);
  EXPECT_EQ(feb.transfers[0].moved, 200);
  EXPECT_EQ(feb.transfers[0].reason, TransferReason::Done);

  const MonthProjection& mar = month_of(r, ym(2025, 3));
  ASSERT_EQ(mar.transfers.size(), 1u);  // the fixed transfer is used up
  EXPECT_EQ(mar.transfers[0].reason, TransferReason::Completed);
  EXPECT_EQ(mar.account_balances.at(1), 1100);
}

TEST(RunProjection, TotalsAreRoundedOnceAtMonthEnd) {
  Plan p;
  p.account(1, "checking", 0.004);
  p.income(10, 0.333, 1);
  p.income(11, 0.333, 1);
  p.bill(20, 0.111, 1);
  p.bill(21, 0.111, 1);
  const MonthProjection& m = month_of(p.run(), kStart);
  EXPECT_DOUBLE_EQ(m.total_income, 0.67);
  EXPECT_DOUBLE_EQ(m.total_expenses, 0.22);
  EXPECT_DOUBLE_EQ(m.account_balances.at(1), 0.004 + 0.333 + 0.333 - 0.111 - 0.111);  // balances stay exact
  EXPECT_DOUBLE_EQ(m.net_worth, 0.45);
}

// None gives no default, and a lone savings account is chosen. Checking 7, the first checking
// account, wins over savings, and an open setting wins over both. A setting naming a missing
// account falls back to checking 7.
TEST(DefaultAccount, TheSettingWhenOpenElseTheFirstCheckingElseTheFirstAccount) {
  Plan p;
  EXPECT_EQ(default_account(p.in), std::nullopt);
  p.account(5, "savings", 0);
  EXPECT_EQ(default_account(p.in), 5);
  p.account(7, "checking", 0);
  p.account(9, "checking", 0);
  EXPECT_EQ(default_account(p.in), 7);
  p.in.default_account_id = 9;
  EXPECT_EQ(default_account(p.in), 9);
  p.in.default_account_id = 3;  // closed
  EXPECT_EQ(default_account(p.in), 7);
}

// The inputs must compare equal after a run, and two runs from January 2025 to December 2026 must
// match exactly and span 24 months.
TEST(RunProjection, LeavesItsInputsUnchangedAndGivesTheSameResultTwice) {
  Plan p;
  p.account(1, "checking", 1000);
  p.account(2, "credit_card", 1000, 0.2).cc_payment_type = "minimum";
  p.bill(20, 50, 1, 2);
  p.income(10, 700, 1, "weekly");
  const ProjectionInputs before = p.in;
  const ProjectionResult a = p.run(ym(2026, 12));
  EXPECT_EQ(p.in, before);
  EXPECT_EQ(p.run(ym(2026, 12)), a);
  EXPECT_EQ(a.months.size(), 24u);
}

}  // namespace
}  // namespace tr
