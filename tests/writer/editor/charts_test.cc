/*
 * Checks the chart editor against a fresh database per test: check_chart_type and
 * check_series_type accept only exact names, chart_json answers a chart with its series sorted,
 * and insert_chart_series stores its input without checking it beyond the type and the chart's
 * existence. chart_series_json and milestone_json read single rows back. The fixture database
 * already holds chart 1 with one net_worth series (id 1, sort 1), which is why a newly inserted
 * series gets id 2.
 */
#include "db-writer/editor/charts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/editor/milestones.h"
#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::text_rows;

// The whole refusal text is compared, so changing the message or the list of allowed names fails
// these tests.
const std::string kChartTypeError = R"(invalid: chart_type must be one of ["line", "bar", "stacked_area"])";
const std::string kSeriesTypeError =
    R"(invalid: series_type must be one of ["account", "income_stream", "bill", "net_worth", "total_income", )"
    R"("total_expenses"])";

class ChartsTest : public ::testing::Test {
 protected:
  // Each test opens its own database in its own temporary directory, so rows inserted by one test
  // never reach another.
  void SetUp() override { db_ = test::open_v8_db(dir_.file("t.db")); }
  // "id:chart:type:sort" of every series, by id.
  std::vector<std::string> series_rows() {
    return text_rows(db_, "SELECT id || ':' || chart_id || ':' || series_type || ':' || sort_order FROM chart_series "
                          "ORDER BY id");
  }

  test::TempDir dir_;
  DbConnection db_;
};

TEST_F(ChartsTest, OnlyTheExactTypeNamesPass) {
  for (const char* ok : {"line", "bar", "stacked_area"}) EXPECT_TRUE(check_chart_type(ok)) << ok;
  // No case folding or trimming: a capital letter, a leading or trailing space and the empty
  // string are all refused.
  for (const char* bad : {"Line", " line", "line ", "pie", ""}) {
    auto r = check_chart_type(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().text(), kChartTypeError);
  }
  for (const char* ok : {"account", "income_stream", "bill", "net_worth", "total_income", "total_expenses"}) {
    EXPECT_TRUE(check_series_type(ok)) << ok;
  }
  for (const char* bad : {"Account", "bills", "net worth", ""}) {
    auto r = check_series_type(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().text(), kSeriesTypeError);
  }
}

TEST_F(ChartsTest, AChartIsAnsweredWithItsSeriesInTheirOrder) {
  ASSERT_TRUE(db_.execute_batch(
      "INSERT INTO chart_configurations (id, label, chart_type, date_range_months, is_default, notes) "
      "VALUES (5, 'Cash', 'bar', 24, 0, 'mine'), (6, 'Empty', 'line', NULL, 0, NULL);"
      "INSERT INTO chart_series (id, chart_id, series_type, source_id, sort_order) VALUES "
      "(10, 5, 'account', 1, 2), (11, 5, 'bill', 4, 1), (12, 5, 'net_worth', NULL, 3), (13, 5, 'total_income', NULL, 1);"));
  auto chart = chart_json(db_, 5);
  ASSERT_TRUE(chart) << chart.error().text();
  std::vector<int64_t> ids;
  for (const Json& s : (*chart)["series"]) ids.push_back(s["id"].get<int64_t>());
  // Series 11 and 13 share sort_order 1, so the order 11, 13, 10, 12 shows sorting by sort_order,
  // with ties going to the lower id.
  EXPECT_EQ(ids, (std::vector<int64_t>{11, 13, 10, 12}));
  // Columns the insert never set come back as JSON null, and show_sandbox_overlay reads 0 when it
  // was not given.
  EXPECT_EQ((*chart)["series"][0],
            (Json{{"chart_id", 5}, {"color_hex", nullptr}, {"id", 11}, {"label_override", nullptr},
                  {"series_type", "bill"}, {"show_sandbox_overlay", 0}, {"sort_order", 1}, {"source_id", 4}}));
  EXPECT_EQ((*chart)["is_default"], 0);  // an integer, never a flag
  EXPECT_EQ((*chart)["date_range_months"], 24);
  EXPECT_EQ((*chart)["notes"], "mine");
  // updated_at was not inserted, so it must equal the current date as SQLite reports it.
  EXPECT_EQ((*chart)["updated_at"], text_rows(db_, "SELECT date('now')").at(0));

  auto empty = chart_json(db_, 6);
  ASSERT_TRUE(empty);
  // A chart without series answers an empty array rather than null, and its NULL month count
  // answers null.
  EXPECT_EQ((*empty)["series"], Json::array());
  EXPECT_EQ((*empty)["date_range_months"], nullptr);

  auto missing = chart_json(db_, 42);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "invalid: chart 42 not found");
}

TEST_F(ChartsTest, InsertSeriesStoresWhatItIsGiven) {
  // Fields in order are type, source id, label, colour, overlay and sort order; the colour text
  // and the overlay value 3 are stored unchecked.
  const ChartSeriesInput in{"account", 77, "Mine", "not a colour", 3, 0};
  auto s = insert_chart_series(db_, 1, in);
  ASSERT_TRUE(s) << s.error().text();
  EXPECT_EQ(*s, (Json{{"chart_id", 1}, {"color_hex", "not a colour"}, {"id", 2}, {"label_override", "Mine"},
                      {"series_type", "account"}, {"show_sandbox_overlay", 3}, {"sort_order", 0}, {"source_id", 77}}));
  EXPECT_EQ(series_rows(), (std::vector<std::string>{"1:1:net_worth:1", "2:1:account:0"}));
  // The insert must leave no transaction open behind it.
  EXPECT_FALSE(db_.in_transaction());
}

TEST_F(ChartsTest, InsertSeriesRefusalsStoreNothing) {
  struct Case {
    int64_t chart;
    ChartSeriesInput in;
    std::string error;
  };
  const Case cases[] = {
      {42, {"net_worth", {}, {}, {}, 0, 0}, "invalid: chart 42 not found"},
      {1, {"pie", {}, {}, {}, 0, 0}, kSeriesTypeError},
      {42, {"pie", {}, {}, {}, 0, 0}, kSeriesTypeError},  // the type is checked first
  };
  const std::vector<std::string> before = series_rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto s = insert_chart_series(db_, c.chart, c.in);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().text(), c.error);
    // Each refusal must leave the series table exactly as it was.
    EXPECT_EQ(series_rows(), before);
    EXPECT_FALSE(db_.in_transaction());
  }
}

// Unlike chart_json, a missing series is not turned into a not-found message; the database's own
// error passes through.
TEST_F(ChartsTest, AMissingSeriesIsTheDatabasesError) {
  auto s = chart_series_json(db_, 99);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().kind(), WriteError::Kind::Sqlite);
  EXPECT_EQ(s.error().text(), "sqlite: Query returned no rows");
}

TEST_F(ChartsTest, AMilestoneIsAnsweredAsStored) {
  ASSERT_TRUE(db_.execute_batch("INSERT INTO sandbox_sessions (id, label) VALUES (3, 'Try');"
                                "INSERT INTO milestones (id, label, planned_month, planned_date, sandbox_session_id, "
                                "emoji) VALUES (4, 'Retire', '2040-01-01', 'some day', 3, 'x');"));
  // planned_date is free text here ('some day'), and created_at takes the current date because the
  // insert did not set it.
  auto m = milestone_json(db_, 4);
  ASSERT_TRUE(m) << m.error().text();
  EXPECT_EQ(*m, (Json{{"created_at", text_rows(db_, "SELECT date('now')").at(0)},
                      {"emoji", "x"},
                      {"id", 4},
                      {"label", "Retire"},
                      {"notes", nullptr},
                      {"planned_date", "some day"},
                      {"planned_month", "2040-01-01"},
                      {"sandbox_session_id", 3}}));
  auto missing = milestone_json(db_, 9);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "invalid: milestone 9 not found");
}

}  // namespace
}  // namespace tr
