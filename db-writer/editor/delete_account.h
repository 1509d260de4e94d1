// Deleting an account with everything that hangs on it. The commands decide with
// `account_references` whether it may run; the deletion preview runs it on a copy.
#pragma once

#include <cstdint>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Whether the database has a `transfers` table.
[[nodiscard]] SqlResult<bool> has_transfers_table(const DbConnection& conn);

// In its own transaction: deletes the bills generated to or from the account, the bills whose
// parent it is (a card's payment bill) with their amount changes, its transfers with their
// completions, and the account; clears every other bill's and account's link to it; removes it
// from the stored attack order (the strategy goes when no id is left; an unreadable order stays).
// Failures: "account {id} not found"; Sqlite. A failure leaves everything as it was.
[[nodiscard]] WriteResult<void> delete_account_cascade(const DbConnection& conn, int64_t account_id);

}  // namespace tr
