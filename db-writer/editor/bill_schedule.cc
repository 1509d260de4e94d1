/*
 * Keeps a bill's amount schedule in amount_changes. Permanent rows (one_month 0) hold a "set" that
 * gives an amount from its month on, until a later "resume". This-month-only rows (one_month 1)
 * cover a single month. Seasonal bills also keep a usual amount for each calendar month in
 * monthly_overrides. Lookups and upserts touch only live rows, those with a NULL
 * sandbox_session_id, while update and delete act on whatever row has the given id. The save,
 * update and delete functions open their own transaction; the helpers they call write inside
 * whatever transaction the caller holds.
 */
#include "db-writer/editor/bill_schedule.h"

#include <charconv>
#include <utility>

#include "db-loader/json_util.h"
#include "db-loader/readers_common.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// A read that produced nothing is JSON null.
WriteResult<Json> json_or_null(WriteResult<std::optional<Json>>&& row) {
  // An error passes through unchanged, an empty optional becomes null and a row becomes its JSON.
  if (!row) return std::unexpected(std::move(row.error()));
  if (!*row) return Json(nullptr);
  return std::move(**row);
}

// The month number of "YYYY-MM-01": the two bytes after the year, with an optional sign.
std::optional<int64_t> month_number_of(std::string_view month) {
  // A text shorter than seven bytes has no month part. For "YYYY-07-01" the slice is "07" and
  // from_chars reads 7. A slice such as "7x" fails, because not every byte is consumed.
  if (month.size() < 7) return std::nullopt;
  std::string_view digits = month.substr(5, 2);
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -n : n;
}

// The change and its entry, written in one transaction: a permanent one or a this-month-only one.
WriteResult<Json> save_entry(const DbConnection& conn, int64_t bill_id, std::string_view month_text,
                             std::optional<double> amount, const std::optional<std::string>& label, bool one_month) {
  // The month is normalised before the transaction begins, so a bad month fails without starting
  // one.
  auto month = parse_calendar_month(month_text);
  if (!month) return std::unexpected(std::move(month.error()));
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // amount_changes has no foreign key: a row for a missing bill would be stored and never used.
  if (auto bill = is_seasonal_bill(conn, bill_id); !bill) {
    if (bill.error().kind() == SqliteError::Kind::NoRows) return std::unexpected(not_found(item_name::kBill, bill_id));
    return std::unexpected(WriteError::sqlite(std::move(bill.error())));
  }
  // A terminator carries no label, whatever the request held.
  const std::optional<std::string> stored_label = amount ? label : std::nullopt;
  if (auto w = upsert_bill_amount_change(conn, bill_id, ChangeSource::User, *month, amount, stored_label, one_month);
      !w) {
    return std::unexpected(std::move(w.error()));
  }
  // The id is looked up by bill, month and flag after the upsert, because an insert and an update
  // of an existing row both leave exactly that one row.
  auto id = find_bill_change_id(conn, bill_id, *month, one_month);
  if (!id) return std::unexpected(std::move(id.error()));
  // The entry is read back before the commit, and a failed read returns without committing.
  auto entry = bill_schedule_entry_json(conn, *id);
  if (!entry) return entry;
  if (auto c = lift(tx->commit()); !c) return std::unexpected(std::move(c.error()));
  return entry;
}

}  // namespace

std::string_view change_source_text(ChangeSource source) {
  // A value outside the four enumerators falls back to "user".
  switch (source) {
    case ChangeSource::User:
      return "user";
    case ChangeSource::Prune:
      return "prune";
    case ChangeSource::Statement:
      return "statement";
    case ChangeSource::System:
      return "system";
  }
  return "user";
}

WriteResult<void> upsert_bill_amount_change(const DbConnection& conn, int64_t bill_id, ChangeSource source,
                                            std::string_view month, std::optional<double> value,
                                            const std::optional<std::string>& label, bool one_month) {
  // The conflict target covers live rows only, so a bill holds at most one permanent row and one
  // this-month-only row per month. A repeat write replaces kind, value, label and source, and
  // keeps the row's id and created_at. The parameters are, in order: bill, month, kind, value,
  // label, source, flag.
  return execute_sql(conn,
                     "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, label, source, "
                     "one_month) VALUES ('bill', ?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(item_type, item_id, "
                     "effective_month, one_month) WHERE sandbox_session_id IS NULL DO UPDATE SET kind = excluded.kind, "
                     "value = excluded.value, label = excluded.label, source = excluded.source",
                     {bill_id, std::string(month), std::string(value ? "set" : "resume"), opt_param(value),
                      opt_param(label), std::string(change_source_text(source)), int64_t{one_month ? 1 : 0}});
}

WriteResult<void> delete_one_month_bill_change(const DbConnection& conn, int64_t bill_id, std::string_view month) {
  // Removes only the live this-month-only row at exactly `month`; permanent rows and other months
  // are kept.
  return execute_sql(conn,
                     "DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND "
                     "effective_month = ?2 AND sandbox_session_id IS NULL AND one_month = 1",
                     {bill_id, std::string(month)});
}

WriteResult<void> set_seasonal_month_amount(const DbConnection& conn, int64_t bill_id, std::string_view month,
                                            double amount) {
  // Any failure of the seasonal read, whether the bill is missing or not, is reported as the bill
  // not found.
  auto seasonal = is_seasonal_bill(conn, bill_id);
  if (!seasonal) return std::unexpected(not_found(item_name::kBill, bill_id));
  if (!*seasonal) return std::unexpected(invalid_input("only a seasonal bill has a usual amount per month"));
  auto month_number = month_number_of(month);
  if (!month_number) return std::unexpected(invalid_input("bad month: " + std::string(month)));
  // The key holds no year, so writing for month number 7 replaces the usual amount for month 7
  // whatever year `month` names.
  auto put = execute_sql(conn,
                         "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT(bill_id, month_number) DO UPDATE SET amount = excluded.amount",
                         {bill_id, *month_number, amount});
  if (!put) return std::unexpected(std::move(put.error()));
  // The this-month-only change at exactly `month` is then removed, so it no longer sits beside the
  // new usual amount.
  return delete_one_month_bill_change(conn, bill_id, month);
}

WriteResult<void> delete_bill_changes_from(const DbConnection& conn, int64_t bill_id, std::string_view month) {
  // Deletes every live change at or after `month`, permanent or this-month-only, of any kind.
  auto gone = execute_sql(conn,
                          "DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND "
                          "effective_month >= ?2 AND sandbox_session_id IS NULL",
                          {bill_id, std::string(month)});
  if (!gone) return std::unexpected(std::move(gone.error()));
  // Example: a "set" before `month` and another "set" after it. The later one was just deleted, so
  // the earlier one now governs `month`, and a system "resume" is written at `month` to end its
  // amount there. When nothing governs, or the governing row is a "resume", nothing is added.
  auto governing = governing_bill_change(conn, bill_id, month);
  if (!governing) return std::unexpected(std::move(governing.error()));
  if (!*governing || (*governing)->is_resume) return {};
  return upsert_bill_amount_change(conn, bill_id, ChangeSource::System, month, std::nullopt, std::nullopt, false);
}

WriteResult<int64_t> find_bill_change_id(const DbConnection& conn, int64_t bill_id, std::string_view month,
                                         bool one_month) {
  // When no row matches, the result is a failure, not an empty result.
  return lift(conn.query_row(
      "SELECT id FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND "
      "effective_month = ?2 AND sandbox_session_id IS NULL AND one_month = ?3",
      {bill_id, std::string(month), int64_t{one_month ? 1 : 0}}, [](const Statement& s) { return s.get_i64(0); }));
}

WriteResult<Json> bill_schedule_entry_json(const DbConnection& conn, int64_t row_id) {
  // A "resume" row's stored value is reported as a null amount. Any read failure, a missing row
  // included, becomes the schedule entry not found.
  auto entry = conn.query_row(
      "SELECT id, item_id, effective_month, CASE WHEN kind = 'resume' THEN NULL ELSE value END, label, created_at, "
      "one_month FROM amount_changes WHERE id = ?1 AND item_type = 'bill'",
      {row_id}, [](const Statement& s) {
        // The cursor reads the columns in SELECT order, so the reads below must follow that order.
        ColumnCursor c(s);
        const int64_t id = c.integer();
        const int64_t bill_id = c.integer();
        std::string month = c.text();
        const std::optional<double> amount = c.opt_real();
        std::optional<std::string> label = c.opt_text();
        std::string created_at = c.text();
        const bool one_month = c.flag();
        return c.finish(Json{{"id", id},
                             {"bill_id", bill_id},
                             {"effective_month", std::move(month)},
                             {"amount", optional_number_json(amount)},
                             {"label", optional_text_json(label)},
                             {"created_at", std::move(created_at)},
                             {"one_month", one_month}});
      });
  if (!entry) return std::unexpected(not_found(item_name::kBillScheduleEntry, row_id));
  return std::move(*entry);
}

WriteResult<std::optional<GoverningBillChange>> governing_bill_change(const DbConnection& conn, int64_t bill_id,
                                                                      std::string_view month) {
  // Only permanent "set" or "resume" rows at or before `month` count, and the latest effective
  // month wins; rows of any other kind are skipped.
  return lift(query_optional_row(
      conn,
      "SELECT kind = 'resume', source, value FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND "
      "effective_month <= ?2 AND sandbox_session_id IS NULL AND one_month = 0 AND kind IN ('set', 'resume') "
      "ORDER BY effective_month DESC LIMIT 1",
      {bill_id, std::string(month)}, [](const Statement& s) {
        ColumnCursor c(s);
        GoverningBillChange change;
        change.is_resume = c.flag();
        change.source = c.text();
        // A "resume" carries no value, so the value column is read only for a "set".
        if (!change.is_resume) change.value = c.opt_real();
        return c.finish(std::move(change));
      }));
}

WriteResult<Json> governing_bill_change_row(const DbConnection& conn, int64_t bill_id, std::string_view month) {
  // Unlike governing_bill_change, any permanent kind except "ends" qualifies here, so a "percent"
  // row can be returned. Equal months fall back to the highest id, and no row gives JSON null.
  return json_or_null(lift(query_optional_row(
      conn,
      "SELECT id, kind, value, effective_month FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND "
      "effective_month <= ?2 AND sandbox_session_id IS NULL AND one_month = 0 AND kind <> 'ends' "
      "ORDER BY effective_month DESC, id DESC LIMIT 1",
      {bill_id, std::string(month)}, [](const Statement& s) {
        ColumnCursor c(s);
        const int64_t id = c.integer();
        std::string kind = c.text();
        const std::optional<double> value = c.opt_real();
        std::string effective_month = c.text();
        return c.finish(Json{{"id", id},
                             {"kind", std::move(kind)},
                             {"value", optional_number_json(value)},
                             {"effective_month", std::move(effective_month)}});
      })));
}

WriteResult<Json> existing_amount_change(const DbConnection& conn, std::string_view item_type, int64_t item_id,
                                         std::string_view month, bool one_month) {
  // Works for any item type. Only a row with the exact month and flag counts, "ends" rows
  // excluded; the highest id wins, and no row gives null.
  return json_or_null(lift(query_optional_row(
      conn,
      "SELECT id, kind, value FROM amount_changes WHERE item_type = ?1 AND item_id = ?2 AND effective_month = ?3 "
      "AND sandbox_session_id IS NULL AND one_month = ?4 AND kind <> 'ends' ORDER BY id DESC LIMIT 1",
      {std::string(item_type), item_id, std::string(month), int64_t{one_month ? 1 : 0}}, [](const Statement& s) {
        ColumnCursor c(s);
        const int64_t id = c.integer();
        std::string kind = c.text();
        const std::optional<double> value = c.opt_real();
        return c.finish(Json{{"id", id}, {"kind", std::move(kind)}, {"value", optional_number_json(value)}});
      })));
}

SqlResult<bool> is_seasonal_bill(const DbConnection& conn, int64_t bill_id) {
  // A missing bill comes back as the wrapper's no-rows failure, which save_entry uses to tell a
  // missing bill from a read error.
  return conn.query_row("SELECT is_seasonal FROM bills WHERE id = ?1", {bill_id},
                        [](const Statement& s) { return s.get_flag(0); });
}

WriteResult<bool> bill_change_exists_at(const DbConnection& conn, int64_t bill_id, std::string_view month) {
  // True when any live permanent row, of any kind, sits at exactly `month`.
  return lift(
      conn.query_row("SELECT EXISTS(SELECT 1 FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 "
                     "AND effective_month = ?2 AND sandbox_session_id IS NULL AND one_month = 0)",
                     {bill_id, std::string(month)}, [](const Statement& s) { return s.get_flag(0); }));
}

WriteResult<Json> save_bill_schedule_entry(const DbConnection& conn, const BillScheduleBody& body) {
  // Writes a permanent change. No past-month check is made here, unlike save_month_override.
  return save_entry(conn, body.bill_id, body.effective_month, body.amount, body.label, false);
}

WriteResult<Json> save_month_override(const DbConnection& conn, const MonthOverrideBody& body) {
  auto month = parse_calendar_month(body.effective_month);
  if (!month) return std::unexpected(std::move(month.error()));
  // A this-month-only override for a past month is refused before any transaction begins.
  // save_entry then parses the already normalised month again.
  if (auto r = refuse_past_month(*month); !r) return std::unexpected(std::move(r.error()));
  return save_entry(conn, body.bill_id, *month, body.amount, body.label, true);
}

WriteResult<Json> save_bill_usual_amount(const DbConnection& conn, int64_t bill_id, std::string_view month_text,
                                         double amount) {
  auto month = parse_calendar_month(month_text);
  if (!month) return std::unexpected(std::move(month.error()));
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // The seasonal write and the removal of the one-month change both run in this transaction, which
  // is committed only after both succeed.
  if (auto w = set_seasonal_month_amount(conn, bill_id, *month, amount); !w)
    return std::unexpected(std::move(w.error()));
  if (auto c = lift(tx->commit()); !c) return std::unexpected(std::move(c.error()));
  // The answer echoes the normalised month and amount; it does not re-read the stored row.
  return Json{{"bill_id", bill_id}, {"month", *month}, {"amount", number_json(amount)}};
}

WriteResult<void> delete_bill_schedule_entry(const DbConnection& conn, int64_t row_id) {
  // What is known of the row before it is deleted. It is needed after the delete to decide whether
  // a following "resume" is left ending nothing.
  struct Row {
    int64_t bill_id = 0;
    std::string month;
    bool is_resume = false;
    bool is_live = false;
    bool one_month = false;
  };
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // A missing id reads as an empty optional. The delete then removes nothing, and the call still
  // commits and succeeds.
  auto row = lift(query_optional_row(
      conn,
      "SELECT item_id, effective_month, kind = 'resume', sandbox_session_id, one_month FROM amount_changes "
      "WHERE id = ?1 AND item_type = 'bill'",
      {row_id}, [](const Statement& s) {
        ColumnCursor c(s);
        Row row;
        row.bill_id = c.integer();
        row.month = c.text();
        row.is_resume = c.flag();
        // A NULL sandbox_session_id marks the row as live.
        row.is_live = !c.opt_integer().has_value();
        row.one_month = c.flag();
        return c.finish(std::move(row));
      }));
  if (!row) return std::unexpected(std::move(row.error()));
  // The row is deleted by id, whether it is live or belongs to a sandbox.
  auto gone = execute_sql(conn, "DELETE FROM amount_changes WHERE id = ?1 AND item_type = 'bill'", {row_id});
  if (!gone) return std::unexpected(std::move(gone.error()));

  // A "resume" only ends the permanent amount before it. With the deleted "set" gone, the next
  // "resume" would end nothing, unless an earlier "set" still governs.
  if (*row && !(*row)->one_month && (*row)->is_live && !(*row)->is_resume) {
    const Row& r = **row;
    struct Next {
      int64_t id = 0;
      bool is_resume = false;
    };
    // Finds the next permanent "set" or "resume" after the deleted month. Example: a "set" in
    // month 2, a "resume" in month 5, and the set is deleted. If no earlier "set" now governs
    // month 2, the resume is deleted too; if a "set" in month 1 governs, the resume stays as its
    // end.
    auto next = lift(query_optional_row(
        conn,
        "SELECT id, kind = 'resume' FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND "
        "effective_month > ?2 AND sandbox_session_id IS NULL AND one_month = 0 AND kind IN ('set', 'resume') "
        "ORDER BY effective_month ASC LIMIT 1",
        {r.bill_id, r.month}, [](const Statement& s) {
          ColumnCursor c(s);
          Next next;
          next.id = c.integer();
          next.is_resume = c.flag();
          return c.finish(next);
        }));
    if (!next) return std::unexpected(std::move(next.error()));
    if (*next && (*next)->is_resume) {
      // This lookup runs after the delete and live permanent rows are unique per month, so only
      // changes before that month remain to govern it.
      auto governing = governing_bill_change(conn, r.bill_id, r.month);
      if (!governing) return std::unexpected(std::move(governing.error()));
      if (!*governing || (*governing)->is_resume) {
        auto orphan = execute_sql(conn, "DELETE FROM amount_changes WHERE id = ?1", {(*next)->id});
        if (!orphan) return std::unexpected(std::move(orphan.error()));
      }
    }
  }
  return lift(tx->commit());
}

WriteResult<Json> update_bill_schedule_entry(const DbConnection& db, int64_t entry_id, const Json& body) {
  // Every member is optional; an absent member leaves its column unchanged through COALESCE.
  const std::optional<double> amount = number_member(body, "amount");
  const std::optional<std::string> label = text_member(body, "label");
  std::optional<std::string> month;
  if (auto given = text_member(body, "effective_month")) {
    // A given month is normalised before the transaction begins, so a bad month fails without
    // starting one.
    auto normalised = parse_calendar_month(*given);
    if (!normalised) return std::unexpected(std::move(normalised.error()));
    month = std::move(*normalised);
  }
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  // Any failure of this read, not only a missing row, becomes the entry not found.
  auto exists = db.query_row("SELECT id FROM amount_changes WHERE id = ?1 AND item_type = 'bill'", {entry_id},
                             [](const Statement& s) { return s.get_i64(0); });
  if (!exists) return std::unexpected(not_found(item_name::kBillScheduleEntry, entry_id));
  // An amount makes the row the user's "set"; an "ends" or "percent" row takes no amount and
  // then stays as it is.
  auto updated = lift(db.execute(
      "UPDATE amount_changes SET value = COALESCE(?1, value), kind = CASE WHEN ?1 IS NOT NULL THEN 'set' ELSE kind "
      "END, source = CASE WHEN ?1 IS NOT NULL THEN 'user' ELSE source END, label = COALESCE(?2, label), "
      "effective_month = COALESCE(?3, effective_month) WHERE id = ?4 AND item_type = 'bill' AND "
      "(?1 IS NULL OR kind IN ('set', 'resume'))",
      {opt_param(amount), opt_param(label), opt_param(month), entry_id}));
  if (!updated) return std::unexpected(std::move(updated.error()));
  // The entry is read back inside the transaction, so it shows the row as updated, or unchanged
  // when the WHERE skipped it. An amount given for an "ends" or "percent" row also drops the label
  // and month sent with it.
  auto entry = bill_schedule_entry_json(db, entry_id);
  if (!entry) return entry;
  if (auto c = lift(tx->commit()); !c) return std::unexpected(std::move(c.error()));
  return entry;
}

}  // namespace tr
