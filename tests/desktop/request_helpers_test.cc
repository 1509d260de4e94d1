#include "desktop/commands/request_helpers.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

TEST(RequestHelpersTest, ParseMonthKeepsFourAndTwoBytePartsAndDropsTheDay) {
  struct Case {
    const char* text;
    const char* month;  // nullptr: refused
    const char* quoted;
  };
  const Case cases[] = {
      {"2025-03", "2025-03-01", nullptr},
      {"2025-03-17", "2025-03-01", nullptr},
      {"  2025-03\t\n", "2025-03-01", nullptr},
      {"\u00a02025-03\u3000", "2025-03-01", nullptr},  // Unicode white space
      {"abcd-ef", "abcd-ef-01", nullptr},
      {"2025-13", "2025-13-01", nullptr},
      {"2025-03-17-99", "2025-03-01", nullptr},
      {" 2025-3 ", nullptr, "2025-3"},
      {"202503", nullptr, "202503"},
      {"25-03", nullptr, "25-03"},
      {"2025-", nullptr, "2025-"},
      {"", nullptr, ""},
      {"2025\u200b-03", nullptr, "2025\u200b-03"},  // a zero-width space is not white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto m = parse_month(c.text);
    if (c.month) {
      ASSERT_TRUE(m.has_value()) << m.error().text();
      EXPECT_EQ(*m, c.month);
    } else {
      ASSERT_FALSE(m.has_value());
      EXPECT_EQ(m.error().text(), "invalid: bad month: " + std::string(c.quoted));
    }
  }
}

TEST(RequestHelpersTest, CalendarMonthMustBeARealDate) {
  struct Case {
    const char* text;
    const char* month;  // nullptr: refused as "bad month: {quoted}"
    const char* quoted;
  };
  const Case cases[] = {
      {"2025-03", "2025-03-01", nullptr},
      {" 2025-12-31 ", "2025-12-01", nullptr},
      {"2025-13", nullptr, "2025-13"},
      {"2025-00-05", nullptr, "2025-00-05"},
      {"abcd-ef", nullptr, "abcd-ef"},
      {"2025-3", nullptr, "2025-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto m = parse_calendar_month(c.text);
    if (c.month) {
      ASSERT_TRUE(m.has_value()) << m.error().text();
      EXPECT_EQ(*m, c.month);
    } else {
      ASSERT_FALSE(m.has_value());
      EXPECT_EQ(m.error().text(), "invalid: bad month: " + std::string(c.quoted));
    }
  }
  EXPECT_TRUE(check_calendar_date_text("2025-02-28").has_value());
  EXPECT_EQ(check_calendar_date_text("2025-02-30").error().text(), "invalid: bad month: 2025-02-30");
  EXPECT_EQ(check_calendar_date_text("2025-02").error().text(), "invalid: bad month: 2025-02");
}

TEST(RequestHelpersTest, TrimLeavesBytesThatAreNotUtf8) {
  EXPECT_EQ(trim_unicode_space(" \xff x \xc2"), "\xff x \xc2");
  EXPECT_EQ(trim_unicode_space(" \u2028 "), "");
}

TEST(RequestHelpersTest, RequiredIdFieldNeedsAnIntegerMember) {
  const Json body = Json::parse(R"({"id": 7, "text": "7", "real": 7.0, "none": null, "big": 9223372036854775808})");
  EXPECT_EQ(required_id_field(body, "id").value(), 7);
  for (const char* key : {"text", "real", "none", "big", "missing"}) {
    SCOPED_TRACE(key);
    auto r = required_id_field(body, key);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(), "invalid: " + std::string(key) + " required");
  }
  EXPECT_EQ(required_id_field(Json::array({7}), "id").error().text(), "invalid: id required");
}

TEST(RequestHelpersTest, EventTypeMustMatchExactly) {
  for (const char* ok : {"bill", "income", "one_time_income", "one_time_expense", "transfer"}) {
    EXPECT_TRUE(check_event_type(ok).has_value()) << ok;
  }
  for (const char* bad : {"Bill", "bills", "transfer ", ""}) {
    auto r = check_event_type(bad);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(), "invalid: Invalid event_type: " + std::string(bad));
  }
}

TEST(RequestHelpersTest, SmallWriteErrorHelpers) {
  EXPECT_EQ(optional_text_json(std::nullopt), Json());
  EXPECT_EQ(optional_text_json(std::string()), Json(""));
  EXPECT_EQ(not_found(item_name::kBill, 12).text(), "invalid: bill 12 not found");
  EXPECT_EQ(not_found(item_name::kOneTimeExpenses, -3).text(), "invalid: one_time_expenses -3 not found");
  EXPECT_EQ(invalid_input("label required").text(), "invalid: label required");
  EXPECT_EQ(WriteError::sqlite(SqliteError::no_rows()).text(), "sqlite: Query returned no rows");
}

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
    SCOPED_TRACE(c.text);
    auto d = month_text_to_date(c.text);
    if (c.date) {
      ASSERT_TRUE(d.has_value()) << d.error();
      EXPECT_EQ(*d, *c.date);
    } else {
      ASSERT_FALSE(d.has_value());
      EXPECT_EQ(d.error(), c.error);
    }
  }
}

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

TEST(RequestHelpersTest, AppCurrentMonthIsTheFirstOfTheLocalMonth) {
  Date m = app_current_month();
  EXPECT_EQ(m.day(), day{1});
  EXPECT_EQ(m, month_start(today_local()));
}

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
