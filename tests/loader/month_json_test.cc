/*
 * Checks month_view_to_json, which writes a ThisMonthView as the this-month answer, and that
 * answer end to end from a database. Each builder function makes one shape of bill, income stream
 * or transfer, and full_view puts them together so one call can be compared key by key, as
 * dump_json text. The later tests change one field at a time to show which keys depend on which
 * fields and how amounts are rounded. The last test shows how the card and envelope rules pick the
 * bill amounts a user sees.
 */
#include "db-loader/month_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/support/dates.h"
#include "tests/support/large_plan.h"
#include "tests/support/this_month_answer.h"

namespace tr {
namespace {

using test::ym;
using test::ymd;

const Date kMar2025 = ym(2025, 3);

// An envelope bill: entries of 55.25 and 100 make 155.25 spent, leaving 244.75 of the 400, which
// is also its shown amount; it sets no occurrence or date, so its JSON has neither key.
ThisMonthBill envelope_bill() {
  ThisMonthBill b;
  b.id = 4;
  b.label = "Groceries";
  b.default_amount = 400;
  b.display_amount = 244.75;
  b.frequency = "monthly";
  b.start_month = ym(2024, 1);
  b.pay_from_account_id = 1;
  b.is_envelope = true;
  b.is_locked = true;
  b.escalation_rate = 0.035;
  // EnvelopeSpending takes spent, remaining and the entries; each entry is id, amount and label,
  // and gains the bill's id 4 in the JSON.
  b.spending = EnvelopeSpending{155.25, 244.75, {{7, 55.25, "Market"}, {8, 100, std::nullopt}}};
  return b;
}

ThisMonthBill pay_date_bill() {
  ThisMonthBill b;
  b.id = 5;
  b.label = "Gym";
  b.category = "Health";
  b.default_amount = 20.004;
  b.display_amount = 20.004;
  b.frequency = "every_2_weeks";
  b.start_month = ym(2024, 6);
  b.end_month = ym(2026, 12);
  b.pay_from_account_id = 1;
  b.pay_to_account_id = 3;
  b.is_seasonal = true;
  b.is_auto_generated = true;
  b.completed = true;
  b.completion_id = 61;
  b.occurrence = 2;
  b.date = ymd(2025, 3, 21);
  return b;
}

// An income stream without a label, account or occurrence: its label is written as "" and
// 2500.125, exact in binary, rounds up to 2500.13.
ThisMonthIncome once_income() {
  ThisMonthIncome i;
  i.id = 1;
  i.amount = 2500.125;
  i.frequency = "monthly";
  i.start_month = ym(2024, 1);
  return i;
}

ThisMonthIncome pay_date_income() {
  ThisMonthIncome i;
  i.id = 2;
  i.label = "Salary";
  i.amount = 1250;
  i.frequency = "every_2_weeks";
  i.start_month = ym(2024, 1);
  i.deposit_account_id = 1;
  i.completed = true;
  i.completion_id = 12;
  i.original_stream_id = 2;
  i.monthly_amount = 2500;
  i.occurrence = 1;
  i.date = ymd(2025, 3, 14);
  return i;
}

// A transfer with its projected figures; keep is left at 0 and written as 0.0, and frequency,
// though not set here, is written as "monthly".
ThisMonthTransfer projected_transfer() {
  ThisMonthTransfer t;
  t.id = 1;
  t.label = "Save";
  t.amount = 200;
  t.from_account_id = 1;
  t.to_account_id = 2;
  t.amount_mode = "fixed";
  t.planned = 200;
  t.moved = 200;
  t.reason = TransferReason::Full;
  t.from_before = 5000;
  t.stop_after_total = 1000;
  t.remaining = 600;
  return t;
}

// A one-time transfer from the plan alone: is_once gives frequency "once", and the missing label
// and the figures a projection would fill in (moved, reason, from_before, remaining,
// stop_after_total) are null.
ThisMonthTransfer planned_transfer() {
  ThisMonthTransfer t;
  t.id = 3;
  t.amount = 100;
  t.from_account_id = 1;
  t.to_account_id = 3;
  t.is_once = true;
  t.amount_mode = "fixed";
  t.planned = 100;
  return t;
}

ThisMonthView full_view() {
  ThisMonthView v;
  v.month = kMar2025;
  v.bills = {envelope_bill(), pay_date_bill()};
  v.income_streams = {once_income(), pay_date_income()};
  // ThisMonthItem holds id, label, amount, account, completed and completion id; the account is
  // written as deposit_account_id for income and as pay_from_account_id for an expense.
  v.one_time_income = {ThisMonthItem{3, "Tax refund", 620, 1, false, std::nullopt}};
  v.one_time_expenses = {ThisMonthItem{4, std::nullopt, 85.5, std::nullopt, true, 9}};
  v.transfers = {projected_transfer(), planned_transfer()};
  return v;
}

// With nothing due the answer still has all five lists, empty, and the month as its first day.
TEST(MonthViewToJson, NothingDueGivesFiveEmptyListsAndTheMonth) {
  ThisMonthView v;
  v.month = kMar2025;
  EXPECT_EQ(dump_json(month_view_to_json(v)),
            R"({"bills":[],"income_streams":[],"month":"2025-03-01","one_time_expenses":[],"one_time_income":[],)"
            R"("transfers":[]})");
}

TEST(MonthViewToJson, EachKindOfObjectHasExactlyItsKeys) {
  const Json j = month_view_to_json(full_view());
  struct Case {
    const char* what;
    Json object;
    const char* text;
  };
  // Flags on a bill such as is_envelope are written as 0 or 1, while completed stays true or
  // false.
  const Case cases[] = {
      {"envelope bill: spending keys, no occurrence or date", j["bills"][0],
       R"({"category":null,"completed":false,"completion_id":null,"default_amount":400.0,"display_amount":244.75,)"
       R"("end_month":null,"escalation_rate":0.035,"frequency":"monthly","id":4,"is_auto_generated":0,)"
       R"("is_envelope":1,"is_locked":1,"is_seasonal":0,"label":"Groceries","pay_from_account_id":1,)"
       R"("pay_to_account_id":null,"remaining_amount":244.75,"spending_entries":[{"amount":55.25,"bill_id":4,)"
       R"("id":7,"label":"Market"},{"amount":100.0,"bill_id":4,"id":8,"label":null}],"spent_amount":155.25,)"
       R"("start_month":"2024-01-01"})"},
      {"pay-date bill: occurrence and date, no spending", j["bills"][1],
       R"({"category":"Health","completed":true,"completion_id":61,"date":"2025-03-21","default_amount":20.0,)"
       R"("display_amount":20.0,"end_month":"2026-12-01","escalation_rate":null,"frequency":"every_2_weeks",)"
       R"("id":5,"is_auto_generated":1,"is_envelope":0,"is_locked":0,"is_seasonal":1,"label":"Gym",)"
       R"("occurrence":2,"pay_from_account_id":1,"pay_to_account_id":3,"start_month":"2024-06-01"})"},
      {"income due once", j["income_streams"][0],
       R"({"amount":2500.13,"completed":false,"completion_id":null,"deposit_account_id":null,)"
       R"("frequency":"monthly","id":1,"label":"","start_month":"2024-01-01"})"},
      {"income pay date", j["income_streams"][1],
       R"({"amount":1250.0,"completed":true,"completion_id":12,"date":"2025-03-14","deposit_account_id":1,)"
       R"("frequency":"every_2_weeks","id":2,"label":"Salary","monthly_amount":2500.0,"occurrence":1,)"
       R"("original_stream_id":2,"start_month":"2024-01-01"})"},
      {"one-time income", j["one_time_income"][0],
       R"({"amount":620.0,"completed":false,"completion_id":null,"deposit_account_id":1,"id":3,)"
       R"("label":"Tax refund"})"},
      {"one-time expense", j["one_time_expenses"][0],
       R"({"amount":85.5,"completed":true,"completion_id":9,"id":4,"label":null,"pay_from_account_id":null})"},
      {"projected transfer", j["transfers"][0],
       R"({"amount":200.0,"amount_mode":"fixed","completed":false,"completion_id":null,"frequency":"monthly",)"
       R"("from_account_id":1,"from_before":5000.0,"id":1,"keep":0.0,"label":"Save","moved":200.0,)"
       R"("planned":200.0,"reason":"full","remaining":600.0,"stop_after_total":1000.0,"to_account_id":2})"},
      {"one-time transfer from the plan", j["transfers"][1],
       R"({"amount":100.0,"amount_mode":"fixed","completed":false,"completion_id":null,"frequency":"once",)"
       R"("from_account_id":1,"from_before":null,"id":3,"keep":0.0,"label":null,"moved":null,"planned":100.0,)"
       R"("reason":null,"remaining":null,"stop_after_total":null,"to_account_id":3})"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump_json(c.object), c.text) << c.what;

  // j.items() yields the top-level keys in alphabetical order, the same order the dumped texts
  // above show.
  std::vector<std::string> top;
  for (const auto& [key, value] : j.items()) top.push_back(key);
  EXPECT_EQ(top, (std::vector<std::string>{"bills", "income_streams", "month", "one_time_expenses", "one_time_income",
                                           "transfers"}));
}

// Keys follow their own fields: the spending keys appear for any envelope, even one with no
// entries, and an occurrence without a date gives "occurrence" and no "date".
TEST(MonthViewToJson, ConditionalKeysFollowTheirOwnFields) {
  ThisMonthBill b = envelope_bill();
  b.spending = EnvelopeSpending{0, 400, {}};  // an envelope without entries keeps all three keys
  ThisMonthIncome twice = pay_date_income();
  twice.date.reset();  // "twice_a_month": an occurrence without a pay date
  ThisMonthView v;
  v.bills = {b};
  v.income_streams = {twice};
  const Json j = month_view_to_json(v);
  EXPECT_EQ(dump_json(j["bills"][0]["spending_entries"]), "[]");
  EXPECT_EQ(j["bills"][0]["spent_amount"], 0.0);
  EXPECT_EQ(j["bills"][0]["remaining_amount"], 400.0);
  EXPECT_FALSE(j["income_streams"][0].contains("date"));
  EXPECT_EQ(j["income_streams"][0]["occurrence"], 1);
}

// Amounts round to cents: -0.001 prints as 0.0, not -0.0, and 1.005, stored just below 1.005 in
// binary, gives 1.0. NaN and infinite values, amounts or the rate, become null, while a finite
// escalation rate keeps all its digits.
TEST(MonthViewToJson, AmountsToCentsNonFiniteAsNullRateAsStored) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  ThisMonthBill b = pay_date_bill();
  b.display_amount = kNaN;
  b.default_amount = -0.001;
  b.escalation_rate = 0.123456789;
  ThisMonthBill nan_rate = pay_date_bill();
  nan_rate.escalation_rate = kInf;
  ThisMonthTransfer t = projected_transfer();
  t.moved = -kInf;
  t.keep = 1.005;
  ThisMonthView v;
  v.bills = {b, nan_rate};
  v.transfers = {t};
  const Json j = month_view_to_json(v);
  EXPECT_EQ(dump_json(j["bills"][0]["display_amount"]), "null");
  EXPECT_EQ(dump_json(j["bills"][0]["default_amount"]), "0.0");
  EXPECT_EQ(dump_json(j["bills"][0]["escalation_rate"]), "0.123456789");
  EXPECT_EQ(dump_json(j["bills"][1]["escalation_rate"]), "null");
  EXPECT_EQ(dump_json(j["transfers"][0]["moved"]), "null");
  EXPECT_EQ(dump_json(j["transfers"][0]["keep"]), "1.0");
}

// The card and envelope rules as a user meets them: a plan in a database, loaded and projected
// as the command does it, viewed in the current month (March 2025) and the month before.
class MonthFromDatabase : public ::testing::Test, protected test::PlanDb {
 protected:
  // The plan is a checking account with 10000 and four cards, one of them at 0, each paid by its
  // own bill from checking, plus an envelope of 300 with March entries of 50 and 70; the Amex bill
  // is marked done in both February and March.
  void SetUp() override {
    test::run_sql(db, R"(
      INSERT INTO accounts (id, name, type, current_balance, interest_rate, cc_payment_type) VALUES
        (1, 'Checking', 'checking', 10000, NULL, 'full'),
        (2, 'Visa', 'credit_card', 1000, 0.24, 'minimum'),
        (3, 'Store card', 'credit_card', 120, 0.12, 'fixed'),
        (4, 'Amex', 'credit_card', 500, 0.24, 'minimum'),
        (5, 'Paid-off card', 'credit_card', 0, 0.12, 'fixed');
      INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id, is_envelope)
        VALUES (10, 'Visa payment', 10, '2024-01-01', 1, 2, 0),
               (11, 'Store card payment', 300, '2024-01-01', 1, 3, 0),
               (12, 'Amex payment', 10, '2024-01-01', 1, 4, 0),
               (13, 'Old card payment', 50, '2024-01-01', 1, 5, 0),
               (14, 'Groceries', 300, '2024-01-01', 1, NULL, 1);
      INSERT INTO event_completions (id, event_type, event_id, month) VALUES
        (70, 'bill', 12, '2025-02-01'), (71, 'bill', 12, '2025-03-01');
      INSERT INTO spending_entries (id, bill_id, month, amount, label) VALUES
        (5, 14, '2025-03-01', 50, 'Market'), (6, 14, '2025-03-01', 70, NULL);
    )");
  }
};

TEST_F(MonthFromDatabase, BillsShowWhatIsDueOrDropOff) {
  struct Case {
    const char* what;
    Date month;
    int64_t bill;
    std::optional<double> shown;  // none: not listed
  };
  // The minimum payment is 25 plus a month of interest, 25 + 1000 × 0.24 / 12 = 45. The fixed 300
  // is capped at 120 + 120 × 0.12 / 12 = 121.2. A completed computed payment shows 0, and the
  // envelope shows 300 − 50 − 70 = 180.
  const Case cases[] = {
      {"past minimum payment from the stored balance: 25 + 1000 x 0.24 / 12", ym(2025, 2), 10, 45},
      {"projected minimum payment", kMar2025, 10, 45},
      {"past fixed payment capped by a month of interest on the balance", ym(2025, 2), 11, 121.2},
      {"projected fixed payment capped by what the card owed", kMar2025, 11, 121.2},
      {"completed computed payment, past", ym(2025, 2), 12, 0},
      {"completed computed payment, projected", kMar2025, 12, 0},
      {"paid-off card, past: its own amount", ym(2025, 2), 13, 50},
      {"paid-off card, projected: dropped", kMar2025, 13, std::nullopt},
      {"envelope without spending, past", ym(2025, 2), 14, 300},
      {"envelope with two entries, projected: what is left", kMar2025, 14, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case views its month with March 2025 as the current month, so February comes from the
    // plan as past and March is projected.
    const Json j = test::this_month_answer(path, c.month, kMar2025);
    const Json* found = nullptr;
    for (const Json& b : j["bills"]) {
      if (b["id"] == c.bill) found = &b;
    }
    // A bill is listed exactly when the case expects an amount for it.
    ASSERT_EQ(found != nullptr, c.shown.has_value());
    if (found != nullptr) {
      EXPECT_EQ((*found)["display_amount"], *c.shown);
    }
  }

  // The envelope is the last bill of the March answer; its entries keep their ids and gain its
  // bill_id, and spent plus remaining is 300.
  const Json envelope = test::this_month_answer(path, kMar2025, kMar2025)["bills"].back();
  EXPECT_EQ(dump_json(envelope["spending_entries"]),
            R"([{"amount":50.0,"bill_id":14,"id":5,"label":"Market"},{"amount":70.0,"bill_id":14,"id":6,"label":null}])");
  EXPECT_EQ(envelope["spent_amount"], 120.0);
  EXPECT_EQ(envelope["remaining_amount"], 180.0);
}

}  // namespace
}  // namespace tr
