// Switching the payment mode of a credit card or line of credit. A card pays by "minimum",
// "fixed" or "full" (`cc_payment_type`), a line of credit by "fixed" or "interest_only"
// (`loc_payment_type`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

struct CardModeRequest {
  std::string mode;
  std::optional<double> fixed_amount;  // the monthly payment of a "fixed" mode
  // The user agreed that the payment bill's scheduled amounts from this month on may go.
  bool confirm_wipe_schedule = false;
};

// In its own transaction: checks the mode against the account's type; when the account has a
// payment bill, refuses with "confirm_required: {n} scheduled payment change(s) will be removed by
// this mode switch" while unconfirmed 'set' changes from this month on exist, else removes the
// bill's changes from this month on; stores the mode; drops a stored strategy whose attack order
// lists the account; for "fixed" with an amount stores it on the account and the payment bill.
// Answers the account object after the switch. A failure leaves nothing of the switch behind.
[[nodiscard]] WriteResult<Json> set_card_payment_mode(const DbConnection& conn, int64_t account_id,
                                                      const CardModeRequest& request);

}  // namespace tr
