#include "desktop/commands/bill_schedule_commands.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "db-writer/editor/bill_schedule.h"
#include "db-writer/editor/request.h"
#include "db-writer/preview/bill_change_preview.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"
#include "db-writer/editor/body_fields.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// The bill and month keys, which every body but the update's requires, in that order.
struct BillMonth {
  int64_t bill_id = 0;
  std::string month;
};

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
  if (member == body.end()) return refuse_bare("amount required (null = terminator)");
  const Json* amount = &*member;
  if (!amount->is_null() && !amount->is_number()) return refuse_bare("amount must be a number or null");
  auto key = read_bill_month(body);
  if (!key) return std::unexpected(std::move(key.error()));
  std::optional<double> value;
  if (amount->is_number()) value = amount->get<double>();
  return BillScheduleBody{key->bill_id, std::move(key->month), value, text_member(body, "label")};
}

// The edit of one schedule row: what is given replaces, what is not is kept.
WriteResult<Json> edit_schedule_entry(const DbConnection& db, int64_t entry_id, const Json& body) {
  const std::optional<double> amount = number_member(body, "amount");
  const std::optional<std::string> label = text_member(body, "label");
  std::optional<std::string> month;
  if (auto given = text_member(body, "effective_month")) {
    auto normalised = parse_calendar_month(*given);
    if (!normalised) return std::unexpected(std::move(normalised.error()));
    month = std::move(*normalised);
  }
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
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
  auto entry = bill_schedule_entry_json(db, entry_id);
  if (!entry) return entry;
  if (auto c = lift(tx->commit()); !c) return std::unexpected(std::move(c.error()));
  return entry;
}

}  // namespace

void create_bill_schedule_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto body = read_schedule_body(ctx.args.json(kBodyArg));
    if (!body) return std::unexpected(std::move(body.error()));
    return answered(save_bill_schedule_entry(db, *body));
  });
}

void update_bill_schedule_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return answered(edit_schedule_entry(db, ctx.args.i64(kIdArg), ctx.args.json(kIdBodyArg)));
  });
}

void delete_bill_schedule_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return removed(delete_bill_schedule_entry(db, ctx.args.i64(kIdArg)));
  });
}

void set_month_override_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    auto req = read_bill_month_amount(body);
    if (!req) return std::unexpected(std::move(req.error()));
    return answered(save_month_override(
        db, {req->key.bill_id, std::move(req->key.month), req->amount, text_member(body, "label")}));
  });
}

void set_bill_usual_amount_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    auto req = read_bill_month_amount(body);
    if (!req) return std::unexpected(std::move(req.error()));
    return answered(save_bill_usual_amount(db, req->key.bill_id, req->key.month, req->amount));
  });
}

void preview_bill_change_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    auto req = read_bill_month_amount(body);
    if (!req) return std::unexpected(std::move(req.error()));
    return answered(bill_change_preview(db, req->key.bill_id, req->key.month, req->amount, preview_count(body)));
  });
}

}  // namespace tr
