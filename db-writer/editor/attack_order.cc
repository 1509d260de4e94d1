/*
 * Reads the strategy's stored attack-order text, tests a parsed id list for one account id, and
 * writes an id list back as JSON array text.
 */
#include "db-writer/editor/attack_order.h"

#include <algorithm>

namespace tr {

SqlResult<std::string> read_attack_order(const DbConnection& conn) {
  // Only the strategy_config row with id 1 is read.
  return conn.query_row("SELECT attack_order FROM strategy_config WHERE id = 1", {},
                        [](const Statement& s) { return s.get_text(0); });
}

std::expected<bool, std::string> id_list_contains(const std::expected<std::vector<int64_t>, std::string>& parsed,
                                                  int64_t account_id) {
  if (!parsed) return std::unexpected(parsed.error());
  return std::find(parsed->begin(), parsed->end(), account_id) != parsed->end();
}

std::string ids_to_array_text(std::span<const int64_t> ids) {
  std::string out = "[";
  for (size_t i = 0; i < ids.size(); ++i) {
    // A comma goes before every id except the first.
    if (i > 0) out += ',';
    out += std::to_string(ids[i]);
  }
  out += ']';
  return out;
}

}  // namespace tr
