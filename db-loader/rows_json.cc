/*
 * Turns the rows of any SQL statement into JSON, reading each column by its runtime storage class
 * rather than a declared type. query_rows_as_json prepares and binds the statement and takes the
 * column names once. It then steps the statement and asks row_to_json for one object per row. Text
 * passes through utf8_lossy, so every JSON string holds valid UTF-8.
 */
#include "db-loader/rows_json.h"

#include <cmath>

namespace tr {

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    // Each pass copies the valid prefix, writes one replacement and skips the bad bytes. For
    // example, bytes E2 82 41 fault at 0 with length 2, so one replacement is written and the next
    // pass starts at 41.
    auto fault = find_utf8_fault(bytes);
    if (!fault) {
      out += bytes;
      break;
    }
    out += bytes.substr(0, fault->valid_up_to);
    out += kReplacement;
    // A sequence cut off by the end of the text is one bad sequence.
    size_t skip = fault->error_len == 0 ? bytes.size() - fault->valid_up_to : fault->error_len;
    bytes.remove_prefix(fault->valid_up_to + skip);
  }
  return out;
}

SqlResult<Json> row_to_json(const Statement& row, const std::vector<std::string>& names) {
  Json obj = Json::object();
  sqlite3_stmt* st = row.raw();
  for (size_t i = 0; i < names.size(); ++i) {
    int index = static_cast<int>(i);
    auto cls = row.column_class(index);
    if (!cls) return std::unexpected(cls.error());
    Json value;  // null
    switch (*cls) {
      case StorageClass::Integer:
        value = static_cast<int64_t>(sqlite3_column_int64(st, index));
        break;
      case StorageClass::Real: {
        double d = sqlite3_column_double(st, index);
        // JSON has no NaN or infinity, so those values stay null.
        if (std::isfinite(d)) value = d;
        break;
      }
      case StorageClass::Text: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, index));
        // The byte count is read after the text pointer so that it measures that text; a null
        // pointer is treated as empty text.
        auto n = static_cast<size_t>(sqlite3_column_bytes(st, index));
        value = utf8_lossy(std::string_view(p ? p : "", p ? n : 0));
        break;
      }
      case StorageClass::Blob:
      case StorageClass::Null:
        break;
    }
    obj[names[i]] = std::move(value);
  }
  return obj;
}

SqlResult<Json> query_rows_as_json(const DbConnection& conn, std::string_view sql,
                                   const std::vector<SqlParam>& params) {
  auto st = conn.prepare(sql);
  if (!st) return std::unexpected(st.error());
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(st->column_count()));
  for (int i = 0; i < st->column_count(); ++i) names.push_back(st->column_name(i));
  if (auto b = st->bind_all(params); !b) return std::unexpected(b.error());
  Json rows = Json::array();
  for (;;) {
    auto has = st->step();
    if (!has) return std::unexpected(has.error());
    if (!*has) break;
    auto obj = row_to_json(*st, names);
    if (!obj) return std::unexpected(obj.error());
    rows.push_back(std::move(*obj));
  }
  return rows;
}

}  // namespace tr
