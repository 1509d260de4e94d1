/*
 * Checks the preview of an income amount change, which returns three month-by-month lists for one
 * stream: as stored, with the change in one month only, and with the change from that month on. It
 * also returns the stored changes the preview would replace. Each test loads a three-stream plan
 * into the fixture's database, then calls the preview through helpers that either expect an answer
 * or expect a refusal and return its text. Several tests snapshot the database through a second
 * read-only connection before and after, showing that neither previews nor refusals leave anything
 * stored.
 */
#include "db-writer/preview/income_change_preview.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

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

// Stream 1: monthly salary of 3000 since a year ago. Stream 2: quarterly 900 from two months on.
// Stream 3: 500 a month in a second scenario that is never switched to.
std::string income_plan_sql() {
  // Account 1 receives every stream. Stream 3 belongs to scenario 2, which is reached only through
  // the scenario_switches row that one test inserts.
  return "INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 1000);"
         "INSERT INTO scenarios (id, name, is_baseline) VALUES (2, 'New job', 0);"
         "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, deposit_account_id) "
         "VALUES (1, 1, 'Salary', 3000, 'monthly', '" +
         month_from_now(-12) + "', 1), (2, 1, 'Dividends', 900, 'quarterly', '" + month_from_now(2) +
         "', 1), (3, 2, 'Side job', 500, 'monthly', '" + month_from_now(-12) + "', 1);";
}

// For streams paid once a month. The entry's third field is the paycheck count, so one payday
// gives 1, while the biweekly tests pass 2 or 3.
Json income_entry(int months_from_now, double amount) { return month_entry(month_from_now(months_from_now), amount, 1); }

class IncomeChangePreviewTest : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts from the same three streams plus whatever rows it
  // inserts itself.
  void SetUp() override { test::run_sql(plan_.db, income_plan_sql()); }

  // Expects an answer and prints the refusal text otherwise. The empty Json returned on failure
  // makes the later EXPECTs fail instead of dereferencing an error. The default count of 2 gives
  // lists of three entries, the size most expectations below spell out.
  Json preview(int64_t stream, const std::string& month, IncomeChangeAmount amount, uint64_t count = 2) {
    auto answer = income_change_preview(plan_.db, stream, month, amount, count);
    EXPECT_TRUE(answer) << answer.error().text();
    return answer ? *answer : Json();
  }
  // Mirror of preview: expects a refusal and returns its text. If an answer came back it returns
  // an empty string, so the comparison with the expected text fails.
  std::string refusal(int64_t stream, const std::string& month, IncomeChangeAmount amount) {
    auto answer = income_change_preview(plan_.db, stream, month, amount, 2);
    EXPECT_FALSE(answer);
    return answer ? "" : answer.error().text();
  }
  // The whole database as a second connection sees it.
  std::string stored() const {
    // A separate read-only connection on the same file sees only what was committed, so comparing
    // its snapshots shows whether a preview left a write behind.
    auto other = DbConnection::open(plan_.path, DbConnection::kReadOnlyUri);
    EXPECT_TRUE(other);
    return other ? test::db_snapshot(*other) : "";
  }

  // Holds the test connection and the path that stored() opens a second time.
  test::PlanDb plan_;
};

TEST_F(IncomeChangePreviewTest, ShowsTheStreamWithoutAndWithTheChange) {
  const std::string before = stored();
  // Month 2 is passed as YYYY-MM and comes back as first-of-month date text.
  Json p = preview(1, month_from_now(2).substr(0, 7), NewAmount{3500});
  EXPECT_EQ(p["income_stream_id"], 1);
  EXPECT_EQ(p["month"], month_from_now(2));
  // Salary stays 3000 in current, this_month_only changes month 2 alone to 3500, and onward
  // changes month 2 and after. With no changes stored, both existing slots are null and the answer
  // has exactly six keys.
  EXPECT_EQ(p["current"], (Json{income_entry(2, 3000), income_entry(3, 3000), income_entry(4, 3000)}));
  EXPECT_EQ(p["this_month_only"], (Json{income_entry(2, 3500), income_entry(3, 3000), income_entry(4, 3000)}));
  EXPECT_EQ(p["onward"], (Json{income_entry(2, 3500), income_entry(3, 3500), income_entry(4, 3500)}));
  EXPECT_EQ(p["existing"], (Json{{"onward", nullptr}, {"this_month_only", nullptr}}));
  EXPECT_EQ(p.size(), 6u);

  // A 10% raise on 3000 gives 3300. Count 0 leaves one entry, and the current month is accepted
  // rather than refused as past.
  Json raise = preview(1, month_from_now(0), Percent{10}, 0);
  EXPECT_EQ(raise["this_month_only"], (Json{income_entry(0, 3300)}));
  EXPECT_EQ(raise["onward"], (Json{income_entry(0, 3300)}));
  EXPECT_EQ(stored(), before);
}

TEST_F(IncomeChangePreviewTest, EachListHoldsUpToCountPlusOneEntries) {
  struct Case {
    uint64_t count;
    size_t entries;
  };
  // Each list holds count+1 entries, but the largest uint64 count, where count+1 would wrap to 0,
  // still yields 26 entries.
  for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{5, 6}, Case{std::numeric_limits<uint64_t>::max(), 26}}) {
    SCOPED_TRACE(c.count);
    Json p = preview(1, month_from_now(1), NewAmount{10}, c.count);
    for (const char* key : {"current", "this_month_only", "onward"}) EXPECT_EQ(p[key].size(), c.entries) << key;
  }
}

TEST_F(IncomeChangePreviewTest, AQuarterlyStreamListsOnlyItsPayMonths) {
  Json p = preview(2, month_from_now(2), NewAmount{1000});
  // Stream 2 pays every third month from month 2, so three entries reach month 8.
  EXPECT_EQ(p["current"], (Json{income_entry(2, 900), income_entry(5, 900), income_entry(8, 900)}));
  EXPECT_EQ(p["onward"], (Json{income_entry(2, 1000), income_entry(5, 1000), income_entry(8, 1000)}));
  // A this-month-only change in a month without a payday shows nowhere.
  EXPECT_EQ(preview(2, month_from_now(3), NewAmount{1000})["this_month_only"],
            (Json{income_entry(5, 900), income_entry(8, 900), income_entry(11, 900)}));
}

TEST_F(IncomeChangePreviewTest, EachMonthCountsThePaychecksItsAmountAddsUp) {
  // Paid every other Friday from 4 January 2030: two paydays in January and February, three in
  // March (1, 15 and 29).
  test::run_sql(plan_.db,
                "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, "
                "deposit_account_id, pay_anchor_date) VALUES (4, 1, 'Paycheck', 2000, 'every_2_weeks', "
                "'2030-01-01', 1, '2030-01-04');");
  Json p = preview(4, "2030-01", Percent{10});
  // The biweekly amount is per paycheck: 2 × 2000 = 4000 for two paydays and 3 × 2000 = 6000 for
  // March. A 10% raise makes each paycheck 2200, so 4400 and 6600.
  EXPECT_EQ(p["current"], (Json{month_entry("2030-01-01", 4000, 2), month_entry("2030-02-01", 4000, 2),
                                month_entry("2030-03-01", 6000, 3)}));
  EXPECT_EQ(p["onward"], (Json{month_entry("2030-01-01", 4400, 2), month_entry("2030-02-01", 4400, 2),
                               month_entry("2030-03-01", 6600, 3)}));

  // A paycheck already marked received is neither in its month's amount nor in its count.
  test::run_sql(plan_.db,
                "INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES "
                "('income', 4, '2030-03-01', 2);");
  // With occurrence 2 of March received, two paychecks remain: 2 × 2500 = 5000 with count 2. Count
  // 0 keeps only March.
  EXPECT_EQ(preview(4, "2030-03", NewAmount{2500}, 0)["onward"], (Json{month_entry("2030-03-01", 5000, 2)}));
}

TEST_F(IncomeChangePreviewTest, AMonthWhosePaychecksAreSetToZeroIsAnEntryOfZero) {
  // $2,300 every other Friday from 11 August 2028: two paydays in August to November, three in
  // December (1, 15 and 29). Stream 6 pays $1,000 on the same two dates every month.
  test::run_sql(plan_.db,
                "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, "
                "deposit_account_id, pay_anchor_date) VALUES (5, 1, 'Paycheck', 2300, 'every_2_weeks', "
                "'2028-08-01', 1, '2028-08-11'), (6, 1, 'Stipend', 1000, 'twice_a_month', '2028-08-01', 1, NULL);");
  struct Case {
    const char* name;
    int64_t stream;
    std::string month;
    double amount;
    Json this_month_only;
    Json onward;
  };
  // A zero amount still gives the month an entry of 0 with its paycheck count rather than dropping
  // it, and a new amount is per paycheck: 10 on two paydays gives 20. Months after a
  // this-month-only change keep 2 × 2300 = 4600, or 2 × 1000 = 2000 for stream 6.
  const std::vector<Case> cases = {
      {"set to 0 in August", 5, "2028-08", 0,
       Json{month_entry("2028-08-01", 0, 2), month_entry("2028-09-01", 4600, 2), month_entry("2028-10-01", 4600, 2)},
       Json{month_entry("2028-08-01", 0, 2), month_entry("2028-09-01", 0, 2), month_entry("2028-10-01", 0, 2)}},
      {"set to 0 in a month of three paydays", 5, "2028-12", 0,
       Json{month_entry("2028-12-01", 0, 3), month_entry("2029-01-01", 4600, 2), month_entry("2029-02-01", 4600, 2)},
       Json{month_entry("2028-12-01", 0, 3), month_entry("2029-01-01", 0, 2), month_entry("2029-02-01", 0, 2)}},
      {"set to 10", 5, "2028-08", 10,
       Json{month_entry("2028-08-01", 20, 2), month_entry("2028-09-01", 4600, 2), month_entry("2028-10-01", 4600, 2)},
       Json{month_entry("2028-08-01", 20, 2), month_entry("2028-09-01", 20, 2), month_entry("2028-10-01", 20, 2)}},
      {"twice a month, set to 0", 6, "2028-09", 0,
       Json{month_entry("2028-09-01", 0, 2), month_entry("2028-10-01", 2000, 2), month_entry("2028-11-01", 2000, 2)},
       Json{month_entry("2028-09-01", 0, 2), month_entry("2028-10-01", 0, 2), month_entry("2028-11-01", 0, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = preview(c.stream, c.month, NewAmount{c.amount});
    EXPECT_EQ(p["this_month_only"], c.this_month_only);
    EXPECT_EQ(p["onward"], c.onward);
  }

  // One of August's paychecks already received: the one left is set to 0. Both received: the
  // month pays nothing whatever its amount, and the change speaks of the next month paid.
  test::run_sql(plan_.db,
                "INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES "
                "('income', 5, '2028-08-01', 1);");
  // Count 1 gives two entries. August keeps one unreceived paycheck, so its entry is 0 with count
  // 1.
  EXPECT_EQ(preview(5, "2028-08", NewAmount{0}, 1)["this_month_only"],
            (Json{month_entry("2028-08-01", 0, 1), month_entry("2028-09-01", 4600, 2)}));
  test::run_sql(plan_.db,
                "INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES "
                "('income', 5, '2028-08-01', 2);");
  // With both August paychecks received, August no longer appears: the list starts at September,
  // and the two entries keep 4600.
  EXPECT_EQ(preview(5, "2028-08", NewAmount{0}, 1)["this_month_only"],
            (Json{month_entry("2028-09-01", 4600, 2), month_entry("2028-10-01", 4600, 2)}));
}

TEST_F(IncomeChangePreviewTest, AStreamOfAScenarioNotActiveHasNoEntries) {
  // Stream 3's scenario is never active without a switch, so all three lists are empty arrays
  // rather than absent.
  Json never = preview(3, month_from_now(1), NewAmount{600});
  EXPECT_EQ(never["current"], Json::array());
  EXPECT_EQ(never["this_month_only"], Json::array());
  EXPECT_EQ(never["onward"], Json::array());

  test::run_sql(plan_.db,
                "INSERT INTO scenario_switches (from_scenario_id, to_scenario_id, switch_month) VALUES "
                "(1, 2, '" +
                    month_from_now(3) + "');");
  // After a switch to scenario 2 in month 3, a preview asked for month 1 lists from month 3, the
  // first month the stream is active.
  Json later = preview(3, month_from_now(1), NewAmount{600});
  EXPECT_EQ(later["current"], (Json{income_entry(3, 500), income_entry(4, 500), income_entry(5, 500)}));
  EXPECT_EQ(later["onward"], (Json{income_entry(3, 600), income_entry(4, 600), income_entry(5, 600)}));
}

TEST_F(IncomeChangePreviewTest, AnExistingChangeAtTheMonthIsOverwrittenOnlyInThePreview) {
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, label) "
                "VALUES (40, 'income', 1, '" +
                    month_from_now(2) + "', 'set', 3200, 0, 'Promotion'), (41, 'income', 1, '" + month_from_now(2) +
                    "', 'percent', 5, 1, NULL);");
  const std::string before = stored();
  Json p = preview(1, month_from_now(2), NewAmount{4000});
  // Change 40 sets 3200 from month 2 on and change 41 adds 5% in month 2 only, so current has 3200
  // × 1.05 = 3360 in month 2. The this-month-only preview replaces change 41, giving 4000 then
  // 3200. The onward preview replaces change 40 while change 41 still applies, giving 4000 × 1.05
  // = 4200 then 4000.
  EXPECT_EQ(p["current"], (Json{income_entry(2, 3360), income_entry(3, 3200), income_entry(4, 3200)}));
  EXPECT_EQ(p["this_month_only"], (Json{income_entry(2, 4000), income_entry(3, 3200), income_entry(4, 3200)}));
  EXPECT_EQ(p["onward"], (Json{income_entry(2, 4200), income_entry(3, 4000), income_entry(4, 4000)}));
  // Each existing slot names the stored change that kind of preview replaces, with its id, kind
  // and value.
  EXPECT_EQ(p["existing"]["onward"], (Json{{"id", 40}, {"kind", "set"}, {"value", 3200.0}}));
  EXPECT_EQ(p["existing"]["this_month_only"], (Json{{"id", 41}, {"kind", "percent"}, {"value", 5.0}}));
  EXPECT_EQ(stored(), before);
}

TEST_F(IncomeChangePreviewTest, RefusalsLeaveTheDatabaseAsItWas) {
  test::run_sql(plan_.db,
                "INSERT INTO amount_changes (item_type, item_id, effective_month, kind) VALUES ('income', 1, '" +
                    month_from_now(4) + "', 'ends');");
  const std::string before = stored();
  // Next year's number keeps these months in the future, so only their format can be refused.
  const std::string year = std::to_string(static_cast<int>(kNow.year()) + 1);
  struct Case {
    int64_t stream;
    std::string month;
    IncomeChangeAmount amount;
    std::string text;
  };
  // The unpadded month is echoed as typed, while month 13 is echoed with -01 appended. Month 4
  // holds the 'ends' change inserted above.
  const std::vector<Case> cases = {
      {1, month_from_now(-1), NewAmount{1}, "invalid: past months can't be changed"},
      {1, year + "-5", NewAmount{1}, "invalid: bad month: " + year + "-5"},
      {1, year + "-13", NewAmount{1}, "invalid: bad month: " + year + "-13-01"},
      {99, month_from_now(1), NewAmount{1}, "invalid: income_stream 99 not found"},
      {1, month_from_now(1), NewAmount{-1}, "invalid: amount must be non-negative"},
      {1, month_from_now(1), Percent{-100}, "invalid: a change can't take more than 100% away"},
      {1, month_from_now(4), NewAmount{1}, "invalid: this scenario ends the income that month; remove the end first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(refusal(c.stream, c.month, c.amount), c.text);
    // A refusal must not leave a transaction open on the test's connection.
    EXPECT_FALSE(plan_.db.in_transaction());
  }
  EXPECT_EQ(stored(), before);
}

}  // namespace
}  // namespace tr
