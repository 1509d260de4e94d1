// The one error of the data loader, with the texts the user sees.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "db-loader/sqlite.h"

namespace tr {

inline constexpr int64_t kSchemaVersion = 8;

class LoadError {
 public:
  enum class Kind { Sqlite, MonthParse, NoBaseline, SchemaTooNew, UpdateNotDone };

  static LoadError sqlite(SqliteError e) { return LoadError(Kind::Sqlite, std::move(e)); }
  static LoadError month_parse(std::string text) { return LoadError(Kind::MonthParse, std::move(text)); }
  static LoadError no_baseline() { return LoadError(Kind::NoBaseline, std::monostate{}); }
  static LoadError schema_too_new(int64_t found_version, int64_t supported_version) {
    return LoadError(Kind::SchemaTooNew, Versions{found_version, supported_version});
  }
  static LoadError update_not_done(int64_t from_version, int64_t to_version) {
    return LoadError(Kind::UpdateNotDone, Versions{from_version, to_version});
  }

  Kind kind() const { return kind_; }
  // The wrapped SQLite error of a `Sqlite` value.
  const SqliteError* sqlite_error() const { return std::get_if<SqliteError>(&payload_); }
  // The carried text of a `MonthParse` value.
  const std::string* month_parse_text() const { return std::get_if<std::string>(&payload_); }
  // (found, supported) for `SchemaTooNew`, (from, to) for `UpdateNotDone`.
  std::pair<int64_t, int64_t> versions() const {
    if (auto* v = std::get_if<Versions>(&payload_)) return {v->a, v->b};
    return {0, 0};
  }

  // The text the user sees.
  std::string text() const;

 private:
  struct Versions {
    int64_t a, b;
  };
  using Payload = std::variant<std::monostate, SqliteError, std::string, Versions>;
  LoadError(Kind k, Payload p) : kind_(k), payload_(std::move(p)) {}
  Kind kind_;
  Payload payload_;
};

// The schema-too-new sentence, shared with the read-write open.
std::string schema_too_new_text(int64_t found_version, int64_t supported_version);

template <typename T>
using LoadResult = std::expected<T, LoadError>;

}  // namespace tr
