/*
 * Turns sandbox commands into plan-editor calls. Each command takes its positional arguments and
 * reads any body inside the database callback given to run_db_command, then hands the editor's
 * result to answered or removed. Item writes share run_item_write, which pairs a reader with an
 * editor operation; the reader checks required keys in a fixed order, so the first missing key
 * becomes the answer and the operation never runs. The lists pass a fixed reader to answer_list,
 * with the sandbox id taken from the first argument.
 */
#include "desktop/commands/sandbox_commands.h"

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-writer/editor/bills.h"
#include "db-writer/editor/body_fields.h"
#include "db-writer/editor/request.h"
#include "db-writer/editor/sandbox_sessions.h"
#include "db-writer/editor/sandboxes.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// Argument positions.
constexpr size_t kSandbox = 0;   // every other command
// Position 1 holds the body when a command names only the sandbox. When the command also names an
// item, position 1 holds the item id and the body moves to position 2.
constexpr size_t kSandboxBody = 1;
constexpr size_t kItem = 1;  // streamId or billId
constexpr size_t kItemBody = 2;

// Every key is optional here, so an empty body yields all-empty fields; each command decides which
// keys are required.
SandboxSessionFields read_sandbox_fields(const Json& body) {
  return {text_member(body, "label"), text_member(body, "notes"), i64_member(body, "is_archived"),
          text_member(body, "color")};
}

// The sandbox's label, or the bare "label required".
std::expected<std::string, CommandError> required_label(const SandboxSessionFields& f) {
  if (!f.label) return std::unexpected(command_error_from_literal("label required"));
  return *f.label;
}

// Reads a required key; its absence is the bare "{key} required".
template <typename T>
std::expected<T, CommandError> required_key(std::optional<T> value, std::string_view key) {
  // The key doubles as the message, e.g. key "amount" gives "amount required"; a present value is
  // moved out.
  if (!value) return std::unexpected(command_error_from_literal(std::string(key) + " required"));
  return std::move(*value);
}

// The label, amount, frequency and start month that streams and bills share, in reading order.
template <typename Request>
std::expected<Request, CommandError> read_item_head(const Json& body) {
  // Keys are checked in the order label, amount, start_month, so a body lacking both amount and
  // start_month answers "amount required". Frequency falls back to "monthly" and end_month may
  // stay empty.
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
  // A failed head already has the right result type, so it is returned unchanged. The optional
  // extras are read only after the required keys passed.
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
  // The id is checked before the month, so a body lacking both answers with the id key, e.g.
  // "bill_id required".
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
    // The body is read inside the callback, after the database opened. A reader error returns
    // before operate runs, so nothing is written.
    auto request = std::forward<Read>(read)(ctx.args.json(body_position));
    if (!request) return std::unexpected(std::move(request.error()));
    return answered(std::forward<Operate>(operate)(db, *request));
  });
}

// Answers what `read` lists of the sandbox named by the first argument.
void answer_sandbox_list(CommandContext& ctx, SqlResult<Json> (*read)(const DbConnection&, int64_t)) {
  // The id is read once here and captured by reference for the reader call.
  const int64_t sandbox = ctx.args.i64(kIdArg);
  answer_list(ctx, [&](const DbConnection& db) { return read(db, sandbox); });
}

}  // namespace

void create_sandbox_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const SandboxSessionFields f = read_sandbox_fields(ctx.args.json(kBodyArg));
    // Only the label's presence is checked; the fields, label included, go on to the editor as
    // they were read.
    if (auto label = required_label(f); !label) return std::unexpected(std::move(label.error()));
    return answered(create_sandbox_session(db, f));
  });
}

void update_sandbox_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kSandbox);
    return answered(update_sandbox_session(db, id, read_sandbox_fields(ctx.args.json(kSandboxBody))));
  });
}

void delete_sandbox_command(CommandContext& ctx) {
  // Only the sandbox id is read; this command takes no body.
  run_db_command(ctx, [&](DbConnection& db) { return removed(delete_sandbox_session(db, ctx.args.i64(kSandbox))); });
}

void duplicate_sandbox_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t source_id = ctx.args.i64(kSandbox);
    const SandboxSessionFields f = read_sandbox_fields(ctx.args.json(kSandboxBody));
    if (auto label = required_label(f); !label) return std::unexpected(std::move(label.error()));
    return answered(duplicate_sandbox_session(db, source_id, f));
  });
}

void create_sandbox_stream_command(CommandContext& ctx) {
  run_item_write(ctx, kSandboxBody, read_stream_request, [&](const DbConnection& db, const SandboxStreamRequest& r) {
    // The sandbox id is read when the operation runs, after the body was accepted.
    return insert_sandbox_stream(db, ctx.args.i64(kSandbox), r);
  });
}

void update_sandbox_stream_command(CommandContext& ctx) {
  run_item_write(ctx, kItemBody, read_stream_request, [&](const DbConnection& db, const SandboxStreamRequest& r) {
    // The update keeps the sandbox id at 0, the stream id at 1 (kItem) and its body at 2.
    return edit_sandbox_stream(db, ctx.args.i64(kSandbox), ctx.args.i64(kItem), r);
  });
}

void delete_sandbox_stream_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) {
    return removed(remove_sandbox_stream(db, ctx.args.i64(kSandbox), ctx.args.i64(kItem)));
  });
}

void create_sandbox_cutoff_command(CommandContext& ctx) {
  // Cut-offs have no body reader of their own: read_end takes the stream id under income_stream_id
  // and the month under cutoff_month.
  run_item_write(
      ctx, kSandboxBody, [](const Json& body) { return read_end(body, "income_stream_id", "cutoff_month"); },
      [&](const DbConnection& db, const SandboxEnd& end) { return set_sandbox_cutoff(db, ctx.args.i64(kSandbox), end); });
}

void delete_sandbox_cutoff_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) {
    // Here the item position holds the income stream's id, so the cut-off is found by sandbox and
    // stream rather than by an id of its own.
    return removed(remove_sandbox_cutoff(db, ctx.args.i64(kSandbox), ctx.args.i64(kItem)));
  });
}

void create_sandbox_bill_stop_command(CommandContext& ctx) {
  // Bill stops reuse read_end with bill_id and stop_month, so a missing bill_id is reported before
  // a missing month.
  run_item_write(
      ctx, kSandboxBody, [](const Json& body) { return read_end(body, "bill_id", "stop_month"); },
      [&](const DbConnection& db, const SandboxEnd& end) {
        return set_sandbox_bill_stop(db, ctx.args.i64(kSandbox), end);
      });
}

void delete_sandbox_bill_stop_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) {
    return removed(remove_sandbox_bill_stop(db, ctx.args.i64(kSandbox), ctx.args.i64(kItem)));
  });
}

void create_sandbox_bill_command(CommandContext& ctx) {
  run_item_write(ctx, kSandboxBody, read_bill_request, [&](const DbConnection& db, const SandboxBillRequest& r) {
    return insert_sandbox_bill(db, ctx.args.i64(kSandbox), r);
  });
}

void update_sandbox_bill_command(CommandContext& ctx) {
  // Same layout as a stream update: sandbox at 0, bill at 1, body at 2.
  run_item_write(ctx, kItemBody, read_bill_request, [&](const DbConnection& db, const SandboxBillRequest& r) {
    return edit_sandbox_bill(db, ctx.args.i64(kSandbox), ctx.args.i64(kItem), r);
  });
}

void delete_sandbox_bill_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) {
    return removed(remove_sandbox_bill(db, ctx.args.i64(kSandbox), ctx.args.i64(kItem)));
  });
}

void list_sandboxes_command(CommandContext& ctx) { answer_list(ctx, list_sandbox_sessions); }

// The per-sandbox lists differ only in the reader they pass; each takes its sandbox id from
// kIdArg.
void list_sandbox_streams_command(CommandContext& ctx) { answer_sandbox_list(ctx, list_sandbox_streams); }

void list_sandbox_cutoffs_command(CommandContext& ctx) { answer_sandbox_list(ctx, list_sandbox_cutoffs); }

void list_sandbox_bill_stops_command(CommandContext& ctx) { answer_sandbox_list(ctx, list_sandbox_bill_stops); }

void list_sandbox_bills_command(CommandContext& ctx) { answer_sandbox_list(ctx, list_sandbox_bills); }

}  // namespace tr
