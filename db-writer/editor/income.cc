/*
 * Reads and writes income streams and their income amount changes, which are rows of
 * `amount_changes` with item_type 'income' and kind 'set' or 'percent'. A request's amount is
 * first sorted into Percent, NewAmount or Neither. `income_change_kind` then turns it into a
 * kind/value pair and checks its range. Before any write, inserts and edits look for a clashing
 * change with the same stream, month, sandbox layer and one_month flag through
 * `find_income_change`. Single-row read-backs go through `one_row_json`, which turns any failure
 * into "not found", and stored flags are answered as booleans.
 */
#include "db-writer/editor/income.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "db-loader/rows_json.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

namespace tr {

namespace {

// A member that the database stores as an integer flag, answered as a boolean.
void flag_to_bool(Json& row, const char* key) {
  // A value that is not a number, such as null, becomes false. A 0 becomes false and any other
  // number becomes true.
  const Json& v = row[key];
  row[key] = v.is_number() && v != 0;
}

// The one row of `sql` (parameter ?1 = `id`) as JSON; none for no row or any failure.
std::optional<Json> one_row_json(const DbConnection& conn, std::string_view sql, int64_t id) {
  // A failed query and an empty result both give none, so callers cannot tell a database error
  // from a missing row.
  auto rows = query_rows_as_json(conn, sql, {id});
  if (!rows || rows->empty()) return std::nullopt;
  return std::move((*rows)[0]);
}

// `value` written by `std::to_chars` in fixed notation: with `precision` decimals, or in the
// shortest form that reads back as the same number when there is none.
std::string fixed_text(double value, std::optional<int> precision) {
  // The longest fixed form of a double has a little over 300 digits before the point.
  std::array<char, 512> buf{};
  // With a precision, 1234.5 and 2 give "1234.50". Without one, the shortest fixed form is used,
  // so 12.5 gives "12.5" and 0.1 gives "0.1".
  auto done = precision
                  ? std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, *precision)
                  : std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  return std::string(buf.data(), done.ptr);
}

}  // namespace

WriteResult<Json> income_stream_json(const DbConnection& conn, int64_t stream_id) {
  auto row = one_row_json(conn,
                          "SELECT id, scenario_id, label, amount, frequency, start_month, end_month, "
                          "deposit_account_id, notes, created_at, escalation_rate, raise_month, pay_anchor_date, "
                          "schedule_checked FROM income_streams WHERE id = ?1",
                          stream_id);
  // Any failure of the read, not only a missing row, is reported as "not found".
  if (!row) return std::unexpected(not_found(item_name::kIncomeStream, stream_id));
  flag_to_bool(*row, "schedule_checked");
  return std::move(*row);
}

WriteResult<IncomeChangeAmount> validate_income_change(const Json& body) {
  const std::optional<double> percent = number_member(body, "percent");
  const std::optional<double> new_amount = number_member(body, "new_amount");
  // When neither member is present the answer is Neither, which callers take as "no new amount".
  if (percent && new_amount) return std::unexpected(invalid_input("give new_amount or percent, not both"));
  if (percent) return Percent{*percent};
  if (new_amount) return NewAmount{*new_amount};
  return Neither{};
}

WriteResult<ChangeKindValue> income_change_kind(const IncomeChangeAmount& amount) {
  if (const auto* p = std::get_if<Percent>(&amount)) {
    // A percent of -100 or below is refused, while -50 halves the amount. A set amount of 0 is
    // allowed.
    if (p->value <= -100) return std::unexpected(invalid_input("a change can't take more than 100% away"));
    return ChangeKindValue{"percent", p->value};
  }
  if (const auto* a = std::get_if<NewAmount>(&amount)) {
    if (a->value < 0) return std::unexpected(invalid_input("amount must be non-negative"));
    return ChangeKindValue{"set", a->value};
  }
  // Callers pass `Neither` only where it means "no new amount" and never ask for its kind.
  std::abort();
}

WriteResult<int64_t> insert_income_adjustment(const DbConnection& conn, const IncomeAdjustmentBody& body,
                                              std::string_view month, bool replace_existing) {
  // The amount's kind and range are checked before any query runs, so a bad amount never touches
  // the database.
  auto change = income_change_kind(body.amount);
  if (!change) return std::unexpected(std::move(change.error()));

  const int64_t stream_id = body.income_stream_id;
  auto lookup = conn.prepare("SELECT id FROM income_streams WHERE id = ?1");
  if (!lookup || !query_row_present(*lookup, stream_id)) {
    return std::unexpected(not_found(item_name::kIncomeStream, stream_id));
  }

  // A missing session binds NULL for the live layer. `IS ?3` matches NULL to NULL, which `=` would
  // not.
  const SqlParam layer = opt_param(body.sandbox_session_id);
  // An 'ends' change in the same month and layer blocks any new change, whatever its one_month
  // flag.
  auto ends =
      lift(conn.query_row("SELECT EXISTS (SELECT 1 FROM amount_changes WHERE item_type = 'income' AND item_id = ?1 "
                          "AND effective_month = ?2 AND sandbox_session_id IS ?3 AND kind = 'ends')",
                          {stream_id, std::string(month), layer}, [](const Statement& s) { return s.get_i64(0); }));
  if (!ends) return std::unexpected(std::move(ends.error()));
  if (*ends != 0) {
    return std::unexpected(invalid_input("this scenario ends the income that month; remove the end first"));
  }

  auto found = find_income_change(conn, stream_id, month, body.sandbox_session_id, body.one_month);
  if (!found) return std::unexpected(std::move(found.error()));
  // Without replace_existing, a clash is refused. The message names the month and the existing
  // change, for example "… already has a change (+5%). Edit that one instead."
  if (*found && !replace_existing) {
    auto existing = read_change_kind_value(conn, **found);
    if (!existing) return std::unexpected(std::move(existing.error()));
    auto date = parse_date_text(month);
    // A month that does not parse as a date appears in the message as its raw text.
    const std::string when = date ? month_long_name(*date) : std::string(month);
    return std::unexpected(invalid_input(when + " already has a change (" +
                                         income_change_label(existing->kind, existing->value, body.one_month) +
                                         "). Edit that one instead."));
  }
  // When replacing, the existing row takes the new kind and value. Its label stays unless a new
  // one is given, and its id is answered.
  if (*found) {
    auto updated =
        lift(conn.execute("UPDATE amount_changes SET kind = ?1, value = ?2, label = COALESCE(?3, label) WHERE id = ?4",
                          {change->kind, change->value, opt_param(body.label), **found}));
    if (!updated) return std::unexpected(std::move(updated.error()));
    return **found;
  }

  // Otherwise a new row is inserted with one_month stored as 0 or 1. `last_insert_rowid` answers
  // its id.
  auto inserted = lift(conn.execute(
      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, label, sandbox_session_id, "
      "one_month) VALUES ('income', ?1, ?2, ?3, ?4, ?5, ?6, ?7)",
      {stream_id, std::string(month), change->kind, change->value, opt_param(body.label), layer,
       int64_t{body.one_month ? 1 : 0}}));
  if (!inserted) return std::unexpected(std::move(inserted.error()));
  return conn.last_insert_rowid();
}

WriteResult<std::optional<int64_t>> find_income_change(const DbConnection& conn, int64_t stream_id,
                                                       std::string_view month,
                                                       std::optional<int64_t> sandbox_session_id, bool one_month) {
  // Only 'set' and 'percent' rows are looked for, so 'ends' rows never count as a clash here. If
  // duplicates exist, the newest id is answered.
  auto id = conn.query_row(
      "SELECT id FROM amount_changes WHERE item_type = 'income' AND item_id = ?1 AND effective_month = ?2 "
      "AND sandbox_session_id IS ?3 AND one_month = ?4 AND kind IN ('set', 'percent') ORDER BY id DESC LIMIT 1",
      {stream_id, std::string(month), opt_param(sandbox_session_id), int64_t{one_month ? 1 : 0}},
      [](const Statement& s) { return s.get_i64(0); });
  if (id) return std::optional<int64_t>(*id);
  // No row is answered as an empty optional, and every other database error is passed on.
  if (id.error().kind() == SqliteError::Kind::NoRows) return std::optional<int64_t>();
  return std::unexpected(WriteError::sqlite(std::move(id.error())));
}

WriteResult<ChangeKindValue> read_change_kind_value(const DbConnection& conn, int64_t change_id) {
  // Any failure, including no row for the id, is answered as the database's error.
  return lift(conn.query_row("SELECT kind, value FROM amount_changes WHERE id = ?1", {change_id},
                             [](const Statement& s) -> SqlResult<ChangeKindValue> {
                               auto kind = s.get_text(0);
                               if (!kind) return std::unexpected(std::move(kind.error()));
                               auto value = s.get_f64(1);
                               if (!value) return std::unexpected(std::move(value.error()));
                               return ChangeKindValue{std::move(*kind), *value};
                             }));
}

std::string month_long_name(Date date) {
  static constexpr std::array<std::string_view, 12> kNames = {"January",   "February", "March",    "April",
                                                              "May",       "June",     "July",     "August",
                                                              "September", "October",  "November", "December"};
  std::string year = std::to_string(static_cast<int>(date.year()));
  // The year is zero-padded to four digits, so year 999 reads "0999".
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  // `month()` runs from 1 to 12 and indexes `kNames` from 0 to 11.
  return std::string(kNames[static_cast<unsigned>(date.month()) - 1]) + " " + year;
}

std::string income_change_label(std::string_view kind, double value, bool one_month) {
  std::string text;
  // Every kind other than 'percent' is shown as a set amount, so value 1500 reads "set to
  // $1500.00". A percent of 5 reads "+5%" and -2.5 reads "-2.5%".
  if (kind != "percent") {
    text = "set to $" + fixed_text(value, 2);
  } else {
    // A zero of either sign reads "+0%".
    if (value == 0) value = 0.0;
    text = (value >= 0 ? "+" : "") + fixed_text(value, std::nullopt) + "%";
  }
  // A one-month change reads, for example, "this month only: +5%".
  return one_month ? "this month only: " + text : text;
}

WriteResult<Json> income_adjustment_json(const DbConnection& conn, int64_t change_id) {
  // At most one of new_amount and percent is non-null, chosen by kind, and an 'ends' row has both
  // null. A change whose item_type is not 'income' is "not found".
  auto row = one_row_json(conn,
                          "SELECT id, item_id AS income_stream_id, effective_month, "
                          "CASE kind WHEN 'set' THEN value END AS new_amount, "
                          "CASE kind WHEN 'percent' THEN value END AS percent, "
                          "kind, one_month, label, sandbox_session_id, created_at FROM amount_changes "
                          "WHERE id = ?1 AND item_type = 'income'",
                          change_id);
  if (!row) return std::unexpected(not_found(item_name::kIncomeAdjustment, change_id));
  flag_to_bool(*row, "one_month");
  return std::move(*row);
}

WriteResult<Json> edit_income_adjustment(const DbConnection& conn, int64_t change_id,
                                         const IncomeAdjustmentUpdate& update) {
  // The month is parsed and the amount is checked before the transaction starts, so a bad request
  // opens nothing.
  auto month = parse_optional_month(update.effective_month);
  if (!month) return std::unexpected(std::move(month.error()));
  std::optional<ChangeKindValue> change;
  // Neither means the amount stays. Kind and value are then bound as NULL below, and COALESCE
  // keeps the stored ones.
  if (!std::holds_alternative<Neither>(update.amount)) {
    auto kind = income_change_kind(update.amount);
    if (!kind) return std::unexpected(std::move(kind.error()));
    change = std::move(*kind);
  }

  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // With the month, these are the fields that `find_income_change` uses to identify a change's
  // slot.
  struct ChangeKey {
    int64_t stream_id;
    std::optional<int64_t> sandbox_session_id;
    bool one_month;
  };
  // Only income 'set' and 'percent' changes can be edited. Any failure of this read is reported as
  // "not found".
  auto key = conn.query_row(
      "SELECT item_id, sandbox_session_id, one_month FROM amount_changes WHERE id = ?1 AND item_type = 'income' "
      "AND kind IN ('set', 'percent')",
      {change_id}, [](const Statement& s) -> SqlResult<ChangeKey> {
        auto stream = s.get_i64(0);
        if (!stream) return std::unexpected(std::move(stream.error()));
        auto layer = s.get_opt_i64(1);
        if (!layer) return std::unexpected(std::move(layer.error()));
        auto one_month = s.get_flag(2);
        if (!one_month) return std::unexpected(std::move(one_month.error()));
        return ChangeKey{*stream, *layer, *one_month};
      });
  if (!key) return std::unexpected(not_found(item_name::kIncomeAdjustment, change_id));

  // Moving to a month where another change holds the same stream, layer and flag is refused.
  // Finding the change itself is allowed.
  if (*month) {
    auto found = find_income_change(conn, key->stream_id, **month, key->sandbox_session_id, key->one_month);
    if (!found) return std::unexpected(std::move(found.error()));
    if (*found && **found != change_id) {
      return std::unexpected(invalid_input("that month already has a change; edit that one instead"));
    }
  }

  const SqlParam kind = change ? SqlParam{change->kind} : SqlParam{nullptr};
  const SqlParam value = change ? SqlParam{change->value} : SqlParam{nullptr};
  // Each column not given keeps its value through COALESCE. This also means a label cannot be
  // cleared.
  auto updated = lift(conn.execute(
      "UPDATE amount_changes SET effective_month = COALESCE(?1, effective_month), kind = COALESCE(?2, kind), "
      "value = COALESCE(?3, value), label = COALESCE(?4, label) WHERE id = ?5",
      {opt_param(*month), kind, value, opt_param(update.label), change_id}));
  if (!updated) return std::unexpected(std::move(updated.error()));
  // The answer is read inside the transaction, before the commit. If that read fails, the function
  // returns without committing.
  auto answer = income_adjustment_json(conn, change_id);
  if (!answer) return answer;
  if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  return answer;
}

WriteResult<Json> create_income_adjustment(const DbConnection& conn, const IncomeAdjustmentBody& body,
                                           const std::string& month) {
  // replace_existing is false, so an existing change in the month is refused instead of being
  // overwritten. `income_adjustment_json` builds the answer.
  return create_in_transaction(
      conn, [&] { return insert_income_adjustment(conn, body, month, false); }, income_adjustment_json);
}

SqlResult<Json> list_live_income_streams(const DbConnection& conn) {
  // Only live streams, those with no sandbox session, are listed, ordered by label.
  return query_rows_as_json(conn, "SELECT * FROM income_streams WHERE sandbox_session_id IS NULL ORDER BY label", {});
}

SqlResult<Json> list_scenario_income_streams(const DbConnection& conn, int64_t scenario_id) {
  // Only the scenario's live streams are listed, ordered by label.
  return query_rows_as_json(
      conn, "SELECT * FROM income_streams WHERE scenario_id = ?1 AND sandbox_session_id IS NULL ORDER BY label",
      {scenario_id});
}

SqlResult<Json> list_income_adjustments(const DbConnection& conn, int64_t stream_id) {
  // This lists every sandbox layer's changes, not only the live ones. They are ordered by month,
  // then the whole-month change before the one-month one, then by id. Here one_month is left as
  // the stored integer.
  return query_rows_as_json(conn,
                            "SELECT id, item_id AS income_stream_id, effective_month, "
                            "CASE kind WHEN 'set' THEN value END AS new_amount, "
                            "CASE kind WHEN 'percent' THEN value END AS percent, "
                            "kind, one_month, label, sandbox_session_id, created_at FROM amount_changes "
                            "WHERE item_type = 'income' AND kind IN ('set', 'percent') AND item_id = ?1 "
                            "ORDER BY effective_month, one_month, id",
                            {stream_id});
}

}  // namespace tr
