/*
 * Reads an account row as JSON, finds a card's live payment bill and that bill's statement amount
 * for a month, and checks two input rules on card balances and payment amounts. The account object
 * is built by walking a fixed column table in step with the SELECT list, converting each column by
 * its declared kind. Every function here only reads, and returns its failures as write errors.
 */
#include "db-writer/editor/accounts.h"

#include <string>
#include <utility>

#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// The account object's columns, in the order of the query below.
enum class Col { Int, OptInt, Text, OptText, Real, OptReal };

// One output member: its JSON key, which is also the SQL column name, and the reader used for it.
struct Column {
  const char* name;
  Col kind;
};

// The position in this table is the column index in account_json's SELECT. A new column must go at
// the same position in both places, or every later key would read the wrong column.
constexpr Column kAccountColumns[] = {
    {"id", Col::Int},
    {"name", Col::Text},
    {"type", Col::Text},
    {"current_balance", Col::Real},
    {"credit_limit", Col::OptReal},
    {"interest_rate", Col::OptReal},
    {"cc_monthly_payment", Col::OptReal},
    {"is_active", Col::Int},
    {"sort_order", Col::Int},
    {"notes", Col::OptText},
    {"cc_closing_day", Col::OptInt},
    {"cc_payment_day", Col::OptInt},
    {"cc_payment_account_id", Col::OptInt},
    {"cc_is_autopay", Col::Int},
    {"cc_payment_type", Col::Text},
    {"cc_fixed_amount", Col::OptReal},
    {"loc_payment_type", Col::OptText},
    {"balance_updated_at", Col::Text},
    {"created_at", Col::Text},
    {"updated_at", Col::Text},
};

// Reads column `i` with the reader for its kind. The optional kinds turn an absent value into JSON
// null, and reals pass through number_json. The final return is reached only for a value outside
// the six kinds.
SqlResult<Json> column_json(const Statement& s, int i, Col kind) {
  switch (kind) {
    case Col::Int: {
      auto v = s.get_i64(i);
      if (!v) return std::unexpected(v.error());
      return Json(*v);
    }
    case Col::OptInt: {
      auto v = s.get_opt_i64(i);
      if (!v) return std::unexpected(v.error());
      return *v ? Json(**v) : Json(nullptr);
    }
    case Col::Text: {
      auto v = s.get_text(i);
      if (!v) return std::unexpected(v.error());
      return Json(std::move(*v));
    }
    case Col::OptText: {
      auto v = s.get_opt_text(i);
      if (!v) return std::unexpected(v.error());
      return optional_text_json(*v);
    }
    case Col::Real: {
      auto v = s.get_f64(i);
      if (!v) return std::unexpected(v.error());
      return number_json(*v);
    }
    case Col::OptReal: {
      auto v = s.get_opt_f64(i);
      if (!v) return std::unexpected(v.error());
      return *v ? number_json(**v) : Json(nullptr);
    }
  }
  return Json(nullptr);
}

}  // namespace

WriteResult<void> check_card_balance(std::string_view type, double balance) {
  // Only the type "credit_card" is checked. -5 on a card is refused, -5 on any other type passes,
  // and 0 on a card passes.
  if (type == "credit_card" && balance < 0) {
    return std::unexpected(invalid_input("Tallyroost can't show a credit on a card yet. Please enter 0."));
  }
  return {};
}

WriteResult<void> check_payment_amount(std::optional<double> amount) {
  // An absent amount passes, and so does 0; -0.01 is refused.
  if (amount && *amount < 0) return std::unexpected(invalid_input("The payment amount can't be negative."));
  return {};
}

WriteResult<Json> account_json(const DbConnection& conn, int64_t account_id) {
  auto row = conn.query_row(
      "SELECT id, name, type, current_balance, credit_limit, interest_rate, cc_monthly_payment, is_active, "
      "sort_order, notes, cc_closing_day, cc_payment_day, cc_payment_account_id, cc_is_autopay, cc_payment_type, "
      "cc_fixed_amount, loc_payment_type, balance_updated_at, created_at, updated_at FROM accounts WHERE id = ?1",
      {account_id}, [](const Statement& s) -> SqlResult<Json> {
        Json out = Json::object();
        int i = 0;
        // `i` advances with each table entry, so entry n reads column n. The first failing column
        // ends the object and its error is returned.
        for (const Column& c : kAccountColumns) {
          auto v = column_json(s, i++, c.kind);
          if (!v) return std::unexpected(v.error());
          out[c.name] = std::move(*v);
        }
        return out;
      });
  // The not-found error stands in for every read failure, including a column that fails to
  // convert.
  if (!row) return std::unexpected(not_found(item_name::kAccount, account_id));
  return std::move(*row);
}

WriteResult<std::optional<int64_t>> card_payment_bill_id(const DbConnection& conn, int64_t account_id) {
  // `sandbox_session_id IS NULL` keeps only live bills. When no bill matches, the result is an
  // empty optional rather than an error.
  return lift(query_optional_row(
      conn,
      "SELECT id FROM bills WHERE pay_to_account_id = ?1 AND parent_account_id = ?1 AND sandbox_session_id IS NULL "
      "ORDER BY id LIMIT 1",
      {account_id}, [](const Statement& s) { return s.get_i64(0); }));
}

WriteResult<std::optional<double>> statement_set_amount(const DbConnection& conn, int64_t bill_id,
                                                        std::string_view month) {
  // `ORDER BY one_month DESC` puts a this-month-only set (1) ahead of a permanent one (0) in the
  // same month. `month` is compared by equality, so it must match the stored effective_month text
  // exactly.
  return lift(query_optional_row(
      conn,
      "SELECT value FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND effective_month = ?2 "
      "AND sandbox_session_id IS NULL AND kind = 'set' ORDER BY one_month DESC LIMIT 1",
      {bill_id, std::string(month)}, [](const Statement& s) { return s.get_f64(0); }));
}

}  // namespace tr
