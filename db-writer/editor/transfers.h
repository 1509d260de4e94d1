// Transfers between the user's own accounts: the request body and its reader, the checks every
// new or changed transfer passes, the insert, the update with the user's correction of how much
// has moved so far, and the transfer object every transfer command answers with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// A transfer as the page sends it. After `check_transfer` the months are "YYYY-MM-01", the
// fields that do not fit the frequency and mode are cleared, and the label is set.
struct TransferBody {
  std::optional<std::string> label;
  int64_t from_account_id = 0;
  int64_t to_account_id = 0;
  std::string frequency = "once";
  std::string amount_mode = "fixed";
  std::optional<double> amount;
  std::optional<double> keep_at_least;
  std::string start_month;
  std::optional<std::string> end_month;
  std::optional<double> stop_after_total;
  std::optional<std::string> notes;
  std::optional<int64_t> sandbox_session_id;
  // Ids of the transfer's lasting amount or keep changes that an update takes out, so that the
  // amount or keep it stores applies in their months too ("replace_change_ids", integers only).
  std::vector<int64_t> replace_change_ids;
};

// What the transfer checks need of an account.
struct TransferAccountFacts {
  std::string name;
  std::string type;
  bool is_active = false;
};

// Reads the body key by key; a key of another JSON type counts as absent. The refusals, in key
// order: "Choose the account the money comes from." (also for a body that is not an object),
// "Choose the account the money goes to.", "Choose a month.". A label, end month or notes that
// is blank after trimming counts as absent; what is kept is the untrimmed text.
[[nodiscard]] WriteResult<TransferBody> read_transfer_body(const Json& body);

// Validates and normalises a body; nothing is written. The first failing rule refuses it with
// its sentence for the user.
[[nodiscard]] WriteResult<TransferBody> check_transfer(const DbConnection& conn, TransferBody body);

// `check_transfer`, then the insert, inside the caller's transaction. Answers the new id.
[[nodiscard]] WriteResult<int64_t> insert_transfer(const DbConnection& conn, const TransferBody& body);

// The transfer as the page sees it, with `moved_so_far` (moved before plus the recorded
// completions, to the cent) in place of `moved_before`. "transfer {id} not found".
[[nodiscard]] WriteResult<Json> transfer_json(const DbConnection& conn, int64_t transfer_id);

// `insert_transfer` and the new transfer's JSON, in a transaction of its own.
[[nodiscard]] WriteResult<Json> create_transfer(const DbConnection& conn, const TransferBody& body);

// Nothing when the transfer exists, else "transfer {id} not found".
[[nodiscard]] WriteResult<void> require_transfer(const DbConnection& conn, int64_t transfer_id);

// The sum of the amounts recorded on the transfer's completions.
[[nodiscard]] WriteResult<double> transfer_completion_total(const DbConnection& conn, int64_t transfer_id);

// `apply_transfer_update` in a transaction of its own; answers the transfer after the change.
[[nodiscard]] WriteResult<Json> edit_transfer(const DbConnection& conn, int64_t transfer_id, const TransferBody& body,
                                              std::optional<double> moved_so_far);

// Rewrites the transfer from the checked body inside the caller's transaction (its sandbox and
// what it moved before stay), applies a moved-so-far correction when one is given, drops the
// dated changes the new settings no longer allow and the lasting amount and keep changes of this
// transfer that the body names to replace. On a refusal the caller must not commit.
[[nodiscard]] WriteResult<void> apply_transfer_update(const DbConnection& conn, int64_t transfer_id,
                                                      const TransferBody& body, std::optional<double> moved_so_far);

// Name, type and whether the account is open; no such account is
// "That account no longer exists. Choose another one.".
[[nodiscard]] WriteResult<TransferAccountFacts> transfer_account_facts(const DbConnection& conn, int64_t account_id);

[[nodiscard]] WriteResult<bool> sandbox_exists(const DbConnection& conn, int64_t sandbox_id);

// The live transfers, plus the sandbox's when one is given, each with `moved_so_far` (what was
// moved before the plan began plus every recorded amount, to the cent) and its `changes` (live and
// that sandbox's, by month, the live one first). Once transfers first, then by start month and id.
[[nodiscard]] SqlResult<Json> list_transfers_with_changes(const DbConnection& conn, std::optional<int64_t> sandbox_id);

}  // namespace tr
