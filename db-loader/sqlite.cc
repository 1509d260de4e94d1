/*
 * Wraps the SQLite C API in value types that report failures as SqliteError through SqlResult
 * instead of raw codes. DbConnection opens a file, prepares statements and runs batches. Each
 * Statement owns one prepared statement; it binds parameters, steps rows and reads columns with
 * strict storage-class checks and UTF-8 validation. Transaction begins a deferred transaction on a
 * connection's handle and rolls it back on destruction unless commit succeeded. Error messages
 * come from the connection handle when there is one, and otherwise from SQLite's generic text for
 * the code.
 */
#include "db-loader/sqlite.h"

#include <sys/stat.h>

#include <cstring>

namespace tr {

const char* storage_class_name(StorageClass c) {
  switch (c) {
    case StorageClass::Null: return "Null";
    case StorageClass::Integer: return "Integer";
    case StorageClass::Real: return "Real";
    case StorageClass::Text: return "Text";
    case StorageClass::Blob: return "Blob";
  }
  // Reached only for a value outside the five enumerators.
  return "Null";
}

// ---- SqliteError ------------------------------------------------------------

SqliteError SqliteError::failure(int extended_code, std::optional<std::string> message) {
  // has_message_ records whether the text came from the caller or the handle, rather than from
  // sqlite3_errstr's generic text for the code.
  bool has = message.has_value();
  SqliteError e(Kind::Failure, has ? std::move(*message) : std::string(sqlite3_errstr(extended_code)));
  e.extended_code_ = extended_code;
  e.has_message_ = has;
  return e;
}

SqliteError SqliteError::from_handle(sqlite3* db, int rc) {
  // With no handle there is no connection message, so the error falls back to the code's generic
  // text.
  if (db == nullptr) return failure(rc, std::nullopt);
  int ext = sqlite3_extended_errcode(db);
  // The low byte of an extended code is its primary code. If the handle's last error has a
  // different primary code, it belongs to another call and rc is kept: rc 5 with a stored 266
  // (primary 10) reports 5.
  if ((ext & 0xff) != (rc & 0xff)) ext = rc;
  const char* msg = sqlite3_errmsg(db);
  // sqlite3_errmsg is read at once, before any other call on the handle can replace it.
  return failure(ext, msg ? std::optional<std::string>(msg) : std::nullopt);
}

SqliteError SqliteError::no_rows() { return SqliteError(Kind::NoRows, "Query returned no rows"); }

SqliteError SqliteError::invalid_column_type(int index, std::string_view name, StorageClass found) {
  return SqliteError(Kind::InvalidColumnType, std::string("Invalid column type ") + storage_class_name(found) +
                                                  " at index: " + std::to_string(index) + ", name: " +
                                                  std::string(name));
}

SqliteError SqliteError::invalid_column_index(int index) {
  return SqliteError(Kind::InvalidColumnIndex, "Invalid column index: " + std::to_string(index));
}

SqliteError SqliteError::invalid_column_name(std::string_view name) {
  return SqliteError(Kind::InvalidColumnName, "Invalid column name: " + std::string(name));
}

SqliteError SqliteError::invalid_parameter_count(int got, int needed) {
  return SqliteError(Kind::InvalidParameterCount, "Wrong number of parameters passed to query. Got " +
                                                      std::to_string(got) + ", needed " + std::to_string(needed));
}

SqliteError SqliteError::conversion(int index, StorageClass from, std::string_view cause) {
  return SqliteError(Kind::Conversion, std::string("Conversion error from type ") + storage_class_name(from) +
                                           " at index: " + std::to_string(index) + ", " + std::string(cause));
}

SqliteError SqliteError::out_of_range(int index, int64_t value) {
  return SqliteError(Kind::OutOfRange,
                     "Integer " + std::to_string(value) + " out of range at index " + std::to_string(index));
}

SqliteError SqliteError::invalid_path(std::string_view path) {
  return SqliteError(Kind::InvalidPath, "Invalid path: " + std::string(path));
}

SqliteError SqliteError::nul(size_t position) {
  return SqliteError(Kind::Nul, "nul byte found in provided data at position: " + std::to_string(position));
}

// ---- UTF-8 ------------------------------------------------------------------

std::optional<Utf8Fault> find_utf8_fault(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) { ++i; continue; }
    size_t len;
    // Only well-formed UTF-8 passes. Lead bytes C0, C1 and anything above F4 are rejected
    // outright. The first continuation's range is narrowed for E0 (no overlong form), ED (no
    // surrogates), F0 (no overlong form) and F4 (nothing past U+10FFFF).
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      // A stray continuation byte or an invalid lead byte is a one-byte fault.
      return Utf8Fault{i, 1};
    }
    for (size_t k = 1; k < len; ++k) {
      // Running out of bytes mid-sequence gives error_len 0, which means incomplete rather than
      // invalid.
      if (i + k >= n) return Utf8Fault{i, 0};
      unsigned char b = p[i + k];
      unsigned char l = (k == 1) ? lo : 0x80, h = (k == 1) ? hi : 0xBF;
      // error_len counts the lead byte plus the continuations that were valid: E2 82 followed by
      // 41 faults with length 2, so 41 is examined again.
      if (b < l || b > h) return Utf8Fault{i, k};
    }
    i += len;
  }
  return std::nullopt;
}

namespace {

std::string utf8_fault_text(const Utf8Fault& f) {
  if (f.error_len == 0) return "incomplete utf-8 byte sequence from index " + std::to_string(f.valid_up_to);
  return "invalid utf-8 sequence of " + std::to_string(f.error_len) + " bytes from index " +
         std::to_string(f.valid_up_to);
}

StorageClass class_of(int t) {
  switch (t) {
    case SQLITE_INTEGER: return StorageClass::Integer;
    case SQLITE_FLOAT: return StorageClass::Real;
    case SQLITE_TEXT: return StorageClass::Text;
    case SQLITE_BLOB: return StorageClass::Blob;
    // Any type code other than the four stored kinds is treated as Null.
    default: return StorageClass::Null;
  }
}

}  // namespace

// ---- Statement --------------------------------------------------------------

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    // The statement this object held is finalized first, and the source is left null so its
    // destructor does nothing.
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = std::exchange(o.stmt_, nullptr);
    db_ = o.db_;
    has_row_ = o.has_row_;
  }
  return *this;
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(stmt_); }

SqlResult<void> Statement::bind(int index, const SqlParam& p) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::nullptr_t>(p)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (auto* i = std::get_if<int64_t>(&p)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else if (auto* d = std::get_if<double>(&p)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else if (auto* s = std::get_if<std::string>(&p)) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the parameter need not outlive the call.
    rc = sqlite3_bind_text64(stmt_, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else if (auto* b = std::get_if<Blob>(&p)) {
    rc = sqlite3_bind_blob64(stmt_, index, b->bytes.data(), b->bytes.size(), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) return std::unexpected(SqliteError::from_handle(db_, rc));
  return {};
}

SqlResult<void> Statement::bind_all(const std::vector<SqlParam>& params) {
  int needed = parameter_count();
  // The count is checked before anything is bound; sqlite3_bind_parameter_count reports the
  // largest parameter index, so "?1" used twice counts once.
  if (static_cast<int>(params.size()) != needed)
    return std::unexpected(SqliteError::invalid_parameter_count(static_cast<int>(params.size()), needed));
  for (size_t i = 0; i < params.size(); ++i) {
    // SQLite parameters are numbered from 1, so params[0] binds index 1.
    if (auto r = bind(static_cast<int>(i) + 1, params[i]); !r) return r;
  }
  return {};
}

SqlResult<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
  // has_row_ records whether the column readers have a current row.
  if (rc == SQLITE_ROW) { has_row_ = true; return true; }
  has_row_ = false;
  if (rc == SQLITE_DONE) return false;
  // Any result other than ROW or DONE is an error, and has_row_ is already false by then.
  return std::unexpected(SqliteError::from_handle(db_, rc));
}

// Steps until DONE and discards any rows, so a statement that returns rows is drained.
SqlResult<void> Statement::run() {
  for (;;) {
    auto r = step();
    if (!r) return std::unexpected(r.error());
    if (!*r) return {};
  }
}

void Statement::reset() {
  // Bindings survive sqlite3_reset, so the statement can be stepped again with the same
  // parameters.
  sqlite3_reset(stmt_);
  has_row_ = false;
}

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

std::string Statement::column_name(int index) const {
  const char* n = sqlite3_column_name(stmt_, index);
  return n ? n : "";
}

SqlResult<int> Statement::column_index(std::string_view name) const {
  int n = column_count();
  for (int i = 0; i < n; ++i) {
    const char* c = sqlite3_column_name(stmt_, i);
    // Names match case-insensitively, and the length check stops "id" from matching a column named
    // "id2" by its prefix.
    if (c && sqlite3_strnicmp(c, name.data(), static_cast<int>(name.size())) == 0 && std::strlen(c) == name.size())
      return i;
  }
  return std::unexpected(SqliteError::invalid_column_name(name));
}

SqlResult<void> Statement::check_index(int index) const {
  // Keeps out-of-range indices away from SQLite's column functions and reports them as
  // InvalidColumnIndex.
  if (index < 0 || index >= column_count()) return std::unexpected(SqliteError::invalid_column_index(index));
  return {};
}

SqliteError Statement::type_error(int index, StorageClass found) const {
  return SqliteError::invalid_column_type(index, column_name(index), found);
}

SqlResult<StorageClass> Statement::column_class(int index) const {
  if (auto c = check_index(index); !c) return std::unexpected(c.error());
  return class_of(sqlite3_column_type(stmt_, index));
}

SqlResult<int64_t> Statement::get_i64(int index) const {
  auto c = column_class(index);
  if (!c) return std::unexpected(c.error());
  // The check is strict: a REAL or TEXT column is a type error and is never coerced the way
  // sqlite3_column_int64 would coerce it.
  if (*c != StorageClass::Integer) return std::unexpected(type_error(index, *c));
  return sqlite3_column_int64(stmt_, index);
}

SqlResult<std::optional<int64_t>> Statement::get_opt_i64(int index) const {
  auto c = column_class(index);
  if (!c) return std::unexpected(c.error());
  if (*c == StorageClass::Null) return std::optional<int64_t>{};
  if (*c != StorageClass::Integer) return std::unexpected(type_error(index, *c));
  return std::optional<int64_t>{sqlite3_column_int64(stmt_, index)};
}

SqlResult<int32_t> Statement::get_i32(int index) const {
  auto v = get_i64(index);
  if (!v) return std::unexpected(v.error());
  // A stored 3000000000, for example, is beyond INT32_MAX and fails as OutOfRange instead of
  // wrapping.
  if (*v < INT32_MIN || *v > INT32_MAX) return std::unexpected(SqliteError::out_of_range(index, *v));
  return static_cast<int32_t>(*v);
}

SqlResult<double> Statement::get_f64(int index) const {
  auto c = column_class(index);
  if (!c) return std::unexpected(c.error());
  // INTEGER widens to double (7 reads as 7.0); TEXT, BLOB and NULL are type errors.
  if (*c == StorageClass::Integer) return static_cast<double>(sqlite3_column_int64(stmt_, index));
  if (*c != StorageClass::Real) return std::unexpected(type_error(index, *c));
  return sqlite3_column_double(stmt_, index);
}

SqlResult<std::optional<double>> Statement::get_opt_f64(int index) const {
  auto c = column_class(index);
  if (!c) return std::unexpected(c.error());
  // NULL is caught here because get_f64 would report it as a type error.
  if (*c == StorageClass::Null) return std::optional<double>{};
  auto v = get_f64(index);
  if (!v) return std::unexpected(v.error());
  return std::optional<double>{*v};
}

SqlResult<std::string> Statement::get_text(int index) const {
  auto c = column_class(index);
  if (!c) return std::unexpected(c.error());
  if (*c != StorageClass::Text) return std::unexpected(type_error(index, *c));
  // The length comes from sqlite3_column_bytes after the pointer is fetched; a null pointer yields
  // an empty string.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  int n = sqlite3_column_bytes(stmt_, index);
  std::string s(p ? p : "", p ? static_cast<size_t>(n) : 0);
  // Invalid UTF-8 fails as a Conversion error that carries the fault's position and kind.
  if (auto f = find_utf8_fault(s)) return std::unexpected(SqliteError::conversion(index, *c, utf8_fault_text(*f)));
  return s;
}

SqlResult<std::optional<std::string>> Statement::get_opt_text(int index) const {
  auto c = column_class(index);
  if (!c) return std::unexpected(c.error());
  if (*c == StorageClass::Null) return std::optional<std::string>{};
  auto v = get_text(index);
  if (!v) return std::unexpected(v.error());
  return std::optional<std::string>{std::move(*v)};
}

SqlResult<bool> Statement::get_flag(int index) const {
  auto v = get_i64(index);
  if (!v) return std::unexpected(v.error());
  // Any nonzero integer is true, for example 2, while a REAL 1.0 is still a type error.
  return *v != 0;
}

SqlResult<std::optional<bool>> Statement::get_opt_flag(int index) const {
  auto v = get_opt_i64(index);
  if (!v) return std::unexpected(v.error());
  if (!*v) return std::optional<bool>{};
  return std::optional<bool>{**v != 0};
}

SqlResult<Blob> Statement::get_blob(int index) const {
  auto c = column_class(index);
  if (!c) return std::unexpected(c.error());
  if (*c != StorageClass::Blob) return std::unexpected(type_error(index, *c));
  const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, index));
  int n = sqlite3_column_bytes(stmt_, index);
  return Blob{std::vector<uint8_t>(p, p + n)};
}

// ---- DbConnection -----------------------------------------------------------

DbConnection::DbConnection(sqlite3* db)
    // Any statement a caller still holds keeps the handle alive until it is released, so nothing
    // is ever finalized twice.
    : db_(db, [](sqlite3* handle) { sqlite3_close_v2(handle); }) {}

DbConnection& DbConnection::operator=(DbConnection&& o) noexcept {
  if (this != &o) {
    // This connection's own handle is released before it takes over the other's.
    close();
    db_ = std::move(o.db_);
  }
  return *this;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file a path names as SQLite will open it: a "file:" URI's path part, percent-decoded; none
// for an in-memory or temporary database.
std::optional<std::string> file_of(std::string_view path, int flags) {
  // An empty path or ":memory:" never names a file, so the regular-file check is skipped for them.
  if (path.empty() || path == ":memory:") return std::nullopt;
  // Without SQLITE_OPEN_URI, or without the "file:" prefix, the path is the file name exactly as
  // given.
  if ((flags & SQLITE_OPEN_URI) == 0 || !path.starts_with("file:")) return std::string(path);
  std::string_view rest = path.substr(5);
  // An authority such as "//host" is dropped up to the next slash; if there is no slash, nothing
  // is left and no file is checked.
  if (rest.starts_with("//")) {
    size_t slash = rest.find('/', 2);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  // The query and fragment are cut, so "file:/tmp/a%20b.db?mode=ro" becomes "/tmp/a%20b.db" and
  // then decodes to "/tmp/a b.db".
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.empty() || rest == ":memory:") return std::nullopt;
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    // A % that is not followed by two hex digits is kept literally.
    if (rest[i] == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 && hex_value(rest[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
      i += 2;
    } else {
      out += rest[i];
    }
  }
  return out;
}

}  // namespace

SqlResult<DbConnection> DbConnection::open(std::string_view path, int flags) {
  // The path must be valid UTF-8 and free of NUL, since a NUL would cut short the C string handed
  // to SQLite.
  if (find_utf8_fault(path)) return std::unexpected(SqliteError::invalid_path(path));
  if (auto pos = path.find('\0'); pos != std::string_view::npos) return std::unexpected(SqliteError::nul(pos));
  // A FIFO or a device would block the open or the first read for good, and is never a database.
  if (auto file = file_of(path, flags)) {
    struct stat st;
    // A path that does not exist fails stat and is let through, so SQLite can still create the
    // file.
    if (::stat(file->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      return std::unexpected(SqliteError::failure(SQLITE_CANTOPEN, "not a regular file: " + *file));
    }
  }
  std::string cpath(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(cpath.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    SqliteError err = SqliteError::from_handle(db, rc);
    // For a can't-open failure the path is appended to the handle's message, so the report names
    // the file.
    if ((rc & 0xff) == SQLITE_CANTOPEN && db != nullptr && sqlite3_errmsg(db) != nullptr) {
      err = SqliteError::failure(err.extended_code(), std::string(sqlite3_errmsg(db)) + ": " + cpath);
    }
    // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed here;
    // closing a null handle is harmless.
    sqlite3_close(db);
    return std::unexpected(err);
  }
  sqlite3_extended_result_codes(db, 1);  // a failure here only loses detail
  // Waits up to kBusyTimeoutMs for another connection's lock before a statement fails as busy.
  rc = sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (rc != SQLITE_OK) {
    SqliteError err = SqliteError::from_handle(db, rc);
    sqlite3_close(db);
    return std::unexpected(err);
  }
  return DbConnection(db);
}

void DbConnection::close() { db_.reset(); }

SqlResult<Statement> DbConnection::prepare(std::string_view sql) const {
  sqlite3_stmt* s = nullptr;
  // Only the first statement in sql is compiled, and any text after it is ignored.
  int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &s, nullptr);
  if (rc != SQLITE_OK) {
    if (s) sqlite3_finalize(s);
    return std::unexpected(SqliteError::from_handle(db_.get(), rc));
  }
  return Statement(s, db_.get());
}

namespace {

SqlResult<void> exec_batch(sqlite3* db, std::string_view sql) {
  // The text is copied because sqlite3_exec needs a NUL-terminated string; unlike prepare, it runs
  // every statement in the text.
  std::string text(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::optional<std::string> msg;
    if (err) msg = std::string(err);
    // The error text belongs to SQLite and must be freed with sqlite3_free, which does nothing
    // when given null.
    sqlite3_free(err);
    int ext = sqlite3_extended_errcode(db);
    if ((ext & 0xff) != (rc & 0xff)) ext = rc;
    return std::unexpected(SqliteError::failure(ext, msg));
  }
  return {};
}

}  // namespace

SqlResult<void> DbConnection::execute_batch(std::string_view sql) const { return exec_batch(db_.get(), sql); }

SqlResult<int64_t> DbConnection::execute(std::string_view sql, const std::vector<SqlParam>& params) const {
  auto st = prepare(sql);
  if (!st) return std::unexpected(st.error());
  if (auto b = st->bind_all(params); !b) return std::unexpected(b.error());
  if (auto r = st->run(); !r) return std::unexpected(r.error());
  // sqlite3_changes64 counts the rows modified by the most recently completed INSERT, UPDATE or
  // DELETE on the connection.
  return changes();
}

int64_t DbConnection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_.get()); }
int64_t DbConnection::changes() const { return sqlite3_changes64(db_.get()); }
// A closed connection is never in a transaction; otherwise autocommit being off means a
// transaction is open.
bool DbConnection::in_transaction() const { return db_ && sqlite3_get_autocommit(db_.get()) == 0; }

// ---- Transaction ------------------------------------------------------------

SqlResult<Transaction> Transaction::begin(const DbConnection& conn) {
  // DEFERRED takes no lock until the first read or write inside the transaction.
  if (auto r = conn.execute_batch("BEGIN DEFERRED"); !r) return std::unexpected(r.error());
  // The transaction keeps the connection's handle, and a null handle later marks it as finished.
  return Transaction(conn.db_);
}

// A committed transaction has already dropped its handle, so this rollback then does nothing.
Transaction::~Transaction() { rollback(); }

SqlResult<void> Transaction::commit() {
  if (db_ == nullptr) return {};
  auto r = exec_batch(db_.get(), "COMMIT");
  if (!r) return r;  // still open: the destructor rolls it back
  db_.reset();
  return {};
}

void Transaction::rollback() {
  if (db_ == nullptr) return;
  // SQLite may already have ended the transaction itself after some errors; checking autocommit
  // avoids issuing a ROLLBACK when none is open, and its result is ignored.
  if (sqlite3_get_autocommit(db_.get()) == 0) (void)exec_batch(db_.get(), "ROLLBACK");
  db_.reset();
}

}  // namespace tr
