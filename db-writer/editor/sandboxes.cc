#include "db-writer/editor/sandboxes.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-loader/rows_json.h"
#include "db-writer/editor/bills.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/schema_v7.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// The one row that `sql` finds for `id` as an object keyed by column name. No row, or any
// failure of the read, is "{name} {id} not found": the caller cannot show the row either way.
WriteResult<Json> row_by_id(const DbConnection& conn, std::string_view sql, std::string_view name, int64_t id) {
  auto rows = query_rows_as_json(conn, sql, {id});
  if (!rows || rows->empty()) return std::unexpected(not_found(name, id));
  return std::move((*rows)[0]);
}

// The "YYYY-MM-01" of a text that reads as a date: items are counted by month, so the day a
// stored month may carry does not order it.
std::string first_of_month(std::string_view date_text) { return std::string(date_text.substr(0, 8)) + "01"; }

// The frequency and anchor checks of the item's list, then its months, which must read as
// dates as they stand, the end not in a month before the start. Answers the anchor to store.
template <typename Request>
WriteResult<std::optional<std::string>> check_schedule(std::span<const std::string_view> allowed,
                                                       const Request& req) {
  auto anchor = check_frequency_and_anchor(allowed, req.frequency, req.pay_anchor_date);
  if (!anchor) return anchor;
  if (auto ok = check_calendar_date_text(req.start_month); !ok) return std::unexpected(std::move(ok.error()));
  if (!req.end_month) return anchor;
  if (auto ok = check_calendar_date_text(*req.end_month); !ok) return std::unexpected(std::move(ok.error()));
  if (auto ok = check_month_order(first_of_month(req.start_month), first_of_month(*req.end_month)); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  return anchor;
}

using ItemReader = WriteResult<Json> (*)(const DbConnection&, int64_t);

// An edited item's table (named in SQL, so it comes from this file only), its "not found" name,
// its completion marks and its reader.
struct ItemKind {
  std::string_view table;
  std::string_view name;
  std::string_view event_type;
  ItemReader read;
};

// The stored frequency and anchor of the item of that sandbox; none when the item is not one of
// the sandbox's own.
WriteResult<std::optional<std::pair<std::string, std::optional<std::string>>>> own_item_schedule(
    const DbConnection& conn, std::string_view table, int64_t item_id, int64_t sandbox_id) {
  using Schedule = std::pair<std::string, std::optional<std::string>>;
  auto row = conn.query_row(
      "SELECT frequency, pay_anchor_date FROM " + std::string(table) + " WHERE id = ?1 AND sandbox_session_id = ?2",
      {item_id, sandbox_id}, [](const Statement& s) -> SqlResult<Schedule> {
        auto frequency = s.get_text(0);
        if (!frequency) return std::unexpected(frequency.error());
        auto anchor = s.get_opt_text(1);
        if (!anchor) return std::unexpected(anchor.error());
        return Schedule{std::move(*frequency), std::move(*anchor)};
      });
  if (!row) {
    if (row.error().kind() == SqliteError::Kind::NoRows) return std::nullopt;
    return std::unexpected(WriteError::sqlite(std::move(row.error())));
  }
  return std::move(*row);
}

// Inside the caller's transaction: finds the sandbox's own item (else "{name} {id} not found"),
// and clears the item's occurrence marks when its frequency or anchor changes.
WriteResult<void> prepare_own_item_edit(const DbConnection& conn, const ItemKind& kind, int64_t sandbox_id,
                                        int64_t item_id, std::string_view frequency,
                                        const std::optional<std::string>& anchor) {
  auto stored = own_item_schedule(conn, kind.table, item_id, sandbox_id);
  if (!stored) return std::unexpected(std::move(stored.error()));
  // Changing a row of the live plan or of another sandbox here would be wrong, and answering it
  // unchanged would tell the page the edit was saved.
  if (!*stored) return std::unexpected(not_found(kind.name, item_id));
  if ((*stored)->first != frequency || texts_differ((*stored)->second, anchor)) {
    return clear_occurrence_completions(conn, kind.event_type, item_id);
  }
  return {};
}

// Reads the item back and commits.
WriteResult<Json> read_back_and_commit(const DbConnection& conn, Transaction& tx, ItemReader read, int64_t id) {
  WriteResult<Json> row = read(conn, id);
  if (!row) return row;
  if (auto done = lift(tx.commit()); !done) return std::unexpected(std::move(done.error()));
  return row;
}

// In one transaction: the sandbox must exist; `insert_sql` adds the item, which is read back.
WriteResult<Json> insert_sandbox_item(const DbConnection& conn, int64_t sandbox_id, std::string_view insert_sql,
                              const std::vector<SqlParam>& params, ItemReader read) {
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto ok = check_sandbox_exists(conn, sandbox_id); !ok) return std::unexpected(std::move(ok.error()));
  auto id = lift(insert_row(conn, insert_sql, params));
  if (!id) return std::unexpected(std::move(id.error()));
  return read_back_and_commit(conn, *tx, read, *id);
}

// In one transaction: `prepare_own_item_edit`, then `update_sql` (which names the item and the
// sandbox itself), then the item read back.
WriteResult<Json> edit_item(const DbConnection& conn, const ItemKind& kind, int64_t sandbox_id, int64_t item_id,
                            std::string_view frequency, const std::optional<std::string>& anchor,
                            std::string_view update_sql, const std::vector<SqlParam>& params) {
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto ok = prepare_own_item_edit(conn, kind, sandbox_id, item_id, frequency, anchor); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  if (auto updated = lift(conn.execute(update_sql, params)); !updated) {
    return std::unexpected(std::move(updated.error()));
  }
  return read_back_and_commit(conn, *tx, kind.read, item_id);
}

// The baseline scenario that every sandbox stream belongs to; 1 when none is marked (the
// insert then rests on the scenario's foreign key).
int64_t baseline_scenario_id(const DbConnection& conn) {
  auto id = conn.query_row("SELECT id FROM scenarios WHERE is_baseline = 1 ORDER BY id LIMIT 1", {},
                           [](const Statement& s) { return s.get_i64(0); });
  return id.value_or(1);
}

// The sandbox's one "ends" change of the item: earlier ones in that sandbox go, and a change of
// the same month (one_month 0) becomes the "ends" row.
WriteResult<void> set_sandbox_end(const DbConnection& conn, int64_t sandbox_id, std::string_view item_type,
                                  const SandboxEnd& end, std::string_view label) {
  if (auto ok = check_calendar_date_text(end.month); !ok) return ok;
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto ok = check_sandbox_exists(conn, sandbox_id); !ok) return ok;
  const std::string type(item_type);
  auto removed = lift(conn.execute(
      "DELETE FROM amount_changes WHERE item_type = ?1 AND item_id = ?2 AND sandbox_session_id = ?3 AND kind = 'ends'",
      {type, end.item_id, sandbox_id}));
  if (!removed) return std::unexpected(std::move(removed.error()));
  auto written = lift(conn.execute(
      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, label, sandbox_session_id) "
      "VALUES (?1, ?2, ?3, 'ends', NULL, ?4, ?5) "
      "ON CONFLICT (item_type, item_id, effective_month, one_month, sandbox_session_id) "
      "WHERE sandbox_session_id IS NOT NULL "
      "DO UPDATE SET kind = 'ends', value = NULL, label = excluded.label",
      {type, end.item_id, end.month, std::string(label), sandbox_id}));
  if (!written) return std::unexpected(std::move(written.error()));
  return lift(tx->commit());
}

}  // namespace

WriteResult<Json> sandbox_session_json(const DbConnection& conn, int64_t id) {
  return row_by_id(conn,
                   "SELECT id, label, notes, is_archived, color, created_at, updated_at FROM sandbox_sessions "
                   "WHERE id = ?1",
                   item_name::kSandboxSession, id);
}

WriteResult<void> check_sandbox_exists(const DbConnection& conn, int64_t id) {
  auto sandbox = sandbox_session_json(conn, id);
  if (!sandbox) return std::unexpected(std::move(sandbox.error()));
  return {};
}

WriteResult<Json> sandbox_bill_json(const DbConnection& conn, int64_t id) {
  return row_by_id(conn, "SELECT " + std::string(kSandboxBillColumns) + " FROM bills WHERE id = ?1",
                   item_name::kBill, id);
}

WriteResult<Json> sandbox_stream_json(const DbConnection& conn, int64_t id) {
  return row_by_id(conn,
                   "SELECT " + std::string(kSandboxStreamColumns) + ", raise_month FROM income_streams WHERE id = ?1",
                   item_name::kIncomeStream, id);
}

WriteResult<Json> insert_sandbox_bill(const DbConnection& conn, int64_t sandbox_id, const SandboxBillRequest& req) {
  auto anchor = check_schedule(BILL_FREQUENCIES, req);
  if (!anchor) return std::unexpected(std::move(anchor.error()));
  return insert_sandbox_item(conn, sandbox_id,
                     "INSERT INTO bills (label, category, default_amount, frequency, start_month, end_month, "
                     "pay_from_account_id, is_active, sandbox_session_id, pay_anchor_date) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, ?8, ?9)",
                     {req.label, opt_param(req.category), req.amount, req.frequency, req.start_month,
                      opt_param(req.end_month), opt_param(req.pay_from_account_id), sandbox_id, opt_param(*anchor)},
                     sandbox_bill_json);
}

WriteResult<Json> edit_sandbox_bill(const DbConnection& conn, int64_t sandbox_id, int64_t bill_id,
                                    const SandboxBillRequest& req) {
  auto anchor = check_schedule(BILL_FREQUENCIES, req);
  if (!anchor) return std::unexpected(std::move(anchor.error()));
  return edit_item(conn, {"bills", item_name::kBill, "bill", sandbox_bill_json}, sandbox_id, bill_id, req.frequency,
                   *anchor,
                   "UPDATE bills SET pay_anchor_date = ?1, label = ?2, default_amount = ?3, frequency = ?4, "
                   "start_month = ?5, end_month = ?6, pay_from_account_id = ?7, category = ?8 "
                   "WHERE id = ?9 AND sandbox_session_id = ?10",
                   {opt_param(*anchor), req.label, req.amount, req.frequency, req.start_month,
                    opt_param(req.end_month), opt_param(req.pay_from_account_id), opt_param(req.category), bill_id,
                    sandbox_id});
}

WriteResult<Json> insert_sandbox_stream(const DbConnection& conn, int64_t sandbox_id,
                                        const SandboxStreamRequest& req) {
  if (auto ok = check_raise_month(req.raise_month); !ok) return std::unexpected(std::move(ok.error()));
  // A stream starting in July raises in July.
  const int64_t raise_month = req.raise_month.value_or(month_number_of_text(req.start_month));
  auto anchor = check_schedule(STREAM_FREQUENCIES, req);
  if (!anchor) return std::unexpected(std::move(anchor.error()));
  return insert_sandbox_item(conn, sandbox_id,
                     "INSERT INTO income_streams (scenario_id, label, amount, frequency, start_month, end_month, "
                     "deposit_account_id, sandbox_session_id, escalation_rate, raise_month, pay_anchor_date) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                     {baseline_scenario_id(conn), req.label, req.amount, req.frequency, req.start_month, opt_param(req.end_month),
                      opt_param(req.deposit_account_id), sandbox_id, opt_param(req.escalation_rate), raise_month,
                      opt_param(*anchor)},
                     sandbox_stream_json);
}

WriteResult<Json> edit_sandbox_stream(const DbConnection& conn, int64_t sandbox_id, int64_t stream_id,
                                      const SandboxStreamRequest& req) {
  if (auto ok = check_raise_month(req.raise_month); !ok) return std::unexpected(std::move(ok.error()));
  auto anchor = check_schedule(STREAM_FREQUENCIES, req);
  if (!anchor) return std::unexpected(std::move(anchor.error()));
  // Without a raise month, a stream moved to another start month raises in that month, as a new
  // stream would (the right-hand `start_month` is the stored one); kept in its month, it keeps
  // the stored raise month. The scenario is never touched.
  return edit_item(conn, {"income_streams", item_name::kIncomeStream, "income", sandbox_stream_json}, sandbox_id,
                   stream_id, req.frequency, *anchor,
                   "UPDATE income_streams SET pay_anchor_date = ?11, label = ?1, amount = ?2, frequency = ?3, "
                   "start_month = ?4, end_month = ?5, deposit_account_id = ?6, escalation_rate = ?7, "
                   "raise_month = COALESCE(?10, CASE WHEN substr(start_month, 1, 7) = substr(?4, 1, 7) "
                   "THEN raise_month ELSE ?12 END) WHERE id = ?8 AND sandbox_session_id = ?9",
                   {req.label, req.amount, req.frequency, req.start_month, opt_param(req.end_month),
                    opt_param(req.deposit_account_id), opt_param(req.escalation_rate), stream_id, sandbox_id,
                    opt_param(req.raise_month), opt_param(*anchor), month_number_of_text(req.start_month)});
}

WriteResult<Json> set_sandbox_cutoff(const DbConnection& conn, int64_t sandbox_id, const SandboxEnd& end) {
  if (auto ok = set_sandbox_end(conn, sandbox_id, "income", end, "Harvest: income ends"); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  return Json{{"income_stream_id", end.item_id}, {"cutoff_month", end.month}, {"sandbox_session_id", sandbox_id}};
}

WriteResult<Json> set_sandbox_bill_stop(const DbConnection& conn, int64_t sandbox_id, const SandboxEnd& end) {
  if (auto ok = set_sandbox_end(conn, sandbox_id, "bill", end, "Harvest: expense ends"); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  return Json{{"bill_id", end.item_id}, {"stop_month", end.month}, {"sandbox_session_id", sandbox_id}};
}

}  // namespace tr
