/*
 * Checks build_this_month, which turns a MonthInputs plan, a viewed month, a current month and an
 * optional MonthProjection into a ThisMonthView of bills, income, one-time items and transfers.
 * MonthPlan builds the inputs in memory. Its past() passes April as the current month and no
 * projection, so March is read from the plan and stored balances. Its projected() passes March as
 * both months together with a projection, so projected amounts take over. Completions are keyed by
 * item type, id, month and occurrence, and each case checks which items appear, in what order, and
 * the amount each one shows.
 */
#include "engine/this_month.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/dates.h"

namespace tr {
namespace {

using test::ym;
using test::ymd;

// Most tests view March 2025; "current" is the month the projection starts in.
const Date kMarch = ym(2025, 3);
// Used as the current month in past(), which puts March before it, and as the month of items that
// must not appear in March.
const Date kApril = ym(2025, 4);

// A small live plan in memory: baseline scenario 1 and whatever a test adds.
struct MonthPlan {
  // Handed to build_this_month unchanged; the helpers below add to its maps and lists.
  MonthInputs in;

  // Income streams default to scenario 1, so they count as baseline income; streams of another
  // scenario are listed only after a scenario switch names them.
  MonthPlan() { in.baseline_scenario_id = 1; }

  // Inserts account id or overwrites it in the map, and returns a reference to the stored entry so
  // callers can set the payment mode.
  Account& account(int64_t id, std::string type, double balance, std::optional<double> rate = std::nullopt) {
    Account& a = in.accounts[id];
    a.id = id;
    // The name is copied from type before type is moved on the next line; swapping the two would
    // copy a moved-from string.
    a.name = type;
    a.type = std::move(type);
    a.current_balance = balance;
    a.interest_rate = rate;
    return a;
  }

  // Appends a copy and returns the stored back element; each test finishes editing it before the
  // next bill is added.
  Bill& bill(int64_t id, double amount, std::string frequency = "monthly") {
    Bill b;
    b.id = id;
    b.label = "Bill " + std::to_string(id);
    b.default_amount = amount;
    b.frequency = std::move(frequency);
    // A start of January 2024 means a monthly bill is due in every viewed month, so only
    // frequency, end month or changes can leave it out.
    b.start_month = ym(2024, 1);
    in.bills.push_back(b);
    return in.bills.back();
  }

  IncomeStream& income(int64_t id, double amount, std::string frequency = "monthly", int64_t scenario = 1) {
    IncomeStream s;
    s.id = id;
    s.scenario_id = scenario;
    s.label = "Pay " + std::to_string(id);
    s.amount = amount;
    s.frequency = std::move(frequency);
    // As with bills, the early start leaves frequency, end month, changes and scenario to decide
    // whether the stream is listed.
    s.start_month = ym(2024, 1);
    in.income_streams.push_back(s);
    return in.income_streams.back();
  }

  // Every transfer moves from account 1 to account 2. An "above" transfer gets no amount, and a
  // one-time transfer starts and ends in March, so no other month lists it.
  Transfer& transfer(int64_t id, double amount, bool is_once = false, bool is_above = false) {
    Transfer t;
    t.id = id;
    t.label = "Move " + std::to_string(id);
    t.from_account_id = 1;
    t.to_account_id = 2;
    t.is_once = is_once;
    t.is_above = is_above;
    if (!is_above) t.amount = amount;
    t.start_month = is_once ? kMarch : ym(2024, 1);
    if (is_once) t.end_month = kMarch;
    in.transfers.push_back(t);
    return in.transfers.back();
  }

  // Occurrence 0 marks an item shown once a month; per-date items count from 1, so occurrence 3 is
  // the third date of the month.
  void complete(const char* type, int64_t id, Date month, uint8_t occurrence, int64_t completion_id) {
    in.completion_records[CompletionKey{type, id, month, occurrence}] = completion_id;
  }

  // Viewing March with April as current makes March a past month. No projection is passed, so
  // amounts come from the plan and stored balances.
  ThisMonthView past() const { return build_this_month(in, kMarch, kApril, nullptr); }
  // March is both viewed and current, so the projection's bills_applied, account_balances and
  // transfers are read.
  ThisMonthView projected(const MonthProjection& e) const { return build_this_month(in, kMarch, kMarch, &e); }
};

// Always id 9, the account bill 5 pays into. The mode goes to cc_payment_type only for credit_card
// and to loc_payment_type only for line_of_credit; any other type ignores it.
Account card_account(std::string type, std::optional<std::string> mode, double balance, std::optional<double> rate) {
  Account a;
  a.id = 9;
  a.name = "Card";
  a.type = std::move(type);
  a.current_balance = balance;
  a.interest_rate = rate;
  if (a.type == "credit_card") a.cc_payment_type = std::move(mode);
  if (a.type == "line_of_credit") a.loc_payment_type = std::move(mode);
  return a;
}

TEST(BuildThisMonth, SingleBillAmountShown) {
  // Bill 5 pays into account 9 unless the case has no target. "E" is the projection of the
  // viewed month; without it the month is in the past.
  struct Case {
    const char* what;
    std::optional<Account> target;
    double amount;
    bool completed;
    bool projected;
    std::optional<double> applied;   // E.bills_applied of the bill
    std::optional<double> card_end;  // E.account_balances of account 9
    std::optional<double> set;       // a set change in force
    std::optional<double> shown;     // none: the bill has no item
  };
  // Past minimum payment: 25 + 1000 × 0.24 / 12 = 45. A stored balance of 0 or below gives 0.
  const Account minimum = card_account("credit_card", "minimum", 1000, 0.24);
  // Past cap for the fixed card: 120 + 120 × 0.12 / 12 = 121.2. A bill of 300 shows 121.2, and a
  // bill of 100 stays at 100.
  const Account fixed = card_account("credit_card", "fixed", 120, 0.12);
  // Further worked cases: an interest-only line at 10000 × 0.09 / 12 shows 75, and savings caps
  // the bill at its 50 balance. Projected cases read applied, or the card's month-end balance when
  // the bill is completed, where -120 shows as 120 owed.
  const Case cases[] = {
      {"no target, projected", std::nullopt, 80, false, true, 80, {}, {}, 80},
      {"no target, not debited in the projection", std::nullopt, 80, false, true, {}, {}, {}, 0},
      {"no target, past", std::nullopt, 80, false, false, {}, {}, {}, 80},
      {"minimum card, past: from the stored balance", minimum, 80, false, false, {}, {}, {}, 45},
      {"minimum card stored at 0, past", card_account("credit_card", "minimum", 0, 0.24), 80, false, false, {}, {}, {}, 0},
      {"minimum card stored negative, past", card_account("credit_card", "minimum", -50, 0.24), 80, false, false, {}, {}, {},
       0},
      {"minimum card, completed, past", minimum, 80, true, false, {}, {}, {}, 0},
      {"minimum card, completed, projected", minimum, 80, true, true, {}, -900, {}, 0},
      {"minimum card, projected", minimum, 80, false, true, 45, -955, {}, 45},
      {"minimum card with a set in force, past", minimum, 80, false, false, {}, {}, 70, 70},
      {"full card, past", card_account("credit_card", "full", 812.34, 0.2), 10, false, false, {}, {}, {}, 812.34},
      {"interest-only line, past", card_account("line_of_credit", "interest_only", 10000, 0.09), 10, false, false, {}, {}, {},
       75},
      {"interest-only line, past: interest on what it owes, then divided by 12",
       card_account("line_of_credit", "interest_only", 600, 0.1999), 10, false, false, {}, {}, {}, 9.99},
      {"minimum card, past: interest on what it owes, then divided by 12",
       card_account("credit_card", "minimum", 600, 0.1999), 10, false, false, {}, {}, {}, 34.99},
      {"interest-only line, completed", card_account("line_of_credit", "interest_only", 10000, 0.09), 10, true, false, {}, {},
       {}, 0},
      {"fixed card, past: capped by a month of interest", fixed, 300, false, false, {}, {}, {}, 121.2},
      {"fixed card, past, under the cap", fixed, 100, false, false, {}, {}, {}, 100},
      {"fixed card stored at 0, past", card_account("credit_card", "fixed", 0, 0.12), 300, false, false, {}, {}, {}, 300},
      {"fixed line without a rate, past", card_account("line_of_credit", "fixed", 120, std::nullopt), 300, false, false, {},
       {}, {}, 120},
      {"fixed card, completed, past", fixed, 300, true, false, {}, {}, {}, 121.2},
      {"fixed card, completed, projected: what it owed", fixed, 300, true, true, {}, -120, {}, 120},
      {"fixed card, completed, no projected balance", fixed, 300, true, true, {}, {}, {}, 300},
      {"fixed card, completed, owing nothing", fixed, 300, true, true, {}, 0, {}, 300},
      {"fixed card owing nothing at month end: dropped", fixed, 300, false, true, {}, 0, {}, std::nullopt},
      {"fixed card in credit at month end: dropped", fixed, 300, false, true, {}, 15, {}, std::nullopt},
      {"fixed card still owing: shown as 0", fixed, 300, false, true, {}, -10, {}, 0},
      {"fixed card without a projected balance: shown as 0", fixed, 300, false, true, {}, {}, {}, 0},
      {"into savings, past: capped by its balance", card_account("savings", std::nullopt, 50, std::nullopt), 100, false, false,
       {}, {}, {}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonthPlan p;
    Bill& b = p.bill(5, c.amount);
    if (c.target) {
      // Overwrites account 9 with the case's target. Without a target, pay_to_account_id stays
      // unset and the bill keeps its own amount.
      p.in.accounts[9] = *c.target;
      b.pay_to_account_id = 9;
    }
    // A set change from January 2025 is still in force in March. Its last field is false, unlike
    // the March-only change in the next test, which passes true.
    if (c.set) p.in.bill_changes[5] = {AmountChange{ym(2025, 1), ChangeKind::set, *c.set, false}};
    if (c.completed) p.complete("bill", 5, kMarch, 0, 77);
    MonthProjection e;
    e.month = kMarch;
    // Filled only when the case names a value; past() never reads e.
    if (c.applied) e.bills_applied[5] = *c.applied;
    if (c.card_end) e.account_balances[9] = *c.card_end;

    const ThisMonthView v = c.projected ? p.projected(e) : p.past();
    // No expected amount means the item is dropped, as happens to a projected fixed card that owes
    // nothing or is in credit at month end.
    if (!c.shown) {
      EXPECT_TRUE(v.bills.empty());
      continue;
    }
    ASSERT_EQ(v.bills.size(), 1u);
    EXPECT_DOUBLE_EQ(v.bills[0].display_amount, *c.shown);
    EXPECT_EQ(v.bills[0].completed, c.completed);
    // The completion id is carried onto the item only when the bill was marked done.
    EXPECT_EQ(v.bills[0].completion_id, c.completed ? std::optional<int64_t>(77) : std::nullopt);
    EXPECT_EQ(v.bills[0].occurrence, 0u);
    EXPECT_FALSE(v.bills[0].spending);
  }
}

TEST(BuildThisMonth, BillsDueInTheMonthCarryTheirOwnFields) {
  MonthPlan p;
  // Card 9 owes 500 at 20% and pays its minimum, so bill 4 shows 25 + 500 × 0.2 / 12 = 33.33
  // rather than its 123.456.
  p.account(9, "credit_card", 500, 0.2).cc_payment_type = "minimum";
  {
    Bill& b = p.bill(4, 123.456, "quarterly");
    b.category = "Home";
    b.start_month = ym(2024, 12);
    b.end_month = ym(2026, 1);
    b.pay_from_account_id = 1;
    b.pay_to_account_id = 9;
    b.is_seasonal = true;
    b.is_auto_generated = true;
    b.escalation_rate = 0.035;
    b.raise_month = 7;
  }
  // Each of bills 6, 7, 8 and 10 is left out for a different reason, so only bills 4 and 3 remain.
  p.bill(6, 10).end_month = ym(2025, 2);  // ended before March
  p.bill(7, 10).start_month = kApril;     // starts after
  p.bill(8, 10, "when_planned");          // never due by itself
  p.bill(10, 10);
  // The true flag limits the ends change to March, so bill 10 drops out of March alone.
  p.in.bill_changes[10] = {AmountChange{kMarch, ChangeKind::ends, std::nullopt, true}};  // ends for March only
  p.bill(3, 10, "twice_a_month");
  // Bill 4 is locked and bill 3 is listed as unlocked; each item's is_locked is read from this
  // map.
  p.in.bill_locks = {{4, true}, {3, false}};

  const ThisMonthView v = p.past();
  ThisMonthBill want;
  want.id = 4;
  want.label = "Bill 4";
  want.category = "Home";
  want.default_amount = 123.456;
  want.display_amount = 33.33;  // the card's minimum payment: 25 + 500 x 0.2 / 12, rounded
  want.frequency = "quarterly";
  want.start_month = ym(2024, 12);
  want.end_month = ym(2026, 1);
  want.pay_from_account_id = 1;
  want.pay_to_account_id = 9;
  want.is_seasonal = true;
  want.is_auto_generated = true;
  want.is_locked = true;
  want.escalation_rate = 0.035;
  // Bill 4 comes before bill 3 because items follow the plan's order, not their ids.
  ASSERT_EQ(v.bills.size(), 2u);
  EXPECT_EQ(v.bills[0], want);
  // Twice a month is one item of the per-occurrence amount, unlocked.
  EXPECT_EQ(v.bills[1].id, 3);
  EXPECT_EQ(v.bills[1].occurrence, 0u);
  // A twice-a-month bill has no dates of its own, so it becomes a single item with occurrence 0
  // and no date.
  EXPECT_FALSE(v.bills[1].date);
  EXPECT_DOUBLE_EQ(v.bills[1].display_amount, 10);
  EXPECT_FALSE(v.bills[1].is_locked);
  EXPECT_EQ(v.month, kMarch);
}

TEST(BuildThisMonth, TwiceAMonthBillShowsItsProjectedAmount) {
  MonthPlan p;
  p.bill(3, 10, "twice_a_month");
  MonthProjection e;
  // The projection applied 20 for the month, and the item shows that instead of the 10 per
  // occurrence.
  e.bills_applied[3] = 20;
  const ThisMonthView v = p.projected(e);
  ASSERT_EQ(v.bills.size(), 1u);
  EXPECT_DOUBLE_EQ(v.bills[0].display_amount, 20);
}

TEST(BuildThisMonth, PayDateBillsGiveOneItemPerDate) {
  // March 2025 has five Mondays: 3, 10, 17, 24 and 31. The bill is an envelope paying a card,
  // neither of which applies to pay-date items.
  MonthPlan p;
  p.account(9, "credit_card", 1000, 0.24).cc_payment_type = "minimum";
  {
    Bill& b = p.bill(5, 25, "weekly");
    // With this anchor the cycle lands on the Mondays of March 2025, so March gets five dated
    // items.
    b.pay_anchor_date = ymd(2025, 1, 6);
    b.pay_to_account_id = 9;
    b.is_envelope = true;
  }
  // This spending entry must not affect the items: pay-date items carry no spending and show the
  // bill's 25.
  p.in.spending_entries[{5, kMarch}] = {SpendingEntry{1, 10, std::nullopt}};
  p.complete("bill", 5, kMarch, 3, 41);

  MonthProjection e;
  // Both views show 25 per date, so the applied 45 is not spread over the dated items.
  e.bills_applied[5] = 45;
  for (const ThisMonthView& v : {p.past(), p.projected(e)}) {
    ASSERT_EQ(v.bills.size(), 5u);
    for (unsigned k = 1; k <= 5; ++k) {
      const ThisMonthBill& item = v.bills[k - 1];
      SCOPED_TRACE(k);
      EXPECT_EQ(item.occurrence, k);
      // For k = 5 this is 3 + 7 × 4 = 31 March.
      EXPECT_EQ(item.date, ymd(2025, 3, 3 + 7 * (k - 1)));
      EXPECT_DOUBLE_EQ(item.display_amount, 25);
      EXPECT_FALSE(item.is_envelope);
      EXPECT_FALSE(item.spending);
      // Only the completion recorded for occurrence 3 marks an item, namely 17 March.
      EXPECT_EQ(item.completed, k == 3);
      EXPECT_EQ(item.completion_id, k == 3 ? std::optional<int64_t>(41) : std::nullopt);
    }
  }
}

TEST(BuildThisMonth, EnvelopeBillsShowWhatIsLeft) {
  struct Case {
    const char* what;
    bool projected;
    bool completed;
    std::vector<SpendingEntry> entries;
    double applied;  // what the projection took (it takes the month's spending off first)
    double spent, remaining;
  };
  // In projected cases remaining equals applied, since the projection already took the spending
  // off. In the past case it is 300 − 120.125 with spent rounded: 120.13 spent and 179.87 left.
  // Overspending leaves 0 remaining.
  const Case cases[] = {
      {"projected, two entries", true, false, {{1, 50, "Market"}, {2, 70, std::nullopt}}, 180, 120, 180},
      {"projected, no entries", true, false, {}, 300, 0, 300},
      {"projected, overspent", true, false, {{1, 250.004, std::nullopt}, {2, 70, std::nullopt}}, 0, 320, 0},
      {"projected, completed: nothing added back", true, true, {{1, 50, std::nullopt}}, 250, 50, 250},
      {"past, two entries", false, false, {{1, 50, std::nullopt}, {2, 70.125, std::nullopt}}, 0, 120.13, 179.87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonthPlan p;
    p.bill(5, 300).is_envelope = true;
    if (!c.entries.empty()) p.in.spending_entries[{5, kMarch}] = c.entries;
    // April's entry must not count toward March's spent amount.
    p.in.spending_entries[{5, kApril}] = {SpendingEntry{9, 99, std::nullopt}};  // another month's
    if (c.completed) p.complete("bill", 5, kMarch, 0, 1);
    MonthProjection e;
    e.bills_applied[5] = c.applied;
    const ThisMonthView v = c.projected ? p.projected(e) : p.past();
    ASSERT_EQ(v.bills.size(), 1u);
    const ThisMonthBill& b = v.bills[0];
    EXPECT_TRUE(b.is_envelope);
    ASSERT_TRUE(b.spending);
    EXPECT_DOUBLE_EQ(b.spending->spent_amount, c.spent);
    EXPECT_DOUBLE_EQ(b.spending->remaining_amount, c.remaining);
    EXPECT_DOUBLE_EQ(b.display_amount, c.remaining);
    EXPECT_EQ(b.spending->spending_entries, c.entries);
  }
}

TEST(BuildThisMonth, IncomeGivesOneItemPerOccurrence) {
  // March 2025 has four Fridays from the anchor on: 7, 14, 21 and 28.
  MonthPlan p;
  // A monthly stream gives one item with occurrence 0 and keeps its deposit account.
  p.income(1, 3000).deposit_account_id = 2;
  {
    IncomeStream& s = p.income(2, 500.005, "weekly");
    s.pay_anchor_date = ymd(2025, 1, 3);
    // The item's label is expected to be an empty string once the stream has none.
    s.label.reset();
  }
  // Twice a month gives two undated items, occurrences 1 and 2, each with a monthly_amount of 2 ×
  // 100 = 200.
  p.income(3, 100, "twice_a_month");
  p.income(4, 50, "when_planned");
  p.income(5, 70).end_month = ym(2025, 2);
  p.income(6, 80);
  // An ends change from February with a false flag is permanent, so stream 6 is gone by March.
  // Together with streams 4, 5 and 7, this leaves 1 + 4 + 2 = 7 items.
  p.in.income_changes[6] = {AmountChange{ym(2025, 2), ChangeKind::ends, std::nullopt, false}};
  p.income(7, 90, "monthly", 2);  // another scenario
  p.complete("income", 2, kMarch, 2, 12);
  p.complete("income", 1, kMarch, 0, 11);

  const ThisMonthView v = p.past();
  ASSERT_EQ(v.income_streams.size(), 7u);
  ThisMonthIncome once;
  once.id = 1;
  once.label = "Pay 1";
  once.amount = 3000;
  once.frequency = "monthly";
  once.start_month = ym(2024, 1);
  once.deposit_account_id = 2;
  once.completed = true;
  once.completion_id = 11;
  EXPECT_EQ(v.income_streams[0], once);

  for (unsigned k = 1; k <= 4; ++k) {
    const ThisMonthIncome& i = v.income_streams[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(i.id, 2);
    EXPECT_EQ(i.label, "");
    EXPECT_DOUBLE_EQ(i.amount, 500.005);  // per occurrence, unrounded
    EXPECT_EQ(i.original_stream_id, 2);
    // Four dates × 500.005 = 2000.02 once rounded, while amount stays per occurrence and
    // unrounded.
    EXPECT_EQ(i.monthly_amount, 2000.02);
    EXPECT_EQ(i.occurrence, k);
    EXPECT_EQ(i.date, ymd(2025, 3, 7 * k));
    EXPECT_EQ(i.completed, k == 2);
  }
  for (unsigned k = 1; k <= 2; ++k) {
    const ThisMonthIncome& i = v.income_streams[4 + k];
    EXPECT_EQ(i.id, 3);
    EXPECT_EQ(i.occurrence, k);
    EXPECT_FALSE(i.date);
    EXPECT_EQ(i.monthly_amount, 200);
    EXPECT_FALSE(i.completed);
  }
}

TEST(BuildThisMonth, ScenarioSwitchesPickWhoseIncomeIsListed) {
  MonthPlan p;
  p.income(1, 100);
  p.income(2, 200, "monthly", 2);
  p.income(3, 300, "monthly", 3);
  // The switches move from the baseline to scenario 2 in March, then from 2 to 3 in June. February
  // lists stream 1, March to May list stream 2, and June lists stream 3.
  p.in.scenario_switches = {ScenarioSwitch{std::nullopt, 2, kMarch}, ScenarioSwitch{2, 3, ym(2025, 6)}};
  struct Case {
    Date month;
    int64_t stream;
  };
  for (const Case& c : {Case{ym(2025, 2), 1}, Case{kMarch, 2}, Case{ym(2025, 5), 2}, Case{ym(2025, 6), 3}}) {
    // A current month in 2030 puts every case month in the past, so no projection is needed.
    const ThisMonthView v = build_this_month(p.in, c.month, ym(2030, 1), nullptr);
    ASSERT_EQ(v.income_streams.size(), 1u) << month_key_text(c.month);
    EXPECT_EQ(v.income_streams[0].id, c.stream) << month_key_text(c.month);
  }
}

TEST(BuildThisMonth, OneTimeItemsOfTheMonth) {
  MonthPlan p;
  p.in.one_time_income = {OneTimeItem{1, "Gift", 50.555, kMarch, 2}, OneTimeItem{2, "Later", 5, kApril, 2},
                          OneTimeItem{3, std::nullopt, 7, kMarch, std::nullopt}};
  p.in.one_time_expenses = {OneTimeItem{1, "Trip", 400, kMarch, 3}, OneTimeItem{4, "Next", 9, kApril, 3}};
  // Ids repeat across the two lists, so the type string keeps the completions of income and
  // expenses apart.
  p.complete("one_time_income", 3, kMarch, 0, 21);
  p.complete("one_time_expense", 1, kMarch, 0, 22);
  // A completion in February does not mark March's item 1.
  p.complete("one_time_income", 1, ym(2025, 2), 0, 23);  // another month's

  const ThisMonthView v = p.past();
  EXPECT_EQ(v.one_time_income, (std::vector<ThisMonthItem>{{1, "Gift", 50.555, 2, false, std::nullopt},
                                                            {3, std::nullopt, 7, std::nullopt, true, 21}}));
  EXPECT_EQ(v.one_time_expenses, (std::vector<ThisMonthItem>{{1, "Trip", 400, 3, true, 22}}));
}

TEST(BuildThisMonth, ProjectedTransfersComeInTheProjectionsOrder) {
  MonthPlan p;
  p.transfer(1, 100);
  p.transfer(2, 0, false, true).keep_at_least = 500;
  p.transfer(3, 2000, true);
  p.transfer(4, 50).stop_after_total = 1000;
  p.transfer(5, 60);
  p.complete("transfer", 4, kMarch, 0, 31);
  p.complete("transfer", 5, kMarch, 0, 32);
  p.in.transfer_completions[{4, kMarch}] = 150;
  // An amount recorded for a transfer that is not marked done is ignored, so transfer 1 shows the
  // 40 it moved.
  p.in.transfer_completions[{1, kMarch}] = 999;  // recorded, but the transfer is not marked done

  MonthProjection e;
  e.transfers = {
      TransferOutcome{2000, std::nullopt, 3, 2000, 0, 2500, 500, TransferReason::Full},
      TransferOutcome{100, std::nullopt, 1, 40, 460, 500, 460, TransferReason::Short},
      TransferOutcome{50, 300, 4, 0, 0, 460, 460, TransferReason::Completed},
      TransferOutcome{60, std::nullopt, 5, 0, 0, 460, 460, TransferReason::Completed},
      TransferOutcome{0, std::nullopt, 2, 0, 500, 460, 460, TransferReason::Nothing},
      TransferOutcome{10, std::nullopt, 99, 10, 0, 460, 450, TransferReason::Full},  // not loaded
  };
  const ThisMonthView v = p.projected(e);
  ASSERT_EQ(v.transfers.size(), 5u);

  ThisMonthTransfer once;
  once.id = 3;
  once.label = "Move 3";
  once.amount = 2000;
  once.from_account_id = 1;
  once.to_account_id = 2;
  once.is_once = true;
  once.amount_mode = "fixed";
  once.planned = 2000;
  once.moved = 2000;
  once.reason = TransferReason::Full;
  once.keep = 0;
  once.from_before = 2500;
  EXPECT_EQ(v.transfers[0], once);

  struct Want {
    int64_t id;
    double amount;
    TransferReason reason;
    std::optional<double> remaining;
    std::optional<int64_t> completion_id;
  };
  const Want want[] = {
      {3, 2000, TransferReason::Full, std::nullopt, std::nullopt},
      {1, 40, TransferReason::Short, std::nullopt, std::nullopt},       // what it moved
      {4, 150, TransferReason::Completed, 300, 31},                    // the recorded amount
      {5, 60, TransferReason::Completed, std::nullopt, 32},            // planned, none recorded
      {2, 0, TransferReason::Nothing, std::nullopt, std::nullopt},
  };
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v.transfers[i].id, want[i].id);
    EXPECT_DOUBLE_EQ(v.transfers[i].amount, want[i].amount);
    EXPECT_EQ(v.transfers[i].reason, want[i].reason);
    EXPECT_EQ(v.transfers[i].remaining, want[i].remaining);
    EXPECT_EQ(v.transfers[i].completion_id, want[i].completion_id);
  }
  EXPECT_EQ(v.transfers[4].amount_mode, "above");
  EXPECT_EQ(v.transfers[2].stop_after_total, 1000);
}

TEST(BuildThisMonth, PastTransfersComeFromThePlan) {
  MonthPlan p;
  // An ends change in February removes transfer 7 from March.
  p.transfer(7, 10).changes = {TransferChange{1, ym(2025, 2), TransferChangeKind::ends, std::nullopt, false, false}};
  {
    Transfer& t = p.transfer(1, 100);
    t.keep_at_least = 20;
    // The keep change from February is permanent, so March keeps 30. The amount change is
    // true-flagged and limited to March, so it shows 50.
    t.changes = {TransferChange{2, ym(2025, 2), TransferChangeKind::keep, 30, false, false},
                 TransferChange{3, kMarch, TransferChangeKind::amount, 50, true, false}};
  }
  p.transfer(2, 0, false, true).keep_at_least = 500;
  p.transfer(8, 0, false, true).keep_at_least = 200;
  p.transfer(3, 2000, true);
  // This one-time transfer belongs to February, so March does not list it.
  p.transfer(6, 300, true).start_month = ym(2025, 2);  // a one-time transfer of another month
  p.in.transfers.back().end_month = ym(2025, 2);
  p.in.transfer_completions[{8, kMarch}] = 75;
  p.complete("transfer", 8, kMarch, 0, 40);

  struct Want {
    int64_t id;
    std::optional<double> planned;
    double keep;
    double amount;
  };
  const Want want[] = {
      {3, 2000, 0, 2000},         // one-time first, keep 0
      {1, 50, 30, 50},            // a one-month amount, a permanent keep change
      {2, std::nullopt, 500, 0},  // "above": nothing planned
      {8, std::nullopt, 200, 75}, // the amount its completion recorded
  };
  const ThisMonthView v = p.past();
  // One-time transfers come first, followed by the rest in plan order: 3, then 1, 2 and 8.
  ASSERT_EQ(v.transfers.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const ThisMonthTransfer& t = v.transfers[i];
    EXPECT_EQ(t.id, want[i].id);
    EXPECT_EQ(t.planned, want[i].planned);
    EXPECT_DOUBLE_EQ(t.keep, want[i].keep);
    EXPECT_DOUBLE_EQ(t.amount, want[i].amount);
    // The projection-only fields stay empty when no projection is read.
    EXPECT_FALSE(t.moved);
    EXPECT_FALSE(t.reason);
    EXPECT_FALSE(t.from_before);
    EXPECT_FALSE(t.remaining);
  }
  EXPECT_TRUE(v.transfers[3].completed);
}

TEST(BuildThisMonth, TheViewIsBuiltOnTheFirstDayOfItsMonth) {
  MonthPlan p;
  p.bill(5, 80);
  p.in.one_time_expenses = {OneTimeItem{1, "Trip", 400, kMarch, std::nullopt}};
  p.complete("bill", 5, kMarch, 0, 3);
  MonthProjection e;
  e.bills_applied[5] = 60;
  const ThisMonthView first = build_this_month(p.in, kMarch, kMarch, &e);
  struct Case {
    const char* what;
    Date month, current;
  };
  // The month is given mid-month in one case and the current month in the other; both must equal
  // the view built from first days.
  for (const Case& c : {Case{"a day inside the viewed month", ymd(2025, 3, 15), kMarch},
                        Case{"a day inside the current month", kMarch, ymd(2025, 3, 20)}}) {
    EXPECT_EQ(build_this_month(p.in, c.month, c.current, &e), first) << c.what;
  }
  EXPECT_EQ(first.month, kMarch);
  EXPECT_EQ(first.one_time_expenses.size(), 1u);
  // The completion recorded under 1 March still marks the bill when the view is asked for 15
  // March.
  EXPECT_TRUE(first.bills.at(0).completed);
}

TEST(BuildThisMonth, AProjectionIsIgnoredForAMonthBeforeTheCurrentOne) {
  MonthPlan p;
  p.bill(5, 80);
  p.transfer(1, 100);
  MonthProjection e;
  e.bills_applied[5] = 60;
  e.transfers = {TransferOutcome{100, std::nullopt, 1, 40, 0, 40, 0, TransferReason::Short}};
  // The current month is in April, so March comes before it and the projection is ignored: the
  // bill shows its 80 and the transfer its planned 100 with no reason.
  const ThisMonthView v = build_this_month(p.in, kMarch, ymd(2025, 4, 2), &e);
  ASSERT_EQ(v.bills.size(), 1u);
  EXPECT_DOUBLE_EQ(v.bills[0].display_amount, 80);
  ASSERT_EQ(v.transfers.size(), 1u);
  EXPECT_DOUBLE_EQ(v.transfers[0].amount, 100);
  EXPECT_FALSE(v.transfers[0].reason);
}

TEST(BuildThisMonth, AnEmptyPlanGivesAnEmptyView) {
  ThisMonthView want;
  want.month = kMarch;
  // Empty inputs still set the month, turning the 9th into 1 March, and leave every list empty.
  EXPECT_EQ(build_this_month(MonthInputs{}, ymd(2025, 3, 9), kMarch, nullptr), want);
}

}  // namespace
}  // namespace tr
