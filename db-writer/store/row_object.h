// The read-back of one stored row as the JSON object a writing command answers: columns read in
// order with the wrapper's strict typed reads, each under its key, so a value of the wrong type
// fails instead of reaching the page as something else.
#pragma once

#include <optional>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"

namespace tr {

// Reads column 0, 1, … of the current row, one per call, in call order. The first failing read
// is the result of `finish`; later calls read nothing.
class RowObject {
 public:
  explicit RowObject(const Statement& row) : row_(row) {}

  RowObject& integer(std::string_view key);
  RowObject& opt_integer(std::string_view key);  // NULL as null
  RowObject& number(std::string_view key);       // an integer is converted; non-finite as null
  RowObject& text(std::string_view key);
  RowObject& opt_text(std::string_view key);  // NULL as null

  [[nodiscard]] SqlResult<Json> finish();

 private:
  // Reads the next column with `get` and stores `to_json` of its value under `key`.
  template <typename T, typename ToJson>
  RowObject& put(std::string_view key, SqlResult<T> (Statement::*get)(int) const, ToJson&& to_json);

  const Statement& row_;
  int column_ = 0;
  Json object_ = Json::object();
  std::optional<SqliteError> error_;
};

}  // namespace tr
