/*
 * Turns each LoadError kind into the sentence the user sees, reading whatever payload that kind
 * carries. The schema-too-new sentence is a free function so that the read-write open can show the
 * same words.
 */
#include "db-loader/load_error.h"

namespace tr {

std::string schema_too_new_text(int64_t found_version, int64_t supported_version) {
  return "this database (schema v" + std::to_string(found_version) +
         ") is newer than this version of Tallyroost supports (schema v" + std::to_string(supported_version) +
         ") \u2014 update the app before opening it";
}

std::string LoadError::text() const {
  switch (kind_) {
    case Kind::Sqlite: return "sqlite: " + std::get<SqliteError>(payload_).text();
    case Kind::MonthParse: return "month parse: " + std::get<std::string>(payload_);
    case Kind::NoBaseline: return "no baseline scenario found (set is_baseline = 1 on one scenario)";
    // Both version kinds take their pair from versions(), which returns (0, 0) if the payload
    // holds no Versions.
    case Kind::SchemaTooNew: {
      auto [found, supported] = versions();
      return schema_too_new_text(found, supported);
    }
    case Kind::UpdateNotDone: {
      auto [from, to] = versions();
      return "Tallyroost could not update your data to this version's format (from v" + std::to_string(from) +
             " to v" + std::to_string(to) +
             "), so it will not show numbers that could be wrong. Your data has not been changed. Close "
             "Tallyroost and open it again. If this message comes back, there may not be enough free space on "
             "the disk for the safety copy Tallyroost makes before an update.";
    }
  }
  // Reached only if kind_ holds a value outside the enum, since every enumerator above returns;
  // the user then gets an empty text.
  return {};
}

}  // namespace tr
