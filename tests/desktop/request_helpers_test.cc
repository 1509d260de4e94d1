/*
 * Checks the request helpers that turn command arguments into typed values: month text into a
 * `Date`, an optional month argument into a first-of-month string, JSON into chart series inputs,
 * and lower-layer errors into prefixed command errors. Each test runs a table of cases and checks
 * either the value or the exact error text, so the wording of every message is pinned as well as
 * the result.
 */
#include "desktop/commands/request_helpers.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// `month_text_to_date` accepts a bare month or a full date. A bare month is completed with day 1
// and a full date keeps its day, so "2025-03" gives the 1st and "2025-03-15" the 15th. A one-digit
// month is refused, with a message that depends on what follows the digit. A leading space or
// anything after the day is refused too.
TEST(RequestHelpersTest, MonthTextToDateCompletesYearMonthAndKeepsADay) {
  struct Case {
    const char* text;
    std::optional<Date> date;
    const char* error;
  };
  const Case cases[] = {
      {"2025-03", Date{year{2025}, month{3}, day{1}}, nullptr},
      {"2025-03-15", Date{year{2025}, month{3}, day{15}}, nullptr},
      {"2025-3", std::nullopt, "premature end of input"},
      {"2025-3-01", std::nullopt, "input contains invalid characters"},
      {"2025-13", std::nullopt, "input is out of range"},
      {" 2025-03", std::nullopt, "input contains invalid characters"},
      {"2025-03-15T", std::nullopt, "trailing input"},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with the input text, so a broken row of the table can be found.
    SCOPED_TRACE(c.text);
    auto d = month_text_to_date(c.text);
    if (c.date) {
      // The parser's reason is printed when a case that should parse is refused.
      ASSERT_TRUE(d.has_value()) << d.error();
      EXPECT_EQ(*d, *c.date);
    } else {
      ASSERT_FALSE(d.has_value());
      EXPECT_EQ(d.error(), c.error);
    }
  }
}

// `completion_month_arg` always answers the first of a month. With no argument it uses the current
// local month. Any day within a month collapses to day 1, so the 15th, 31st and 1st of March all
// give "2026-03-01". A refusal wraps the parser message as a `CommandError` of kind "error" with a
// "bad month: " prefix. The "2026-02-30" case shows that days are checked against the length of
// the month.
TEST(RequestHelpersTest, CompletionMonthArgument) {
  EXPECT_EQ(completion_month_arg(std::nullopt).value(), date_text(current_month_local()));
  EXPECT_EQ(completion_month_arg("2026-03").value(), "2026-03-01");
  for (const char* full : {"2026-03-15", "2026-03-31", "2026-03-01"}) {
    EXPECT_EQ(completion_month_arg(std::string(full)).value(), "2026-03-01") << full;
  }
  struct Case {
    const char* text;
    const char* detail;
  };
  const Case refused[] = {
      {"March", "bad month: input contains invalid characters"},
      {"2026-0", "bad month: premature end of input"},
      {"2026-03-15 ", "bad month: trailing input"},
      {"2026-02-30", "bad month: input is out of range"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    auto r = completion_month_arg(std::string(c.text));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), (CommandError{"error", c.detail}));
  }
}

// `read_chart_series` requires `series_type`, and it must be a string. Every other key is taken
// only when its JSON type matches, and otherwise falls back to nullopt or 0 instead of refusing.
// For example, "source_id": "7" gives nullopt, a `sort_order` of 1.5 gives 0, an overlay of true
// gives 0, and an overlay of 2^63, which does not fit a signed 64-bit integer, also gives 0. An
// array or null in place of an object gets the same "series_type required" message.
TEST(RequestHelpersTest, ChartSeriesTakesTypedKeysAndDefaultsTheRest) {
  struct Case {
    const char* value;
    std::optional<ChartSeriesInput> series;
  };
  const Case cases[] = {
      {R"({"series_type": "account", "source_id": -7, "label_override": "Main", "color_hex": "#fff",
           "show_sandbox_overlay": 1, "sort_order": -2})",
       ChartSeriesInput{"account", -7, "Main", "#fff", 1, -2}},
      {R"({"series_type": "net_worth", "source_id": "7", "label_override": 5, "show_sandbox_overlay": true,
           "sort_order": 1.5})",
       ChartSeriesInput{"net_worth", std::nullopt, std::nullopt, std::nullopt, 0, 0}},
      {R"({"series_type": "x", "show_sandbox_overlay": 9223372036854775808, "source_id": null})",
       ChartSeriesInput{"x", std::nullopt, std::nullopt, std::nullopt, 0, 0}},
      {R"({"series_type": 5, "sort_order": 3})", std::nullopt},
      {R"({"sort_order": 3})", std::nullopt},
      {R"(["series_type"])", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto s = read_chart_series(Json::parse(c.value));
    if (c.series) {
      ASSERT_TRUE(s.has_value()) << s.error();
      EXPECT_EQ(*s, *c.series);
    } else {
      ASSERT_FALSE(s.has_value());
      EXPECT_EQ(s.error(), "series_type required");
    }
  }
}

// `read_chart_series_list` reads the elements in order and returns the first element error it
// meets, so the later good element is never reached. A null value or an object in place of an
// array gives an empty list, not an error.
TEST(RequestHelpersTest, ChartSeriesListStopsAtTheFirstBadElement) {
  auto bad = read_chart_series_list(
      Json::parse(R"([{"series_type": "a"}, {"label_override": "no type"}, {"series_type": "c"}])"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "series_type required");

  auto good = read_chart_series_list(Json::parse(R"([{"series_type": "a"}, {"series_type": "b", "sort_order": 2}])"));
  ASSERT_TRUE(good.has_value());
  ASSERT_EQ(good->size(), 2u);
  EXPECT_EQ((*good)[1].series_type, "b");
  EXPECT_EQ((*good)[1].sort_order, 2);

  EXPECT_TRUE(read_chart_series_list(Json()).value().empty());
  EXPECT_TRUE(read_chart_series_list(Json::object()).value().empty());
}

// `wrap_load_error` puts "load projection: " in front of the `LoadError` text and passes values
// through unchanged. `wrap_income_preview_error` turns a `WriteError` into a `CommandError` of
// kind "error" with "preview_income_change: " in front. The `invalid_input` form of the error
// contributes its own "invalid: " part.
TEST(RequestHelpersTest, WrappersPrefixLowerLayerErrors) {
  auto loaded = wrap_load_error(std::expected<int, LoadError>(std::unexpected(LoadError::no_baseline())));
  EXPECT_EQ(loaded.error(), "load projection: no baseline scenario found (set is_baseline = 1 on one scenario)");
  EXPECT_EQ(wrap_load_error(std::expected<int, LoadError>(4)).value(), 4);

  auto preview = wrap_income_preview_error(
      std::expected<Json, WriteError>(std::unexpected(invalid_input("income_stream 4 not found"))));
  EXPECT_EQ(preview.error(), (CommandError{"error", "preview_income_change: invalid: income_stream 4 not found"}));
  auto passed = wrap_income_preview_error(std::expected<Json, WriteError>(Json::parse(R"({"a": 1})")));
  EXPECT_EQ(passed.value(), Json::parse(R"({"a": 1})"));
}

}  // namespace
}  // namespace tr
