// The marks of done items in the month checklist: one occurrence of one item in one month,
// marked or unmarked, each in one transaction of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// One occurrence of one item in one month, as the unique key of `event_completions` holds it.
struct CompletionTarget {
  std::string event_type;
  int64_t event_id = 0;
  std::string month;
  int64_t occurrence = 0;
};

// Marks the occurrence done (a mark that exists stays as it is), with `amount` as what was moved
// when given; answers the mark as {id, event_type, event_id, month, occurrence, completed_at}.
[[nodiscard]] WriteResult<Json> mark_completed(const DbConnection& conn, const CompletionTarget& target,
                                               std::optional<double> amount);

// Removes the occurrence's mark, if any.
[[nodiscard]] WriteResult<void> unmark_completed(const DbConnection& conn, const CompletionTarget& target);

}  // namespace tr
