/*
 * Runs each case against both one-time tables through Twin, which pairs a table with its insert
 * and read-back functions, the name of its account column and the word in its not-found message.
 * The cases check that the month is stored as its first day and everything else as given, and
 * which keys the answer carries. They also check that refusals leave the table empty with no
 * transaction open, and how read-back answers rows it cannot show.
 */
#include "db-writer/editor/one_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::text_rows;

// The twin operations side by side, so every case runs for both tables.
struct Twin {
  const char* table;
  // Column naming the account: the deposit account for income, the pay-from account for expenses.
  const char* account_key;
  // Word expected in the not-found message.
  const char* word;
  // Function pointers let the same case loop call either table's insert and read-back.
  WriteResult<Json> (*insert)(const DbConnection&, const OneTimeItemBody&);
  WriteResult<Json> (*read_back)(const DbConnection&, int64_t);
};

const Twin kTwins[] = {
    {"one_time_income", "deposit_account_id", "one_time_income", insert_one_time_income, one_time_income_json},
    {"one_time_expenses", "pay_from_account_id", "one_time_expenses", insert_one_time_expense, one_time_expense_json},
};

// Keys come out in the object's own iteration order, which the test compares with a sorted list.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

class OneTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Account 1 and sandbox 3 exist so the foreign keys of the valid cases resolve; 99 in the
    // refusals does not.
    db_ = test::open_v8_db(dir_.file("t.db"));
    ASSERT_TRUE(db_.execute_batch("INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking');"
                                  "INSERT INTO sandbox_sessions (id, label) VALUES (3, 'Try');"));
  }
  std::vector<std::string> rows(const Twin& t) {
    // Missing values show as '-', so an empty notes string and a NULL are told apart.
    return text_rows(db_, std::string("SELECT id || '|' || label || '|' || amount || '|' || planned_month || '|' || "
                                      "coalesce(") +
                              t.account_key + ", '-') || '|' || coalesce(sandbox_session_id, '-') || '|' || "
                              "coalesce(notes, '-') || '|' || is_milestone FROM " + t.table + " ORDER BY id");
  }

  test::TempDir dir_;
  DbConnection db_;
};

TEST_F(OneTimeTest, InsertStoresTheMonthAsItsFirstDayAndEverythingElseAsGiven) {
  struct Case {
    OneTimeItemBody body;
    std::string stored;
  };
  // Body fields are label, amount, month, account, sandbox, notes and is_milestone. A day in the
  // month is dropped, spaces are trimmed, an integer amount is stored as a real (900.0), and an
  // empty notes string stays empty rather than becoming NULL.
  const Case cases[] = {
      {{"Car sale", 4200.5, "2031-07-15", 1, 3, "the old one", 1}, "1|Car sale|4200.5|2031-07-01|1|3|the old one|1"},
      {{"Trip", 900, " 2031-07 ", {}, {}, {}, 0}, "2|Trip|900.0|2031-07-01|-|-|-|0"},
      // No rule on the label, the sign of the amount or the flag's value.
      {{"", 0, "2031-08", {}, {}, "", 5}, "3||0.0|2031-08-01|-|-||5"},
      {{"Refund", -12.25, "2031-09-30", {}, {}, {}, -1}, "4|Refund|-12.25|2031-09-01|-|-|-|-1"},
  };
  // Both twins share one database, so each table's ids count up from 1 and rows accumulate case by
  // case.
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.table);
    std::vector<std::string> want;
    for (const Case& c : cases) {
      auto row = t.insert(db_, c.body);
      ASSERT_TRUE(row) << row.error().text();
      want.push_back(c.stored);
      EXPECT_EQ(rows(t), want);
      auto again = t.read_back(db_, (*row)["id"].get<int64_t>());
      ASSERT_TRUE(again);
      // The insert answers the same JSON that a later read-back gives.
      EXPECT_EQ(*row, *again);
      EXPECT_EQ((*row)["is_milestone"], Json(c.body.is_milestone));  // an integer, never a flag
      EXPECT_EQ((*row)["created_at"], text_rows(db_, "SELECT date('now')").at(0));
    }
    EXPECT_FALSE(db_.in_transaction());
  }
}

TEST_F(OneTimeTest, TheAnswerNamesTheTwinsAccountAndNeverTheIncomeStream) {
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.table);
    auto row = t.insert(db_, {"Gift", 100, "2031-01", 1, {}, {}, 0});
    ASSERT_TRUE(row);
    // Nine keys: the twin's own account column and no other.
    const std::vector<std::string> want = {"amount",     "created_at", "id",          "is_milestone", "label",
                                           "notes",      "planned_month", "sandbox_session_id", t.account_key};
    std::vector<std::string> sorted = want;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keys_of(*row), sorted);
    EXPECT_EQ((*row)[t.account_key], 1);
    EXPECT_EQ((*row)["notes"], nullptr);
    EXPECT_EQ((*row)["sandbox_session_id"], nullptr);
  }
}

TEST_F(OneTimeTest, RefusalsLeaveTheTableAsItWas) {
  struct Case {
    OneTimeItemBody body;
    std::string error;
  };
  // A one-digit month, a month without a dash and month 13 are refused, and the message shows the
  // month trimmed. An unknown account or sandbox is refused by the database's foreign keys.
  const Case cases[] = {
      {{"A", 1, "2031-7", {}, {}, {}, 0}, "invalid: bad month: 2031-7"},
      {{"A", 1, "203107", {}, {}, {}, 0}, "invalid: bad month: 203107"},
      // The loader reads every stored month as a date, so a month must be a real one.
      {{"A", 1, " 2031-13 ", {}, {}, {}, 0}, "invalid: bad month: 2031-13"},
      {{"A", 1, "abcd-ef", {}, {}, {}, 0}, "invalid: bad month: abcd-ef"},
      {{"A", 1, "2031-07", 99, {}, {}, 0}, "sqlite: FOREIGN KEY constraint failed"},
      {{"A", 1, "2031-07", {}, 99, {}, 0}, "sqlite: FOREIGN KEY constraint failed"},
  };
  for (const Twin& t : kTwins) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.table) + " " + c.error);
      auto row = t.insert(db_, c.body);
      ASSERT_FALSE(row);
      EXPECT_EQ(row.error().text(), c.error);
      EXPECT_TRUE(rows(t).empty());
      EXPECT_FALSE(db_.in_transaction());
    }
  }
}

TEST_F(OneTimeTest, AReadBackThatCannotShowTheRowIsNotFound) {
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.table);
    auto missing = t.read_back(db_, 99);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), std::string("invalid: ") + t.word + " 99 not found");

    // A label that is not text cannot be answered as one.
    ASSERT_TRUE(db_.execute(std::string("INSERT INTO ") + t.table +
                            " (id, label, amount, planned_month) VALUES (7, x'00ff', 1, '2031-01-01')"));
    auto odd = t.read_back(db_, 7);
    ASSERT_FALSE(odd);
    // The row whose label is not text is reported the same way as a missing one.
    EXPECT_EQ(odd.error().text(), std::string("invalid: ") + t.word + " 7 not found");
  }
}

TEST_F(OneTimeTest, AnAmountThatIsNotFiniteIsAnsweredAsNull) {
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.table);
    // 1e999 is beyond a double's range, so SQLite stores it as infinity.
    ASSERT_TRUE(db_.execute(std::string("INSERT INTO ") + t.table +
                            " (id, label, amount, planned_month) VALUES (8, 'Huge', 1e999, '2031-01-01')"));
    auto row = t.read_back(db_, 8);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["amount"], nullptr);
  }
}

}  // namespace
}  // namespace tr
