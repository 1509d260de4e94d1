/*
 * Exercises the bill schedule writers and readers against a plan database seeded with plain bill
 * 1, seasonal bill 2 and sandbox session 1. Each test calls the editor functions directly. It then
 * reads amount_changes and monthly_overrides back as pipe-joined text, so a whole table is
 * compared in one assertion. The cases cover saving one month twice, resume rows, permanent rows
 * beside one-month rows, refused past and malformed months, and the seasonal usual amount. They
 * also cover deletions that must not leave a resume ending nothing, and the readers that say which
 * change governs a month.
 */
#include "db-writer/editor/bill_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/editor/request.h"
#include "tests/support/dates.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

using test::text_rows;

// Bill 1 is plain, bill 2 seasonal; sandbox 1 exists for sandbox rows.
constexpr const char* kBills =
    "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking');"
    "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, is_seasonal) VALUES "
    "(1, 'Rent', 900, '2025-01-01', 1, 0), (2, 'Heat', 80, '2025-01-01', 1, 1);"
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');";

class BillScheduleTest : public ::testing::Test {
 protected:
  // Each test gets its own plan_ database, so amount_changes ids start at 1 and expected rows can
  // name ids literally.
  void SetUp() override { test::run_sql(plan_.db, kBills); }

  const DbConnection& db() const { return plan_.db; }
  void sql(std::string_view statements) { test::run_sql(plan_.db, statements); }

  // Every bill change row as "id|item|month|kind|value|one_month|source|label|sandbox", by id.
  std::vector<std::string> rows() const {
    // quote() prints NULL as the bare word NULL and text inside single quotes, so a missing label
    // reads NULL and a label reads 'repair'; a stored real such as 950 prints as 950.0.
    return text_rows(plan_.db,
                     "SELECT id || '|' || item_id || '|' || effective_month || '|' || kind || '|' || quote(value) || "
                     "'|' || one_month || '|' || source || '|' || quote(label) || '|' || quote(sandbox_session_id) "
                     "FROM amount_changes WHERE item_type = 'bill' ORDER BY id");
  }
  // One row per bill and calendar month number (1 to 12), ordered so the whole table compares at
  // once; notes are quoted as in rows().
  std::vector<std::string> overrides() const {
    return text_rows(plan_.db,
                     "SELECT bill_id || '|' || month_number || '|' || amount || '|' || quote(notes) "
                     "FROM monthly_overrides ORDER BY bill_id, month_number");
  }

  // Owns the connection for the test; db() and sql() both reach the database through it.
  test::PlanDb plan_;
};

TEST_F(BillScheduleTest, SavingTheSameMonthTwiceKeepsTheRowAndItsId) {
  auto first = save_bill_schedule_entry(db(), {1, "2026-05", 950.0, "raise"});
  ASSERT_TRUE(first) << first.error().text();
  // created_at is stamped at save time, so it is read from the reply and the rest of the JSON is
  // compared exactly.
  const std::string created_at = (*first)["created_at"];
  EXPECT_EQ(*first, (Json{{"id", 1},
                          {"bill_id", 1},
                          {"effective_month", "2026-05-01"},
                          {"amount", 950.0},
                          {"label", "raise"},
                          {"created_at", created_at},
                          {"one_month", false}}));
  // Marking the row with another source shows that the next save rewrites source back to 'user'
  // rather than changing only the amount.
  sql("UPDATE amount_changes SET source = 'prune'");

  // ' 2026-05-20 ' is trimmed and reduced to 2026-05-01, the same month key as the first save, so
  // row 1 is overwritten and its label cleared instead of a second row being added.
  auto second = save_bill_schedule_entry(db(), {1, " 2026-05-20 ", 975.5, std::nullopt});
  ASSERT_TRUE(second) << second.error().text();
  EXPECT_EQ((*second)["id"], 1);
  EXPECT_EQ((*second)["amount"], 975.5);
  EXPECT_EQ((*second)["label"], nullptr);
  EXPECT_EQ(rows(), std::vector<std::string>{"1|1|2026-05-01|set|975.5|0|user|NULL|NULL"});
}

// A missing amount makes a 'resume' row with a NULL value, and the label passed in is dropped from
// both the reply and the stored row.
TEST_F(BillScheduleTest, ATerminatorIsStoredWithoutItsLabel) {
  auto entry = save_bill_schedule_entry(db(), {1, "2026-05", std::nullopt, "back to normal"});
  ASSERT_TRUE(entry) << entry.error().text();
  EXPECT_EQ((*entry)["amount"], nullptr);
  EXPECT_EQ((*entry)["label"], nullptr);
  EXPECT_EQ(rows(), std::vector<std::string>{"1|1|2026-05-01|resume|NULL|0|user|NULL|NULL"});
}

TEST_F(BillScheduleTest, PermanentAndOneMonthEntriesOfOneMonthSitSideBySide) {
  // Five months ahead keeps the one-month save clear of the past-month refusal on whatever day the
  // test runs.
  const std::string month = test::month_from_now(5);
  auto onward = save_bill_schedule_entry(db(), {1, month, 950.0, std::nullopt});
  auto once = save_month_override(db(), {1, month, 120.0, "repair"});
  // The two rows share a month but differ in one_month (0 and 1), so they get ids 1 and 2 and
  // neither replaces the other.
  ASSERT_TRUE(onward && once);
  EXPECT_EQ((*onward)["id"], 1);
  EXPECT_EQ((*onward)["one_month"], false);
  EXPECT_EQ((*once)["id"], 2);
  EXPECT_EQ((*once)["one_month"], true);
  EXPECT_EQ((*once)["label"], "repair");
  EXPECT_EQ(rows(), (std::vector<std::string>{"1|1|" + month + "|set|950.0|0|user|NULL|NULL",
                                              "2|1|" + month + "|set|120.0|1|user|'repair'|NULL"}));
}

// A month before the current one is a record: a this-month-only amount is refused there, and this
// month still takes one.
TEST_F(BillScheduleTest, AMonthOnlyAmountIsRefusedForAPastMonth) {
  auto past = save_month_override(db(), {1, test::month_from_now(-1), 120.0, std::nullopt});
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().text(), "invalid: past months can't be changed");
  // The refusal comes before any write, so the table is still empty when this month is tried.
  EXPECT_TRUE(rows().empty());
  auto now = save_month_override(db(), {1, test::kThisMonth, 120.0, std::nullopt});
  ASSERT_TRUE(now) << now.error().text();
  EXPECT_EQ(rows(), std::vector<std::string>{"1|1|" + test::kThisMonth + "|set|120.0|1|user|NULL|NULL"});
}

// A stored month must read as a date, or every later projection would fail to load.
TEST_F(BillScheduleTest, EverySaveRefusesAMonthThatIsNotACalendarMonth) {
  // Each text fails differently: a one-digit month, no digits, month 13, month 00 with a day, and
  // a letter left after trimming.
  for (const char* month : {"2026-5", "May", "2026-13", "2026-00-01", " 2026-1x "}) {
    SCOPED_TRACE(month);
    // The error echoes the trimmed input, so ' 2026-1x ' is reported as 2026-1x.
    const std::string expected = "invalid: bad month: " + std::string(trim_unicode_space(month));
    auto a = save_bill_schedule_entry(db(), {1, month, 1.0, std::nullopt});
    auto b = save_month_override(db(), {1, month, 1.0, std::nullopt});
    // Bill 2 is the seasonal one, so only the month text can make this call fail.
    auto c = save_bill_usual_amount(db(), 2, month, 1.0);
    // A save that wrongly succeeded would also leave rows behind, which the two checks after the
    // loop catch.
    ASSERT_FALSE(a || b || c);
    EXPECT_EQ(a.error().text(), expected);
    EXPECT_EQ(b.error().text(), expected);
    EXPECT_EQ(c.error().text(), expected);
  }
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(overrides().empty());
}

TEST_F(BillScheduleTest, TheUsualAmountIsPerCalendarMonthAndClearsThatMonthsOneMonthChange) {
  // Seeds a March override with notes, one-month changes in March and April, and a permanent March
  // change, all for bill 2.
  sql("INSERT INTO monthly_overrides (bill_id, month_number, amount, notes) VALUES (2, 3, 70, 'spring');"
      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month) VALUES "
      "('bill', 2, '2026-03-01', 'set', 10, 1), ('bill', 2, '2026-04-01', 'set', 11, 1), "
      "('bill', 2, '2026-03-01', 'set', 12, 0);");
  // March maps to month number 3. The override keeps its notes and takes 95, the March one-month
  // change (id 1) is deleted, and the April one-month change and the March permanent change stay.
  auto saved = save_bill_usual_amount(db(), 2, "2026-03", 95.0);
  ASSERT_TRUE(saved) << saved.error().text();
  EXPECT_EQ(*saved, (Json{{"bill_id", 2}, {"month", "2026-03-01"}, {"amount", 95.0}}));
  EXPECT_EQ(overrides(), std::vector<std::string>{"2|3|95.0|'spring'"});
  EXPECT_EQ(rows(), (std::vector<std::string>{"2|2|2026-04-01|set|11.0|1|user|NULL|NULL",
                                              "3|2|2026-03-01|set|12.0|0|user|NULL|NULL"}));
}

TEST_F(BillScheduleTest, OnlyAnExistingSeasonalBillHasAUsualAmount) {
  // The seeded one-month change would be deleted by a successful save, so an unchanged table
  // proves each refusal wrote nothing.
  sql("INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month) VALUES "
      "('bill', 1, '2026-03-01', 'set', 10, 1);");
  const std::vector<std::string> before = rows();
  struct Case {
    int64_t bill;
    std::string text;
  };
  // Bill 1 exists but is not seasonal; bill 99 does not exist, and the message names its id.
  for (const Case& c : {Case{1, "invalid: only a seasonal bill has a usual amount per month"},
                        Case{99, "invalid: bill 99 not found"}}) {
    auto saved = save_bill_usual_amount(db(), c.bill, "2026-03", 95.0);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text(), c.text);
  }
  EXPECT_EQ(rows(), before);
  EXPECT_TRUE(overrides().empty());
}

TEST_F(BillScheduleTest, TheRowOperationReadsTheMonthDigitsOfTheText) {
  // This writer reads the month number from the digits of the text. Non-digits are refused with a
  // bad-month message, but 13 passes that parse and is refused by the database, reported as a
  // Sqlite error.
  auto bad = set_seasonal_month_amount(db(), 2, "2026-xx-01", 5.0);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "invalid: bad month: 2026-xx-01");
  auto out_of_range = set_seasonal_month_amount(db(), 2, "2026-13-01", 5.0);
  ASSERT_FALSE(out_of_range);
  EXPECT_EQ(out_of_range.error().kind(), WriteError::Kind::Sqlite);
  EXPECT_TRUE(overrides().empty());
}

// Deleting set 2 can leave resume 3 with no set to end. When nothing or only a resume governs
// before April, that resume is deleted too. An earlier set, or a later set between them, gives the
// resume something to end, so it stays.
TEST_F(BillScheduleTest, DeletingASetAlsoDeletesTheResumeItLeavesEndingNothing) {
  struct Case {
    const char* name;
    std::string schedule;
    std::vector<std::string> left;
  };
  const std::string insert =
      "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES ";
  const Case cases[] = {
      {"an earlier set still governs",
       insert + "(1, 'bill', 1, '2026-01-01', 'set', 100), (2, 'bill', 1, '2026-04-01', 'set', 120), "
                "(3, 'bill', 1, '2026-09-01', 'resume', NULL);",
       {"1|1|2026-01-01|set|100.0|0|user|NULL|NULL", "3|1|2026-09-01|resume|NULL|0|user|NULL|NULL"}},
      {"nothing governs before it",
       insert + "(2, 'bill', 1, '2026-04-01', 'set', 120), (3, 'bill', 1, '2026-09-01', 'resume', NULL);",
       {}},
      {"a resume governs before it",
       insert + "(1, 'bill', 1, '2026-01-01', 'resume', NULL), (2, 'bill', 1, '2026-04-01', 'set', 120), "
                "(3, 'bill', 1, '2026-09-01', 'resume', NULL);",
       {"1|1|2026-01-01|resume|NULL|0|user|NULL|NULL"}},
      {"a set comes next",
       insert + "(2, 'bill', 1, '2026-04-01', 'set', 120), (3, 'bill', 1, '2026-06-01', 'set', 130), "
                "(4, 'bill', 1, '2026-09-01', 'resume', NULL);",
       {"3|1|2026-06-01|set|130.0|0|user|NULL|NULL", "4|1|2026-09-01|resume|NULL|0|user|NULL|NULL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty table with fixed ids, so id 2 is always the April set of
    // 120.
    sql("DELETE FROM amount_changes;" + c.schedule);
    ASSERT_TRUE(delete_bill_schedule_entry(db(), 2));
    EXPECT_EQ(rows(), c.left);
  }
}

// A one-month set, a resume, a sandbox set, a row of another item type and an absent id are the
// cases here, and each deletion must remove at most that one bill row.
TEST_F(BillScheduleTest, DeletingAnyOtherRowDeletesThatRowOnly) {
  const std::string schedule =
      "DELETE FROM amount_changes;"
      "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, "
      "sandbox_session_id) VALUES (1, 'bill', 1, '2026-04-01', 'set', 120, 1, NULL), "
      "(2, 'bill', 1, '2026-05-01', 'resume', NULL, 0, NULL), (3, 'bill', 1, '2026-04-01', 'set', 90, 0, 1), "
      "(4, 'bill', 1, '2026-09-01', 'resume', NULL, 0, NULL);"
      "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
      "(5, 'income', 1, '2026-04-01', 'set', 5);";
  for (int64_t id : {1, 2, 3, 5, 42}) {
    SCOPED_TRACE(id);
    sql(schedule);
    std::vector<std::string> expected = rows();
    // rows() lists bill rows by id, so id n sits at index n-1; ids 5 and 42 are not bill rows and
    // expect the bill rows unchanged.
    if (id <= 4) expected.erase(expected.begin() + (id - 1));
    ASSERT_TRUE(delete_bill_schedule_entry(db(), id));
    EXPECT_EQ(rows(), expected);
  }
  EXPECT_EQ(text_rows(db(), "SELECT CAST(count(*) AS TEXT) FROM amount_changes WHERE item_type = 'income'"),
            std::vector<std::string>{"1"});
}

// delete_bill_changes_from removes bill 1's rows from 2026-05-01 on, whatever their kind,
// one_month or source, and leaves bill 2 alone. When a set from before that month governed, a
// system resume is written at the month so the set stops there.
TEST_F(BillScheduleTest, DeletingChangesFromAMonthEndsAGoverningSet) {
  struct Case {
    const char* name;
    std::string before_month;
    std::vector<std::string> left;
  };
  const std::string later =
      "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, source) VALUES "
      "(10, 'bill', 1, '2026-05-01', 'set', 300, 1, 'statement'), (11, 'bill', 1, '2026-07-01', 'percent', 5, 0, "
      "'user'), (12, 'bill', 1, '2026-08-01', 'ends', NULL, 0, 'prune'), (13, 'bill', 2, '2026-07-01', 'set', 9, "
      "0, 'user');";
  const std::string bill2 = "13|2|2026-07-01|set|9.0|0|user|NULL|NULL";
  const Case cases[] = {
      {"a set governs",
       "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
       "(1, 'bill', 1, '2026-02-01', 'set', 250);",
       {"1|1|2026-02-01|set|250.0|0|user|NULL|NULL", bill2, "14|1|2026-05-01|resume|NULL|0|system|NULL|NULL"}},
      {"a resume governs",
       "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
       "(1, 'bill', 1, '2026-02-01', 'resume', NULL);",
       {"1|1|2026-02-01|resume|NULL|0|user|NULL|NULL", bill2}},
      {"nothing governs", "", {bill2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting sqlite_sequence restarts the id counter, so the added resume gets id 14, one past
    // the highest seeded id 13.
    sql("DELETE FROM amount_changes; DELETE FROM sqlite_sequence WHERE name = 'amount_changes';" + c.before_month +
        later);
    ASSERT_TRUE(delete_bill_changes_from(db(), 1, "2026-05-01"));
    EXPECT_EQ(rows(), c.left);
  }
}

TEST_F(BillScheduleTest, ReadersOfTheChangesAtAndBeforeAMonth) {
  // Bill 1 gets a permanent set, a percent change, an ends row and a one-month set, plus an income
  // row at 2026-05. This shows which rows each reader counts.
  sql("INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, source) VALUES "
      "(1, 'bill', 1, '2026-01-01', 'set', 100, 0, 'prune'), (2, 'bill', 1, '2026-03-01', 'percent', 3, 0, 'user'),"
      "(3, 'bill', 1, '2026-05-01', 'ends', NULL, 0, 'user'), (4, 'bill', 1, '2026-05-01', 'set', 40, 1, 'user'),"
      "(5, 'income', 1, '2026-05-01', 'set', 7, 0, 'user');");

  // For June, governing_bill_change passes over the March percent change, the May ends row and the
  // May one-month set, and returns the January set with its source 'prune' and value 100.
  auto governing = governing_bill_change(db(), 1, "2026-06-01");
  ASSERT_TRUE(governing);
  EXPECT_EQ(*governing, (GoverningBillChange{false, "prune", 100.0}));
  auto none = governing_bill_change(db(), 1, "2025-12-01");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, std::nullopt);

  // The row reader does count the March percent change, yet still skips the ends row and the
  // one-month set.
  auto row = governing_bill_change_row(db(), 1, "2026-06-01");
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, (Json{{"id", 2}, {"kind", "percent"}, {"value", 3.0}, {"effective_month", "2026-03-01"}}));
  // Before any change, neither reader fails: one answers nullopt, the other null JSON.
  EXPECT_EQ(governing_bill_change_row(db(), 1, "2025-12-01").value(), nullptr);

  EXPECT_EQ(existing_amount_change(db(), "bill", 1, "2026-05-01", false).value(), nullptr);  // an "ends" only
  EXPECT_EQ(existing_amount_change(db(), "bill", 1, "2026-05-01", true).value(),
            (Json{{"id", 4}, {"kind", "set"}, {"value", 40.0}}));
  // The item type is part of the key: at the same id and month, the income row is found only under
  // 'income'.
  EXPECT_EQ(existing_amount_change(db(), "income", 1, "2026-05-01", false).value(),
            (Json{{"id", 5}, {"kind", "set"}, {"value", 7.0}}));

  EXPECT_TRUE(bill_change_exists_at(db(), 1, "2026-05-01").value());  // the "ends" counts here
  EXPECT_FALSE(bill_change_exists_at(db(), 1, "2026-04-01").value());
  EXPECT_EQ(find_bill_change_id(db(), 1, "2026-05-01", true).value(), 4);
  // With no match, find_bill_change_id fails with the database's no-rows error instead of
  // returning an empty value.
  EXPECT_EQ(find_bill_change_id(db(), 1, "2026-04-01", false).error().text(), "sqlite: Query returned no rows");

  auto entry = bill_schedule_entry_json(db(), 5);  // an income row is no schedule entry
  ASSERT_FALSE(entry);
  EXPECT_EQ(entry.error().text(), "invalid: bill schedule entry 5 not found");
}

}  // namespace
}  // namespace tr
