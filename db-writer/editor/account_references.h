// What still stands in the way of closing or deleting an account: the plan items still ahead that
// refer to it, whether it holds money and whether it is the default account.
#pragma once

#include <cstdint>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Whether a balance holds money: rounded to cents (halves away from zero) it is not 0. 0.004
// holds none, 0.005 does; a non-finite balance counts as money.
[[nodiscard]] bool has_money(double balance);

// The account's reference object for the month `month` ("YYYY-MM", the current month):
// {id, name, type, balance, has_money, is_default, uses, can_close, can_delete}. `uses` lists the
// live and sandbox items still ahead in that month or later that refer to the account, each as
// {label, kind, role, month, scenario}; a card's or credit line's own payment bills and the bills
// generated from the account are not uses. Both flags are true exactly when the account holds no
// money, is not the default and has no uses. Reads only, inside whatever the caller holds.
// Failures: "account {id} not found" when its row can't be read; a failing uses query as Sqlite.
[[nodiscard]] WriteResult<Json> account_references(const DbConnection& conn, int64_t account_id,
                                                   std::string_view month);

}  // namespace tr
