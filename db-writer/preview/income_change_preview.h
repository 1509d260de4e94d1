// What an income stream would pay in the coming months under each way of changing its amount:
// as things stand, with the change for that month only, and with the change from that month on,
// beside the changes that already sit at that month. Every variant is a rolled-back preview.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/editor/income.h"
#include "db-writer/preview/change_preview.h"
#include "db-writer/store/write_error.h"
#include "engine/dates.h"

namespace tr {

// The change as the user's live change of the stream at `month` ("YYYY-MM-01"), for that month
// only or from it on, without label. A change already there with the same flag is overwritten.
[[nodiscard]] PreviewChange apply_this_month_income_change(int64_t stream_id, std::string month,
                                                           IncomeChangeAmount amount);
[[nodiscard]] PreviewChange apply_onward_income_change(int64_t stream_id, std::string month, IncomeChangeAmount amount);

// The answer of `preview_income_change`: {income_stream_id, month, current, this_month_only,
// onward, existing}. Each variant lists up to `count` + 1 months from the change month on in
// which the stream pays (a count at the top of its range means no limit). The change month must
// not be before the current month.
[[nodiscard]] WriteResult<Json> income_change_preview(const DbConnection& conn, int64_t stream_id,
                                                      std::string_view month_text, const IncomeChangeAmount& amount,
                                                      uint64_t count);

// The stream's month entries from `change_month` on, at most `count` + 1 (saturating), each
// with `payments`, the number of paychecks its amount adds up.
[[nodiscard]] WriteResult<Json> project_income_variant(const DbConnection& conn, Date start, Date end,
                                                       Date change_month, uint64_t count, int64_t stream_id,
                                                       const PreviewChange& change);

}  // namespace tr
