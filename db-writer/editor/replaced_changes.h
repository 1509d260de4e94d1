// The lasting amount changes that an edit of a bill's or an income stream's own amount takes out,
// so that the amount it stores applies in their months too. Only a live lasting "set" stands in
// for the item's own amount: a lasting "percent" scales the own amount (the edit already reaches
// its months), and one-month changes keep their months whatever the own amount is.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The integers of the body's "replace_change_ids" list, in order; anything else in it, or a key of
// another type, names nothing.
[[nodiscard]] std::vector<int64_t> read_replace_change_ids(const Json& body);

// Deletes the named changes inside the caller's transaction. Each must be a live lasting "set" of
// the item (`item_type` "bill" or "income"); otherwise nothing is deleted and the answer is
// `refusal` as invalid input.
[[nodiscard]] WriteResult<void> replace_lasting_amount_changes(const DbConnection& conn, std::string_view item_type,
                                                               int64_t item_id, const std::vector<int64_t>& ids,
                                                               std::string_view refusal);

}  // namespace tr
