// Recurring income: the JSON of one stream, and the dated changes of a stream's amount (the
// page calls them adjustments): reading the amount part of a request, the rule that turns it
// into a stored change, adding a change with its conflict rules, editing one, and its JSON.
//
// A change is a row of `amount_changes` with `item_type` 'income' in one layer: the live plan
// (`sandbox_session_id` NULL) or one sandbox. Lookups by layer compare with IS, so NULL matches
// only live rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"
#include "engine/dates.h"

namespace tr {

// The amount part of a change request: a new amount, a percentage change, or neither.
struct NewAmount {
  double value = 0.0;
};
struct Percent {
  double value = 0.0;
};
struct Neither {};
using IncomeChangeAmount = std::variant<Neither, NewAmount, Percent>;

// A change to add. The month is passed beside it, already normalised.
struct IncomeAdjustmentBody {
  int64_t income_stream_id = 0;
  std::string effective_month;  // as the request gave it
  IncomeChangeAmount amount;    // never `Neither` here
  bool one_month = false;
  std::optional<std::string> label;
  std::optional<int64_t> sandbox_session_id;
};

// An edit of a change: what is given replaces, what is not is kept. `Neither` keeps the kind
// and value.
struct IncomeAdjustmentUpdate {
  IncomeChangeAmount amount;
  std::optional<std::string> effective_month;
  std::optional<std::string> label;
};

// A stored change's kind ("set", "percent", …) and value.
struct ChangeKindValue {
  std::string kind;
  double value = 0.0;

  bool operator==(const ChangeKindValue&) const = default;
};

// {id, scenario_id, label, amount, frequency, start_month, end_month, deposit_account_id, notes,
// created_at, escalation_rate, raise_month, pay_anchor_date, schedule_checked (a boolean)}.
// Any failure, a missing row included: "income_stream {id} not found".
[[nodiscard]] WriteResult<Json> income_stream_json(const DbConnection& conn, int64_t stream_id);

// The "percent" and "new_amount" members of `body`, each counted only when it is a JSON number.
// Both: "give new_amount or percent, not both". A body that is not an object has neither.
[[nodiscard]] WriteResult<IncomeChangeAmount> validate_income_change(const Json& body);

// A percentage of -100 or less: "a change can't take more than 100% away"; a negative new
// amount: "amount must be non-negative". Otherwise ("percent", p) or ("set", a).
[[nodiscard]] WriteResult<ChangeKindValue> income_change_kind(const IncomeChangeAmount& amount);

// Writes the change at `month` ("YYYY-MM-01") inside the caller's transaction and answers the
// row's id. The stream must exist, and its income must not end at that month in the same layer.
// Where a "set" or "percent" of the same stream, month, layer and `one_month` exists,
// `replace_existing` overwrites its kind, value and (when given) label; otherwise the add is
// refused with "{Month YYYY} already has a change ({label}). Edit that one instead."
[[nodiscard]] WriteResult<int64_t> insert_income_adjustment(const DbConnection& conn, const IncomeAdjustmentBody& body,
                                                            std::string_view month, bool replace_existing);

// The newest "set" or "percent" of the stream at exactly `month` in that layer with that flag.
[[nodiscard]] WriteResult<std::optional<int64_t>> find_income_change(const DbConnection& conn, int64_t stream_id,
                                                                     std::string_view month,
                                                                     std::optional<int64_t> sandbox_session_id,
                                                                     bool one_month);

// The kind and value of a change row.
[[nodiscard]] WriteResult<ChangeKindValue> read_change_kind_value(const DbConnection& conn, int64_t change_id);

// "March 2026".
[[nodiscard]] std::string month_long_name(Date date);

// "set to $1234.50", "+5%", "-2.5%", wrapped as "this month only: …" for a one-month change.
[[nodiscard]] std::string income_change_label(std::string_view kind, double value, bool one_month);

// {id, income_stream_id, effective_month, new_amount, percent, kind, one_month (a boolean),
// label, sandbox_session_id, created_at} of an income change of any kind; `new_amount` holds
// the value of a "set", `percent` that of a "percent". Any failure: "income_adjustment {id} not
// found".
[[nodiscard]] WriteResult<Json> income_adjustment_json(const DbConnection& conn, int64_t change_id);

// Edits a "set" or "percent" change in its own transaction and answers its JSON. Its stream,
// layer and `one_month` never change and a label cannot be cleared. Moving it to a month that
// holds another change of that stream, layer and flag: "that month already has a change; edit
// that one instead".
[[nodiscard]] WriteResult<Json> edit_income_adjustment(const DbConnection& conn, int64_t change_id,
                                                       const IncomeAdjustmentUpdate& update);

// `insert_income_adjustment` of a live change (`month` normalised) and the change's JSON, in one
// transaction of its own.
[[nodiscard]] WriteResult<Json> create_income_adjustment(const DbConnection& conn, const IncomeAdjustmentBody& body,
                                                         const std::string& month);

// The live income streams of all scenarios, by label, every column.
[[nodiscard]] SqlResult<Json> list_live_income_streams(const DbConnection& conn);
// The live income streams of one scenario, by label, every column.
[[nodiscard]] SqlResult<Json> list_scenario_income_streams(const DbConnection& conn, int64_t scenario_id);
// The stream's "set" and "percent" changes, live and of every sandbox, by month.
[[nodiscard]] SqlResult<Json> list_income_adjustments(const DbConnection& conn, int64_t stream_id);

}  // namespace tr
