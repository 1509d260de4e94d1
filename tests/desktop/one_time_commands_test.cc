/*
 * Tests the one-time income and expense commands. The Twin table lets every case run against both,
 * each with its own command names, table, account column, not-found word and completion event
 * type. rows() renders a table, or one row of it, as text for exact comparison. seed_items()
 * stores row 1 in both tables. The tests check, in turn, the order of required keys, how mistyped
 * optional keys are dropped, how updates keep unsent or null columns, that failures write nothing,
 * and that a new item reaches the projection and the this_month view.
 */
#include "desktop/commands/one_time_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/dates.h"
#include "tests/support/command_harness.h"

namespace tr {
namespace {

// The commands and columns of each twin, so every case runs for both.
struct Twin {
  std::string create;
  std::string update;
  std::string remove;
  std::string table;
  // The account column differs between the twins, so the tests send and read it through this key.
  std::string account_key;
  // The noun used in "<word> N not found" answers.
  std::string word;
  // The event_type written into event_completions for this twin's items.
  std::string event_type;  // of the item's completion marks
};

const Twin kTwins[] = {
    {"create_one_time_income", "update_one_time_income", "delete_one_time_income", "one_time_income",
     "deposit_account_id", "one_time_income", "one_time_income"},
    {"create_one_time_expense", "update_one_time_expense", "delete_one_time_expense", "one_time_expenses",
     "pay_from_account_id", "one_time_expenses", "one_time_expense"},
};

class OneTimeCommandsTest : public test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 1000), "
        "(2, 'Savings', 'savings', 0);"
        "INSERT INTO sandbox_sessions (id, label) VALUES (3, 'Try');");
  }
  // "id|label|amount|month|account|sandbox|notes|is_milestone" of every row (or of row `id`), by id,
  // "-" for NULL; "NULL" when there is none.
  std::string rows(const Twin& t, std::optional<int64_t> id = std::nullopt) {
    // Filters to one row when an id is given, so a test can check each new row on its own.
    const std::string where = id ? " WHERE id = " + std::to_string(*id) : "";
    // The twin's account column is spliced into the query, so both tables render in the same
    // layout.
    return text_of("SELECT group_concat(r, ' ; ') FROM (SELECT id || '|' || label || '|' || amount || '|' || "
                   "planned_month || '|' || coalesce(" +
                   t.account_key + ", '-') || '|' || coalesce(sandbox_session_id, '-') || '|' || coalesce(notes, '-') "
                   "|| '|' || is_milestone AS r FROM " + t.table + where + " ORDER BY id)");
  }
  // One row 1 in each table: 250 in March 2031, account 1, with notes.
  void seed_items() {
    // income_stream_id exists only on the income table, and it is set to NULL here.
    sql("INSERT INTO one_time_income (id, label, amount, planned_month, deposit_account_id, notes, income_stream_id) "
        "VALUES (1, 'Bonus', 250, '2031-03-01', 1, 'yearly', NULL);"
        "INSERT INTO one_time_expenses (id, label, amount, planned_month, pay_from_account_id, notes) "
        "VALUES (1, 'Bonus', 250, '2031-03-01', 1, 'yearly');");
  }
};

TEST_F(OneTimeCommandsTest, CreateReadsTheRequiredKeysInOrderAndWritesNothingWithoutThem) {
  struct Case {
    Json body;
    std::string detail;
  };
  // The keys are checked in order: label, then amount, then planned_month. A value of the wrong
  // JSON type fails like a missing key, as with label 5, amount "12" or planned_month 202101, and
  // so does a body that is not an object.
  const Case cases[] = {
      {Json("Trip"), "label required"},
      {Json::array(), "label required"},
      {{{"amount", 12}, {"planned_month", "2031-01"}}, "label required"},
      {{{"label", 5}, {"amount", 12}, {"planned_month", "2031-01"}}, "label required"},
      {{{"label", "Trip"}, {"amount", "12"}, {"planned_month", "2031-01"}}, "amount required"},
      {{{"label", "Trip"}, {"amount", nullptr}}, "amount required"},
      {{{"label", "Trip"}, {"amount", 12}}, "planned_month required"},
      {{{"label", "Trip"}, {"amount", 12}, {"planned_month", 202101}}, "planned_month required"},
  };
  for (const Twin& t : kTwins) {
    for (const Case& c : cases) {
      SCOPED_TRACE(t.create + " " + c.body.dump());
      EXPECT_EQ(error_detail(t.create, {{"body", c.body}}), c.detail);
      EXPECT_EQ(rows(t), "NULL");
    }
  }
}

TEST_F(OneTimeCommandsTest, CreateStoresTheItemAndAnswersIt) {
  struct Case {
    Json body;  // without the account key
    Json account;
    std::string stored;  // without the id
  };
  // The rows take ids 1 to 5 within each twin. Amounts render as 900.0, so they are stored as
  // reals. An account given as "1" or 1.0 is dropped. is_milestone true or 1.5 stores 0, while 5
  // is kept as given. notes 4 and sandbox "3" are dropped.
  const Case cases[] = {
      {{{"label", "Car sale"}, {"amount", 4200.5}, {"planned_month", "2031-07-15"}, {"sandbox_session_id", 3},
        {"notes", "the old one"}},
       1, "Car sale|4200.5|2031-07-01|1|3|the old one|0"},
      {{{"label", "Trip"}, {"amount", 900}, {"planned_month", "2031-07"}, {"is_milestone", 1}}, nullptr,
       "Trip|900.0|2031-07-01|-|-|-|1"},
      // The flag is read only as a JSON integer.
      {{{"label", "A"}, {"amount", 1}, {"planned_month", "2031-07"}, {"is_milestone", true}}, "1",
       "A|1.0|2031-07-01|-|-|-|0"},
      {{{"label", "B"}, {"amount", 1}, {"planned_month", "2031-07"}, {"is_milestone", 1.5}}, 1.0,
       "B|1.0|2031-07-01|-|-|-|0"},
      {{{"label", "C"}, {"amount", -3}, {"planned_month", "2031-07"}, {"is_milestone", 5}, {"notes", 4},
        {"sandbox_session_id", "3"}},
       2, "C|-3.0|2031-07-01|2|-|-|5"},
  };
  for (const Twin& t : kTwins) {
    int64_t id = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(t.create + " " + c.body.dump());
      Json body = c.body;
      body[t.account_key] = c.account;
      Json row = ok(t.create, {{"body", body}});
      ++id;
      EXPECT_EQ(row["id"], id);
      EXPECT_EQ(rows(t, id), std::to_string(id) + "|" + c.stored);
      EXPECT_EQ(row["created_at"], text_of("SELECT date('now')"));
      EXPECT_EQ(row["planned_month"], "2031-07-01");
      // The flag is answered as a JSON integer even when the stored value came from a fallback.
      EXPECT_TRUE(row["is_milestone"].is_number_integer());
      EXPECT_TRUE(row.contains(t.account_key));
      // The answer has nine keys, including the twin's account key but never income_stream_id,
      // even for income.
      EXPECT_FALSE(row.contains("income_stream_id"));
      EXPECT_EQ(row.size(), 9u);
    }
  }
}

TEST_F(OneTimeCommandsTest, UpdateKeepsWhatIsNotGiven) {
  seed_items();
  struct Case {
    Json body;  // the account key is added as "account"
    std::string after;
  };
  // The cases run in order on row 1. Null keeps the column, and a string amount or a boolean flag
  // is ignored. An empty notes string is stored, shown as "||". " 2031-06 " is trimmed to
  // 2031-06-01.
  const Case cases[] = {
      {Json::object(), "1|Bonus|250.0|2031-03-01|1|-|yearly|0"},
      {Json("not an object"), "1|Bonus|250.0|2031-03-01|1|-|yearly|0"},
      // Null keeps the column: neither the notes nor the account can be cleared here.
      {{{"notes", nullptr}, {"account", nullptr}, {"amount", "300"}, {"is_milestone", true}},
       "1|Bonus|250.0|2031-03-01|1|-|yearly|0"},
      {{{"label", "Big bonus"}, {"amount", 300}, {"planned_month", "2031-05-20"}, {"account", 2},
        {"notes", ""}, {"is_milestone", 1}, {"sandbox_session_id", 3}},
       "1|Big bonus|300.0|2031-05-01|2|-||1"},
      {{{"planned_month", " 2031-06 "}}, "1|Big bonus|300.0|2031-06-01|2|-||1"},
  };
  for (const Twin& t : kTwins) {
    // One completion mark per twin pins item 1 to March 2031, so the final check can see whether
    // moving the item touched it.
    sql("INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES ('" + t.event_type +
        "', 1, '2031-03-01', 0);");
    for (const Case& c : cases) {
      SCOPED_TRACE(t.update + " " + c.body.dump());
      Json body = c.body;
      // "account" is a placeholder shared by both twins and is renamed here to the twin's real
      // column.
      if (body.is_object() && body.contains("account")) {
        body[t.account_key] = body["account"];
        body.erase("account");
      }
      Json row = ok(t.update, {{"itemId", 1}, {"body", body}});
      EXPECT_EQ(rows(t), c.after);
      EXPECT_EQ(row["label"], text_of("SELECT label FROM " + t.table + " WHERE id = 1"));
      EXPECT_EQ(row["planned_month"], text_of("SELECT planned_month FROM " + t.table + " WHERE id = 1"));
      EXPECT_FALSE(row.contains("income_stream_id"));
    }
  }
  // Moving an item changes only its row: its completion marks stay as they were.
  EXPECT_EQ(text_of("SELECT count(*) FROM event_completions WHERE month = '2031-03-01'"), "2");
}

TEST_F(OneTimeCommandsTest, FailuresAnswerWithTheCommandAndChangeNothing) {
  seed_items();
  for (const Twin& t : kTwins) {
    const std::string before = rows(t);
    struct Case {
      std::string name;
      Json args;
      std::string detail;
    };
    const Case cases[] = {
        {t.update, {{"itemId", 7}, {"body", {{"label", "x"}}}}, t.update + ": invalid: " + t.word + " 7 not found"},
        {t.update, {{"itemId", 7}, {"body", Json::object()}}, t.update + ": invalid: " + t.word + " 7 not found"},
        {t.remove, {{"itemId", 7}}, t.remove + ": invalid: " + t.word + " 7 not found"},
        {t.update, {{"itemId", 1}, {"body", {{"planned_month", "2031-3"}, {"label", "x"}}}},
         t.update + ": invalid: bad month: 2031-3"},
        {t.update, {{"itemId", 1}, {"body", {{"planned_month", "2031-13-01"}, {"label", "x"}}}},
         t.update + ": invalid: bad month: 2031-13-01"},
        {t.update, {{"itemId", 1}, {"body", {{t.account_key, 99}, {"label", "x"}}}},
         t.update + ": sqlite: FOREIGN KEY constraint failed"},
        {t.create, {{"body", {{"label", "x"}, {"amount", 1}, {"planned_month", "2031-1"}}}},
         t.create + ": invalid: bad month: 2031-1"},
        {t.create, {{"body", {{"label", "x"}, {"amount", 1}, {"planned_month", "2031-00"}}}},
         t.create + ": invalid: bad month: 2031-00"},
        {t.create, {{"body", {{"label", "x"}, {"amount", 1}, {"planned_month", "2031-01"}, {t.account_key, 99}}}},
         t.create + ": sqlite: FOREIGN KEY constraint failed"},
        {t.create,
         {{"body", {{"label", "x"}, {"amount", 1}, {"planned_month", "2031-01"}, {"sandbox_session_id", 99}}}},
         t.create + ": sqlite: FOREIGN KEY constraint failed"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " " + c.args.dump());
      EXPECT_EQ(error_detail(c.name, c.args), c.detail);
      EXPECT_EQ(rows(t), before);
    }
  }
}

TEST_F(OneTimeCommandsTest, DeleteRemovesTheItemOnceAndThenAnswersNotFound) {
  seed_items();
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.remove);
    // A successful delete answers null and removes the row, so a second delete on the same id is
    // "not found".
    EXPECT_EQ(ok(t.remove, {{"itemId", 1}}), Json());
    EXPECT_EQ(rows(t), "NULL");
    EXPECT_EQ(error_detail(t.remove, {{"itemId", 1}}), t.remove + ": invalid: " + t.word + " 1 not found");
  }
}

TEST_F(OneTimeCommandsTest, ANewItemShowsInTheNextProjectionAndInThisMonth) {
  // Both items fall in the current local month, so they appear in this_month as well as in the
  // projection.
  const std::string month = month_key_text(current_month_local());
  ok("create_one_time_income",
     {{"body", {{"label", "Gift"}, {"amount", 300}, {"planned_month", month}, {"deposit_account_id", 1}}}});
  ok("create_one_time_expense",
     {{"body", {{"label", "Trip"}, {"amount", 120.5}, {"planned_month", month}, {"pay_from_account_id", 1}}}});

  // The projection ends one month ahead, so its range surely includes the current month's key.
  Json p = ok("project", {{"req", {{"end_month", month_key_text(add_months(current_month_local(), 1))}}}});
  const Json& m = p["months"][month];
  ASSERT_EQ(m["one_time_income"].size(), 1u);
  EXPECT_EQ(m["one_time_income"][0]["label"], "Gift");
  EXPECT_EQ(m["one_time_income"][0]["amount"], 300);
  ASSERT_EQ(m["one_time_expenses"].size(), 1u);
  EXPECT_EQ(m["one_time_expenses"][0]["label"], "Trip");
  EXPECT_EQ(m["one_time_expenses"][0]["pay_from_account_id"], 1);

  // this_month takes an empty object and must list each new item once, with its amount as given.
  Json view = ok("this_month", Json::object());
  ASSERT_EQ(view["one_time_income"].size(), 1u);
  EXPECT_EQ(view["one_time_income"][0]["label"], "Gift");
  ASSERT_EQ(view["one_time_expenses"].size(), 1u);
  EXPECT_EQ(view["one_time_expenses"][0]["amount"], 120.5);
}

}  // namespace
}  // namespace tr
