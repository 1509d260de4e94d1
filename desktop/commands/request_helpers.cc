/*
 * Parses the month, completion-month and chart-series parts of command requests. The series
 * readers tolerate wrong shapes: a value that is not an object reads as an empty object, and a
 * list that is not an array reads as no series. Within one series, only a missing or non-string
 * `series_type` fails.
 */
#include "desktop/commands/request_helpers.h"

namespace tr {

std::expected<Date, std::string> month_text_to_date(std::string_view text) {
  // Only the length is checked: a 7-byte text gets day 01 appended, and any other length, a full
  // date included, goes to the reader unchanged.
  if (text.size() == 7) return parse_date_text(std::string(text) + "-01");
  return parse_date_text(text);
}

std::expected<std::string, CommandError> completion_month_arg(const std::optional<std::string>& month) {
  // No month gives the current month's first day without any parsing.
  if (!month) return date_text(current_month_local());
  auto d = month_text_to_date(*month);
  if (!d) return std::unexpected(to_command_error("bad month: " + d.error()));
  // Every reader looks a mark up by its month's first day, so any day stands for its month.
  return date_text(month_start(*d));
}

std::expected<ChartSeriesInput, std::string> read_chart_series(const Json& value) {
  static const Json kNoObject = Json::object();
  // A value that is not an object reads as an empty object, so it fails below on the missing
  // `series_type`.
  const Json& obj = value.is_object() ? value : kNoObject;
  auto member = [&](std::string_view key) -> const Json* {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  };
  auto opt_text = [&](std::string_view key) -> std::optional<std::string> {
    const Json* v = member(key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
  };
  auto opt_i64 = [&](std::string_view key) -> std::optional<int64_t> {
    const Json* v = member(key);
    // `json_i64` decides what counts as an integer; a value it rejects leaves the key empty.
    return v == nullptr ? std::nullopt : json_i64(*v);
  };

  const Json* type = member("series_type");
  if (type == nullptr || !type->is_string()) return std::unexpected(std::string("series_type required"));
  ChartSeriesInput in;
  in.series_type = type->get<std::string>();
  in.source_id = opt_i64("source_id");
  in.label_override = opt_text("label_override");
  in.color_hex = opt_text("color_hex");
  // A missing overlay flag or sort order defaults to 0.
  in.show_sandbox_overlay = opt_i64("show_sandbox_overlay").value_or(0);
  in.sort_order = opt_i64("sort_order").value_or(0);
  return in;
}

std::expected<std::vector<ChartSeriesInput>, std::string> read_chart_series_list(const Json& series) {
  std::vector<ChartSeriesInput> out;
  // A value that is not an array gives an empty list, not an error.
  if (!series.is_array()) return out;
  out.reserve(series.size());
  for (const Json& element : series) {
    auto s = read_chart_series(element);
    // The first failing element ends the reading, and the elements read so far are dropped.
    if (!s) return std::unexpected(std::move(s.error()));
    out.push_back(std::move(*s));
  }
  return out;
}

}  // namespace tr
