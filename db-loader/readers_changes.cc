/*
 * Reads each item's dated amount changes into a map from item id to a list of changes.
 * changes_query probes which tables compile and picks one of three statements, and all three yield
 * the same five columns: item id, month text, kind text, value and one_month. read_amount_changes
 * reads every row with the strict column cursor. It then checks each row's kind and value and
 * parses its month, stopping at the first bad row. change_value_text and number_text build the
 * value text for the error of a row whose kind is not understood.
 */
#include "db-loader/readers_changes.h"

#include <charconv>
#include <cmath>

#include "db-loader/readers_common.h"

namespace tr {

namespace {

// One row as read, before its kind and month are checked; effective_month stays text until parsed.
struct RawChange {
  int64_t item_id = 0;
  std::string effective_month;
  std::string kind;
  std::optional<double> value;
  int64_t one_month = 0;
};

// True when the statement prepares, which shows the table and column exist; the statement is never
// stepped.
bool compiles(const DbConnection& conn, const char* sql) { return conn.prepare(sql).has_value(); }

// The statement for the tables this database has, with its parameters.
std::pair<std::string, std::vector<SqlParam>> changes_query(const DbConnection& conn, std::string_view item_type,
                                                            std::optional<int64_t> sandbox) {
  // The newer table covers both item types, so it is filtered by item_type as ?1, with the sandbox
  // as ?2.
  if (compiles(conn, "SELECT 1 FROM amount_changes LIMIT 0")) {
    return {"SELECT item_id, effective_month, kind, value, one_month FROM amount_changes WHERE item_type = ?1 AND "
            "(sandbox_session_id IS NULL OR sandbox_session_id = ?2) ORDER BY item_id, effective_month, id",
            {std::string(item_type), sandbox_param(sandbox)}};
  }
  // Older databases keep income in income_adjustments, where every row reads as a 'set' of
  // new_amount with one_month 0.
  if (item_type == "income") {
    return {"SELECT income_stream_id, effective_month, 'set', new_amount, 0 FROM income_adjustments WHERE "
            "sandbox_session_id IS NULL OR sandbox_session_id = ? ORDER BY income_stream_id, effective_month",
            {sandbox_param(sandbox)}};
  }
  // Any other item type reads bill_amount_schedule. Where is_terminator exists, a terminator row's
  // value becomes NULL and so reads as 'resume'. Without that column, only a NULL amount reads as
  // 'resume'.
  std::string value = compiles(conn, "SELECT is_terminator FROM bill_amount_schedule LIMIT 0")
                          ? "CASE WHEN is_terminator = 1 THEN NULL ELSE amount END"
                          : "amount";
  return {"SELECT bill_id, effective_month, CASE WHEN (" + value + ") IS NULL THEN 'resume' ELSE 'set' END, " +
              value +
              ", 0 FROM bill_amount_schedule WHERE sandbox_session_id IS NULL OR sandbox_session_id = ? ORDER BY "
              "bill_id, effective_month",
          {sandbox_param(sandbox)}};
}

// set and percent need a value, so a 'set' with a NULL value gives nullopt and the reader fails.
// ends and resume accept any value, and every other kind text gives nullopt.
std::optional<ChangeKind> kind_of(const RawChange& r) {
  if (r.kind == "set" && r.value) return ChangeKind::set;
  if (r.kind == "percent" && r.value) return ChangeKind::percent;
  if (r.kind == "ends") return ChangeKind::ends;
  if (r.kind == "resume") return ChangeKind::resume;
  return std::nullopt;
}

std::string number_text(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  char buf[64];
  double mag = std::fabs(x);
  // Nonzero magnitudes below 1e-4 or from 1e16 up take exponent form; zero stays fixed and becomes
  // "0.0".
  if (x != 0.0 && (mag < 1e-4 || mag >= 1e16)) {
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    (void)ec;
    // "1.5e-05" and "1e+16" become "1.5e-5" and "1e16".
    std::string s(buf, end);
    auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    bool negative = exp[0] == '-';
    size_t digits = exp.find_first_not_of("+-0");
    // For "1.5e-05" the mantissa is "1.5" and the exponent is "-05", which is negative, with its
    // first digit at index 2. The result is "1.5e-5", and "1e+16" likewise becomes "1e16". An
    // exponent made only of signs and zeros would give "0".
    return mantissa + "e" + (negative ? "-" : "") + (digits == std::string::npos ? "0" : exp.substr(digits));
  }
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  (void)ec;
  std::string s(buf, end);
  // Fixed form of a whole number has no point, so 12 becomes "12.0"; 2.5 stays "2.5".
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

}  // namespace

std::string change_value_text(std::optional<double> value) {
  if (!value) return "None";
  return "Some(" + number_text(*value) + ")";
}

LoadResult<AmountChangeMap> read_amount_changes(const DbConnection& conn, std::string_view item_type,
                                                std::optional<int64_t> sandbox) {
  auto [sql, params] = changes_query(conn, item_type, sandbox);
  // Every row is read before any is checked, and a SQLite or column-kind failure returns before
  // the map is built.
  auto rows = read_rows(conn, sql, params, [](ColumnCursor& c) {
    RawChange r;
    r.item_id = c.integer();
    r.effective_month = c.text();
    r.kind = c.text();
    r.value = c.opt_real();
    r.one_month = c.integer();
    return c.finish(std::move(r));
  });
  if (!rows) return std::unexpected(std::move(rows.error()));

  AmountChangeMap out;
  for (auto& r : *rows) {
    auto kind = kind_of(r);
    if (!kind) {
      // The message names the item type, id, stored month text, kind text and value text.
      return std::unexpected(LoadError::month_parse(std::string(item_type) + " " + std::to_string(r.item_id) + " " +
                                                    r.effective_month + ": change '" + r.kind + "' with value " +
                                                    change_value_text(r.value)));
    }
    // Rows are appended in query order, so each item's list keeps that order.
    auto& list = out[r.item_id];
    auto month = parse_stored_date(r.effective_month);
    if (!month) return std::unexpected(std::move(month.error()));
    // ends and resume changes keep no value, even when the row stored one.
    bool carries_value = *kind == ChangeKind::set || *kind == ChangeKind::percent;
    // Any nonzero stored one_month counts as true.
    list.push_back(AmountChange{*month, *kind, carries_value ? r.value : std::nullopt, r.one_month != 0});
  }
  return out;
}

}  // namespace tr
