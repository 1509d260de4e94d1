// One-time income and one-time expenses: a single amount in one month, one row of its own
// table each. The two kinds are twins that differ only in their table, their account column
// (`deposit_account_id` / `pay_from_account_id`) and the word of their "not found" sentence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// A new one-time item as a create command read it.
struct OneTimeItemBody {
  std::string label;
  double amount = 0.0;
  std::string planned_month;                  // as the request gave it; the insert normalises it
  std::optional<int64_t> account_id;          // the account that receives the income or pays the expense
  std::optional<int64_t> sandbox_session_id;  // none: the live plan
  std::optional<std::string> notes;
  int64_t is_milestone = 0;
};

// Stores the item in a transaction of its own (the caller must not hold one open) and answers
// the stored row. The month becomes "YYYY-MM-01" and must be a real calendar month, because
// the loader reads every stored month as a date ("bad month: {text}", nothing written).
// Label, amount and `is_milestone` are stored as given; the account and the sandbox are checked
// by the database's foreign keys.
[[nodiscard]] WriteResult<Json> insert_one_time_income(const DbConnection& conn, const OneTimeItemBody& body);
[[nodiscard]] WriteResult<Json> insert_one_time_expense(const DbConnection& conn, const OneTimeItemBody& body);

// {id, label, amount, planned_month, deposit_account_id | pay_from_account_id,
//  sandbox_session_id, notes, is_milestone, created_at} of one stored item, read on the
// caller's connection (inside its transaction, if any). Every failure of the read is
// "one_time_income {id} not found" / "one_time_expenses {id} not found".
[[nodiscard]] WriteResult<Json> one_time_income_json(const DbConnection& conn, int64_t id);
[[nodiscard]] WriteResult<Json> one_time_expense_json(const DbConnection& conn, int64_t id);

// A change of a one-time item as an update command read it; none keeps the stored value. The
// month is already "YYYY-MM-01".
struct OneTimeItemUpdate {
  std::optional<std::string> label;
  std::optional<double> amount;
  std::optional<std::string> planned_month;
  std::optional<int64_t> account_id;
  std::optional<std::string> notes;
  std::optional<int64_t> is_milestone;
};

// In a transaction of its own: "{table} {id} not found" unless the item exists; then each given
// field is stored. Answers the stored row.
[[nodiscard]] WriteResult<Json> update_one_time_income(const DbConnection& conn, int64_t id,
                                                       const OneTimeItemUpdate& update);
[[nodiscard]] WriteResult<Json> update_one_time_expense(const DbConnection& conn, int64_t id,
                                                        const OneTimeItemUpdate& update);

// The live items' rows, and the given sandbox's, by planned month.
[[nodiscard]] SqlResult<Json> list_one_time_income(const DbConnection& conn, std::optional<int64_t> sandbox_id);
[[nodiscard]] SqlResult<Json> list_one_time_expenses(const DbConnection& conn, std::optional<int64_t> sandbox_id);

}  // namespace tr
