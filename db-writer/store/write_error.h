// The error of the database store and the plan editor.
#pragma once

#include <expected>
#include <string>
#include <variant>

#include "db-loader/sqlite.h"

namespace tr {

class WriteError {
 public:
  enum class Kind { Sqlite, Invalid };

  static WriteError sqlite(SqliteError e) { return WriteError(std::move(e)); }
  static WriteError invalid(std::string sentence) { return WriteError(std::move(sentence)); }

  Kind kind() const { return std::holds_alternative<SqliteError>(payload_) ? Kind::Sqlite : Kind::Invalid; }
  const SqliteError* sqlite_error() const { return std::get_if<SqliteError>(&payload_); }
  // The sentence of an `Invalid` value (empty for `Sqlite`).
  const std::string& sentence() const {
    static const std::string kEmpty;
    auto* s = std::get_if<std::string>(&payload_);
    return s ? *s : kEmpty;
  }

  // "sqlite: {}" or "invalid: {}".
  std::string text() const {
    if (auto* e = std::get_if<SqliteError>(&payload_)) return "sqlite: " + e->text();
    return "invalid: " + std::get<std::string>(payload_);
  }

 private:
  explicit WriteError(SqliteError e) : payload_(std::move(e)) {}
  explicit WriteError(std::string s) : payload_(std::move(s)) {}
  std::variant<SqliteError, std::string> payload_;
};

template <typename T>
using WriteResult = std::expected<T, WriteError>;

// Lifts a wrapper failure into the store's error.
template <typename T>
WriteResult<T> lift(SqlResult<T>&& r) {
  if (!r) return std::unexpected(WriteError::sqlite(std::move(r.error())));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*r);
  }
}

}  // namespace tr
