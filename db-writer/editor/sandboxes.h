// Sandboxes: what-if layers over the live plan. Their rows live in the ordinary plan tables,
// marked with the sandbox's id; a projection of a sandbox sees the live rows plus its own. Here
// are the writers of the items that exist only in one sandbox (bills and income streams), the
// "ends" changes that stop an item from a month on within one sandbox, and the readers that
// answer a sandbox, a sandbox bill or a sandbox stream as JSON.
//
// Item months are stored as received (not normalised), but each must read as a calendar date
// ("%Y-%m-%d"), because the loader parses them whenever the sandbox is projected; otherwise
// "bad month: {text}". An item whose end month lies before its start month would be counted in
// no month: creating or editing one is refused as for live items ("The end month can't be before
// the start month.").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

struct SandboxBillRequest {
  std::string label;
  double amount = 0;
  std::string frequency = "monthly";
  std::string start_month;
  std::optional<std::string> end_month;
  std::optional<int64_t> pay_from_account_id;
  std::optional<std::string> category;
  std::optional<std::string> pay_anchor_date;
};

struct SandboxStreamRequest {
  std::string label;
  double amount = 0;
  std::string frequency = "monthly";
  std::string start_month;
  std::optional<std::string> end_month;
  std::optional<int64_t> deposit_account_id;
  std::optional<double> escalation_rate;
  std::optional<int64_t> raise_month;
  std::optional<std::string> pay_anchor_date;
};

// An item (a stream for a cut-off, a bill for a bill stop) and the month from which it ends.
struct SandboxEnd {
  int64_t item_id = 0;
  std::string month;
};

// The columns a sandbox bill is answered with, after it is written and in the sandbox's list.
inline constexpr std::string_view kSandboxBillColumns =
    "id, label, default_amount, frequency, start_month, end_month, pay_from_account_id, category, "
    "sandbox_session_id, pay_anchor_date";
// The columns a sandbox stream is answered with in the sandbox's list. The answer to a write adds
// `raise_month`; the list's answer is fixed without it.
inline constexpr std::string_view kSandboxStreamColumns =
    "id, label, amount, frequency, start_month, end_month, deposit_account_id, sandbox_session_id, "
    "escalation_rate, pay_anchor_date";

// {id, label, notes, is_archived, color, created_at, updated_at}. Every failure of the read is
// "sandbox_session {id} not found". Reads inside the caller's transaction, if any.
[[nodiscard]] WriteResult<Json> sandbox_session_json(const DbConnection& conn, int64_t id);

// `sandbox_session_json` as an existence check: nothing, or its "not found".
[[nodiscard]] WriteResult<void> check_sandbox_exists(const DbConnection& conn, int64_t id);

// `kSandboxBillColumns` of the bill with that id, whichever plan it belongs to.
// Every failure is "bill {id} not found".
[[nodiscard]] WriteResult<Json> sandbox_bill_json(const DbConnection& conn, int64_t id);

// `kSandboxStreamColumns` and `raise_month` of the stream with that id, whichever plan it belongs to. Every failure is "income_stream {id} not found".
[[nodiscard]] WriteResult<Json> sandbox_stream_json(const DbConnection& conn, int64_t id);

// A new bill of that sandbox, in a transaction of its own. Bill frequencies only; a missing
// anchor gets the payday wording. No sign or account rules: a what-if may pay anything from
// anywhere.
[[nodiscard]] WriteResult<Json> insert_sandbox_bill(const DbConnection& conn, int64_t sandbox_id,
                                                    const SandboxBillRequest& req);

// Replaces every field of the sandbox's bill (an absent optional one becomes NULL); a changed
// frequency or anchor clears the bill's occurrence marks from this month on. A bill that is not
// of that sandbox is "bill {id} not found" and nothing changes.
[[nodiscard]] WriteResult<Json> edit_sandbox_bill(const DbConnection& conn, int64_t sandbox_id, int64_t bill_id,
                                                  const SandboxBillRequest& req);

// A new stream of that sandbox in the baseline scenario (scenario 1 when none is marked), in a
// transaction of its own. Without a raise month it raises in the month its start month names.
[[nodiscard]] WriteResult<Json> insert_sandbox_stream(const DbConnection& conn, int64_t sandbox_id,
                                                      const SandboxStreamRequest& req);

// As `edit_sandbox_bill`, for streams; the scenario is never changed. An absent raise month
// keeps the stored one while the start month stays in its month, and follows a moved start month
// as `insert_sandbox_stream` sets it, so an edit forecasts as the same stream made anew. Not of
// that sandbox: "income_stream {id} not found".
[[nodiscard]] WriteResult<Json> edit_sandbox_stream(const DbConnection& conn, int64_t sandbox_id, int64_t stream_id,
                                                    const SandboxStreamRequest& req);

// Ends the stream (live or of any sandbox) from the month on, within that sandbox only: its one
// "ends" change there, replacing an earlier one. Answers {income_stream_id, cutoff_month,
// sandbox_session_id}. The stream itself is not looked up.
[[nodiscard]] WriteResult<Json> set_sandbox_cutoff(const DbConnection& conn, int64_t sandbox_id, const SandboxEnd& end);

// As `set_sandbox_cutoff`, for a bill. Answers {bill_id, stop_month, sandbox_session_id}.
[[nodiscard]] WriteResult<Json> set_sandbox_bill_stop(const DbConnection& conn, int64_t sandbox_id,
                                                      const SandboxEnd& end);

}  // namespace tr
