// The steps the writing command bodies share: a body key copied out, a statement run as a write,
// a write and its read-back in one transaction, and the answers of an operation and a removal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"
#include "desktop/commands/command_body.h"

namespace tr {

// Runs one statement to its end; its changed-row count is not needed.
[[nodiscard]] WriteResult<void> execute_write(const DbConnection& db, std::string_view sql,
                                              const std::vector<SqlParam>& params = {});

// Runs `write` (returning `WriteResult<void>`) and then `read_back` (returning `WriteResult<Json>`)
// in one transaction and answers what `read_back` gives; any failure rolls both back.
template <typename Write, typename ReadBack>
[[nodiscard]] BodyResult in_transaction(const DbConnection& db, Write&& write, ReadBack&& read_back) {
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto written = std::forward<Write>(write)(); !written) return std::unexpected(std::move(written.error()));
  WriteResult<Json> row = std::forward<ReadBack>(read_back)();
  if (!row) return std::unexpected(std::move(row.error()));
  if (auto committed = lift(tx->commit()); !committed) return std::unexpected(std::move(committed.error()));
  return std::move(*row);
}

// Runs one INSERT and answers the new row's id.
[[nodiscard]] WriteResult<int64_t> insert_row(const DbConnection& db, std::string_view sql,
                                              const std::vector<SqlParam>& params);

// Runs `write` (returning `WriteResult<int64_t>`, the id of the row it created) and then
// `read_back(db, id)` in one transaction, and answers what `read_back` gives.
template <typename Write, typename ReadBack>
[[nodiscard]] BodyResult create_in_transaction(const DbConnection& db, Write&& write, ReadBack&& read_back) {
  int64_t id = 0;
  return in_transaction(
      db,
      [&]() -> WriteResult<void> {
        auto created = std::forward<Write>(write)();
        if (!created) return std::unexpected(std::move(created.error()));
        id = *created;
        return {};
      },
      [&] { return std::forward<ReadBack>(read_back)(db, id); });
}

}  // namespace tr
