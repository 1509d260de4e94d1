// What a new transfer, an edited transfer or a transfer change would do to its source account,
// before anything is saved: what it moves in its first month, whether the source goes below
// zero in the months right after, the first month a set amount cannot be moved in full, and a
// summary of the months to come. The request is applied in a transaction that is rolled back.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/editor/transfer_changes.h"
#include "db-writer/editor/transfers.h"
#include "db-writer/store/write_error.h"
#include "engine/dates.h"

namespace tr {

struct TransferPreviewCreate {
  TransferBody body;
};
struct TransferPreviewUpdate {
  int64_t transfer_id = 0;
  TransferBody body;
};
struct TransferPreviewChange {
  TransferChangeBody body;
};
using TransferPreviewRequest = std::variant<TransferPreviewCreate, TransferPreviewUpdate, TransferPreviewChange>;

// Writes the request as its save would (an update without a moved-so-far correction), inside
// the caller's transaction; answers the id of the transfer it concerns. `current_month` is
// "YYYY-MM-01".
[[nodiscard]] WriteResult<int64_t> apply_transfer_preview_request(const DbConnection& conn,
                                                                  const TransferPreviewRequest& request,
                                                                  std::string_view current_month);

// The preview over the live plan from `current_month` (a first day) through December of the
// year 40 years on: {from_account_id, month, this_month, below_zero, checked_through,
// lowest_balance, first_short, rule}. A refusal of the applied request ends it unchanged.
[[nodiscard]] WriteResult<Json> preview_transfer_change(const DbConnection& conn, const TransferPreviewRequest& request,
                                                        Date current_month);

}  // namespace tr
