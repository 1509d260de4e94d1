/*
 * Implements RowObject's readers with one template. Each reader passes put a Statement
 * member-function pointer and a converter; put reads the next column through the pointer and
 * stores the converted value under the key.
 */
#include "db-writer/store/row_object.h"

#include <string>
#include <utility>

#include "db-loader/json_util.h"

namespace tr {

template <typename T, typename ToJson>
RowObject& RowObject::put(std::string_view key, SqlResult<T> (Statement::*get)(int) const, ToJson&& to_json) {
  // Counting before the error check keeps each later call on its own column position, even after a
  // failure.
  const int column = column_++;
  if (error_) return *this;
  auto value = (row_.*get)(column);
  if (!value) {
    error_ = std::move(value.error());
    return *this;
  }
  // The read value is moved into the converter, and a repeated key replaces the earlier entry.
  object_[std::string(key)] = std::forward<ToJson>(to_json)(std::move(*value));
  return *this;
}

RowObject& RowObject::integer(std::string_view key) {
  return put(key, &Statement::get_i64, [](int64_t v) { return Json(v); });
}

RowObject& RowObject::opt_integer(std::string_view key) { return put(key, &Statement::get_opt_i64, optional_id_json); }

RowObject& RowObject::number(std::string_view key) { return put(key, &Statement::get_f64, number_json); }

RowObject& RowObject::text(std::string_view key) {
  return put(key, &Statement::get_text, [](std::string v) { return Json(std::move(v)); });
}

RowObject& RowObject::opt_text(std::string_view key) { return put(key, &Statement::get_opt_text, optional_text_json); }

SqlResult<Json> RowObject::finish() {
  if (error_) return std::unexpected(std::move(*error_));
  return std::move(object_);
}

}  // namespace tr
