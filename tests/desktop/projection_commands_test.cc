/*
 * Runs the projection commands (project, this_month, explain_amount) and bill completion marks
 * through the command harness, where ok returns a successful answer, error_detail returns a
 * refusal's text, and sql seeds the database. Months are given relative to test::kNow, so expected
 * keys come from kThisMonth, kNextMonth and month arithmetic. The cases cover default and explicit
 * month ranges, the order of refusal checks, error prefixes that name the failing step, sandbox
 * selection, envelope spending, and the start-up block. OpenCounter swaps SQLite's default file
 * system for a counting one, to show a single call opens the database only once.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db-loader/load_error.h"
#include "db-loader/month_inputs.h"
#include "desktop/services/db_location.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

using test::kNow;
// Derives the expected default end (January of kYear + 40) and the fallback end (January of kYear
// + 1).
const int kYear = static_cast<int>(kNow.year());
using test::kThisMonth;
using test::kNextMonth;

// Keys are "YYYY-MM-DD" text, so comparing them against lists in calendar order also checks their
// order.
std::vector<std::string> month_keys(const Json& projection) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : projection.at("months").items()) keys.push_back(key);
  return keys;
}

// Counts the opens of main database files while it lives, by standing in for SQLite's default
// file system and passing every call on to it.
class OpenCounter {
 public:
  // Copies the default file system, renames it, and registers the copy as the new default, so
  // connections opened afterwards go through the counting xOpen. opens_ is reset on each
  // construction.
  OpenCounter() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "tallyroost-open-counter";
    // A captureless lambda becomes a plain C function pointer that cannot reach this object, which
    // is why real_ and opens_ are static; only one counter should be alive at a time.
    vfs_.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out) {
      // SQLITE_OPEN_MAIN_DB excludes journals, WAL and temporary files, so only the main database
      // file is counted.
      if ((flags & SQLITE_OPEN_MAIN_DB) != 0) ++opens_;
      return real_->xOpen(real_, name, file, flags, out);
    };
    opens_ = 0;
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Restores the real file system as the default, so connections opened later bypass the counter.
  ~OpenCounter() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  int opens() const { return opens_; }

 private:
  static inline sqlite3_vfs* real_ = nullptr;
  static inline int opens_ = 0;
  // SQLite keeps this struct's address while it is registered, which is why copying is deleted.
  sqlite3_vfs vfs_{};
};

class ProjectionCommandsTest : public test::CommandTest {
 protected:
  // A checking account with a monthly bill from this month on, and a sandbox with one expense.
  void plan() {
    // The rent starts in kThisMonth, so it falls in the first projected month. The Boat expense
    // belongs to sandbox 1, so it appears only when that sandbox is asked for.
    sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 5000);"
        "INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id) "
        "VALUES (1, 'Rent', 400, 'monthly', '" + kThisMonth + "', 1);"
        "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
        "INSERT INTO one_time_expenses (id, label, amount, planned_month, pay_from_account_id, "
        "sandbox_session_id) VALUES (1, 'Boat', 250, '" + kThisMonth + "', 1, 1);");
  }
};

// Each request lacks usable month fields: null, an empty object, a number, an array, or fields of
// the wrong type (an integer start, a boolean end, a string sandbox id). All of them fall back to
// this month through January of the stored end year, with no sandbox.
TEST_F(ProjectionCommandsTest, WithoutMonthsItRunsFromThisMonthToJanuaryOfTheStoredEndYear) {
  const std::string end = std::to_string(kYear + 40) + "-01-01";
  for (const Json& req : {Json(), Json::object(), Json(5), Json::array(),
                          Json{{"start_month", 202701}, {"end_month", false}, {"sandbox_id", "1"}}}) {
    SCOPED_TRACE(req.dump());
    Json p = ok("project", {{"req", req}});
    EXPECT_EQ(p["start_month"], kThisMonth);
    EXPECT_EQ(p["end_month"], end);
    EXPECT_EQ(p["sandbox_id"], nullptr);
    EXPECT_EQ(p["chart_series"], Json::array());
    std::vector<std::string> keys = month_keys(p);
    const Date january{std::chrono::year{kYear + 40}, std::chrono::January, std::chrono::day{1}};
    // Both end months are included in the keys, hence the + 1.
    ASSERT_EQ(keys.size(), static_cast<size_t>(months_between(kNow, january) + 1));
    EXPECT_EQ(keys.front(), kThisMonth);
    EXPECT_EQ(keys.back(), end);
  }
}

// "YYYY-MM" is accepted and any day is dropped, so 2020-01-15 starts at 2020-01-01, and past
// starts are allowed. An end one day into the start month is still after the start and yields that
// single month. A missing start defaults to this month.
TEST_F(ProjectionCommandsTest, GivenMonthsAreProjectedExactly) {
  struct Case {
    Json req;
    std::vector<std::string> months;
  };
  const Case cases[] = {
      {{{"start_month", "2027-03"}, {"end_month", "2027-04"}}, {"2027-03-01", "2027-04-01"}},
      {{{"start_month", "2020-01-15"}, {"end_month", "2020-02-01"}}, {"2020-01-01", "2020-02-01"}},  // a past start
      {{{"start_month", "2030-05-01"}, {"end_month", "2030-05-02"}}, {"2030-05-01"}},  // a later day of one month
      {{{"end_month", kNextMonth}}, {kThisMonth, kNextMonth}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.req.dump());
    Json p = ok("project", {{"req", c.req}});
    EXPECT_EQ(month_keys(p), c.months);
    EXPECT_EQ(p["start_month"], c.months.front());
    EXPECT_EQ(p["end_month"], c.months.back());
  }
}

// The end must fall strictly after the start, even within one month given as the same day. The
// start is parsed before the end, so "2027-3" is reported even though "2027-13" is also bad. A
// stored end year of 40000 is refused.
TEST_F(ProjectionCommandsTest, RefusalsOfTheMonths) {
  struct Case {
    const char* setup;
    Json req;
    std::string detail;
  };
  const Case cases[] = {
      {"", {{"start_month", "2027-03"}, {"end_month", "2027-03"}}, "end_month must be after start_month"},
      {"", {{"start_month", "2027-03-20"}, {"end_month", "2027-03-20"}}, "end_month must be after start_month"},
      {"", {{"start_month", "2027-03"}, {"end_month", "2026-12"}}, "end_month must be after start_month"},
      {"", {{"start_month", "2027-3"}, {"end_month", "2027-13"}}, "bad start_month: premature end of input"},
      {"", {{"end_month", "2027-13"}}, "bad end_month: input is out of range"},
      {"", {{"end_month", "2027-03-01 "}}, "bad end_month: trailing input"},
      {"UPDATE user_settings SET projection_end_year = 40000;", Json::object(), "invalid end year: 40000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.req.dump() + " " + c.setup);
    sql(c.setup);
    EXPECT_EQ(error_detail("project", {{"req", c.req}}), c.detail);
  }
}

// The end year and the plan are read through one connection.
TEST_F(ProjectionCommandsTest, OneCallOpensTheDatabaseOnce) {
  plan();
  for (const Json& req : {Json::object(), Json{{"end_month", kNextMonth}}, Json{{"sandbox_id", 1}}}) {
    SCOPED_TRACE(req.dump());
    // The counter is created inside the loop, so each request is counted from zero and only one
    // counter lives at a time.
    OpenCounter counter;
    Json p = ok("project", {{"req", req}});
    EXPECT_EQ(p["start_month"], kThisMonth);
    EXPECT_EQ(counter.opens(), 1);
  }
}

// An older file may hold this year or an earlier one as the end year: the forecast still runs
// through January of next year instead of failing.
TEST_F(ProjectionCommandsTest, AStoredEndYearBeforeNextYearReachesJanuaryOfNextYear) {
  // Whether the stored year equals this year (as SQLite reads local time) or is long past, the end
  // becomes January of kYear + 1.
  for (const char* setup : {"UPDATE user_settings SET projection_end_year = strftime('%Y', 'now', 'localtime');",
                            "UPDATE user_settings SET projection_end_year = 2001;"}) {
    SCOPED_TRACE(setup);
    sql(setup);
    Json p = ok("project", {{"req", Json::object()}});
    EXPECT_EQ(p["start_month"], kThisMonth);
    EXPECT_EQ(p["end_month"], std::to_string(kYear + 1) + "-01-01");
  }
}

TEST_F(ProjectionCommandsTest, AMissingSettingsRowEndsIn2069) {
  sql("DELETE FROM user_settings;");
  Json p = ok("project", {{"req", nullptr}});
  EXPECT_EQ(p["end_month"], "2069-01-01");
}

// Schema version 9 is newer than kSchemaVersion, so loading fails, and the prefix names the first
// step that failed: without end_month the settings read fails first; with end_month given, the
// failure surfaces in the projection load.
TEST_F(ProjectionCommandsTest, LoadFailuresCarryTheirStepsPrefix) {
  sql("PRAGMA user_version = 9;");
  const std::string too_new = LoadError::schema_too_new(9, kSchemaVersion).text();
  EXPECT_EQ(error_detail("project", {{"req", Json::object()}}), "settings: " + too_new);
  EXPECT_EQ(error_detail("project", {{"req", {{"end_month", "2100-01"}}}}), "load projection: " + too_new);

  // With TALLYROOST_DB pointing at a file that does not exist, the refusal carries
  // read_projection_end_year's own error, and the file is not created.
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  EXPECT_EQ(error_detail("project", {{"req", nullptr}}),
            "settings: " + read_projection_end_year(missing).error().text());
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(ProjectionCommandsTest, OnlyAnIntegerSandboxIdAddsTheSandbox) {
  plan();
  struct Case {
    Json sandbox_id;
    Json answered;
    size_t expenses;
  };
  // Only the JSON integer 1 selects the sandbox; the string "1", the float 1.0 and null are
  // ignored, answered as null, and leave out the Boat expense.
  const Case cases[] = {{1, 1, 1}, {"1", nullptr, 0}, {1.0, nullptr, 0}, {nullptr, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sandbox_id.dump());
    Json p = ok("project", {{"req", {{"end_month", kNextMonth}, {"sandbox_id", c.sandbox_id}}}});
    EXPECT_EQ(p["sandbox_id"], c.answered);
    EXPECT_EQ(p["months"][kThisMonth]["one_time_expenses"].size(), c.expenses);
  }
}

TEST_F(ProjectionCommandsTest, AMarkedBillIsLeftOutOfItsMonth) {
  plan();
  const Json req = {{"req", {{"end_month", kNextMonth}}}};
  Json before = ok("project", req);
  EXPECT_EQ(before["months"][kThisMonth]["bills_applied"], (Json{{"1", 400.0}}));

  // Without a month, the mark applies to this month, so the bill disappears there but stays in
  // next month; unmarking restores the exact earlier projection.
  ok("mark_complete", {{"eventType", "bill"}, {"eventId", 1}});
  Json after = ok("project", req);
  EXPECT_EQ(after["months"][kThisMonth]["bills_applied"], Json::object());
  EXPECT_EQ(after["months"][kNextMonth]["bills_applied"], (Json{{"1", 400.0}}));

  ok("mark_incomplete", {{"eventType", "bill"}, {"eventId", 1}});
  EXPECT_EQ(ok("project", req), before);
}

TEST_F(ProjectionCommandsTest, AMarkedBillShowsCompletedInThisMonth) {
  plan();
  // A null or missing month shows this month, and completion_id then matches the id returned by
  // mark_complete.
  Json bill = ok("this_month", {{"month", nullptr}})["bills"].at(0);
  EXPECT_EQ(bill["id"], 1);
  EXPECT_EQ(bill["completed"], false);
  EXPECT_EQ(bill["completion_id"], nullptr);

  Json mark = ok("mark_complete", {{"eventType", "bill"}, {"eventId", 1}, {"month", kThisMonth}});
  bill = ok("this_month", Json::object())["bills"].at(0);
  EXPECT_EQ(bill["completed"], true);
  EXPECT_EQ(bill["completion_id"], mark["id"]);
  // Marked in this month only.
  EXPECT_EQ(ok("this_month", {{"month", kNextMonth}})["bills"].at(0)["completed"], false);
}

// Only a projected month (this month or later) brings the projection's figures:
// here, what a transfer moved.
TEST_F(ProjectionCommandsTest, ThisMonthUsesTheProjectedEntryOfTheViewedMonth) {
  plan();
  // The monthly transfer of 100 started in 2020. Only months from this month on report the 100
  // moved; past months report null. Any day given stands for its month, shown as its first day.
  sql("INSERT INTO accounts (id, name, type) VALUES (2, 'Savings', 'savings');"
      "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
      "start_month) VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 100, '2020-01-01');");
  const std::string later = month_key_text(add_months(kNow, 3));
  struct Case {
    Json month;
    std::string shown;
    Json moved;
  };
  const Case cases[] = {
      {nullptr, kThisMonth, 100.0},
      {kThisMonth.substr(0, 7), kThisMonth, 100.0},
      {later, later, 100.0},
      {"2020-01", "2020-01-01", nullptr},  // past: no projection
      {"2020-01-31", "2020-01-01", nullptr},
      // Any day stands for its month.
      {kThisMonth.substr(0, 8) + "15", kThisMonth, 100.0},
      {kThisMonth.substr(0, 8) + "28", kThisMonth, 100.0},
      {later.substr(0, 8) + "20", later, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month.dump());
    Json view = ok("this_month", {{"month", c.month}});
    EXPECT_EQ(view["month"], c.shown);
    ASSERT_EQ(view["transfers"].size(), 1u);
    EXPECT_EQ(view["transfers"][0]["moved"], c.moved);
  }
}

// An envelope's row shows its budget less the spending logged for the row's month, in every
// month, and the projection takes off that month exactly what the row shows as remaining.
TEST_F(ProjectionCommandsTest, AnEnvelopeIsTheBudgetLessTheMonthsSpendingInEveryMonth) {
  // The envelope budget is 300, and what remains is max(0, 300 − spent). For example, three months
  // ahead 300 − (100 + 20.5) = 179.5, while five months ahead 250 + 150 = 400 exceeds the budget,
  // leaving 0.
  sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 5000);"
      "INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id, is_envelope) "
      "VALUES (1, 'Food', 300, 'monthly', '2020-01-01', 1, 1);");
  struct Case {
    int ahead;  // months from now
    std::vector<double> logged;
    double spent;
    double remaining;
  };
  const Case cases[] = {
      {-1, {50}, 50, 250},      // past: no projection
      {0, {50}, 50, 250},       // the projection's first month
      {1, {}, 0, 300},          // nothing logged
      {2, {50}, 50, 250},
      {3, {100, 20.5}, 120.5, 179.5},
      {4, {300}, 300, 0},
      {5, {250, 150}, 400, 0},  // overspent: nothing left, never below 0
  };
  for (const Case& c : cases) {
    // All spending is logged before the single projection, so that one projection sees every
    // case's month.
    for (double amount : c.logged) {
      sql("INSERT INTO spending_entries (bill_id, month, amount) VALUES (1, '" + test::month_from_now(c.ahead) +
          "', " + std::to_string(amount) + ");");
    }
  }
  // Ending seven months ahead covers the latest case, five months ahead.
  const Json projection = ok("project", {{"req", {{"end_month", test::month_from_now(7)}}}});
  for (const Case& c : cases) {
    const std::string month = test::month_from_now(c.ahead);
    SCOPED_TRACE(month);
    Json view = ok("this_month", {{"month", month}});
    ASSERT_EQ(view["bills"].size(), 1u);
    EXPECT_EQ(view["bills"][0]["spent_amount"], c.spent);
    EXPECT_EQ(view["bills"][0]["remaining_amount"], c.remaining);
    // The past month has no projection entry, so only its this_month row is checked.
    if (c.ahead < 0) continue;
    const Json& applied = projection["months"][month]["bills_applied"];
    // A zero remainder is left out of bills_applied rather than listed as 0. total_expenses equals
    // the remainder because the envelope is the only expense.
    const Json expected = c.remaining == 0 ? Json::object() : Json{{"1", c.remaining}};
    EXPECT_EQ(applied, expected);
    EXPECT_EQ(projection["months"][month]["total_expenses"], c.remaining);
  }
}

TEST_F(ProjectionCommandsTest, ThisMonthRefusals) {
  EXPECT_EQ(error_detail("this_month", {{"month", "2026-1"}}), "bad month: premature end of input");
  EXPECT_EQ(error_detail("this_month", {{"month", "2026-01-32"}}), "bad month: input is out of range");
  // A default account that is not an id breaks only the projection's load.
  sql("UPDATE user_settings SET default_account_id = 'x';");
  const std::string detail = error_detail("this_month", {{"month", nullptr}});
  EXPECT_EQ(detail.rfind("load projection for this_month: sqlite: ", 0), 0u) << detail;
  // A schema that is too new fails this_month's own load, before any projection.
  sql("PRAGMA user_version = 9;");
  EXPECT_EQ(error_detail("this_month", {{"month", nullptr}}),
            "load this_month: " + LoadError::schema_too_new(9, kSchemaVersion).text());
}

TEST_F(ProjectionCommandsTest, ExplainAmountChecksItsArgumentsInOrder) {
  plan();
  const std::string past = month_key_text(add_months(kNow, -1));
  struct Case {
    Json body;
    std::string detail;
  };
  // The checks run in order: item_type must be the exact string "income" or "bill"; id must be a
  // JSON integer; month must be a string that parses; the month must not be past; and only then is
  // the item looked up. A past month therefore hides the unknown id 99. No income streams are
  // seeded, so income 1 is not found.
  const Case cases[] = {
      {nullptr, "item_type required"},
      {{{"id", "x"}, {"month", "bad"}}, "item_type required"},
      {{{"item_type", 5}}, "item_type required"},
      {{{"item_type", "Bill"}, {"id", "x"}}, "item_type must be 'income' or 'bill', got 'Bill'"},
      {{{"item_type", "bills"}}, "item_type must be 'income' or 'bill', got 'bills'"},
      {{{"item_type", "bill"}, {"month", "bad"}}, "id required"},
      {{{"item_type", "bill"}, {"id", "1"}}, "id required"},
      {{{"item_type", "bill"}, {"id", 1.0}}, "id required"},
      {{{"item_type", "bill"}, {"id", 1}}, "month required"},
      {{{"item_type", "bill"}, {"id", 1}, {"month", 202701}}, "month required"},
      {{{"item_type", "bill"}, {"id", 1}, {"month", "2027-1"}}, "bad month: premature end of input"},
      {{{"item_type", "bill"}, {"id", 1}, {"month", past}}, "past months are not projected"},
      {{{"item_type", "bill"}, {"id", 99}, {"month", past}}, "past months are not projected"},
      {{{"item_type", "bill"}, {"id", 99}, {"month", kThisMonth}}, "bill 99 not found"},
      {{{"item_type", "income"}, {"id", 1}, {"month", kThisMonth}}, "income stream 1 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(error_detail("explain_amount", {{"body", c.body}}), c.detail);
  }
}

TEST_F(ProjectionCommandsTest, ExplainAmountProjectsThroughTheMonthAskedAbout) {
  plan();
  const std::string later = month_key_text(add_months(kNow, 3));
  // The first day, a later day, next month and a "YYYY-MM" form are all answered as the month's
  // first day, with the full 400 rent.
  for (const std::string& month : {kThisMonth, kThisMonth.substr(0, 8) + "28", kNextMonth, later.substr(0, 7)}) {
    SCOPED_TRACE(month);
    Json e = ok("explain_amount", {{"body", {{"item_type", "bill"}, {"id", 1}, {"month", month}}}});
    EXPECT_EQ(e["item_type"], "bill");
    EXPECT_EQ(e["id"], 1);
    EXPECT_EQ(e["month"], month.substr(0, 7) + "-01");
    EXPECT_EQ(e["amount"], 400.0);
    EXPECT_EQ(e["forecast_amount"], 400.0);
  }
  sql("PRAGMA user_version = 9;");
  EXPECT_EQ(error_detail("explain_amount", {{"body", {{"item_type", "bill"}, {"id", 1}, {"month", kThisMonth}}}}),
            "load projection: " + LoadError::schema_too_new(9, kSchemaVersion).text());
}

// While start-up is blocked the path refusal is the answer, whatever else is wrong.
TEST_F(ProjectionCommandsTest, ABlockedStartUpAnswersThePathRefusal) {
  // Setting the flag makes all three commands answer kStartupBlockedText even with bad arguments,
  // so the block check comes before any argument check.
  startup_blocked().store(1);
  EXPECT_EQ(error_detail("project", {{"req", {{"start_month", "bad"}}}}), kStartupBlockedText);
  EXPECT_EQ(error_detail("this_month", {{"month", "bad"}}), kStartupBlockedText);
  EXPECT_EQ(error_detail("explain_amount", {{"body", nullptr}}), kStartupBlockedText);
}

}  // namespace
}  // namespace tr
