// The sandbox sessions themselves: their create, update, delete and copy, the deletes of a
// sandbox's own items, and their lists. The items' creates and edits are sandboxes.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The fields of a sandbox that create, update and duplicate read from their body; none leaves a
// field as it is (or empty).
struct SandboxSessionFields {
  std::optional<std::string> label;
  std::optional<std::string> notes;
  std::optional<int64_t> is_archived;
  std::optional<std::string> color;
};

// In its own transaction: the new sandbox (label given; not archived unless `is_archived` says).
// Answers it.
[[nodiscard]] WriteResult<Json> create_sandbox_session(const DbConnection& conn, const SandboxSessionFields& fields);

// In its own transaction: the sandbox must exist; then each given field is stored. Answers it.
[[nodiscard]] WriteResult<Json> update_sandbox_session(const DbConnection& conn, int64_t id,
                                                       const SandboxSessionFields& fields);

// In its own transaction: the sandbox must exist; its rows go table by table, then the sandbox.
[[nodiscard]] WriteResult<void> delete_sandbox_session(const DbConnection& conn, int64_t id);

// In its own transaction: the source must exist; a new sandbox (label given, never archived) gets
// copies of the source's amount changes, streams, bills, transfers and transfer changes. Answers
// the copy.
[[nodiscard]] WriteResult<Json> duplicate_sandbox_session(const DbConnection& conn, int64_t source_id,
                                                          const SandboxSessionFields& fields);

// Each in its own transaction: the sandbox's own item, or its end of a live item; matching nothing
// is fine.
[[nodiscard]] WriteResult<void> remove_sandbox_stream(const DbConnection& conn, int64_t sandbox_id, int64_t stream_id);
[[nodiscard]] WriteResult<void> remove_sandbox_cutoff(const DbConnection& conn, int64_t sandbox_id, int64_t stream_id);
[[nodiscard]] WriteResult<void> remove_sandbox_bill(const DbConnection& conn, int64_t sandbox_id, int64_t bill_id);
[[nodiscard]] WriteResult<void> remove_sandbox_bill_stop(const DbConnection& conn, int64_t sandbox_id, int64_t bill_id);

// The sandboxes not archived, newest first (by creation day, then by id).
[[nodiscard]] SqlResult<Json> list_sandbox_sessions(const DbConnection& conn);
// The sandbox's own streams, cut-offs of live streams, stops of live bills and own bills.
[[nodiscard]] SqlResult<Json> list_sandbox_streams(const DbConnection& conn, int64_t sandbox_id);
[[nodiscard]] SqlResult<Json> list_sandbox_cutoffs(const DbConnection& conn, int64_t sandbox_id);
[[nodiscard]] SqlResult<Json> list_sandbox_bill_stops(const DbConnection& conn, int64_t sandbox_id);
[[nodiscard]] SqlResult<Json> list_sandbox_bills(const DbConnection& conn, int64_t sandbox_id);

}  // namespace tr
