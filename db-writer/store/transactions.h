// Work run in one transaction of its own: committed when the work succeeds, rolled back on any
// failure, so a failed write leaves nothing of itself behind.
#pragma once

#include <cstdint>
#include <expected>
#include <type_traits>
#include <utility>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Runs `work` (returning `WriteResult<T>`) in one transaction and answers what it gives.
template <typename Work>
[[nodiscard]] std::invoke_result_t<Work> write_in_transaction(const DbConnection& db, Work&& work) {
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  std::invoke_result_t<Work> result = std::forward<Work>(work)();
  if (!result) return result;
  if (auto committed = lift(tx->commit()); !committed) return std::unexpected(std::move(committed.error()));
  return result;
}

// Runs `write` (returning `WriteResult<void>`) and then `read_back` (returning `WriteResult<Json>`)
// in one transaction and answers what `read_back` gives.
template <typename Write, typename ReadBack>
[[nodiscard]] WriteResult<Json> write_in_transaction(const DbConnection& db, Write&& write, ReadBack&& read_back) {
  return write_in_transaction(db, [&]() -> WriteResult<Json> {
    if (auto written = std::forward<Write>(write)(); !written) return std::unexpected(std::move(written.error()));
    return std::forward<ReadBack>(read_back)();
  });
}

// Runs `write` (returning `WriteResult<int64_t>`, the id of the row it created) and then
// `read_back(db, id)` in one transaction, and answers what `read_back` gives.
template <typename Write, typename ReadBack>
[[nodiscard]] WriteResult<Json> create_in_transaction(const DbConnection& db, Write&& write, ReadBack&& read_back) {
  return write_in_transaction(db, [&]() -> WriteResult<Json> {
    auto created = std::forward<Write>(write)();
    if (!created) return std::unexpected(std::move(created.error()));
    return std::forward<ReadBack>(read_back)(db, *created);
  });
}

}  // namespace tr
