// The payment bill of a credit card or line of credit: a live monthly bill that pays into the
// account. Both operations work inside the caller's open transaction and open none of their own.
#pragma once

#include <cstdint>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Inserts the account's payment bill ("{name} payment", monthly from the current month, paid
// from the account's `cc_payment_account_id`, not flagged as generated) and answers its id.
// A missing account is the wrapper's no-rows failure.
[[nodiscard]] WriteResult<int64_t> create_card_payment_bill(const DbConnection& conn, int64_t account_id,
                                                            double default_amount);

// Deletes the account's generated live bills, then answers the id of some live bill paying
// into the account, creating the payment bill with amount 0 when there is none.
[[nodiscard]] WriteResult<int64_t> rebuild_card_payment_bill(const DbConnection& conn, int64_t account_id);

}  // namespace tr
