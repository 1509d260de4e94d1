// What a bill's amounts would be in the coming months under each way of changing them: as things
// stand, for the change month only, from the change month on, and, for a seasonal bill, as the
// usual amount of that calendar month. Every variant is a rolled-back preview.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/preview/change_preview.h"
#include "db-writer/store/write_error.h"
#include "engine/dates.h"

namespace tr {

// The bill schedule's changes as previews: `amount` for `month` only, from `month` on (both as
// the user's "set", without label), or as the seasonal bill's usual amount of that calendar month.
[[nodiscard]] PreviewChange apply_this_month_change(int64_t bill_id, std::string month, double amount);
[[nodiscard]] PreviewChange apply_onward_change(int64_t bill_id, std::string month, double amount);
[[nodiscard]] PreviewChange apply_usual_amount_change(int64_t bill_id, std::string month, double amount);

// The answer of `preview_bill_change`: {bill_id, month, amount, current, this_month_only, onward,
// usual, existing}. Each variant lists up to `count` + 1 months from the change month on in which
// the bill takes an amount (a count at the top of its range means no limit). The change month
// must not be before the current month.
[[nodiscard]] WriteResult<Json> bill_change_preview(const DbConnection& conn, int64_t bill_id,
                                                    std::string_view month_text, double amount, uint64_t count);

// The bill's month entries from `change_month` on, at most `count` + 1 (saturating).
[[nodiscard]] WriteResult<Json> project_bill_variant(const DbConnection& conn, Date start, Date end, Date change_month,
                                                     uint64_t count, int64_t bill_id, const PreviewChange& change);

// The bill's month entries of every projected month with the calendar month of `change_month`,
// from `start` on.
[[nodiscard]] WriteResult<Json> project_usual_variant(const DbConnection& conn, Date start, Date end, Date change_month,
                                                      int64_t bill_id, const PreviewChange& change);

// The amount of the first month entry whose `month` is `month`; none when `entries` is not an
// array, has no such entry, or its amount is not a number.
[[nodiscard]] std::optional<double> amount_at_month(const Json& entries, std::string_view month);

}  // namespace tr
