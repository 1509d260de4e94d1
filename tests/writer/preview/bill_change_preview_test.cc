/*
 * Tests bill_change_preview, which takes a bill, a change month and an amount and returns JSON
 * comparing the bill's monthly amounts under three variants. "current" shows them as stored,
 * "this_month_only" applies the amount to that month alone, and "onward" applies it from that
 * month on. For seasonal bills it adds a "usual" section, and it also reports the stored changes
 * already at that month. The fixture seeds four bills in a plan database, and most checks compare
 * whole lists built with month_entry (month, amount, payment count). Other tests cover month
 * validation, when the usual amount is blocked, that a preview never alters the stored plan or
 * leaves a transaction open, and amount_at_month.
 */
#include "db-writer/preview/bill_change_preview.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "db-writer/editor/bill_schedule.h"
#include "engine/dates.h"
#include "tests/support/dates.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/preview_entries.h"

namespace tr {
namespace {

using test::kNow;

using test::month_entry;
using test::month_from_now;

// Bill 1: plain, 100 a month. Bill 2: seasonal, 80 by default and 60 in the calendar month two
// months from now. Bill 3: quarterly, 30. Bill 4: seasonal, 50, raised 10% a year since two years
// ago.
std::string plan_sql() {
  // Twelve months back, so bills 1 and 2 are already running in every change month used here.
  const std::string since = month_from_now(-12);
  // The calendar month number (1 to 12) two months from now, used as month_number for the seasonal
  // overrides: 60 for bill 2 and 50 for bill 4.
  const std::string in_two = std::to_string(static_cast<unsigned>(add_months(kNow, 2).month()));
  // Bill 4's escalation_rate 0.1 with raise_month 1 is what later keeps a new usual amount from
  // showing as entered.
  return "INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 100000);"
         "INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id, is_seasonal, "
         "escalation_rate, raise_month) VALUES "
         "(1, 'Rent', 100, 'monthly', '" +
         since + "', 1, 0, NULL, NULL), (2, 'Heat', 80, 'monthly', '" + since +
         "', 1, 1, NULL, NULL), (3, 'Water', 30, 'quarterly', '" + month_from_now(2) +
         "', 1, 0, NULL, NULL), (4, 'Gas', 50, 'monthly', '" + month_from_now(-24) + "', 1, 1, 0.1, 1);" +
         "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (2, " + in_two + ", 60), (4, " + in_two +
         ", 50);";
}

// A bill paid once in its month.
Json entry(int months_from_now, double amount) { return month_entry(month_from_now(months_from_now), amount, 1); }

// Each test gets its own PlanDb, a database file at plan_.path opened as plan_.db, with the plan
// rows from plan_sql.
class BillChangePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { test::run_sql(plan_.db, plan_sql()); }

  // count defaults to 2, which gives three months per variant: the change month and two more. On
  // failure the error is reported and an empty Json is returned, so the comparisons that follow
  // fail.
  Json preview(int64_t bill, const std::string& month, double amount, uint64_t count = 2) {
    auto answer = bill_change_preview(plan_.db, bill, month, amount, count);
    EXPECT_TRUE(answer) << answer.error().text();
    return answer ? *answer : Json();
  }

  // The schedule rows and seasonal amounts as another connection sees them.
  std::vector<std::string> stored() const {
    // A separate read-only connection sees only what has been committed, so its rows before and
    // after a preview show whether anything was written.
    auto other = DbConnection::open(plan_.path, DbConnection::kReadOnlyUri);
    EXPECT_TRUE(other);
    std::vector<std::string> rows = test::text_rows(
        *other,
        "SELECT id || '|' || item_type || '|' || item_id || '|' || effective_month || '|' || kind || '|' || "
        "quote(value) || '|' || one_month || '|' || source || '|' || quote(label) || '|' || created_at "
        "FROM amount_changes ORDER BY id");
    // Overrides are appended after the changes so one list covers both tables. created_at and
    // updated_at are included, so even rewriting a row with the same values would show.
    for (std::string& row : test::text_rows(*other,
                                            "SELECT id || '|' || bill_id || '|' || month_number || '|' || amount || "
                                            "'|' || quote(notes) || '|' || updated_at FROM monthly_overrides "
                                            "ORDER BY id")) {
      rows.push_back(std::move(row));
    }
    return rows;
  }

  test::PlanDb plan_;
};

// Bill 1 is a plain 100 a month, so only the variants' own amounts differ from "current".
TEST_F(BillChangePreviewTest, EachVariantListsUpToCountPlusOneMonthsFromTheChangeMonth) {
  Json p = preview(1, month_from_now(2), 150);
  EXPECT_EQ(p["bill_id"], 1);
  EXPECT_EQ(p["month"], month_from_now(2));
  EXPECT_EQ(p["amount"], 150.0);
  EXPECT_EQ(p["current"], (Json{entry(2, 100), entry(3, 100), entry(4, 100)}));
  EXPECT_EQ(p["this_month_only"], (Json{entry(2, 150), entry(3, 100), entry(4, 100)}));
  EXPECT_EQ(p["onward"], (Json{entry(2, 150), entry(3, 150), entry(4, 150)}));
  // usual is null for a bill that isn't seasonal.
  EXPECT_EQ(p["usual"], nullptr);
  // No stored change sits at the change month, so both keys are null.
  EXPECT_EQ(p["existing"], (Json{{"onward", nullptr}, {"this_month_only", nullptr}}));

  struct Case {
    uint64_t count;
    size_t entries;
  };
  // Count 0 lists the change month alone and count 1 lists two months. The largest count doesn't
  // wrap to an empty list and stops at 26 entries.
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{std::numeric_limits<uint64_t>::max(), 26}}) {
    SCOPED_TRACE(c.count);
    Json q = preview(1, month_from_now(2), 150, c.count);
    for (const char* key : {"current", "this_month_only", "onward"}) EXPECT_EQ(q[key].size(), c.entries) << key;
    // Entries start two months ahead, so the last one is month 1 + entries; for example, count 1
    // gives 2 entries ending at month 3.
    EXPECT_EQ(q["onward"].back(), entry(1 + static_cast<int>(c.entries), 150));
  }
}

// Bill 3 is quarterly from month 2, so it pays in months 2, 5 and 8. Months between payments are
// skipped and don't use up the count, so count 2 still reaches month 8.
TEST_F(BillChangePreviewTest, MonthsWithoutAnAmountAreNotListedAndDoNotCount) {
  Json p = preview(3, month_from_now(2), 35);
  EXPECT_EQ(p["current"], (Json{entry(2, 30), entry(5, 30), entry(8, 30)}));
  EXPECT_EQ(p["onward"], (Json{entry(2, 35), entry(5, 35), entry(8, 35)}));
  // A this-month-only change in a month without a payment shows nowhere.
  EXPECT_EQ(preview(3, month_from_now(3), 35)["this_month_only"], (Json{entry(5, 30), entry(8, 30), entry(11, 30)}));
}

TEST_F(BillChangePreviewTest, EachMonthCountsThePaymentsItsAmountAddsUp) {
  // $412.50 every other Friday from 4 January 2030: two payments in January and February, three in
  // March (1, 15 and 29), two in April and May. Bill 6 is the same bill, seasonal.
  test::run_sql(plan_.db,
                "INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id, "
                "is_seasonal, pay_anchor_date) VALUES (5, 'Daycare', 412.5, 'every_2_weeks', '2030-01-01', 1, 0, "
                "'2030-01-04'), (6, 'Pool', 412.5, 'every_2_weeks', '2030-01-01', 1, 1, '2030-01-04');");
  // Amounts are per payment and are multiplied by the payments in a month. At 412.5 a payment,
  // March's three payments give 1237.5 and two payments give 825. An amount of 100 gives 300 in
  // March.
  struct Case {
    const char* name;
    int64_t bill;
    std::string month;
    double amount;
    const char* paid;  // a payment already ticked paid, as an occurrence of March 2030
    Json current;
    Json this_month_only;
    Json onward;
  };
  // In the two-payment case, 10 a payment gives 20 in February; onward it gives 30 in March's
  // three payments and 20 in April. With payment 2 of March ticked paid, March counts only its two
  // remaining payments: 825 now and 200 at 100 each.
  const std::vector<Case> cases = {
      {"a month of three payments", 5, "2030-03", 100, nullptr,
       Json{month_entry("2030-03-01", 1237.5, 3), month_entry("2030-04-01", 825, 2), month_entry("2030-05-01", 825, 2)},
       Json{month_entry("2030-03-01", 300, 3), month_entry("2030-04-01", 825, 2), month_entry("2030-05-01", 825, 2)},
       Json{month_entry("2030-03-01", 300, 3), month_entry("2030-04-01", 200, 2), month_entry("2030-05-01", 200, 2)}},
      {"a month of two payments", 5, "2030-02", 10, nullptr,
       Json{month_entry("2030-02-01", 825, 2), month_entry("2030-03-01", 1237.5, 3), month_entry("2030-04-01", 825, 2)},
       Json{month_entry("2030-02-01", 20, 2), month_entry("2030-03-01", 1237.5, 3), month_entry("2030-04-01", 825, 2)},
       Json{month_entry("2030-02-01", 20, 2), month_entry("2030-03-01", 30, 3), month_entry("2030-04-01", 20, 2)}},
      {"set to 0 in a month of three payments", 5, "2030-03", 0, nullptr,
       Json{month_entry("2030-03-01", 1237.5, 3), month_entry("2030-04-01", 825, 2), month_entry("2030-05-01", 825, 2)},
       Json{month_entry("2030-03-01", 0, 3), month_entry("2030-04-01", 825, 2), month_entry("2030-05-01", 825, 2)},
       Json{month_entry("2030-03-01", 0, 3), month_entry("2030-04-01", 0, 2), month_entry("2030-05-01", 0, 2)}},
      {"one payment already ticked paid", 5, "2030-03", 100, "2",
       Json{month_entry("2030-03-01", 825, 2), month_entry("2030-04-01", 825, 2), month_entry("2030-05-01", 825, 2)},
       Json{month_entry("2030-03-01", 200, 2), month_entry("2030-04-01", 825, 2), month_entry("2030-05-01", 825, 2)},
       Json{month_entry("2030-03-01", 200, 2), month_entry("2030-04-01", 200, 2), month_entry("2030-05-01", 200, 2)}},
      {"a monthly bill", 1, "2030-03", 150, nullptr,
       Json{month_entry("2030-03-01", 100, 1), month_entry("2030-04-01", 100, 1), month_entry("2030-05-01", 100, 1)},
       Json{month_entry("2030-03-01", 150, 1), month_entry("2030-04-01", 100, 1), month_entry("2030-05-01", 100, 1)},
       Json{month_entry("2030-03-01", 150, 1), month_entry("2030-04-01", 150, 1), month_entry("2030-05-01", 150, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Completions are cleared before each case so a paid tick can't carry into the next one.
    test::run_sql(plan_.db, "DELETE FROM event_completions;");
    // paid is the occurrence number within March 2030 and is recorded against bill 5.
    if (c.paid != nullptr) {
      test::run_sql(plan_.db,
                    std::string("INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES "
                                "('bill', 5, '2030-03-01', ") +
                        c.paid + ");");
    }
    Json p = preview(c.bill, c.month, c.amount);
    EXPECT_EQ(p["current"], c.current);
    EXPECT_EQ(p["this_month_only"], c.this_month_only);
    EXPECT_EQ(p["onward"], c.onward);
  }

  // The usual amount of a seasonal bill is one payment too: $100.00 a payment shows in March as
  // three payments, so nothing keeps it from showing.
  Json usual = preview(6, "2030-03", 100)["usual"];
  EXPECT_EQ(usual["after"][0], month_entry("2030-03-01", 300, 3));
  EXPECT_EQ(usual["now"][0], month_entry("2030-03-01", 1237.5, 3));
  // Nothing stored overrides bill 6 in March, so the new usual amount shows and no change governs
  // it.
  EXPECT_EQ(usual["blocked"], false);
  EXPECT_EQ(usual["governed_by"], nullptr);
}

TEST_F(BillChangePreviewTest, TheChangeMonthMustBeACalendarMonthFromNowOn) {
  // The current month itself is accepted; its first this_month_only entry is month 0.
  EXPECT_EQ(preview(1, month_from_now(0), 150)["this_month_only"][0], entry(0, 150));
  const std::string year = std::to_string(static_cast<int>(kNow.year()) + 1);
  struct Case {
    std::string month;
    std::string text;
  };
  // Last month is refused as past. A single-digit month like "-5" is refused as it was given.
  // Month 13 is reported with day 01 appended, and a full date with day 05 is reported in the same
  // day-01 form.
  const Case cases[] = {
      {month_from_now(-1), "invalid: past months can't be changed"},
      {year + "-5", "invalid: bad month: " + year + "-5"},
      {year + "-13", "invalid: bad month: " + year + "-13-01"},
      {year + "-13-05", "invalid: bad month: " + year + "-13-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    auto answer = bill_change_preview(plan_.db, 1, c.month, 150, 2);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text(), c.text);
  }
}

// The change month is 14 months ahead, the same calendar month as bill 2's override of 60. The
// usual amount lists that calendar month in each projected year (months 2, 14, 26 and 38), all 60
// now and all 65 after.
TEST_F(BillChangePreviewTest, TheUsualAmountListsItsCalendarMonthInEveryProjectedYear) {
  Json usual = preview(2, month_from_now(14), 65)["usual"];
  EXPECT_EQ(usual["now"], (Json{entry(2, 60), entry(14, 60), entry(26, 60), entry(38, 60)}));
  EXPECT_EQ(usual["after"], (Json{entry(2, 65), entry(14, 65), entry(26, 65), entry(38, 65)}));
  EXPECT_EQ(usual["blocked"], false);
  EXPECT_EQ(usual["governed_by"], nullptr);
}

// Change 7 is a permanent set of 90 for bill 2 from next month. It governs the following months,
// so a new seasonal amount in month 2 would not show there.
TEST_F(BillChangePreviewTest, BlockedWhenTheUsualAmountWouldNotShowInTheChangeMonth) {
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
                "(7, 'bill', 2, '" +
                    month_from_now(1) + "', 'set', 90);");
  struct Case {
    const char* name;
    int64_t bill;
    double amount;
    bool blocked;
    Json governed_by;
  };
  // At 65, bill 2 is blocked and change 7 governs it. Bill 4's escalation raises 65 above the
  // entered amount, so it is blocked with nothing governing. An amount of 90.004 is within half a
  // cent of the 90 that governs, so it counts as showing.
  const Case cases[] = {
      {"a permanent set governs",
       2,
       65,
       true,
       {{"id", 7}, {"kind", "set"}, {"value", 90.0}, {"effective_month", month_from_now(1)}}},
      {"escalation raises it, nothing governs", 4, 65, true, nullptr},
      {"within half a cent", 2, 90.004, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json usual = preview(c.bill, month_from_now(2), c.amount)["usual"];
    EXPECT_EQ(usual["blocked"], c.blocked);
    EXPECT_EQ(usual["governed_by"], c.governed_by);
  }
  // Even after the usual change, month 2 still shows the governing set of 90.
  EXPECT_EQ(preview(2, month_from_now(2), 65)["usual"]["after"][0], entry(2, 90));
}

// Change 7 is a one-month set of 90 and change 8 is an onward resume, both at month 2. Change 9
// sets 5 from month 3.
TEST_F(BillChangePreviewTest, ExistingShowsTheChangesAtTheMonth) {
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month) VALUES "
                "(7, 'bill', 1, '" +
                    month_from_now(2) + "', 'set', 90, 1), (8, 'bill', 1, '" + month_from_now(2) +
                    "', 'resume', NULL, 0), (9, 'bill', 1, '" + month_from_now(3) + "', 'set', 5, 0);");
  Json p = preview(1, month_from_now(2), 150);
  EXPECT_EQ(p["existing"], (Json{{"this_month_only", {{"id", 7}, {"kind", "set"}, {"value", 90.0}}},
                                 {"onward", {{"id", 8}, {"kind", "resume"}, {"value", nullptr}}}}));
  // The preview overwrites what the save would overwrite; the later "set" still follows.
  EXPECT_EQ(p["this_month_only"], (Json{entry(2, 150), entry(3, 5), entry(4, 5)}));
  // "onward" replaces the resume (change 8) with 150, but the one-month 90 still decides month 2.
  // "this_month_only" replaces change 7 with 150. In both variants change 9 gives 5 from month 3.
  EXPECT_EQ(p["onward"], (Json{entry(2, 90), entry(3, 5), entry(4, 5)}));
}

// An unknown bill is not an error; it has no payments, so every list is empty.
TEST_F(BillChangePreviewTest, AnUnknownBillGivesEmptyLists) {
  Json p = preview(99, month_from_now(2), 150);
  for (const char* key : {"current", "this_month_only", "onward"}) EXPECT_EQ(p[key], Json::array()) << key;
  EXPECT_EQ(p["usual"], nullptr);
  EXPECT_EQ(p["existing"], (Json{{"onward", nullptr}, {"this_month_only", nullptr}}));
}

// Two labelled changes for bill 2 sit at the change month, one one-month and one onward, so the
// preview has rows it would overwrite.
TEST_F(BillChangePreviewTest, APreviewNeverChangesTheStoredPlan) {
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, label) "
                "VALUES ('bill', 2, '" +
                    month_from_now(2) + "', 'set', 44, 1, 'kept'), ('bill', 2, '" + month_from_now(2) +
                    "', 'set', 45, 0, 'kept too');");
  const std::vector<std::string> before = stored();
  const Json first = preview(2, month_from_now(2), 65);
  EXPECT_EQ(stored(), before);
  // A second preview matching the first shows that the first left nothing behind that changes the
  // plan.
  EXPECT_EQ(preview(2, month_from_now(2), 65), first);
  EXPECT_FALSE(plan_.db.in_transaction());

  // A stored month that cannot be read fails the load after the change has been written.
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) "
                "VALUES ('bill', 1, 'soon', 'set', 1);");
  // The month 'soon' can't be read. The snapshot is taken after inserting it, so the comparison
  // below only tests what the preview does.
  const std::vector<std::string> broken = stored();
  auto failed = bill_change_preview(plan_.db, 2, month_from_now(2), 65, 2);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text().starts_with("invalid: projection load: ")) << failed.error().text();
  // The preview's own write made before the load failed is not left in the store.
  EXPECT_EQ(stored(), broken);
  EXPECT_FALSE(plan_.db.in_transaction());
}

// The first entry for the month wins (5.5, not the later 7.0). An entry whose amount is null gives
// nullopt, and so does input that isn't a list.
TEST(AmountAtMonth, TheFirstEntryOfThatMonthWithANumber) {
  const Json entries = {{{"month", "2026-01-01"}, {"amount", 5.5}},
                        {{"month", "2026-02-01"}, {"amount", nullptr}},
                        {{"month", "2026-01-01"}, {"amount", 7.0}}};
  EXPECT_EQ(amount_at_month(entries, "2026-01-01"), 5.5);
  EXPECT_EQ(amount_at_month(entries, "2026-02-01"), std::nullopt);
  EXPECT_EQ(amount_at_month(entries, "2026-03-01"), std::nullopt);
  EXPECT_EQ(amount_at_month(Json(nullptr), "2026-01-01"), std::nullopt);
}

}  // namespace
}  // namespace tr
