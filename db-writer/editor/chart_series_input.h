// One series of a chart as a request gives it; the command layer fills it and the chart
// writer stores it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tr {

struct ChartSeriesInput {
  std::string series_type;
  std::optional<int64_t> source_id;  // the account, income stream or bill the series follows
  std::optional<std::string> label_override;
  std::optional<std::string> color_hex;
  int64_t show_sandbox_overlay = 0;
  int64_t sort_order = 0;

  bool operator==(const ChartSeriesInput&) const = default;
};

}  // namespace tr
