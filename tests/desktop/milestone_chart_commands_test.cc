/*
 * Tests the milestone and chart commands end to end through the command harness. Each test seeds
 * rows with sql(), runs a command through ok() or error_detail(), and compares the tables as one
 * line of text from milestones(), charts() and series(). SetUp adds sandbox sessions 3 and 4 so
 * foreign keys to them hold, while 99 always fails the foreign key. expect_failures takes one
 * snapshot of all three tables and checks it after every failing case, so no failure may leave a
 * partial write. The tests pin down several rules: keys of the wrong JSON type count as absent,
 * months are stored as their first day, and the default flag moves between charts.
 */
#include "desktop/commands/milestone_chart_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "db-writer/store/open_rw.h"
#include "tests/support/command_harness.h"

namespace tr {
namespace {

// The exact list text that the chart_type error quotes, so its order and spacing must match the
// command's message.
const std::string kChartTypes = R"(["line", "bar", "stacked_area"])";
// The exact list text that the series_type error quotes, compared whole inside the expected
// detail.
const std::string kSeriesTypes =
    R"(["account", "income_stream", "bill", "net_worth", "total_income", "total_expenses"])";

// One failing call: the command, its arguments, and the full error detail it must answer.
struct MilestoneCase {
  std::string name;
  Json args;
  std::string detail;
};

class MilestoneChartCommandsTest : public test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Sessions 3 and 4 give the sandbox foreign keys valid targets; no session 99 exists, which
    // the failure cases rely on.
    sql("INSERT INTO sandbox_sessions (id, label) VALUES (3, 'Try'), (4, 'Other');");
  }
  // "id|label|month|date|sandbox|emoji|notes" of every milestone, by id ("-" for NULL).
  std::string milestones() {
    // With no rows, group_concat yields SQL NULL, which the tests expect as the text "NULL" after
    // a delete.
    return text_of("SELECT group_concat(r, ' ; ') FROM (SELECT id || '|' || label || '|' || planned_month || '|' || "
                   "coalesce(planned_date, '-') || '|' || coalesce(sandbox_session_id, '-') || '|' || "
                   "coalesce(emoji, '-') || '|' || coalesce(notes, '-') AS r FROM milestones ORDER BY id)");
  }
  // "id|label|type|range|default|sandbox|notes" of every chart, by id ("-" for NULL).
  std::string charts() {
    // is_default is printed raw rather than as a boolean, so stored values such as 2 or -1 stay
    // visible.
    return text_of("SELECT group_concat(r, ' ; ') FROM (SELECT id || '|' || label || '|' || chart_type || '|' || "
                   "coalesce(date_range_months, '-') || '|' || is_default || '|' || "
                   "coalesce(sandbox_session_id, '-') || '|' || coalesce(notes, '-') AS r FROM chart_configurations "
                   "ORDER BY id)");
  }
  // "id:chart:type:sort" of every series, by id.
  std::string series() {
    // Series are joined by a single space, unlike the " ; " used for milestones and charts.
    return text_of("SELECT group_concat(r, ' ') FROM (SELECT id || ':' || chart_id || ':' || series_type || ':' || "
                   "sort_order AS r FROM chart_series ORDER BY id)");
  }
  void expect_failures(const std::vector<MilestoneCase>& cases) {
    // The three tables are joined into one string, so a stray write to any of them changes it.
    const std::string before = milestones() + charts() + series();
    for (const MilestoneCase& c : cases) {
      SCOPED_TRACE(c.name + " " + c.args.dump());
      EXPECT_EQ(error_detail(c.name, c.args), c.detail);
      // The check runs after each case rather than once at the end, so SCOPED_TRACE names the case
      // that wrote.
      EXPECT_EQ(milestones() + charts() + series(), before);
    }
  }
};

// The seed chart of a new database.
const std::string kSeedChart = "1|Net worth overview|line|-|1|-|-";

// planned_month "2030-06-17" is stored as "2030-06-01", while planned_date is free text kept
// exactly as given; created_at is compared with the database's own date('now').
TEST_F(MilestoneChartCommandsTest, CreateMilestoneStoresTheMonthAsItsFirstDayAndTheDateAsGiven) {
  Json m = ok("create_milestone", {{"body",
                                    {{"label", "Retire"},
                                     {"planned_month", "2030-06-17"},
                                     {"planned_date", "mid June, maybe"},
                                     {"sandbox_session_id", 3},
                                     {"emoji", "x"},
                                     {"notes", "early"}}}});
  EXPECT_EQ(milestones(), "1|Retire|2030-06-01|mid June, maybe|3|x|early");
  EXPECT_EQ(m, (Json{{"created_at", text_of("SELECT date('now')")},
                     {"emoji", "x"},
                     {"id", 1},
                     {"label", "Retire"},
                     {"notes", "early"},
                     {"planned_date", "mid June, maybe"},
                     {"planned_month", "2030-06-01"},
                     {"sandbox_session_id", 3}}));
  // Keys of another type are not given.
  ok("create_milestone", {{"body", {{"label", "Car"}, {"planned_month", " 2031-01 "}, {"planned_date", 5},
                                    {"sandbox_session_id", "3"}, {"emoji", nullptr}}}});
  // The second call shows more rules. " 2031-01 " is trimmed to 2031-01-01. planned_date 5,
  // sandbox "3" and a null emoji are all dropped, so they render as '-'.
  EXPECT_EQ(milestones(), "1|Retire|2030-06-01|mid June, maybe|3|x|early ; 2|Car|2031-01-01|-|-|-|-");
}

// The steps run in order on the same row, and each expected string is the row after that step.
TEST_F(MilestoneChartCommandsTest, UpdateMilestoneKeepsWhatIsNotGiven) {
  sql("INSERT INTO milestones (id, label, planned_month, planned_date, emoji, notes) "
      "VALUES (1, 'Retire', '2030-06-01', '2030-06-17', 'x', 'early');");
  struct Step {
    Json body;
    std::string after;
  };
  // An empty object or an array changes nothing. Null never clears a column, and notes 4 is
  // ignored. An empty emoji is stored as an empty string, shown as the "||" between 3 and late.
  // 2031-02-28 becomes 2031-02-01.
  const Step steps[] = {
      {Json::object(), "1|Retire|2030-06-01|2030-06-17|-|x|early"},
      {Json::array(), "1|Retire|2030-06-01|2030-06-17|-|x|early"},
      {{{"planned_date", nullptr}, {"emoji", nullptr}, {"notes", 4}, {"sandbox_session_id", nullptr}},
       "1|Retire|2030-06-01|2030-06-17|-|x|early"},
      {{{"sandbox_session_id", 3}}, "1|Retire|2030-06-01|2030-06-17|3|x|early"},  // moved into the sandbox
      {{{"sandbox_session_id", nullptr}}, "1|Retire|2030-06-01|2030-06-17|3|x|early"},
      {{{"label", "Stop work"}, {"planned_month", "2031-02-28"}, {"planned_date", "soon"}, {"emoji", ""},
        {"notes", "late"}},
       "1|Stop work|2031-02-01|soon|3||late"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.body.dump());
    Json m = ok("update_milestone", {{"milestoneId", 1}, {"body", s.body}});
    EXPECT_EQ(milestones(), s.after);
    // The answer must mirror the stored row after every step, not the body that was sent.
    EXPECT_EQ(m["planned_month"], text_of("SELECT planned_month FROM milestones"));
    EXPECT_EQ(m["label"], text_of("SELECT label FROM milestones"));
  }
  EXPECT_EQ(ok("delete_milestone", {{"milestoneId", 1}}), Json());
  // After the delete no row is left, so group_concat gives "NULL".
  EXPECT_EQ(milestones(), "NULL");
}

// A missing or mistyped key answers a bare "... required", with no command prefix. Validation
// errors carry "command: invalid:" and database errors carry "command: sqlite:". The label is
// checked before planned_month.
TEST_F(MilestoneChartCommandsTest, MilestoneFailures) {
  sql("INSERT INTO milestones (id, label, planned_month) VALUES (1, 'Retire', '2030-06-01');");
  expect_failures({
      {"create_milestone", {{"body", Json("Retire")}}, "label required"},
      {"create_milestone", {{"body", {{"planned_month", "2030-06"}}}}, "label required"},
      {"create_milestone", {{"body", {{"label", "A"}, {"planned_month", nullptr}}}}, "planned_month required"},
      {"create_milestone", {{"body", {{"label", "A"}, {"planned_month", "2030-6"}}}},
       "create_milestone: invalid: bad month: 2030-6"},
      {"create_milestone", {{"body", {{"label", "A"}, {"planned_month", "2030-13"}}}},
       "create_milestone: invalid: bad month: 2030-13"},
      {"create_milestone", {{"body", {{"label", "A"}, {"planned_month", "2030-06"}, {"sandbox_session_id", 99}}}},
       "create_milestone: sqlite: FOREIGN KEY constraint failed"},
      {"update_milestone", {{"milestoneId", 9}, {"body", {{"label", "x"}}}},
       "update_milestone: invalid: milestone 9 not found"},
      {"update_milestone", {{"milestoneId", 1}, {"body", {{"planned_month", "June"}, {"label", "x"}}}},
       "update_milestone: invalid: bad month: June"},
      {"update_milestone", {{"milestoneId", 1}, {"body", {{"sandbox_session_id", 99}, {"label", "x"}}}},
       "update_milestone: sqlite: FOREIGN KEY constraint failed"},
      {"delete_milestone", {{"milestoneId", 9}}, "delete_milestone: invalid: milestone 9 not found"},
  });
}

// The seed chart already owns series 1, so the new series get ids 2 and 3. The answer lists them
// by sort_order, so net_worth (sort 1, id 3) comes first, while the table is listed by id.
TEST_F(MilestoneChartCommandsTest, CreateChartStoresTheChartWithItsSeries) {
  Json c = ok("create_chart", {{"body",
                                {{"label", "Cash"},
                                 {"chart_type", "bar"},
                                 {"date_range_months", 24},
                                 {"sandbox_session_id", 3},
                                 {"notes", "mine"},
                                 {"series",
                                  {{{"series_type", "account"}, {"source_id", 1}, {"sort_order", 2}},
                                   {{"series_type", "net_worth"}, {"label_override", "All"}, {"color_hex", "#112233"},
                                    {"show_sandbox_overlay", 1}, {"sort_order", 1}}}}}}});
  EXPECT_EQ(charts(), kSeedChart + " ; 2|Cash|bar|24|0|3|mine");
  EXPECT_EQ(series(), "1:1:net_worth:1 2:2:account:2 3:2:net_worth:1");
  EXPECT_EQ(c["id"], 2);
  EXPECT_EQ(c["is_default"], 0);
  ASSERT_EQ(c["series"].size(), 2u);
  // source_id was not given for the net_worth series, so it answers null; show_sandbox_overlay 1
  // is kept because it is an integer.
  EXPECT_EQ(c["series"][0], (Json{{"chart_id", 2}, {"color_hex", "#112233"}, {"id", 3}, {"label_override", "All"},
                                  {"series_type", "net_worth"}, {"show_sandbox_overlay", 1}, {"sort_order", 1},
                                  {"source_id", nullptr}}));
  EXPECT_EQ(c["series"][1]["id"], 2);

  // Series given in another shape than an array: no series; a chart type of another type: a line chart.
  for (const Json& shape : {Json{{"series_type", "account"}}, Json("account"), Json(nullptr)}) {
    SCOPED_TRACE(shape.dump());
    Json plain = ok("create_chart", {{"body", {{"label", "Plain"}, {"series", shape}, {"chart_type", 3}}}});
    EXPECT_EQ(plain["series"], Json::array());
    EXPECT_EQ(plain["chart_type"], "line");
    EXPECT_EQ(plain["date_range_months"], nullptr);
  }
}

// The steps run in order, and each adds one chart labelled C. true is not an integer, so it stores
// 0. 1 clears every other chart and stores 1 on chart 4. -1 also clears the others, so chart 4
// drops to 0, and -1 is kept as given. 0 changes no other chart.
TEST_F(MilestoneChartCommandsTest, CreateChartTakesTheDefaultFlagForAnyNonZeroValue) {
  struct Step {
    Json is_default;
    std::string flags;  // "id:is_default" of every chart
  };
  const Step steps[] = {
      {Json(), "1:1 2:0"},         // absent: no other chart changes
      {Json(true), "1:1 2:0 3:0"},  // not an integer: 0
      {Json(1), "1:0 2:0 3:0 4:1"},
      {Json(-1), "1:0 2:0 3:0 4:0 5:-1"},
      {Json(0), "1:0 2:0 3:0 4:0 5:-1 6:0"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.is_default.dump());
    Json body = {{"label", "C"}};
    if (!s.is_default.is_null()) body["is_default"] = s.is_default;
    ok("create_chart", {{"body", body}});
    // There is no ORDER BY here, so the expected order is the table's scan order, which matches id
    // for these rows.
    EXPECT_EQ(text_of("SELECT group_concat(id || ':' || is_default, ' ') FROM chart_configurations"), s.flags);
  }
}

// Chart 2 is inserted with the column defaults line and 0. The steps run in order on the same
// chart.
TEST_F(MilestoneChartCommandsTest, UpdateChartMovesTheDefaultFlagOnlyForOne) {
  sql("INSERT INTO chart_configurations (id, label, date_range_months, sandbox_session_id, notes) "
      "VALUES (2, 'Cash', 12, 3, 'mine');");
  struct Step {
    Json body;
    std::string after;
  };
  // is_default 2 is stored on chart 2 but leaves the seed chart at 1; only 1 clears the other
  // chart. Setting 0 afterwards leaves no default chart at all. An empty notes string is stored,
  // not treated as absent.
  const Step steps[] = {
      {Json::object(), kSeedChart + " ; 2|Cash|line|12|0|3|mine"},
      // Null keeps the stored value: range, sandbox and notes cannot be cleared here.
      {{{"date_range_months", nullptr}, {"sandbox_session_id", nullptr}, {"notes", nullptr}, {"is_default", true}},
       kSeedChart + " ; 2|Cash|line|12|0|3|mine"},
      {{{"is_default", 2}}, kSeedChart + " ; 2|Cash|line|12|2|3|mine"},
      {{{"is_default", 1}, {"label", "Money"}, {"chart_type", "stacked_area"}, {"date_range_months", 36},
        {"sandbox_session_id", 4}, {"notes", ""}},
       "1|Net worth overview|line|-|0|-|- ; 2|Money|stacked_area|36|1|4|"},
      {{{"is_default", 0}}, "1|Net worth overview|line|-|0|-|- ; 2|Money|stacked_area|36|0|4|"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.body.dump());
    Json c = ok("update_chart", {{"chartId", 2}, {"body", s.body}});
    EXPECT_EQ(charts(), s.after);
    // Chart 2 has no series, so each answer lists an empty array.
    EXPECT_EQ(c["series"], Json::array());
    // The answer's flag, written as JSON text, must equal the stored value's text, for example
    // "2".
    EXPECT_EQ(dump_json(c["is_default"]), text_of("SELECT is_default FROM chart_configurations WHERE id = 2"));
  }
}

// The seed chart owns series 1, so the added series gets id 2.
TEST_F(MilestoneChartCommandsTest, SeriesAreAddedToTheirChartAndDeletedOnlyFromIt) {
  sql("INSERT INTO chart_configurations (id, label) VALUES (2, 'Cash');");
  // show_sandbox_overlay true is not an integer and becomes 0, and color_hex 7 is not a string and
  // becomes null; both are visible in the answer.
  Json s = ok("add_chart_series", {{"chartId", 2},
                                   {"body", {{"series_type", "bill"}, {"source_id", 5}, {"show_sandbox_overlay", true},
                                             {"sort_order", 4}, {"color_hex", 7}}}});
  EXPECT_EQ(s, (Json{{"chart_id", 2}, {"color_hex", nullptr}, {"id", 2}, {"label_override", nullptr},
                     {"series_type", "bill"}, {"show_sandbox_overlay", 0}, {"sort_order", 4}, {"source_id", 5}}));
  EXPECT_EQ(series(), "1:1:net_worth:1 2:2:bill:4");

  // The seed chart's series is not chart 2's: nothing is deleted, and the answer is still null.
  EXPECT_EQ(ok("delete_chart_series", {{"chartId", 2}, {"seriesId", 1}}), Json());
  EXPECT_EQ(ok("delete_chart_series", {{"chartId", 2}, {"seriesId", 99}}), Json());
  EXPECT_EQ(series(), "1:1:net_worth:1 2:2:bill:4");
  EXPECT_EQ(ok("delete_chart_series", {{"chartId", 2}, {"seriesId", 2}}), Json());
  EXPECT_EQ(series(), "1:1:net_worth:1");

  // Deleting the default chart takes its series and leaves no default.
  EXPECT_EQ(ok("delete_chart", {{"chartId", 1}}), Json());
  EXPECT_EQ(charts(), "2|Cash|line|-|0|-|-");
  EXPECT_EQ(series(), "NULL");
}

TEST_F(MilestoneChartCommandsTest, ChartFailuresWriteNothing) {
  // The first case has no label but fails on the second series, which shows the series are checked
  // first. Several cases send is_default 1, so a failed create must not have cleared the seed
  // chart's flag. "Bill" and "Line" show the type check is case-sensitive. For add_chart_series on
  // chart 42, series_type "pie" fails before the chart lookup, while a valid type reaches "chart
  // 42 not found".
  expect_failures({
      // The series are read before the label.
      {"create_chart", {{"body", {{"series", {{{"series_type", "net_worth"}}, {{"source_id", 1}}}}}}},
       "series_type required"},
      {"create_chart", {{"body", {{"label", "C"}, {"series", {Json("net_worth")}}}}}, "series_type required"},
      {"create_chart",
       {{"body", {{"label", "C"}, {"is_default", 1}, {"series", {{{"series_type", "net_worth"}}, {{"x", 1}}}}}}},
       "series_type required"},
      {"create_chart", {{"body", Json::array()}}, "label required"},
      {"create_chart", {{"body", {{"label", nullptr}}}}, "label required"},
      {"create_chart", {{"body", {{"label", "C"}, {"chart_type", "pie"}, {"is_default", 1}}}},
       "create_chart: invalid: chart_type must be one of " + kChartTypes},
      {"create_chart",
       {{"body",
         {{"label", "C"}, {"is_default", 1}, {"series", {{{"series_type", "net_worth"}}, {{"series_type", "Bill"}}}}}}},
       "create_chart: invalid: series_type must be one of " + kSeriesTypes},
      {"create_chart", {{"body", {{"label", "C"}, {"is_default", 1}, {"sandbox_session_id", 99}}}},
       "create_chart: sqlite: FOREIGN KEY constraint failed"},
      {"update_chart", {{"chartId", 42}, {"body", {{"is_default", 1}}}}, "update_chart: invalid: chart 42 not found"},
      {"update_chart", {{"chartId", 1}, {"body", {{"chart_type", "Line"}}}},
       "update_chart: invalid: chart_type must be one of " + kChartTypes},
      {"update_chart", {{"chartId", 1}, {"body", {{"sandbox_session_id", 99}, {"label", "x"}}}},
       "update_chart: sqlite: FOREIGN KEY constraint failed"},
      {"delete_chart", {{"chartId", 42}}, "delete_chart: invalid: chart 42 not found"},
      {"add_chart_series", {{"chartId", 42}, {"body", {{"series_type", "net_worth"}}}},
       "add_chart_series: invalid: chart 42 not found"},
      {"add_chart_series", {{"chartId", 1}, {"body", {{"series_type", 5}}}}, "series_type required"},
      {"add_chart_series", {{"chartId", 1}, {"body", Json("net_worth")}}, "series_type required"},
      {"add_chart_series", {{"chartId", 42}, {"body", {{"series_type", "pie"}}}},
       "add_chart_series: invalid: series_type must be one of " + kSeriesTypes},
  });
}

// TALLYROOST_DB points at a file that does not exist. Each body here would otherwise fail
// validation, so getting the open error proves the database is opened first. The expected text is
// built from open_rw's own error on the same path.
TEST_F(MilestoneChartCommandsTest, TheDatabaseIsOpenedBeforeTheBodyIsRead) {
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  const std::string open_failure = "open db: " + open_rw(missing).error().text();
  for (const char* name : {"create_milestone", "create_chart"}) {
    EXPECT_EQ(error_detail(name, {{"body", Json::object()}}), open_failure) << name;
  }
  EXPECT_EQ(error_detail("add_chart_series", {{"chartId", 1}, {"body", Json::object()}}), open_failure);
  // A one-time income command is included, so the same ordering is pinned for that command too.
  EXPECT_EQ(error_detail("create_one_time_income", {{"body", Json::object()}}), open_failure);
}

}  // namespace
}  // namespace tr
