/*
 * Switches a revolving account's payment mode in one transaction. The account's type decides which
 * modes are allowed and which column stores the mode. The payment bill's scheduled 'set' changes
 * from this month on are counted, and removed only once confirmed. The mode is then stored and a
 * strategy naming the account is dropped. A fixed amount goes to both the account and its payment
 * bill. The account object is read before the commit, so a failed read also leaves the switch
 * unwritten.
 */
#include "db-writer/editor/card_payment_mode.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "db-writer/editor/accounts.h"
#include "db-writer/editor/attack_order.h"
#include "db-writer/editor/bill_schedule.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// These are the allowed modes per account type. A mode valid for one type, such as "full", is
// refused for the other type.
constexpr std::array<std::string_view, 3> kCardModes = {"minimum", "fixed", "full"};
constexpr std::array<std::string_view, 2> kCreditLineModes = {"fixed", "interest_only"};

// An exact, case-sensitive match against each allowed mode in turn.
bool accepts(std::span<const std::string_view> modes, std::string_view mode) {
  for (std::string_view m : modes) {
    if (m == mode) return true;
  }
  return false;
}

// Removes the stored strategy when its attack order names the account. No strategy, or an attack
// order that does not read as a list of ids, leaves things as they are.
WriteResult<void> drop_strategy_naming(const DbConnection& conn, int64_t account_id) {
  auto stored = read_attack_order(conn);
  if (!stored) {
    if (stored.error().kind() == SqliteError::Kind::NoRows) return {};
    return std::unexpected(WriteError::sqlite(std::move(stored.error())));
  }
  auto listed = id_list_contains(parse_id_list_json(*stored), account_id);
  if (!listed || !*listed) return {};
  // This clears the whole strategy_config table, not only the account's place in the attack order.
  if (auto done = conn.execute("DELETE FROM strategy_config"); !done)
    return std::unexpected(WriteError::sqlite(done.error()));
  return {};
}

}  // namespace

WriteResult<Json> set_card_payment_mode(const DbConnection& conn, int64_t account_id, const CardModeRequest& request) {
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));

  auto type = conn.query_row("SELECT type FROM accounts WHERE id = ?1", {account_id},
                             [](const Statement& s) { return s.get_text(0); });
  // Any failure of this read, not only a missing row, answers not found for the account.
  if (!type) return std::unexpected(not_found(item_name::kAccount, account_id));
  const bool is_card = *type == "credit_card";
  if (!is_card && *type != "line_of_credit") {
    return std::unexpected(
        invalid_input("account " + std::to_string(account_id) + " is not a revolving account (type: " + *type + ")"));
  }
  // The two arrays differ in size and so in type. Wrapping one side in an explicit span lets the
  // conditional expression yield a span from either array.
  if (!accepts(is_card ? std::span<const std::string_view>(kCardModes) : kCreditLineModes, request.mode)) {
    return std::unexpected(invalid_input("mode '" + request.mode + "' is not valid for a " + *type));
  }
  if (auto ok = check_payment_amount(request.fixed_amount); !ok) return std::unexpected(std::move(ok.error()));

  auto bill = card_payment_bill_id(conn, account_id);
  if (!bill) return std::unexpected(std::move(bill.error()));
  if (*bill) {
    const std::string month = current_month_text();
    // Only 'set' changes from the current month on are counted. Earlier months and other kinds
    // never ask for confirmation.
    auto scheduled = lift(conn.query_row(
        "SELECT COUNT(*) FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND effective_month >= ?2 "
        "AND sandbox_session_id IS NULL AND kind = 'set'",
        {**bill, month}, [](const Statement& s) { return s.get_i64(0); }));
    if (!scheduled) return std::unexpected(std::move(scheduled.error()));
    // For example, two such changes without confirmation are refused with "confirm_required: 2
    // scheduled payment change(s) ...", and nothing has been written yet.
    if (*scheduled > 0 && !request.confirm_wipe_schedule) {
      return std::unexpected(invalid_input("confirm_required: " + std::to_string(*scheduled) +
                                           " scheduled payment change(s) will be removed by this mode switch"));
    }
    if (auto wiped = delete_bill_changes_from(conn, **bill, month); !wiped) return std::unexpected(wiped.error());
  }

  auto stored = lift(conn.execute(is_card ? "UPDATE accounts SET cc_payment_type = ?1 WHERE id = ?2"
                                          : "UPDATE accounts SET loc_payment_type = ?1 WHERE id = ?2",
                                  {request.mode, account_id}));
  if (!stored) return std::unexpected(std::move(stored.error()));
  if (auto dropped = drop_strategy_naming(conn, account_id); !dropped) return std::unexpected(dropped.error());

  // "fixed" without an amount keeps the stored amounts. With an amount, the value goes to
  // cc_fixed_amount for a line of credit as well as for a card.
  if (request.mode == "fixed" && request.fixed_amount) {
    auto amount = lift(
        conn.execute("UPDATE accounts SET cc_fixed_amount = ?1 WHERE id = ?2", {*request.fixed_amount, account_id}));
    if (!amount) return std::unexpected(std::move(amount.error()));
    if (*bill) {
      auto billed =
          lift(conn.execute("UPDATE bills SET default_amount = ?1 WHERE id = ?2", {*request.fixed_amount, **bill}));
      if (!billed) return std::unexpected(std::move(billed.error()));
    }
  }

  auto account = account_json(conn, account_id);
  // Returning here skips the commit, so the switch is not kept when the account cannot be read
  // back.
  if (!account) return account;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return account;
}

}  // namespace tr
