// Previews of a change: the change is written inside a transaction on the command's read-write
// connection, the live plan is loaded from that same connection (so the load sees the change),
// projected, and the transaction is rolled back. Nothing a preview does is ever committed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/write_error.h"
#include "engine/dates.h"
#include "engine/id_map.h"
#include "engine/projection.h"

namespace tr {

// One change to preview: it writes through the connection while the preview's transaction is
// open, and must neither commit nor roll back.
using PreviewChange = std::function<WriteResult<void>(const DbConnection&)>;

// The change that changes nothing: the plan as it stands.
[[nodiscard]] WriteResult<void> apply_no_change(const DbConnection& conn);

// The live plan's projection from `start` to `end` (both included) with `change` applied. A load
// failure is "projection load: {}" with the load error's text. The transaction is rolled back on
// every path.
[[nodiscard]] WriteResult<ProjectionResult> preview_with_rollback(const DbConnection& conn, Date start, Date end,
                                                                  const PreviewChange& change);

// {month: "YYYY-MM-DD", amount} of an item in one projected month, or none when the month's
// map (`bills_applied`, `income_applied`) has no entry for it.
[[nodiscard]] std::optional<Json> month_amount_json(int64_t item_id, Date month, const IdAmounts& applied);

}  // namespace tr
