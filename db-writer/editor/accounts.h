// One account as the plan editor sees it: the rule on a credit card's balance, the account's JSON
// object, its payment bill, and the statement amount of that bill in one month. None opens or
// ends a transaction; each reads inside whatever the caller holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The first row of `sql`, whose only parameter ?1 is the item's id, mapped; no row is
// "{name} {id} not found", any other failure Sqlite.
template <typename F>
[[nodiscard]] auto read_row_or_not_found(const DbConnection& conn, std::string_view sql, std::string_view name,
                                         int64_t id, F&& map)
    -> WriteResult<typename std::invoke_result_t<F, const Statement&>::value_type> {
  auto row = conn.query_row(sql, {id}, std::forward<F>(map));
  if (row) return std::move(*row);
  if (row.error().kind() == SqliteError::Kind::NoRows) return std::unexpected(not_found(name, id));
  return std::unexpected(WriteError::sqlite(std::move(row.error())));
}

// A credit card can't hold a credit yet: a "credit_card" below 0 is refused with
// "Tallyroost can't show a credit on a card yet. Please enter 0."; 0 and every other type pass.
[[nodiscard]] WriteResult<void> check_card_balance(std::string_view type, double balance);

// A payment amount of a card or credit line becomes its payment bill's amount, which can't be
// below 0: a given amount below 0 is refused with "The payment amount can't be negative."; none
// passes.
[[nodiscard]] WriteResult<void> check_payment_amount(std::optional<double> amount);

// The account's row as a JSON object, every column by name (a non-finite number as null, amounts
// as stored). Any failure of the read, a missing row included, is "account {id} not found".
[[nodiscard]] WriteResult<Json> account_json(const DbConnection& conn, int64_t account_id);

// The id of the account's payment bill: the live bill paying into the account with the account as
// its parent, the lowest id when there are several; none when there is no such bill.
[[nodiscard]] WriteResult<std::optional<int64_t>> card_payment_bill_id(const DbConnection& conn, int64_t account_id);

// The amount of the bill's live "set" at exactly `month` ("YYYY-MM-01"), a this-month-only one
// before a permanent one; none when there is no such change. A stored NULL value is a failure.
[[nodiscard]] WriteResult<std::optional<double>> statement_set_amount(const DbConnection& conn, int64_t bill_id,
                                                                      std::string_view month);

}  // namespace tr
