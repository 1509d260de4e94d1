/*
 * Exercises the transfer engine one function at a time: the order transfers run in, whether a
 * transfer is active in a month, which amount or keep value a list of changes puts in force, how
 * much of a stop-after total is left, and what apply_transfer moves between balances. Each
 * transfer is built from monthly_fixed: it moves money from account 1 to account 2 from January
 * 2025 on, and the other builders adjust that. The apply cases copy their balances and start with
 * an empty allowance map. They check both the returned outcome and the balances it leaves behind.
 */
#include "engine/transfers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/dates.h"

namespace tr {
namespace {

using std::chrono::year;

using test::ym;

// Every other builder starts from this one, so all the test transfers share the source, the
// destination and the January 2025 start month unless a case overrides them.
Transfer monthly_fixed(int64_t id, double amount) {
  Transfer t;
  t.id = id;
  t.from_account_id = 1;
  t.to_account_id = 2;
  t.amount = amount;
  t.start_month = ym(2025, 1);
  return t;
}

// An "above" transfer has no amount of its own. The cases below show it moving what the source
// holds over keep_at_least: with 1250 and a keep of 1000 it moves 250.
Transfer monthly_above(int64_t id, double keep) {
  Transfer t = monthly_fixed(id, 0);
  t.amount.reset();
  t.is_above = true;
  t.keep_at_least = keep;
  return t;
}

// A one-time transfer still carries the monthly start month. The activity test shows that it runs
// in that month only.
Transfer once(int64_t id, double amount) {
  Transfer t = monthly_fixed(id, amount);
  t.is_once = true;
  return t;
}

// The final two flags default to false, so callers pass a month-only or sandbox change by
// position. The brace initialisation follows the field order of TransferChange.
TransferChange transfer_change(int64_t id, Date month, TransferChangeKind kind, std::optional<double> value,
                      bool one_month = false, bool is_sandbox = false) {
  return TransferChange{id, month, kind, value, one_month, is_sandbox};
}

Account cash_account(int64_t id, std::string type) {
  Account a;
  a.id = id;
  a.name = "Account " + std::to_string(id);
  a.type = std::move(type);
  return a;
}

// The credit card (3) and the line of credit (4) are the destinations whose transfers are capped
// at what they owe. Account 8 is not in this map, and the cases that use it expect nothing to
// move.
const std::map<int64_t, Account> kAccounts = {
    {1, cash_account(1, "checking")},
    {2, cash_account(2, "savings")},
    {3, cash_account(3, "credit_card")},
    {4, cash_account(4, "line_of_credit")},
};

TEST(TransferReasonText, EveryReasonHasItsText) {
  EXPECT_EQ(transfer_reason_text(TransferReason::Full), "full");
  EXPECT_EQ(transfer_reason_text(TransferReason::Short), "short");
  EXPECT_EQ(transfer_reason_text(TransferReason::Nothing), "nothing");
  EXPECT_EQ(transfer_reason_text(TransferReason::Paused), "paused");
  EXPECT_EQ(transfer_reason_text(TransferReason::OwedLess), "owed_less");
  EXPECT_EQ(transfer_reason_text(TransferReason::Completed), "completed");
  EXPECT_EQ(transfer_reason_text(TransferReason::Done), "done");
}

// One-time transfers come first even when they are also "above" (7 and 9), then fixed ones (1, 3),
// then above ones (5), each group sorted by id regardless of input order.
TEST(OrderTransfers, OneTimeThenFixedThenAboveEachByIdWhateverTheInputOrder) {
  Transfer once_above = once(7, 10);
  once_above.is_above = true;
  const std::vector<Transfer> transfers = {monthly_above(5, 0), monthly_fixed(3, 1), once(9, 1), monthly_fixed(1, 1),
                                           once_above};
  std::vector<int64_t> ids;
  for (const Transfer* t : order_transfers(transfers)) ids.push_back(t->id);
  EXPECT_EQ(ids, (std::vector<int64_t>{7, 9, 1, 3, 5}));
}

// The window runs from start_month through end_month inclusive. A permanent "ends" change stops
// the transfer from its own month onward. A one-month "ends" leaves it active even in that month.
// A one-time transfer runs only in its start month, whatever its end_month.
TEST(TransferActiveInMonth, FromStartThroughTheLastMonthUntilAPermanentEnd) {
  Transfer bounded = monthly_fixed(1, 100);
  bounded.end_month = ym(2025, 6);
  Transfer ended = monthly_fixed(2, 100);
  ended.changes = {transfer_change(1, ym(2025, 4), TransferChangeKind::ends, std::nullopt)};
  Transfer ended_once = monthly_fixed(3, 100);
  ended_once.changes = {transfer_change(1, ym(2025, 4), TransferChangeKind::ends, std::nullopt, true)};
  Transfer one_time = once(4, 100);
  one_time.end_month = ym(2025, 12);  // ignored: a one-time transfer runs in its start month only

  struct Case {
    const Transfer* transfer;
    Date month;
    bool active;
  };
  const Case cases[] = {
      {&bounded, ym(2024, 12), false}, {&bounded, ym(2025, 1), true},     {&bounded, ym(2025, 6), true},
      {&bounded, ym(2025, 7), false},  {&ended, ym(2025, 3), true},       {&ended, ym(2025, 4), false},
      {&ended, ym(2030, 1), false},    {&ended_once, ym(2025, 4), true},  {&ended_once, ym(2025, 5), true},
      {&one_time, ym(2025, 1), true},  {&one_time, ym(2025, 2), false},   {&one_time, ym(2024, 12), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(transfer_active_in_month(*c.transfer, c.month), c.active)
        << "transfer " << c.transfer->id << " in " << month_key_text(c.month);
  }
}

// The value in force is the latest permanent change at or before the month, unless a one-month
// change falls in that very month. Walk-through: Dec 2024 has no change, so the default 100
// applies. Jan sets 200. Mar's one-month 50 wins only in March, and April falls back to 200. May's
// keep change is ignored for the amount kind. Sep sets no value, which lasts from then on.
TEST(TransferValueInMonth, LatestPermanentChangeThenAOneMonthChangeOfThatMonth) {
  const std::vector<TransferChange> changes = {
      transfer_change(1, ym(2025, 1), TransferChangeKind::amount, 200),
      transfer_change(2, ym(2025, 3), TransferChangeKind::amount, 50, true),
      transfer_change(3, ym(2025, 5), TransferChangeKind::keep, 900),
      transfer_change(4, ym(2025, 6), TransferChangeKind::amount, 300, false, true),
      transfer_change(5, ym(2025, 6), TransferChangeKind::amount, 250),
      transfer_change(6, ym(2025, 9), TransferChangeKind::amount, std::nullopt),
  };
  struct Case {
    Date month;
    std::optional<double> want;
  };
  const Case cases[] = {
      {ym(2024, 12), 100},  // before any change: the transfer's own amount
      {ym(2025, 1), 200},
      {ym(2025, 3), 50},  // the one-month change wins in its own month
      {ym(2025, 4), 200},
      {ym(2025, 6), 300},  // same month: the sandbox change comes after the live one
      {ym(2025, 9), std::nullopt},
      {ym(2026, 1), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(transfer_value_in_month(changes, TransferChangeKind::amount, c.month, 100), c.want)
        << month_key_text(c.month);
  }
  // The keep kind starts from the passed default (none) and picks up the 900 only from May.
  EXPECT_EQ(transfer_value_in_month(changes, TransferChangeKind::keep, ym(2025, 4), std::nullopt), std::nullopt);
  EXPECT_EQ(transfer_value_in_month(changes, TransferChangeKind::keep, ym(2025, 5), std::nullopt), 900);
}

// Changes are sorted by month, then id (1, 3, 9), before they are applied. In March the last one
// in force is id 9, giving 20, even though id 3 comes later in the input.
TEST(TransferValueInMonth, ChangesOutOfOrderStillApplyInEffectOrder) {
  const std::vector<TransferChange> changes = {
      transfer_change(9, ym(2025, 2), TransferChangeKind::amount, 20),
      transfer_change(3, ym(2025, 2), TransferChangeKind::amount, 10),
      transfer_change(1, ym(2025, 1), TransferChangeKind::amount, 5),
  };
  EXPECT_EQ(transfer_value_in_month(changes, TransferChangeKind::amount, ym(2025, 3), 0), 20);
  std::vector<int64_t> ids;
  for (const TransferChange* c : transfer_changes_of_kind(changes, TransferChangeKind::amount)) ids.push_back(c->id);
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 3, 9}));
}

// The allowance is stop_after_total less moved_before less the recorded total for this transfer's
// id. With no stop_after_total there is none. Here 1000 - 700 - 200 = 100, and the entry for id 5
// is ignored. A recorded 900 would give -600 but is clamped to 0.
TEST(TransferRemainingAllowance, StopAfterTotalLessWhatWasMovedAndRecorded) {
  Transfer t = monthly_fixed(4, 250);
  EXPECT_EQ(transfer_remaining_allowance(t, {}), std::nullopt);
  t.stop_after_total = 1000;
  t.moved_before = 700;
  EXPECT_EQ(transfer_remaining_allowance(t, {{4, 200}, {5, 1000}}), std::pair(int64_t{4}, 100.0));
  EXPECT_EQ(transfer_remaining_allowance(t, {{4, 900}}), std::pair(int64_t{4}, 0.0));
}

// One row of the apply table. want is empty when apply_transfer returns no outcome, and
// want_balances is the full balance map expected afterwards.
struct ApplyCase {
  const char* what;
  Transfer transfer;
  Balances balances;
  std::optional<TransferOutcome> want;  // none: the transfer does not run
  Balances want_balances;
};

// The parameters come in a different order from the fields, so the brace list rearranges them.
// keep defaults to 0 and remaining to none, which matches transfers with no keep and no stop-after
// total.
TransferOutcome outcome(int64_t id, std::optional<double> planned, double moved, TransferReason reason,
                        double from_before, double from_after, double keep = 0,
                        std::optional<double> remaining = std::nullopt) {
  return TransferOutcome{planned, remaining, id, moved, keep, from_before, from_after, reason};
}

// Every case is applied in March 2025. Transfers that start in January are active by then, and the
// one-time ones are moved to start in March.
TEST(ApplyTransfer, MovesWhatTheSourceCanSpareAndSaysWhy) {
  const Date m = ym(2025, 3);
  Transfer fixed_keep = monthly_fixed(1, 500);
  fixed_keep.keep_at_least = 100;
  Transfer no_amount = monthly_fixed(2, 500);
  no_amount.changes = {transfer_change(1, ym(2025, 1), TransferChangeKind::amount, std::nullopt)};
  Transfer paused = monthly_fixed(3, 500);
  paused.changes = {transfer_change(1, m, TransferChangeKind::pause, std::nullopt, true)};
  Transfer paused_for_good = monthly_fixed(4, 500);
  paused_for_good.changes = {transfer_change(1, ym(2025, 1), TransferChangeKind::pause, std::nullopt)};
  Transfer to_card = monthly_fixed(5, 400);
  to_card.to_account_id = 3;
  Transfer to_closed = monthly_fixed(6, 400);
  to_closed.to_account_id = 8;
  Transfer from_closed = monthly_fixed(7, 400);
  from_closed.from_account_id = 8;
  Transfer keep_changed = monthly_above(8, 1000);
  keep_changed.changes = {transfer_change(1, m, TransferChangeKind::keep, 200, true)};
  Transfer big_once = once(9, 2000);
  big_once.start_month = m;
  Transfer once_to_card = once(10, 2000);
  once_to_card.start_month = m;
  once_to_card.to_account_id = 4;
  Transfer once_without_amount = once(11, 0);
  once_without_amount.start_month = m;
  once_without_amount.amount.reset();

  // Worked numbers: 300 with a keep of 100 leaves only 200 to move, so the result is Short. A
  // one-month keep of 200 replaces the 1000, so 1250 - 200 = 1050 moves. A card at -150 takes 150
  // of the 400 and ends at 0. A card at +20 owes nothing, so 0 moves. A closed source reports 0
  // before and after. A one-time transfer ignores the source's funds and takes it to -1500.
  const ApplyCase cases[] = {
      {"fixed, short of its keep amount", fixed_keep, {{1, 300}, {2, 0}},
       outcome(1, 500, 200, TransferReason::Short, 300, 100, 100), {{1, 100}, {2, 200}}},
      {"fixed, enough money", fixed_keep, {{1, 1000}, {2, 0}},
       outcome(1, 500, 500, TransferReason::Full, 1000, 500, 100), {{1, 500}, {2, 500}}},
      {"above, everything over keep", monthly_above(2, 1000), {{1, 1250}, {2, 0}},
       outcome(2, 250, 250, TransferReason::Full, 1250, 1000, 1000), {{1, 1000}, {2, 250}}},
      {"above, nothing over keep", monthly_above(2, 1000), {{1, 900}, {2, 0}},
       outcome(2, 0, 0, TransferReason::Nothing, 900, 900, 1000), {{1, 900}, {2, 0}}},
      {"above with a one-month keep change", keep_changed, {{1, 1250}, {2, 0}},
       outcome(8, 1050, 1050, TransferReason::Full, 1250, 200, 200), {{1, 200}, {2, 1050}}},
      {"fixed with no amount in force", no_amount, {{1, 1000}, {2, 0}},
       outcome(2, 0, 0, TransferReason::Nothing, 1000, 1000), {{1, 1000}, {2, 0}}},
      {"one-month pause", paused, {{1, 1000}, {2, 0}},
       outcome(3, 500, 0, TransferReason::Paused, 1000, 1000), {{1, 1000}, {2, 0}}},
      {"a permanent pause does nothing", paused_for_good, {{1, 1000}, {2, 0}},
       outcome(4, 500, 500, TransferReason::Full, 1000, 500), {{1, 500}, {2, 500}}},
      {"into a card that owes less", to_card, {{1, 1000}, {3, -150}},
       outcome(5, 400, 150, TransferReason::OwedLess, 1000, 850), {{1, 850}, {3, 0}}},
      {"into a card that owes nothing", to_card, {{1, 1000}, {3, 20}},
       outcome(5, 400, 0, TransferReason::OwedLess, 1000, 1000), {{1, 1000}, {3, 20}}},
      {"destination closed", to_closed, {{1, 1000}, {2, 0}},
       outcome(6, 400, 0, TransferReason::Nothing, 1000, 1000), {{1, 1000}, {2, 0}}},
      {"source closed", from_closed, {{1, 1000}, {2, 0}},
       outcome(7, 400, 0, TransferReason::Nothing, 0, 0), {{1, 1000}, {2, 0}}},
      {"one-time overdraws its source", big_once, {{1, 500}, {2, 0}},
       outcome(9, 2000, 2000, TransferReason::Full, 500, -1500), {{1, -1500}, {2, 2000}}},
      {"one-time into a line of credit owing less", once_to_card, {{1, 5000}, {4, -1200.5}},
       outcome(10, 2000, 1200.5, TransferReason::OwedLess, 5000, 3799.5), {{1, 3799.5}, {4, 0}}},
      {"one-time without an amount", once_without_amount, {{1, 500}, {2, 0}},
       outcome(11, 0, 0, TransferReason::Full, 500, 500), {{1, 500}, {2, 0}}},
  };
  // Each case copies its balances, because apply_transfer updates them in place. The empty
  // completion set means no month is marked done.
  for (const ApplyCase& c : cases) {
    Balances balances = c.balances;
    Allowances allowances;
    EXPECT_EQ(apply_transfer(c.transfer, m, balances, allowances, {}, kAccounts), c.want) << c.what;
    EXPECT_EQ(balances, c.want_balances) << c.what;
  }
  // December 2024 is before the transfer's start month, so no outcome is returned at all, rather
  // than an outcome that moves nothing.
  Balances balances = {{1, 500}, {2, 0}};
  Allowances allowances;
  EXPECT_EQ(apply_transfer(fixed_keep, ym(2024, 12), balances, allowances, {}, kAccounts), std::nullopt);
}

// The allowance is 1000 - 400 - 200 = 400. January moves the full 250 and leaves 150. February
// plans 250 but is capped at 150, reports Done and leaves 0. March has nothing left and returns no
// outcome. The destination ends with 400.
TEST(ApplyTransfer, StopsAtItsAllowanceAndCarriesItAcrossMonths) {
  Transfer t = monthly_fixed(4, 250);
  t.stop_after_total = 1000;
  t.moved_before = 400;
  Balances balances = {{1, 10000}, {2, 0}};
  Allowances allowances;
  // The allowance map holds the remaining amount per transfer id. apply_transfer reduces it and
  // reads it again in later months.
  allowances.insert(*transfer_remaining_allowance(t, {{4, 200}}));  // 400 left

  EXPECT_EQ(apply_transfer(t, ym(2025, 1), balances, allowances, {}, kAccounts),
            outcome(4, 250, 250, TransferReason::Full, 10000, 9750, 0, 150));
  EXPECT_EQ(apply_transfer(t, ym(2025, 2), balances, allowances, {}, kAccounts),
            outcome(4, 250, 150, TransferReason::Done, 9750, 9600, 0, 0));
  EXPECT_EQ(apply_transfer(t, ym(2025, 3), balances, allowances, {}, kAccounts), std::nullopt);
  EXPECT_EQ(balances, (Balances{{1, 9600}, {2, 400}}));
}

// A completion keyed as ("transfer", id, month, occurrence 0) makes that month report Completed.
// Nothing moves and the allowance of 100 is not touched.
TEST(ApplyTransfer, ACompletedMonthMovesNothingAndKeepsTheAllowance) {
  Transfer t = monthly_fixed(4, 250);
  t.stop_after_total = 1000;
  t.moved_before = 700;
  Balances balances = {{1, 1000}, {2, 0}};
  Allowances allowances = {{4, 100}};
  const CompletionSet completions = {CompletionKey{"transfer", 4, ym(2025, 2), 0}};

  EXPECT_EQ(apply_transfer(t, ym(2025, 2), balances, allowances, completions, kAccounts),
            outcome(4, 250, 0, TransferReason::Completed, 1000, 1000, 0, 100));
  EXPECT_EQ(balances, (Balances{{1, 1000}, {2, 0}}));
  EXPECT_EQ(allowances.at(4), 100);

  // A completed month still reports even once the allowance is used up.
  allowances[4] = 0;
  // With the allowance at 0 the month would otherwise return no outcome. The completion still
  // yields a Completed outcome with remaining 0.
  EXPECT_EQ(apply_transfer(t, ym(2025, 2), balances, allowances, completions, kAccounts),
            outcome(4, 250, 0, TransferReason::Completed, 1000, 1000, 0, 0));
  // A completion of another month or occurrence does not count.
  const CompletionSet other = {CompletionKey{"transfer", 4, ym(2025, 3), 0}, CompletionKey{"transfer", 4, ym(2025, 2), 1},
                               CompletionKey{"bill", 4, ym(2025, 2), 0}};
  // With these keys the month counts as not completed. The 250 is capped by the allowance of 100,
  // so the reason is Done.
  allowances[4] = 100;
  EXPECT_EQ(apply_transfer(t, ym(2025, 2), balances, allowances, other, kAccounts)->reason, TransferReason::Done);
}

// An above transfer with keep 0 plans the whole 100.456. The amount moved and the destination
// credit are rounded to 100.46, while planned stays unrounded.
TEST(ApplyTransfer, AmountsAreRoundedToCents) {
  Transfer t = monthly_above(1, 0);
  Balances balances = {{1, 100.456}, {2, 0}};
  Allowances allowances;
  const auto out = apply_transfer(t, ym(2025, 1), balances, allowances, {}, kAccounts);
  ASSERT_TRUE(out);
  EXPECT_DOUBLE_EQ(out->moved, 100.46);
  EXPECT_DOUBLE_EQ(out->planned.value(), 100.456);
  EXPECT_DOUBLE_EQ(balances[2], 100.46);
}

}  // namespace
}  // namespace tr
