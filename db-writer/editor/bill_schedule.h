// A bill's amount schedule: the dated live changes of its amount in `amount_changes` (from a month
// on, for one month only, or back to the bill's own amount with a "resume"), and a seasonal bill's
// usual amount for one calendar month in `monthly_overrides`.
//
// The row operations and readers run inside the caller's transaction; the saves run their own.
// Every row written here is a live row (`sandbox_session_id` NULL).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Who wrote a bill amount change, as stored in `amount_changes`.`source`.
enum class ChangeSource : uint8_t {
  User,       // "user": the schedule commands and the previews
  Prune,      // "prune": the debt-payoff strategy
  Statement,  // "statement": the statement window
  System,     // "system": writers that end an earlier amount with a "resume"
};

// "user", "prune", "statement" or "system".
[[nodiscard]] std::string_view change_source_text(ChangeSource source);

// A permanent change or a terminator, as `create_bill_schedule` reads it. No amount means a
// "resume"; its label is never stored.
struct BillScheduleBody {
  int64_t bill_id = 0;
  std::string effective_month;  // as the request gave it
  std::optional<double> amount;
  std::optional<std::string> label;
};

// A this-month-only amount, as `set_month_override` reads it.
struct MonthOverrideBody {
  int64_t bill_id = 0;
  std::string effective_month;  // as the request gave it
  double amount = 0.0;
  std::optional<std::string> label;
};

// The permanent change in force at a month, as `governing_bill_change` reads it.
struct GoverningBillChange {
  bool is_resume = false;
  std::string source;
  std::optional<double> value;  // present for a "set" only

  bool operator==(const GoverningBillChange&) const = default;
};

// --- Row operations (inside the caller's transaction) ---

// Writes the bill's live change at `month` with this `one_month` flag: a "set" of `value`, or a
// "resume" when there is none. An existing row of that key is overwritten in place (id and
// `created_at` kept, label replaced, also by none). The month is stored as given.
[[nodiscard]] WriteResult<void> upsert_bill_amount_change(const DbConnection& conn, int64_t bill_id,
                                                          ChangeSource source, std::string_view month,
                                                          std::optional<double> value,
                                                          const std::optional<std::string>& label, bool one_month);

// Removes the bill's live this-month-only change at `month`, if any.
[[nodiscard]] WriteResult<void> delete_one_month_bill_change(const DbConnection& conn, int64_t bill_id,
                                                             std::string_view month);

// Stores `amount` as the seasonal bill's usual amount of the calendar month of `month`
// ("YYYY-MM-01"), in every year, and removes a this-month-only change at `month` so the new amount
// shows there. Refuses a bill that is missing ("bill {} not found") or not seasonal.
[[nodiscard]] WriteResult<void> set_seasonal_month_amount(const DbConnection& conn, int64_t bill_id,
                                                          std::string_view month, double amount);

// Removes every live change of the bill dated in or after `month`; when a "set" from before the
// month would still govern, ends it with a "resume" at the month (source "system").
[[nodiscard]] WriteResult<void> delete_bill_changes_from(const DbConnection& conn, int64_t bill_id,
                                                         std::string_view month);

// --- Readers ---

// The id of the bill's live change at exactly `month` with that flag; no row is a SQLite failure.
[[nodiscard]] WriteResult<int64_t> find_bill_change_id(const DbConnection& conn, int64_t bill_id,
                                                       std::string_view month, bool one_month);

// {id, bill_id, effective_month, amount, label, created_at, one_month} of a bill change row (live
// or sandbox); `amount` is null for a "resume". Any failure: "bill schedule entry {} not found".
[[nodiscard]] WriteResult<Json> bill_schedule_entry_json(const DbConnection& conn, int64_t row_id);

// The live permanent "set" or "resume" with the latest month not after `month`, or none.
[[nodiscard]] WriteResult<std::optional<GoverningBillChange>> governing_bill_change(const DbConnection& conn,
                                                                                    int64_t bill_id,
                                                                                    std::string_view month);

// The same change as a row, "percent" included: {id, kind, value, effective_month}, or null.
[[nodiscard]] WriteResult<Json> governing_bill_change_row(const DbConnection& conn, int64_t bill_id,
                                                          std::string_view month);

// The newest live change of a bill or income stream at exactly `month` with that flag, other than
// an "ends": {id, kind, value}, or null.
[[nodiscard]] WriteResult<Json> existing_amount_change(const DbConnection& conn, std::string_view item_type,
                                                       int64_t item_id, std::string_view month, bool one_month);

// Whether the bill is seasonal; a missing bill is the wrapper's no-rows failure.
[[nodiscard]] SqlResult<bool> is_seasonal_bill(const DbConnection& conn, int64_t bill_id);

// True when a live permanent change of any kind sits at exactly `month`.
[[nodiscard]] WriteResult<bool> bill_change_exists_at(const DbConnection& conn, int64_t bill_id,
                                                      std::string_view month);

// --- Saves (each in its own transaction; a failure leaves nothing behind) ---

// `create_bill_schedule`: the permanent change or terminator at the normalised month; answers
// its entry.
[[nodiscard]] WriteResult<Json> save_bill_schedule_entry(const DbConnection& conn, const BillScheduleBody& body);

// `set_month_override`: the this-month-only "set" at the normalised month, which must not be
// before the current month ("past months can't be changed"); answers its entry.
[[nodiscard]] WriteResult<Json> save_month_override(const DbConnection& conn, const MonthOverrideBody& body);

// `set_bill_usual_amount`: answers {bill_id, month, amount}.
[[nodiscard]] WriteResult<Json> save_bill_usual_amount(const DbConnection& conn, int64_t bill_id,
                                                       std::string_view month, double amount);

// Deletes one bill change row. Deleting a live permanent "set" also deletes the "resume" that
// followed it when that "resume" no longer ends anything. A missing id succeeds unchanged.
[[nodiscard]] WriteResult<void> delete_bill_schedule_entry(const DbConnection& conn, int64_t row_id);

// The edit of one schedule row from an update body, in one transaction of its own: what is given
// (`amount`, `label`, `effective_month`) replaces, what is not is kept. Answers the row.
[[nodiscard]] WriteResult<Json> update_bill_schedule_entry(const DbConnection& conn, int64_t entry_id,
                                                           const Json& body);

}  // namespace tr
