// The card's statement window (the amounts due this month and next that a pay-in-full card's
// payment bill takes from its statements, and whether this month is paid) and the set-up of an
// autopay card's payment bill. Each write runs in one transaction of its own.
#pragma once

#include <cstdint>
#include <optional>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// What the statement window asks for.
struct StatementRequest {
  bool paid_this_month = false;
  std::optional<double> m1_amount;  // due this month
  std::optional<double> m2_amount;  // due next month
};

// Writes the window of a pay-in-full card: this month's and next month's amounts as one-month
// statement amounts of its payment bill, a permanent amount that would run past them ended, and
// this month's payment marked or unmarked; answers {account_id, bill_id, completed, entries}.
[[nodiscard]] WriteResult<Json> save_statement_window(const DbConnection& conn, int64_t account_id,
                                                      const StatementRequest& request);

// {bill_id, paid_this_month, m1_amount, m2_amount} of the card's payment bill; all empty when the
// card has none.
[[nodiscard]] WriteResult<Json> read_statement_window(const DbConnection& conn, int64_t account_id);

// Builds the payment bill of an autopay card paid from a set account anew; answers {message,
// bill_ids}.
[[nodiscard]] WriteResult<Json> set_up_autopay_bill(const DbConnection& conn, int64_t account_id);

}  // namespace tr
