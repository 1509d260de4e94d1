// The one wrapper over SQLite's C interface: connections, statements and transactions as
// RAII owners, and every failure as a `SqliteError` value with the user-visible text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tr {

enum class StorageClass { Null, Integer, Real, Text, Blob };

// "Null", "Integer", "Real", "Text" or "Blob".
const char* storage_class_name(StorageClass c);

class SqliteError {
 public:
  enum class Kind {
    Failure,             // SQLite itself failed
    NoRows,              // "Query returned no rows"
    InvalidColumnType,   // "Invalid column type {} at index: {}, name: {}"
    InvalidColumnIndex,  // "Invalid column index: {}"
    InvalidColumnName,   // "Invalid column name: {}"
    InvalidParameterCount,  // "Wrong number of parameters passed to query. Got {}, needed {}"
    Conversion,          // "Conversion error from type {} at index: {}, {}"
    OutOfRange,          // "Integer {} out of range at index {}"
    InvalidPath,         // "Invalid path: {}"
    Nul,                 // "nul byte found in provided data at position: {}"
  };

  // A SQLite failure with its result code; `message` is SQLite's own text when it gave one.
  static SqliteError failure(int extended_code, std::optional<std::string> message);
  // A failure read off a connection after a call returned `rc`.
  static SqliteError from_handle(sqlite3* db, int rc);
  static SqliteError no_rows();
  static SqliteError invalid_column_type(int index, std::string_view name, StorageClass found);
  static SqliteError invalid_column_index(int index);
  static SqliteError invalid_column_name(std::string_view name);
  static SqliteError invalid_parameter_count(int got, int needed);
  static SqliteError conversion(int index, StorageClass from, std::string_view cause);
  static SqliteError out_of_range(int index, int64_t value);
  static SqliteError invalid_path(std::string_view path);
  static SqliteError nul(size_t position);

  Kind kind() const { return kind_; }
  // Primary and extended result codes of a `Failure`; 0 for the other kinds.
  int code() const { return extended_code_ & 0xff; }
  int extended_code() const { return extended_code_; }
  bool has_message() const { return has_message_; }
  // The exact text the user sees.
  const std::string& text() const { return text_; }

  bool operator==(const SqliteError&) const = default;

 private:
  SqliteError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  int extended_code_ = 0;
  bool has_message_ = true;
  std::string text_;
};

template <typename T>
using SqlResult = std::expected<T, SqliteError>;

struct Blob {
  std::vector<uint8_t> bytes;
};

// One positional parameter.
using SqlParam = std::variant<std::nullptr_t, int64_t, double, std::string, Blob>;

// Helpers to spell optional parameters.
inline SqlParam opt_param(const std::optional<int64_t>& v) { return v ? SqlParam{*v} : SqlParam{nullptr}; }
inline SqlParam opt_param(const std::optional<double>& v) { return v ? SqlParam{*v} : SqlParam{nullptr}; }
inline SqlParam opt_param(const std::optional<std::string>& v) { return v ? SqlParam{*v} : SqlParam{nullptr}; }
// A yes/no column's 1 or 0.
inline SqlParam flag_param(bool b) { return int64_t{b ? 1 : 0}; }

// First position of a byte sequence that is not UTF-8, with the length of the bad sequence.
struct Utf8Fault {
  size_t valid_up_to;
  size_t error_len;  // 0 when the text ends inside a sequence
};
std::optional<Utf8Fault> find_utf8_fault(std::string_view s);

class Statement {
 public:
  Statement() = default;
  Statement(Statement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)), db_(o.db_), has_row_(o.has_row_) {}
  Statement& operator=(Statement&& o) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binds all parameters by position; the count must equal the statement's parameter count.
  [[nodiscard]] SqlResult<void> bind_all(const std::vector<SqlParam>& params);
  [[nodiscard]] SqlResult<void> bind(int index, const SqlParam& p);  // 1-based
  int parameter_count() const;

  // Steps once: true when a row is ready, false when done.
  [[nodiscard]] SqlResult<bool> step();
  // Steps until done, ignoring rows.
  [[nodiscard]] SqlResult<void> run();
  void reset();

  int column_count() const;
  std::string column_name(int index) const;
  [[nodiscard]] SqlResult<int> column_index(std::string_view name) const;
  // Storage class of a column of the current row (index checked).
  [[nodiscard]] SqlResult<StorageClass> column_class(int index) const;

  // Strict typed reads of the current row (0-based index).
  [[nodiscard]] SqlResult<int64_t> get_i64(int index) const;
  [[nodiscard]] SqlResult<std::optional<int64_t>> get_opt_i64(int index) const;
  [[nodiscard]] SqlResult<int32_t> get_i32(int index) const;
  [[nodiscard]] SqlResult<double> get_f64(int index) const;  // an integer is converted
  [[nodiscard]] SqlResult<std::optional<double>> get_opt_f64(int index) const;
  [[nodiscard]] SqlResult<std::string> get_text(int index) const;  // valid UTF-8 only
  [[nodiscard]] SqlResult<std::optional<std::string>> get_opt_text(int index) const;
  [[nodiscard]] SqlResult<bool> get_flag(int index) const;  // integer, true when not 0
  [[nodiscard]] SqlResult<std::optional<bool>> get_opt_flag(int index) const;
  [[nodiscard]] SqlResult<Blob> get_blob(int index) const;

  sqlite3_stmt* raw() const { return stmt_; }

 private:
  friend class DbConnection;
  Statement(sqlite3_stmt* s, sqlite3* db) : stmt_(s), db_(db) {}
  SqlResult<void> check_index(int index) const;
  SqliteError type_error(int index, StorageClass found) const;

  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
  bool has_row_ = false;
};

class DbConnection {
 public:
  static constexpr int kReadOnlyUri = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;     // 0x41
  static constexpr int kReadWriteUri = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI;   // 0x42
  static constexpr int kReadWriteCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;  // 6
  static constexpr int kBusyTimeoutMs = 5000;

  // Opens `path` with any SQLite flags. The path must be UTF-8 without NUL bytes, and a file that
  // exists there must be a regular file ("not a regular file: " and the path otherwise).
  // A refused open leaves nothing open; a cannot-open message gets ": " and the path.
  // Extended result codes are switched on and the busy timeout set to 5000 ms.
  [[nodiscard]] static SqlResult<DbConnection> open(std::string_view path, int flags);

  DbConnection() = default;
  DbConnection(DbConnection&& o) noexcept = default;
  DbConnection& operator=(DbConnection&& o) noexcept;
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;
  ~DbConnection() { close(); }

  // Closes the handle; statements still alive are finalized when they are released, and a
  // transaction still alive ends (rolled back unless committed) before the handle is freed with
  // the last of them. Never fails.
  void close();
  bool is_open() const { return db_ != nullptr; }

  [[nodiscard]] SqlResult<Statement> prepare(std::string_view sql) const;
  // Runs one or more statements without parameters.
  [[nodiscard]] SqlResult<void> execute_batch(std::string_view sql) const;
  // Runs one statement with parameters to its end; returns the number of changed rows.
  [[nodiscard]] SqlResult<int64_t> execute(std::string_view sql, const std::vector<SqlParam>& params = {}) const;

  // Runs a query and maps its first row; no row is `NoRows`.
  template <typename F>
  [[nodiscard]] auto query_row(std::string_view sql, const std::vector<SqlParam>& params, F&& map) const
      -> SqlResult<typename std::invoke_result_t<F, const Statement&>::value_type> {
    auto st = prepare(sql);
    if (!st) return std::unexpected(st.error());
    if (auto b = st->bind_all(params); !b) return std::unexpected(b.error());
    auto has = st->step();
    if (!has) return std::unexpected(has.error());
    if (!*has) return std::unexpected(SqliteError::no_rows());
    return map(static_cast<const Statement&>(*st));
  }

  // Runs a query and maps every row, in order.
  template <typename F>
  [[nodiscard]] auto query_all(std::string_view sql, const std::vector<SqlParam>& params, F&& map) const
      -> SqlResult<std::vector<typename std::invoke_result_t<F, const Statement&>::value_type>> {
    using T = typename std::invoke_result_t<F, const Statement&>::value_type;
    std::vector<T> out;
    auto st = prepare(sql);
    if (!st) return std::unexpected(st.error());
    if (auto b = st->bind_all(params); !b) return std::unexpected(b.error());
    for (;;) {
      auto has = st->step();
      if (!has) return std::unexpected(has.error());
      if (!*has) break;
      auto v = map(static_cast<const Statement&>(*st));
      if (!v) return std::unexpected(v.error());
      out.push_back(std::move(*v));
    }
    return out;
  }

  int64_t last_insert_rowid() const;
  int64_t changes() const;
  bool in_transaction() const;  // false while in autocommit mode
  sqlite3* raw() const { return db_.get(); }

 private:
  friend class Transaction;
  explicit DbConnection(sqlite3* db);
  // Shared with the transactions begun on it, which therefore never depend on where the
  // connection object lives: moving or closing the connection cannot leave one dangling.
  std::shared_ptr<sqlite3> db_;
};

// "BEGIN DEFERRED" on creation; rolls back when released without `commit`. It holds the
// connection's handle itself, not the connection, so the connection may be moved (or closed)
// while it lives.
class Transaction {
 public:
  [[nodiscard]] static SqlResult<Transaction> begin(const DbConnection& conn);
  Transaction(Transaction&& o) noexcept = default;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();

  [[nodiscard]] SqlResult<void> commit();
  // Rolls back now; a failure is ignored (the transaction is gone either way).
  void rollback();

 private:
  explicit Transaction(std::shared_ptr<sqlite3> db) : db_(std::move(db)) {}
  std::shared_ptr<sqlite3> db_;
};

}  // namespace tr
