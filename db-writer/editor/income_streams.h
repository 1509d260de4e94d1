// Recurring income streams: reading a new stream or a change of one from a request, and writing
// each in one transaction of its own, with the schedule rules and the clean-up of paydays already
// marked done when the schedule changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/editor/body_fields.h"
#include "db-writer/store/write_error.h"

namespace tr {

struct IncomeStreamBody {
  int64_t scenario_id = 0;
  std::string label;
  double amount = 0.0;
  std::string frequency;
  std::string start_month;
  std::optional<std::string> end_month;
  std::optional<int64_t> deposit_account_id;
  std::optional<std::string> notes;
  std::optional<double> escalation_rate;
  std::optional<int64_t> raise_month;
  std::optional<std::string> pay_anchor_date;
};

// Reads a new stream in key order; the first missing required key is the answer, as
// "{key} required".
[[nodiscard]] WriteResult<IncomeStreamBody> read_stream_body(const Json& body);

// A new stream of a scenario that exists; answers the stream's row.
[[nodiscard]] WriteResult<Json> create_income_stream(const DbConnection& conn, const IncomeStreamBody& body);

// A stream change: keep-rule keys are none when absent or of another type; the four
// set-or-clear keys also tell whether they were sent at all.
struct IncomeStreamUpdate {
  std::optional<std::string> label;
  std::optional<double> amount;
  std::optional<std::string> frequency;
  std::optional<std::string> start_month;
  SetOrClear<std::string> end_month;
  std::optional<int64_t> deposit_account_id;
  std::optional<std::string> notes;
  SetOrClear<double> escalation_rate;
  SetOrClear<int64_t> raise_month;
  SetOrClear<std::string> pay_anchor_date;
  std::optional<bool> schedule_checked;
  // The stream's lasting amount changes to take out, so that the stored amount applies in their
  // months too ("replace_change_ids").
  std::vector<int64_t> replace_change_ids;
};

[[nodiscard]] IncomeStreamUpdate read_stream_update(const Json& body);

// Sets the given fields of the stream and takes out the named lasting amount changes (any that is
// not one of this stream's: "Only a lasting amount change of this income stream can be replaced."
// and nothing is written); answers the stream's row.
[[nodiscard]] WriteResult<Json> update_income_stream(const DbConnection& conn, int64_t stream_id,
                                                     const IncomeStreamUpdate& update);

}  // namespace tr
