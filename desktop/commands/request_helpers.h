// Request readers and error wrappers that the command bodies share: a month or date argument, the
// completion month, the chart series of a request, and the wrappers that turn a lower layer's
// error into a command's error text.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/load_error.h"
#include "db-writer/editor/chart_series_input.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/write_error.h"
#include "desktop/commands/command_error.h"
#include "engine/dates.h"

namespace tr {

// A text of exactly 7 bytes gets "-01" appended; the text is then read as "%Y-%m-%d", a full date
// keeping its day. Failure: the date reader's message, for the caller to prefix.
[[nodiscard]] std::expected<Date, std::string> month_text_to_date(std::string_view text);

// The `month` argument of the completion commands as "YYYY-MM-01": none gives the current month's
// first day; otherwise the first day of the month of `month_text_to_date`, failing with
// "bad month: " and the reader's message.
[[nodiscard]] std::expected<std::string, CommandError> completion_month_arg(const std::optional<std::string>& month);

// One series of a request; "series_type required" when the value is not an object or its
// `series_type` is not a string. Other keys fall back to none or 0 when of another type.
[[nodiscard]] std::expected<ChartSeriesInput, std::string> read_chart_series(const Json& value);

// Every element of `series` in order (a value that is not an array has none); the first element
// that fails ends the reading with its text.
[[nodiscard]] std::expected<std::vector<ChartSeriesInput>, std::string> read_chart_series_list(const Json& series);

// The loaded projection inputs, or "load projection: " and the load error's text.
template <typename T>
[[nodiscard]] std::expected<T, std::string> wrap_load_error(std::expected<T, LoadError>&& loaded) {
  if (!loaded) return std::unexpected("load projection: " + loaded.error().text());
  return std::move(*loaded);
}

// The income-change preview's answer, or its error as "preview_income_change: " and the error's text.
template <typename T>
[[nodiscard]] std::expected<T, CommandError> wrap_income_preview_error(std::expected<T, WriteError>&& preview) {
  if (!preview) return std::unexpected(to_command_error("preview_income_change: " + preview.error().text()));
  return std::move(*preview);
}

}  // namespace tr
