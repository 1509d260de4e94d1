#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db-loader/load_error.h"
#include "db-loader/month_inputs.h"
#include "desktop/store/db_location.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

const Date kNow = current_month_local();
const int kYear = static_cast<int>(kNow.year());
const std::string kThisMonth = month_key_text(kNow);
const std::string kNextMonth = month_key_text(add_months(kNow, 1));

std::vector<std::string> month_keys(const Json& projection) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : projection.at("months").items()) keys.push_back(key);
  return keys;
}

class ProjectCommandTest : public test::CommandTest {
 protected:
  // A checking account with a monthly bill from this month on, and a sandbox with one expense.
  void plan() {
    sql("INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 1000);"
        "INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id) "
        "VALUES (1, 'Rent', 400, 'monthly', '" + kThisMonth + "', 1);"
        "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
        "INSERT INTO one_time_expenses (id, label, amount, planned_month, pay_from_account_id, "
        "sandbox_session_id) VALUES (1, 'Boat', 250, '" + kThisMonth + "', 1, 1);");
  }
};

TEST_F(ProjectCommandTest, WithoutMonthsItRunsFromThisMonthToJanuaryOfTheStoredEndYear) {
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
    ASSERT_EQ(keys.size(), static_cast<size_t>(months_between(kNow, january) + 1));
    EXPECT_EQ(keys.front(), kThisMonth);
    EXPECT_EQ(keys.back(), end);
  }
}

TEST_F(ProjectCommandTest, GivenMonthsAreProjectedExactly) {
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

TEST_F(ProjectCommandTest, RefusalsOfTheMonths) {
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
      // An end year of this year ends with a January that is not after this month, also in January.
      {"UPDATE user_settings SET projection_end_year = strftime('%Y', 'now', 'localtime');", Json::object(),
       "end_month must be after start_month"},
      {"UPDATE user_settings SET projection_end_year = 40000;", Json::object(), "invalid end year: 40000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.req.dump() + " " + c.setup);
    sql(c.setup);
    EXPECT_EQ(error_detail("project", {{"req", c.req}}), c.detail);
  }
}

TEST_F(ProjectCommandTest, AMissingSettingsRowEndsIn2069) {
  sql("DELETE FROM user_settings;");
  Json p = ok("project", {{"req", nullptr}});
  EXPECT_EQ(p["end_month"], "2069-01-01");
}

TEST_F(ProjectCommandTest, LoadFailuresCarryTheirStepsPrefix) {
  sql("PRAGMA user_version = 9;");
  const std::string too_new = load_error_message(LoadError::schema_too_new(9, kSchemaVersion));
  EXPECT_EQ(error_detail("project", {{"req", Json::object()}}), "settings: " + too_new);
  EXPECT_EQ(error_detail("project", {{"req", {{"end_month", "2100-01"}}}}), "load projection: " + too_new);

  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  EXPECT_EQ(error_detail("project", {{"req", nullptr}}),
            "settings: " + read_projection_end_year(missing).error().text());
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(ProjectCommandTest, OnlyAnIntegerSandboxIdAddsTheSandbox) {
  plan();
  struct Case {
    Json sandbox_id;
    Json answered;
    size_t expenses;
  };
  const Case cases[] = {{1, 1, 1}, {"1", nullptr, 0}, {1.0, nullptr, 0}, {nullptr, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sandbox_id.dump());
    Json p = ok("project", {{"req", {{"end_month", kNextMonth}, {"sandbox_id", c.sandbox_id}}}});
    EXPECT_EQ(p["sandbox_id"], c.answered);
    EXPECT_EQ(p["months"][kThisMonth]["one_time_expenses"].size(), c.expenses);
  }
}

TEST_F(ProjectCommandTest, AMarkedBillIsLeftOutOfItsMonth) {
  plan();
  const Json req = {{"req", {{"end_month", kNextMonth}}}};
  Json before = ok("project", req);
  EXPECT_EQ(before["months"][kThisMonth]["bills_applied"], (Json{{"1", 400.0}}));

  ok("mark_complete", {{"eventType", "bill"}, {"eventId", 1}});
  Json after = ok("project", req);
  EXPECT_EQ(after["months"][kThisMonth]["bills_applied"], Json::object());
  EXPECT_EQ(after["months"][kNextMonth]["bills_applied"], (Json{{"1", 400.0}}));

  ok("mark_incomplete", {{"eventType", "bill"}, {"eventId", 1}});
  EXPECT_EQ(ok("project", req), before);
}

// While start-up is blocked the path refusal is the answer, whatever else is wrong.
TEST_F(ProjectCommandTest, ABlockedStartUpAnswersThePathRefusal) {
  startup_blocked().store(1);
  EXPECT_EQ(error_detail("project", {{"req", {{"start_month", "bad"}}}}), kStartupBlockedText);
}

}  // namespace
}  // namespace tr
