// The account writes of the plan editor: create, update and a recorded balance, each in one
// transaction of its own that also keeps the account's payment bill in step; and the list of
// open accounts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/editor/body_fields.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The sixteen keys that create and update read, in reading order; none when absent or of
// another type. `credit_limit`, `interest_rate` and `cc_payment_account_id` also tell whether
// they were sent at all, since an update clears them with any value of another type (an emptied
// field is sent as null) and keeps them when left out.
struct AccountFields {
  std::optional<std::string> name;
  std::optional<std::string> type;
  std::optional<double> current_balance;
  SetOrClear<double> credit_limit;
  SetOrClear<double> interest_rate;
  std::optional<double> cc_monthly_payment;
  std::optional<int64_t> is_active;
  std::optional<int64_t> sort_order;
  std::optional<std::string> notes;
  std::optional<int64_t> cc_closing_day;
  std::optional<int64_t> cc_payment_day;
  SetOrClear<int64_t> cc_payment_account_id;
  std::optional<int64_t> cc_is_autopay;
  std::optional<std::string> cc_payment_type;
  std::optional<double> cc_fixed_amount;
  std::optional<std::string> loc_payment_type;
};

// The fields of a create or update body.
[[nodiscard]] AccountFields read_account_fields(const Json& body);

// A new account named `name` (a type of "checking" and a payment mode of "full" when none is
// given), with its payment bill when it gets one; answers the account's row.
[[nodiscard]] WriteResult<Json> create_account(const DbConnection& conn, const std::string& name,
                                               const AccountFields& fields);

// Sets the given fields of the account (its type can't change; a rate is read as `create_account`
// reads it; a credit limit, rate or payment account sent with another type is cleared) and
// follows its payment bill; answers the account's row.
[[nodiscard]] WriteResult<Json> update_account(const DbConnection& conn, int64_t id, const AccountFields& fields);

// The balance that `update_balance` records: posted plus pending when a posted balance is given,
// else the current balance, else 0.
[[nodiscard]] double balance_to_record(const Json& body);

// Stores `balance` as the account's current balance as of today and adds it to its history;
// answers the account's row.
[[nodiscard]] WriteResult<Json> record_balance(const DbConnection& conn, int64_t id, double balance);

// Every open account, by sort order and name, every column.
[[nodiscard]] SqlResult<Json> list_open_accounts(const DbConnection& conn);

}  // namespace tr
