// Closing and reopening an account: an account is closed by marking it inactive, never by deleting
// it, and its card payment bills and the bills generated from it follow it.
#pragma once

#include <cstdint>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The closed accounts, by sort order and name, each as {id, name, type}.
[[nodiscard]] WriteResult<Json> list_closed_accounts(const DbConnection& conn);

// In its own transaction: marks the account open or closed, and its live bills with it: the bills
// paying into a card or credit line, and the live bills generated from the account. The caller
// checks first that a close is allowed. An id that names no account is "account {id} not found".
[[nodiscard]] WriteResult<void> set_account_open(const DbConnection& conn, int64_t account_id, bool open);

}  // namespace tr
