// Previews of a change: the change is written inside a transaction on the command's read-write
// connection, the live plan is loaded from that same connection (so the load sees the change),
// projected, and the transaction is rolled back. Nothing a preview does is ever committed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"
#include "engine/dates.h"
#include "engine/id_map.h"
#include "engine/plan_inputs.h"
#include "engine/projection.h"

namespace tr {

// One change to preview: it writes through the connection while the preview's transaction is
// open, and must neither commit nor roll back.
using PreviewChange = std::function<WriteResult<void>(const DbConnection&)>;

// The months a change preview covers: from the current month to 25 months after the change
// month.
struct PreviewWindow {
  std::string month;  // the change month, "YYYY-MM-01"
  Date change_month{};
  Date start{};  // the current month
  Date end{};
};

// The window of a change at `month_text`: the month normalised by `parse_month` (its failure
// returned), then read as a date ("bad month: {normalised}"); a month before the current one is
// "past months can't be changed".
[[nodiscard]] WriteResult<PreviewWindow> preview_window(std::string_view month_text);

// The change that changes nothing: the plan as it stands.
[[nodiscard]] WriteResult<void> apply_no_change(const DbConnection& conn);

// The live plan's projection from `start` to `end` (both included) with `change` applied. A load
// failure is "projection load: {}" with the load error's text. The transaction is rolled back on
// every path.
[[nodiscard]] WriteResult<ProjectionResult> preview_with_rollback(const DbConnection& conn, Date start, Date end,
                                                                  const PreviewChange& change);

// `preview_with_rollback` that also hands back the inputs it projected.
[[nodiscard]] WriteResult<std::pair<ProjectionInputs, ProjectionResult>> preview_inputs_with_rollback(
    const DbConnection& conn, Date start, Date end, const PreviewChange& change);

// {month: "YYYY-MM-DD", amount} of an item in one projected month, or none when the month's
// map (`bills_applied`, `income_applied`) has no entry for it.
[[nodiscard]] std::optional<Json> month_amount_json(int64_t item_id, Date month, const IdAmounts& applied);

// The `existing` part of a change preview: {this_month_only, onward}, each the newest live change
// of the bill or income stream at exactly `month` with that flag, other than an "ends", or null.
[[nodiscard]] WriteResult<Json> existing_changes_json(const DbConnection& conn, std::string_view item_type,
                                                      int64_t item_id, std::string_view month);

// The map of a projected month that a preview reads: `bills_applied` or `income_applied`.
using AppliedAmounts = IdAmounts MonthProjection::*;

// The set of a projected month that names items due there whose amount came to $0.00.
using ZeroAmounts = IdSet MonthProjection::*;

// The item's month entries from `change_month` on, in month order: at most `count` + 1 (a count
// at the top of its range means no limit). A month in `zero` (when given) is an entry of 0; other
// months in which the item takes no amount are skipped and do not count.
[[nodiscard]] Json first_month_entries(const ProjectionResult& projection, Date change_month, uint64_t count,
                                       int64_t item_id, AppliedAmounts applied, ZeroAmounts zero = nullptr);

// How an item falls due, to count the payments a month's amount adds up.
struct PaySchedule {
  std::string_view event_type;  // "bill" or "income", as completions name it
  int64_t id = 0;
  std::string_view frequency;
  std::optional<Date> pay_anchor_date;
  Date start_month{};
};

// The payments the forecast adds up in `month`: the item's due dates (or count) there, less those
// of an item due several times a month that are already ticked done.
[[nodiscard]] unsigned payments_in(const PaySchedule& item, Date month, const CompletionSet& completions);

// Gives each month entry its `payments`, so that the page can speak of one payment of a month.
void add_payment_counts(Json& entries, const PaySchedule& item, const CompletionSet& completions);

// `first_month_entries` of the preview of `change` from `start` to `end`.
[[nodiscard]] WriteResult<Json> project_item_variant(const DbConnection& conn, Date start, Date end, Date change_month,
                                                     uint64_t count, int64_t item_id, AppliedAmounts applied,
                                                     const PreviewChange& change);

}  // namespace tr
