/*
 * Builds a JSON object from the current row of a statement, one typed column per call. Each of the
 * five readers wraps a Statement getter in a lambda that converts its value, and put hands that
 * lambda the next column number. The first failed read is kept, later reads are skipped, and
 * finish reports either that error or the object.
 */
#include "db-writer/row_object.h"

#include <string>
#include <utility>

#include "db-loader/json_values.h"

namespace tr {

template <typename Read>
RowObject& RowObject::put(std::string_view key, Read&& read) {
  // The column number advances before the error check, so calls after a failure still use up their
  // positions: integer("id") then text("label") use columns 0 and 1 whatever happens.
  const int column = column_++;
  if (error_) return *this;
  auto value = std::forward<Read>(read)(column);
  if (!value) {
    error_ = std::move(value.error());
    return *this;
  }
  // A repeated key replaces the earlier value, leaving one entry.
  object_[std::string(key)] = std::move(*value);
  return *this;
}

RowObject& RowObject::integer(std::string_view key) {
  return put(key, [this](int c) -> SqlResult<Json> {
    auto v = row_.get_i64(c);
    if (!v) return std::unexpected(std::move(v.error()));
    return Json(*v);
  });
}

RowObject& RowObject::opt_integer(std::string_view key) {
  return put(key, [this](int c) -> SqlResult<Json> {
    auto v = row_.get_opt_i64(c);
    if (!v) return std::unexpected(std::move(v.error()));
    return optional_id_json(*v);
  });
}

RowObject& RowObject::number(std::string_view key) {
  return put(key, [this](int c) -> SqlResult<Json> {
    auto v = row_.get_f64(c);
    if (!v) return std::unexpected(std::move(v.error()));
    return number_json(*v);
  });
}

RowObject& RowObject::text(std::string_view key) {
  return put(key, [this](int c) -> SqlResult<Json> {
    auto v = row_.get_text(c);
    if (!v) return std::unexpected(std::move(v.error()));
    return Json(std::move(*v));
  });
}

RowObject& RowObject::opt_text(std::string_view key) {
  return put(key, [this](int c) -> SqlResult<Json> {
    auto v = row_.get_opt_text(c);
    if (!v) return std::unexpected(std::move(v.error()));
    return optional_text_json(*v);
  });
}

SqlResult<Json> RowObject::finish() {
  if (error_) return std::unexpected(std::move(*error_));
  return std::move(object_);
}

}  // namespace tr
