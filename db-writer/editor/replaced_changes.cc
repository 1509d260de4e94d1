/*
 * Reads the list of change ids a request names and deletes them inside the caller's transaction.
 * Deletion starts only after every id passes the lasting-set test, so a refusal deletes nothing.
 */
#include "db-writer/editor/replaced_changes.h"

#include <string>
#include <utility>

#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

std::vector<int64_t> read_replace_change_ids(const Json& body) {
  std::vector<int64_t> ids;
  if (!body.is_object()) return ids;
  auto list = body.find("replace_change_ids");
  // A missing key, a non-array value or a non-object body gives an empty list, which deletes
  // nothing.
  if (list == body.end() || !list->is_array()) return ids;
  for (const Json& id : *list) {
    // Entries are filtered by json_i64, so [3, "4", 5.5, 6] yields {3, 6}.
    if (std::optional<int64_t> change_id = json_i64(id)) ids.push_back(*change_id);
  }
  return ids;
}

WriteResult<void> replace_lasting_amount_changes(const DbConnection& conn, std::string_view item_type,
                                                 int64_t item_id, const std::vector<int64_t>& ids,
                                                 std::string_view refusal) {
  // Every id is checked before any is deleted, so a refusal leaves all of them.
  for (const int64_t id : ids) {
    // The row must belong to this item, be a "set", apply beyond one month and have no sandbox
    // session.
    auto found = collect_id_column(conn,
                                   "SELECT id FROM amount_changes WHERE id = ?1 AND item_type = ?2 AND item_id = ?3 "
                                   "AND kind = 'set' AND one_month = 0 AND sandbox_session_id IS NULL",
                                   {id, std::string(item_type), item_id});
    if (!found) return std::unexpected(WriteError::sqlite(std::move(found.error())));
    if (found->empty()) return std::unexpected(invalid_input(std::string(refusal)));
  }
  for (const int64_t id : ids) {
    // A failed delete is returned at once, inside the caller's transaction.
    if (auto done = execute_sql(conn, "DELETE FROM amount_changes WHERE id = ?1", {id}); !done) return done;
  }
  return {};
}

}  // namespace tr
