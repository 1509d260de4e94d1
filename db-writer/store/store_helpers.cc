/*
 * Wraps the statement and connection calls of the SQLite layer into the few query shapes the
 * writers need. Each turns a missing row, a failed step or an unreadable column into a result
 * error. Each helper that binds a Statement resets it on leaving through ResetOnExit, so a cached
 * statement can be bound again. IdRows and next_row_id form a pull loop that collect_id_column
 * drains, and a streaming reader checks the id-list JSON without building a document. The month
 * texts and identifier quoting are plain string work.
 */
#include "db-writer/store/store_helpers.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "db-loader/load_error.h"
#include "engine/dates.h"

namespace tr {

namespace {

// Resets a statement when the helper leaves, whatever the outcome.
class ResetOnExit {
 public:
  // Holds a reference, so the statement must outlive the guard; copying is deleted so each guard
  // resets its statement once.
  explicit ResetOnExit(Statement& st) : st_(st) {}
  ~ResetOnExit() { st_.reset(); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  Statement& st_;
};

}  // namespace

SqlResult<void> query_row_present(Statement& st, const SqlParam& value) {
  // Checked before the guard exists, so a mismatched statement is neither bound nor stepped.
  if (int needed = st.parameter_count(); needed != 1)
    return std::unexpected(SqliteError::invalid_parameter_count(1, needed));
  ResetOnExit reset(st);
  if (auto b = st.bind(1, value); !b) return b;
  auto has = st.step();
  if (!has) return std::unexpected(has.error());
  // Only one step is taken; any further rows stay unread and the guard's reset discards them.
  if (!*has) return std::unexpected(SqliteError::no_rows());
  return {};
}

bool row_exists(const DbConnection& conn, std::string_view sql, const SqlParam& value) {
  auto st = conn.prepare(sql);
  return st && query_row_present(*st, value).has_value();
}

// Reads column 0 of the first row only; later rows are dropped by the reset.
SqlResult<int64_t> query_i64_two_params(Statement& st, const SqlParam& first, const SqlParam& second) {
  ResetOnExit reset(st);
  if (auto b = st.bind_all({first, second}); !b) return std::unexpected(b.error());
  auto has = st.step();
  if (!has) return std::unexpected(has.error());
  if (!*has) return std::unexpected(SqliteError::no_rows());
  return st.get_i64(0);
}

std::optional<int64_t> next_row_id(IdRows& rows) {
  // done_ is sticky: after the end or a failure, every call answers nothing without stepping, and
  // the first error is never overwritten.
  if (rows.done_) return std::nullopt;
  auto has = rows.st_->step();
  // A clean end (no row) sets done without an error; only a failed step records one.
  if (!has || !*has) {
    rows.done_ = true;
    if (!has) rows.error_ = has.error();
    return std::nullopt;
  }
  auto id = rows.st_->get_i64(0);
  if (!id) {
    rows.done_ = true;
    rows.error_ = id.error();
    return std::nullopt;
  }
  return *id;
}

SqlResult<std::vector<int64_t>> collect_id_column(Statement& st, const std::vector<SqlParam>& params) {
  ResetOnExit reset(st);
  if (auto b = st.bind_all(params); !b) return std::unexpected(b.error());
  std::vector<int64_t> ids;
  IdRows rows(st);
  while (auto id = next_row_id(rows)) {
    // Room for four ids is reserved at the first id, so an empty result allocates nothing.
    if (ids.empty()) ids.reserve(4);
    ids.push_back(*id);
  }
  // A failure mid-walk drops the ids gathered so far and returns only the error.
  if (rows.error()) return std::unexpected(*rows.error());
  return ids;
}

SqlResult<std::vector<int64_t>> collect_id_column(const DbConnection& conn, std::string_view sql,
                                                  const std::vector<SqlParam>& params) {
  auto st = conn.prepare(sql);
  if (!st) return std::unexpected(st.error());
  return collect_id_column(*st, params);
}

SqlResult<std::vector<std::pair<int64_t, double>>> collect_id_amount_rows(Statement& st,
                                                                         const std::vector<SqlParam>& params) {
  ResetOnExit reset(st);
  if (auto b = st.bind_all(params); !b) return std::unexpected(b.error());
  std::vector<std::pair<int64_t, double>> rows;
  for (;;) {
    auto has = st.step();
    if (!has) return std::unexpected(has.error());
    if (!*has) break;
    auto id = st.get_i64(0);
    if (!id) return std::unexpected(id.error());
    auto amount = st.get_f64(1);
    if (!amount) return std::unexpected(amount.error());
    if (rows.empty()) rows.reserve(4);
    rows.emplace_back(*id, *amount);
  }
  return rows;
}

namespace {

// Accepts exactly one flat array of integers within the signed 64-bit range; the reader
// itself reports syntax errors, trailing text and an empty input.
class IdListReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<int64_t> ids;
  std::string error;

  bool null() override { return refuse_invalid("null"); }
  bool boolean(bool) override { return refuse_invalid("a boolean"); }
  bool number_integer(number_integer_t v) override { return take(v); }
  // The reader reports non-negative integers here. Example: 9223372036854775807 is taken, while
  // 9223372036854775808 exceeds the int64 maximum and is refused. Negative values arrive through
  // number_integer and always fit.
  bool number_unsigned(number_unsigned_t v) override {
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max()))
      return refuse_invalid("the integer " + std::to_string(v) + ", which is out of range");
    return take(static_cast<int64_t>(v));
  }
  bool number_float(number_float_t, const string_t& text) override { return refuse_invalid("the number " + text); }
  bool string(string_t&) override { return refuse_invalid("a string"); }
  bool binary(binary_t&) override { return refuse_invalid("binary data"); }
  bool start_object(std::size_t) override { return refuse_invalid("an object"); }
  bool key(string_t&) override { return refuse_invalid("an object"); }
  bool end_object() override { return refuse_invalid("an object"); }
  // Only one top-level array is allowed: "[1,2]" passes, while "[[1]]" reaches here at depth 1 and
  // is refused.
  bool start_array(std::size_t) override {
    if (depth_ != 0 || seen_array_) return refuse_invalid("a nested array");
    depth_ = 1;
    seen_array_ = true;
    return true;
  }
  bool end_array() override {
    // Back at depth 0, take refuses any later number and seen_array_ refuses a second array.
    depth_ = 0;
    return true;
  }
  // Syntax errors, trailing text and empty input arrive here; the reader's own message becomes the
  // error, and returning false stops the parse.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }

 private:
  bool take(int64_t v) {
    // A bare number such as "5" arrives at depth 0 and is refused.
    if (depth_ != 1) return refuse_invalid("a number outside an array");
    ids.push_back(v);
    return true;
  }
  bool refuse_invalid(const std::string& found) {
    error = "expected an array of signed 64-bit integers, found " + found;
    return false;
  }
  int depth_ = 0;
  bool seen_array_ = false;
};

}  // namespace

std::expected<std::vector<int64_t>, std::string> parse_id_list_json(std::string_view text) {
  IdListReader reader;
  // sax_parse answers false once any callback returns false, and error then holds the first
  // refusal. "[]" yields an empty list.
  if (!nlohmann::json::sax_parse(text, &reader)) return std::unexpected(std::move(reader.error));
  return std::move(reader.ids);
}

std::string current_month_text() { return month_key_text(current_month_local()); }

namespace {

// Decimal digits only, at least one; the value fits easily (at most four digits).
std::optional<int> read_digits(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

std::string next_month_text(std::string_view t) {
  int year = 0;
  // Example: "2024-12-15" reads year 2024 and month 12, which rolls over to "2025-01-01";
  // "2024-03" gives "2024-04-01". The byte between year and month is never checked.
  if (t.size() >= 4) {
    std::string_view y = t.substr(0, 4);
    int sign = 1;
    // A leading sign takes one of the four places, so a signed year keeps at most three digits.
    if (y[0] == '+' || y[0] == '-') {
      sign = y[0] == '-' ? -1 : 1;
      y.remove_prefix(1);
    }
    if (auto v = read_digits(y)) year = sign * *v;
  }
  int month = 1;
  if (t.size() >= 7) {
    std::string_view m = t.substr(5, 2);
    if (m[0] == '+') m.remove_prefix(1);
    if (auto v = read_digits(m)) month = *v;
  }
  // A month that reads as 0 becomes 1 here, January of the same year.
  if (month < 12) {
    ++month;
  } else {
    ++year;
    month = 1;
  }
  // The sign of a negative year counts among the four places ("-005").
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-01", year, month);
  return buf;
}

SqlResult<void> set_foreign_keys(const DbConnection& conn, bool on) {
  return conn.execute_batch(on ? "PRAGMA foreign_keys = 1" : "PRAGMA foreign_keys = 0");
}

SqlResult<void> set_user_version_current(const DbConnection& conn) {
  return conn.execute_batch("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

std::string quote_identifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    // Example: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

SqlResult<bool> table_exists(const DbConnection& conn, std::string_view table) {
  // Only entries of type table count; a view or index of that name answers false.
  return conn.query_row("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)",
                        {std::string(table)}, [](const Statement& s) { return s.get_flag(0); });
}

SqlResult<bool> column_exists(const DbConnection& conn, std::string_view table, std::string_view column) {
  return conn.query_row("SELECT EXISTS(SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2)",
                        {std::string(table), std::string(column)}, [](const Statement& s) { return s.get_flag(0); });
}

WriteResult<void> execute_sql(const DbConnection& conn, std::string_view sql, const std::vector<SqlParam>& params) {
  // Wraps the database error in the store's error type, whereas insert_row below keeps the bare
  // SQLite error.
  if (auto r = conn.execute(sql, params); !r) return std::unexpected(WriteError::sqlite(r.error()));
  return {};
}

SqlResult<int64_t> insert_row(const DbConnection& conn, std::string_view sql, const std::vector<SqlParam>& params) {
  if (auto r = conn.execute(sql, params); !r) return std::unexpected(std::move(r.error()));
  // Read right after the INSERT on the same connection, so the id is that of the row just written.
  return conn.last_insert_rowid();
}

}  // namespace tr
