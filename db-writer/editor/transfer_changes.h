// Dated exceptions to a transfer: a different amount or keep-at-least from a month on or for one
// month, a one-month pause, or (inside a Harvest sandbox) an end from a month on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"
#include "engine/dates.h"

namespace tr {

// A change as the page sends it.
struct TransferChangeBody {
  int64_t transfer_id = 0;
  std::string effective_month;  // as sent
  std::string kind;             // empty when not sent as a text
  std::optional<double> value;
  bool one_month = false;  // only a JSON true sets it
  std::optional<int64_t> sandbox_session_id;
};

// Reads the body; "transfer_id required" (also for a body that is not an object), then
// "Choose a month.". Other keys of another JSON type count as absent.
[[nodiscard]] WriteResult<TransferChangeBody> read_transfer_change_body(const Json& body);

// Checks the change against its transfer and the current month ("YYYY-MM-01"), replaces the
// change of the same kind and duration and the one-month changes it cannot stand beside, and
// inserts it, inside the caller's transaction. Answers the stored change.
[[nodiscard]] WriteResult<Json> save_transfer_change(const DbConnection& conn, const TransferChangeBody& body,
                                                     std::string_view current_month);

// `save_transfer_change` in a transaction of its own.
[[nodiscard]] WriteResult<Json> set_transfer_change(const DbConnection& conn, const TransferChangeBody& body,
                                                    std::string_view current_month);

// Deletes the change with that id. This delete and the next are single statements: they run
// without a transaction of their own and do not ask whether anything matched.
[[nodiscard]] WriteResult<void> delete_transfer_change(const DbConnection& conn, int64_t change_id);

// Deletes the live one-month changes of the transfer at `month` ("YYYY-MM-01").
[[nodiscard]] WriteResult<void> clear_transfer_month(const DbConnection& conn, int64_t transfer_id,
                                                     const std::string& month);

// The first day of the month a request names; "bad month: {text}" from the month normaliser, or
// "bad month: {reason}" with the date reader's reason when it is no calendar month.
[[nodiscard]] WriteResult<Date> parse_transfer_month(std::string_view text);

}  // namespace tr
