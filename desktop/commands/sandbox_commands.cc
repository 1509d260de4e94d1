#include "desktop/commands/sandbox_commands.h"

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-writer/editor/bills.h"
#include "db-writer/editor/request.h"
#include "db-writer/editor/sandboxes.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"
#include "desktop/commands/body_fields.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// Argument positions.
constexpr size_t kSandbox = 0;   // every other command
constexpr size_t kSandboxBody = 1;
constexpr size_t kItem = 1;  // streamId or billId
constexpr size_t kItemBody = 2;

// The fields of a sandbox that create, update and duplicate read from their body.
struct SandboxFields {
  std::optional<std::string> label;
  std::optional<std::string> notes;
  std::optional<int64_t> is_archived;
  std::optional<std::string> color;
};

SandboxFields read_sandbox_fields(const Json& body) {
  return {text_member(body, "label"), text_member(body, "notes"), i64_member(body, "is_archived"),
          text_member(body, "color")};
}

// The sandbox's label, or the bare "label required".
std::expected<std::string, CommandError> required_label(const SandboxFields& f) {
  if (!f.label) return std::unexpected(command_error_from_literal("label required"));
  return *f.label;
}

// Reads a required key; its absence is the bare "{key} required".
template <typename T>
std::expected<T, CommandError> required_key(std::optional<T> value, std::string_view key) {
  if (!value) return std::unexpected(command_error_from_literal(std::string(key) + " required"));
  return std::move(*value);
}

// The label, amount, frequency and start month that streams and bills share, in reading order.
template <typename Request>
std::expected<Request, CommandError> read_item_head(const Json& body) {
  Request r;
  auto label = required_key(text_member(body, "label"), "label");
  if (!label) return std::unexpected(std::move(label.error()));
  r.label = std::move(*label);
  auto amount = required_key(number_member(body, "amount"), "amount");
  if (!amount) return std::unexpected(std::move(amount.error()));
  r.amount = *amount;
  r.frequency = text_member(body, "frequency").value_or("monthly");
  auto start = required_key(text_member(body, "start_month"), "start_month");
  if (!start) return std::unexpected(std::move(start.error()));
  r.start_month = std::move(*start);
  r.end_month = text_member(body, "end_month");
  return r;
}

std::expected<SandboxStreamRequest, CommandError> read_stream_request(const Json& body) {
  auto r = read_item_head<SandboxStreamRequest>(body);
  if (!r) return r;
  r->deposit_account_id = i64_member(body, "deposit_account_id");
  r->escalation_rate = number_member(body, "escalation_rate");
  r->raise_month = i64_member(body, "raise_month");
  r->pay_anchor_date = text_member(body, "pay_anchor_date");
  return r;
}

std::expected<SandboxBillRequest, CommandError> read_bill_request(const Json& body) {
  auto r = read_item_head<SandboxBillRequest>(body);
  if (!r) return r;
  r->pay_from_account_id = i64_member(body, "pay_from_account_id");
  r->category = text_member(body, "category");
  r->pay_anchor_date = text_member(body, "pay_anchor_date");
  return r;
}

// The item id under `id_key` (read first), then the month under `month_key`.
std::expected<SandboxEnd, CommandError> read_end(const Json& body, std::string_view id_key,
                                                 std::string_view month_key) {
  auto id = required_key(i64_member(body, id_key), id_key);
  if (!id) return std::unexpected(std::move(id.error()));
  auto month = required_key(text_member(body, month_key), month_key);
  if (!month) return std::unexpected(std::move(month.error()));
  return SandboxEnd{*id, std::move(*month)};
}

// A command that reads `Request` from its body and hands it to a plan-editor operation.
template <typename Read, typename Operate>
void run_item_write(CommandContext& ctx, size_t body_position, Read&& read, Operate&& operate) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto request = std::forward<Read>(read)(ctx.args.json(body_position));
    if (!request) return std::unexpected(std::move(request.error()));
    return answered(std::forward<Operate>(operate)(db, *request));
  });
}

// One DELETE of an item of the sandbox; ?1 the item id, ?2 the sandbox. Matching nothing is fine.
void run_item_delete(CommandContext& ctx, std::string_view sql) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return answered(write_in_transaction(
        db,
        [&] {
          return execute_sql(db, sql, {ctx.args.i64(kItem), ctx.args.i64(kSandbox)});
        },
        []() -> WriteResult<Json> { return Json(nullptr); }));
  });
}

// The tables whose rows belong to a sandbox, in the order a deletion empties them. Milestones
// go with the sandbox's own row; charts outlive it without their sandbox.
constexpr std::array<std::string_view, 8> kSandboxTables = {
    "income_streams",  "amount_changes", "bills",    "one_time_income", "one_time_expenses",
    "transfer_changes", "transfers",     "scenario_switches"};

// What a copy of a sandbox takes over of each row of its source's own items.
constexpr std::string_view kStreamColumns =
    "scenario_id, label, amount, frequency, pay_anchor_date, schedule_checked, start_month, end_month, "
    "deposit_account_id, escalation_rate, raise_month";
constexpr std::string_view kBillColumns =
    "label, category, default_amount, frequency, pay_anchor_date, start_month, end_month, pay_from_account_id, "
    "is_active, raise_month";
constexpr std::string_view kTransferColumns =
    "label, from_account_id, to_account_id, frequency, amount_mode, amount, keep_at_least, start_month, end_month, "
    "stop_after_total, moved_before, notes";

// Copies the row `old_id` of `table` into the sandbox `copy_id`; answers the new row's id. The
// table and column names come from this file only.
WriteResult<int64_t> copy_row(const DbConnection& db, std::string_view table, std::string_view columns,
                              int64_t copy_id, int64_t old_id) {
  const std::string t(table);
  const std::string c(columns);
  return insert_row(
      db, "INSERT INTO " + t + " (" + c + ", sandbox_session_id) SELECT " + c + ", ?1 FROM " + t + " WHERE id = ?2",
      {copy_id, old_id});
}

// Copies each of the source's own streams or bills, in id order, and points the copied amount
// changes of that item at its copy: the copy then projects like its source, and deleting the
// source (whose items take their amount changes with them) leaves the copy whole.
WriteResult<void> copy_items(const DbConnection& db, std::string_view table, std::string_view columns,
                             std::string_view item_type, int64_t source_id, int64_t copy_id) {
  auto ids = lift(collect_id_column(
      db, "SELECT id FROM " + std::string(table) + " WHERE sandbox_session_id = ?1 ORDER BY id", {source_id}));
  if (!ids) return std::unexpected(std::move(ids.error()));
  for (int64_t old_id : *ids) {
    auto new_id = copy_row(db, table, columns, copy_id, old_id);
    if (!new_id) return std::unexpected(std::move(new_id.error()));
    if (auto moved = execute_sql(db,
                                 "UPDATE amount_changes SET item_id = ?1 WHERE item_type = ?2 AND item_id = ?3 "
                                 "AND sandbox_session_id = ?4",
                                 {*new_id, std::string(item_type), old_id, copy_id});
        !moved) {
      return moved;
    }
  }
  return {};
}

// Copies the source's transfers in id order, each with copies of its changes; the changes the
// source made move to the copy, live ones stay live changes of the new transfer.
WriteResult<void> copy_transfers(const DbConnection& db, int64_t source_id, int64_t copy_id) {
  auto ids = lift(collect_id_column(db, "SELECT id FROM transfers WHERE sandbox_session_id = ?1 ORDER BY id",
                                    {source_id}));
  if (!ids) return std::unexpected(std::move(ids.error()));
  for (int64_t old_id : *ids) {
    auto new_id = copy_row(db, "transfers", kTransferColumns, copy_id, old_id);
    if (!new_id) return std::unexpected(std::move(new_id.error()));
    if (auto copied = execute_sql(db,
                                  "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month, "
                                  "sandbox_session_id) SELECT ?1, effective_month, kind, value, one_month, "
                                  "sandbox_session_id FROM transfer_changes WHERE transfer_id = ?2 ORDER BY id",
                                  {*new_id, old_id});
        !copied) {
      return copied;
    }
    if (auto moved = execute_sql(db,
                                 "UPDATE transfer_changes SET sandbox_session_id = ?1 WHERE transfer_id = ?2 "
                                 "AND sandbox_session_id = ?3",
                                 {copy_id, *new_id, source_id});
        !moved) {
      return moved;
    }
  }
  return {};
}

// Everything `duplicate_sandbox` copies, inside the caller's transaction.
WriteResult<void> copy_sandbox(const DbConnection& db, int64_t source_id, int64_t copy_id) {
  if (auto copied =
          execute_sql(db,
                      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, "
                      "source, label, sandbox_session_id) SELECT item_type, item_id, effective_month, kind, "
                      "value, one_month, source, label, ?1 FROM amount_changes WHERE sandbox_session_id = ?2 "
                      "ORDER BY id",
                      {copy_id, source_id});
      !copied) {
    return copied;
  }
  if (auto copied = copy_items(db, "income_streams", kStreamColumns, "income", source_id, copy_id); !copied) {
    return copied;
  }
  if (auto copied = copy_items(db, "bills", kBillColumns, "bill", source_id, copy_id); !copied) return copied;
  if (auto copied = copy_transfers(db, source_id, copy_id); !copied) return copied;
  // The source's changes to live transfers.
  return execute_sql(db,
                     "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month, "
                     "sandbox_session_id) SELECT c.transfer_id, c.effective_month, c.kind, c.value, c.one_month, ?1 "
                     "FROM transfer_changes c JOIN transfers t ON t.id = c.transfer_id "
                     "WHERE c.sandbox_session_id = ?2 AND t.sandbox_session_id IS NULL ORDER BY c.id",
                     {copy_id, source_id});
}

}  // namespace

void create_sandbox_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const SandboxFields f = read_sandbox_fields(ctx.args.json(kBodyArg));
    auto label = required_label(f);
    if (!label) return std::unexpected(std::move(label.error()));
    int64_t id = 0;
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          auto inserted =
              insert_row(db, "INSERT INTO sandbox_sessions (label, notes, is_archived, color) VALUES (?1, ?2, ?3, ?4)",
                         {*label, opt_param(f.notes), f.is_archived.value_or(0), opt_param(f.color)});
          if (!inserted) return std::unexpected(std::move(inserted.error()));
          id = *inserted;
          return {};
        },
        [&] { return sandbox_session_json(db, id); }));
  });
}

void update_sandbox_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kSandbox);
    const SandboxFields f = read_sandbox_fields(ctx.args.json(kSandboxBody));
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          if (auto found = check_sandbox_exists(db, id); !found) return found;
          return execute_sql(
              db,
              "UPDATE sandbox_sessions SET label = COALESCE(?1, label), notes = COALESCE(?2, notes), "
              "is_archived = COALESCE(?3, is_archived), color = COALESCE(?4, color) WHERE id = ?5",
              {opt_param(f.label), opt_param(f.notes), opt_param(f.is_archived), opt_param(f.color), id});
        },
        [&] { return sandbox_session_json(db, id); }));
  });
}

void delete_sandbox_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kSandbox);
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          if (auto found = check_sandbox_exists(db, id); !found) return found;
          for (std::string_view table : kSandboxTables) {
            if (auto done =
                    execute_sql(db, "DELETE FROM " + std::string(table) + " WHERE sandbox_session_id = ?1", {id});
                !done) {
              return done;
            }
          }
          return execute_sql(db, "DELETE FROM sandbox_sessions WHERE id = ?1", {id});
        },
        []() -> WriteResult<Json> { return Json(nullptr); }));
  });
}

void duplicate_sandbox_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t source_id = ctx.args.i64(kSandbox);
    const SandboxFields f = read_sandbox_fields(ctx.args.json(kSandboxBody));
    auto label = required_label(f);
    if (!label) return std::unexpected(std::move(label.error()));
    int64_t copy_id = 0;
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          if (auto found = check_sandbox_exists(db, source_id); !found) return found;
          // A copy is never archived, whatever the body says.
          auto inserted = insert_row(db, "INSERT INTO sandbox_sessions (label, notes, color) VALUES (?1, ?2, ?3)",
                                     {*label, opt_param(f.notes), opt_param(f.color)});
          if (!inserted) return std::unexpected(std::move(inserted.error()));
          copy_id = *inserted;
          return copy_sandbox(db, source_id, copy_id);
        },
        [&] { return sandbox_session_json(db, copy_id); }));
  });
}

void create_sandbox_stream_command(CommandContext& ctx) {
  run_item_write(ctx, kSandboxBody, read_stream_request, [&](const DbConnection& db, const SandboxStreamRequest& r) {
    return insert_sandbox_stream(db, ctx.args.i64(kSandbox), r);
  });
}

void update_sandbox_stream_command(CommandContext& ctx) {
  run_item_write(ctx, kItemBody, read_stream_request, [&](const DbConnection& db, const SandboxStreamRequest& r) {
    return edit_sandbox_stream(db, ctx.args.i64(kSandbox), ctx.args.i64(kItem), r);
  });
}

void delete_sandbox_stream_command(CommandContext& ctx) {
  run_item_delete(ctx, "DELETE FROM income_streams WHERE id = ?1 AND sandbox_session_id = ?2");
}

void create_sandbox_cutoff_command(CommandContext& ctx) {
  run_item_write(
      ctx, kSandboxBody, [](const Json& body) { return read_end(body, "income_stream_id", "cutoff_month"); },
      [&](const DbConnection& db, const SandboxEnd& end) { return set_sandbox_cutoff(db, ctx.args.i64(kSandbox), end); });
}

void delete_sandbox_cutoff_command(CommandContext& ctx) {
  run_item_delete(ctx,
                  "DELETE FROM amount_changes WHERE item_type = 'income' AND item_id = ?1 AND sandbox_session_id = ?2 "
                  "AND kind = 'ends'");
}

void create_sandbox_bill_stop_command(CommandContext& ctx) {
  run_item_write(
      ctx, kSandboxBody, [](const Json& body) { return read_end(body, "bill_id", "stop_month"); },
      [&](const DbConnection& db, const SandboxEnd& end) {
        return set_sandbox_bill_stop(db, ctx.args.i64(kSandbox), end);
      });
}

void delete_sandbox_bill_stop_command(CommandContext& ctx) {
  run_item_delete(ctx,
                  "DELETE FROM amount_changes WHERE item_type = 'bill' AND item_id = ?1 AND sandbox_session_id = ?2 "
                  "AND kind = 'ends'");
}

void create_sandbox_bill_command(CommandContext& ctx) {
  run_item_write(ctx, kSandboxBody, read_bill_request, [&](const DbConnection& db, const SandboxBillRequest& r) {
    return insert_sandbox_bill(db, ctx.args.i64(kSandbox), r);
  });
}

void update_sandbox_bill_command(CommandContext& ctx) {
  run_item_write(ctx, kItemBody, read_bill_request, [&](const DbConnection& db, const SandboxBillRequest& r) {
    return edit_sandbox_bill(db, ctx.args.i64(kSandbox), ctx.args.i64(kItem), r);
  });
}

void delete_sandbox_bill_command(CommandContext& ctx) {
  run_item_delete(ctx, "DELETE FROM bills WHERE id = ?1 AND sandbox_session_id = ?2");
}

}  // namespace tr
