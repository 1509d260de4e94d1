/*
 * Keeps a pay-in-full card's payment bill in line with its statements. save_statement_window first
 * checks the amounts and the card. Then, in one transaction, it replaces the one-month statement
 * changes of this month and next month, ends permanent 'set' amounts that would otherwise run on,
 * and marks or unmarks this month's payment. read_statement_window reads the same mark and amounts
 * back. set_up_autopay_bill checks an autopay card and rebuilds its payment bill in a transaction
 * of its own.
 */
#include "db-writer/editor/card_statement.h"

#include <string>
#include <utility>

#include "db-writer/editor/accounts.h"
#include "db-writer/editor/bill_schedule.h"
#include "db-writer/editor/card_payment_bill.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// A card paid in full whose payment bill the window writes to; every refusal before any write.
WriteResult<int64_t> statement_bill(const DbConnection& db, int64_t account_id) {
  struct Card {
    std::string type;
    std::optional<std::string> mode;
  };
  auto card = read_row_or_not_found(db, "SELECT type, cc_payment_type FROM accounts WHERE id = ?1", item_name::kAccount,
                                    account_id, [](const Statement& s) -> SqlResult<Card> {
                                      auto type = s.get_text(0);
                                      if (!type) return std::unexpected(type.error());
                                      auto mode = s.get_opt_text(1);
                                      if (!mode) return std::unexpected(mode.error());
                                      return Card{std::move(*type), std::move(*mode)};
                                    });
  if (!card) return std::unexpected(std::move(card.error()));
  // The mode column may be NULL. An empty mode compares unequal to "full" and is refused like any
  // other mode.
  if (card->type != "credit_card" || card->mode != "full") {
    return std::unexpected(invalid_input("statement settlement applies only to pay-in-full credit cards"));
  }
  auto bill = card_payment_bill_id(db, account_id);
  if (!bill) return std::unexpected(std::move(bill.error()));
  if (!*bill) return std::unexpected(invalid_input("account " + std::to_string(account_id) + " has no payment bill"));
  return **bill;
}

// Ends a permanent 'set' that governs `month` with a 'resume' there, and notes it as an entry.
WriteResult<void> resume_where_set_governs(const DbConnection& db, int64_t bill, const std::string& month,
                                           Json& entries) {
  auto governing = governing_bill_change(db, bill, month);
  if (!governing) return std::unexpected(std::move(governing.error()));
  if (!*governing || (*governing)->is_resume) return {};
  // The resume carries no amount, so the answer's entry lists this month with amount null.
  auto written = upsert_bill_amount_change(db, bill, ChangeSource::Statement, month, std::nullopt, std::nullopt, false);
  if (!written) return written;
  entries.push_back(Json{{"month", month}, {"amount", nullptr}});
  return {};
}

}  // namespace

WriteResult<Json> save_statement_window(const DbConnection& db, int64_t account_id, const StatementRequest& r) {
  // Both amounts are checked before any read, so a negative amount is refused even for an account
  // that is no card.
  for (const std::optional<double>& amount : {r.m1_amount, r.m2_amount}) {
    if (amount && *amount < 0) return std::unexpected(invalid_input("statement amounts cannot be negative"));
  }
  auto bill = statement_bill(db, account_id);
  if (!bill) return std::unexpected(std::move(bill.error()));

  // Once this month is paid, its amount no longer matters.
  const std::optional<double> this_month = r.paid_this_month ? std::nullopt : r.m1_amount;
  // m0 is the current month and m1 and m2 are the two months after it. m1_amount belongs to m0,
  // and m2_amount to m1.
  const std::string m0 = current_month_text();
  const std::string m1 = next_month_text(m0);
  const std::string m2 = next_month_text(m1);
  std::optional<std::string> follow_up;
  // follow_up is the month after the last one given an amount. It is m2 when next month's amount
  // is given, m1 when only this month's is kept, and none when neither is.
  if (r.m2_amount) {
    follow_up = m2;
  } else if (this_month) {
    follow_up = m1;
  }

  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  Json entries = Json::array();
  // Each of the two months first loses its one-month change. It then gets the new amount, or
  // without one it falls back to any permanent amount.
  for (const auto& [month, amount] : {std::pair{m0, this_month}, std::pair{m1, r.m2_amount}}) {
    if (auto gone = delete_one_month_bill_change(db, *bill, month); !gone) return std::unexpected(gone.error());
    if (amount) {
      auto set = upsert_bill_amount_change(db, *bill, ChangeSource::Statement, month, *amount, std::nullopt, true);
      if (!set) return std::unexpected(std::move(set.error()));
      entries.push_back(Json{{"month", month}, {"amount", *amount}});
      continue;
    }
    // A permanent amount set at exactly this month is ended there; one from earlier stays.
    auto stands = bill_change_exists_at(db, *bill, month);
    if (!stands) return std::unexpected(std::move(stands.error()));
    if (*stands) {
      if (auto ended = resume_where_set_governs(db, *bill, month, entries); !ended)
        return std::unexpected(ended.error());
    }
  }
  // No permanent amount set earlier runs on past the statement months.
  if (follow_up) {
    // For example, with this month 120, next month none and not paid: m0 gets 120, m1 gets no
    // amount, follow_up is m1, and a permanent 'set' still governing m1 is resumed there.
    if (auto ended = resume_where_set_governs(db, *bill, *follow_up, entries); !ended) {
      return std::unexpected(ended.error());
    }
  }

  // OR IGNORE turns a conflicting insert, such as an existing mark, into a no-op. Unmarking
  // deletes only the occurrence-0 mark of the month.
  auto completion = lift(
      r.paid_this_month
          ? db.execute("INSERT OR IGNORE INTO event_completions (event_type, event_id, month) VALUES ('bill', ?1, ?2)",
                       {*bill, m0})
          : db.execute("DELETE FROM event_completions WHERE event_type = 'bill' AND event_id = ?1 AND month = ?2 AND "
                       "occurrence = 0",
                       {*bill, m0}));
  if (!completion) return std::unexpected(std::move(completion.error()));
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return Json{{"account_id", account_id}, {"bill_id", *bill}, {"completed", r.paid_this_month}, {"entries", entries}};
}

WriteResult<Json> read_statement_window(const DbConnection& db, int64_t account_id) {
  auto bill = card_payment_bill_id(db, account_id);
  if (!bill) return std::unexpected(std::move(bill.error()));
  // A card without a payment bill is no failure: all amounts are null and paid is false. The
  // account's type is not checked here.
  if (!*bill)
    return Json{{"bill_id", nullptr}, {"paid_this_month", false}, {"m1_amount", nullptr}, {"m2_amount", nullptr}};
  const std::string m0 = current_month_text();
  auto paid = lift(db.query_row(
      "SELECT EXISTS(SELECT 1 FROM event_completions WHERE event_type = 'bill' AND event_id = ?1 AND month = ?2 AND "
      "occurrence = 0)",
      {**bill, m0}, [](const Statement& s) { return s.get_flag(0); }));
  if (!paid) return std::unexpected(std::move(paid.error()));
  // These read back what save wrote: the statement amount at this month as m1_amount and at next
  // month as m2_amount.
  auto m1 = statement_set_amount(db, **bill, m0);
  if (!m1) return std::unexpected(std::move(m1.error()));
  auto m2 = statement_set_amount(db, **bill, next_month_text(m0));
  if (!m2) return std::unexpected(std::move(m2.error()));
  return Json{{"bill_id", **bill},
              {"paid_this_month", *paid},
              {"m1_amount", optional_number_json(*m1)},
              {"m2_amount", optional_number_json(*m2)}};
}

WriteResult<Json> set_up_autopay_bill(const DbConnection& db, int64_t account_id) {
  struct Card {
    std::string type;
    int64_t autopay = 0;
    std::optional<int64_t> paid_from;
  };
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // All three refusals come from one row read inside the transaction, before the rebuild deletes
  // anything.
  auto card = read_row_or_not_found(db, "SELECT type, cc_is_autopay, cc_payment_account_id FROM accounts WHERE id = ?1",
                                    item_name::kAccount, account_id, [](const Statement& s) -> SqlResult<Card> {
                                      auto type = s.get_text(0);
                                      if (!type) return std::unexpected(type.error());
                                      auto autopay = s.get_i64(1);
                                      if (!autopay) return std::unexpected(autopay.error());
                                      auto from = s.get_opt_i64(2);
                                      if (!from) return std::unexpected(from.error());
                                      return Card{std::move(*type), *autopay, *from};
                                    });
  if (!card) return std::unexpected(std::move(card.error()));
  if (card->type != "credit_card") return std::unexpected(invalid_input("Account is not a credit card"));
  if (card->autopay == 0) return std::unexpected(invalid_input("CCPIF not enabled on this account"));
  if (!card->paid_from) return std::unexpected(invalid_input("Payment account must be set before CCPIF setup"));
  auto bill = rebuild_card_payment_bill(db, account_id);
  if (!bill) return std::unexpected(std::move(bill.error()));
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  // The message always counts one bill, the id the rebuild answered, whether that bill was reused
  // or newly created.
  return Json{{"message", "Created 1 CCPIF payment bill(s)"}, {"bill_ids", Json::array({*bill})}};
}

}  // namespace tr
