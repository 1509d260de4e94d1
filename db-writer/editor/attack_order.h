// The debt-payoff strategy's stored attack order: the JSON array of card ids in the single
// `strategy_config` row. Mode switches and account deletions keep it free of the accounts they
// touch. None opens or ends a transaction.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The stored attack-order text. No strategy row is the wrapper's no-rows failure; each caller
// decides what that means.
[[nodiscard]] SqlResult<std::string> read_attack_order(const DbConnection& conn);

// Whether a parsed attack order (the outcome of `parse_id_list_json`) holds `account_id`; a parse
// failure is handed back unchanged.
[[nodiscard]] std::expected<bool, std::string> id_list_contains(
    const std::expected<std::vector<int64_t>, std::string>& parsed, int64_t account_id);

// The ids as compact JSON: "[4,9]", "[]" for none.
[[nodiscard]] std::string ids_to_array_text(std::span<const int64_t> ids);

}  // namespace tr
