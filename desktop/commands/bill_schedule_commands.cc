/*
 * Commands that edit a bill's amount schedule. Each one reads its `body` keys inside the
 * `run_db_command` work, so a path or open failure is answered before any refused key. The local
 * readers check keys in a fixed order and stop at the first one that is missing. A refused key is
 * answered as its bare sentence. The results from the editor are then wrapped by `answered` or
 * `removed`.
 */
#include "desktop/commands/bill_schedule_commands.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "db-writer/editor/bill_schedule.h"
#include "db-writer/editor/bills.h"
#include "db-writer/editor/request.h"
#include "db-writer/preview/bill_change_preview.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// The bill and month keys, which every body but the update's requires, in that order.
struct BillMonth {
  int64_t bill_id = 0;
  std::string month;
};

// The check stops at the first missing key, so a body lacking both keys is answered only with
// "bill_id required".
std::expected<BillMonth, CommandError> read_bill_month(const Json& body) {
  auto bill_id = i64_member(body, "bill_id");
  if (!bill_id) return refuse_bare("bill_id required");
  auto month = text_member(body, "effective_month");
  if (!month) return refuse_bare("effective_month required");
  return BillMonth{*bill_id, std::move(*month)};
}

// The bill and month keys, then an amount that must be a number.
struct BillMonthAmount {
  BillMonth key;
  double amount = 0.0;
};

// The key checks run before the amount check, so a body with no `bill_id` and no `amount` answers
// "bill_id required", not the amount sentence.
std::expected<BillMonthAmount, CommandError> read_bill_month_amount(const Json& body) {
  auto key = read_bill_month(body);
  if (!key) return std::unexpected(std::move(key.error()));
  auto amount = number_member(body, "amount");
  if (!amount) return refuse_bare("amount must be a number");
  return BillMonthAmount{std::move(*key), *amount};
}

// The body of `create_bill_schedule`: the amount comes first, and null means a terminator.
std::expected<BillScheduleBody, CommandError> read_schedule_body(const Json& body) {
  const auto member = body.find("amount");  // none in a body that is not an object
  // The amount is checked before the bill and month keys, so an empty body `{}` answers the amount
  // sentence even though `bill_id` is also missing.
  if (member == body.end()) return refuse_bare("amount required (null = terminator)");
  const Json* amount = &*member;
  // A present `"amount": null` passes this test, but a text such as `"12"` is refused.
  if (!amount->is_null() && !amount->is_number()) return refuse_bare("amount must be a number or null");
  auto key = read_bill_month(body);
  if (!key) return std::unexpected(std::move(key.error()));
  // Stays empty when the amount is null, and that empty value is what marks the entry as a
  // terminator.
  std::optional<double> value;
  if (amount->is_number()) value = amount->get<double>();
  return BillScheduleBody{key->bill_id, std::move(key->month), value, text_member(body, "label")};
}

}  // namespace

void create_bill_schedule_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // The body is read only after the connection is open, matching the order that the bill
    // commands keep.
    auto body = read_schedule_body(ctx.args.json(kBodyArg));
    if (!body) return std::unexpected(std::move(body.error()));
    return answered(save_bill_schedule_entry(db, *body));
  });
}

void update_bill_schedule_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // The raw update object is handed to `update_bill_schedule_entry` as it stands; no key of it
    // is read here.
    return answered(update_bill_schedule_entry(db, ctx.args.i64(kIdArg), ctx.args.json(kIdBodyArg)));
  });
}

void delete_bill_schedule_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // `removed` turns a successful deletion into a JSON null answer.
    return removed(delete_bill_schedule_entry(db, ctx.args.i64(kIdArg)));
  });
}

void set_month_override_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    auto req = read_bill_month_amount(body);
    if (!req) return std::unexpected(std::move(req.error()));
    // The label is optional and is passed along as read, whether present or absent.
    return answered(save_month_override(
        db, {req->key.bill_id, std::move(req->key.month), req->amount, text_member(body, "label")}));
  });
}

void set_bill_usual_amount_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    auto req = read_bill_month_amount(body);
    if (!req) return std::unexpected(std::move(req.error()));
    // Unlike `set_month_override`, this command reads no `label`.
    return answered(save_bill_usual_amount(db, req->key.bill_id, req->key.month, req->amount));
  });
}

void preview_bill_change_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    auto req = read_bill_month_amount(body);
    if (!req) return std::unexpected(std::move(req.error()));
    // `preview_count` falls back to 2 upcoming amounts when `count` is absent or is not a whole
    // number of 0 or more.
    return answered(bill_change_preview(db, req->key.bill_id, req->key.month, req->amount, preview_count(body)));
  });
}

// A read-only list, so a failed statement is answered as the loader's database error behind the
// command name.
void get_all_bill_schedules_command(CommandContext& ctx) { answer_list(ctx, list_live_bill_schedules); }

}  // namespace tr
