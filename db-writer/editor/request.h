// What every plan-editor operation and writing command shares for reading a request: the
// invalid-input error, the "not found" sentences, the month normaliser, the required id and the
// event-type check. Pure: no connection, no state. The writer's one home for request reading; the
// JSON of answers is db-loader/json_util.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "db-loader/json_util.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The invalid-input error holding a copy of `sentence`.
[[nodiscard]] WriteError invalid_input(std::string_view sentence);
// `invalid_input` as a failed result: the writer's invalid-input error ("invalid: {sentence}").
[[nodiscard]] inline std::unexpected<WriteError> refuse_invalid(std::string_view sentence) {
  return std::unexpected(invalid_input(sentence));
}

// The names that the "not found" sentences use for each kind of item. One-time items use their
// table's name.
namespace item_name {
inline constexpr std::string_view kAccount = "account";
inline constexpr std::string_view kBill = "bill";
inline constexpr std::string_view kBillScheduleEntry = "bill schedule entry";
inline constexpr std::string_view kChart = "chart";
inline constexpr std::string_view kMilestone = "milestone";
inline constexpr std::string_view kScenario = "scenario";
inline constexpr std::string_view kScenarioSwitch = "scenario_switch";
inline constexpr std::string_view kTransfer = "transfer";
inline constexpr std::string_view kIncomeStream = "income_stream";
inline constexpr std::string_view kIncomeAdjustment = "income_adjustment";
inline constexpr std::string_view kSandboxSession = "sandbox_session";
inline constexpr std::string_view kOneTimeIncome = "one_time_income";
inline constexpr std::string_view kOneTimeExpenses = "one_time_expenses";
}  // namespace item_name

// The invalid-input error "{name} {id} not found".
[[nodiscard]] WriteError not_found(std::string_view name, int64_t id);

// The value of a JSON integer that fits a signed 64-bit integer; none for anything else
// (fractions, exponents, texts, integers above INT64_MAX).
[[nodiscard]] std::optional<int64_t> json_i64(const Json& v);

// Request bodies are read key by key with a test of the JSON type; a value of another type, or a
// body that is not an object, counts as absent.
// The member `key` of `obj` when it is a JSON string (a copy), else none.
[[nodiscard]] std::optional<std::string> text_member(const Json& obj, std::string_view key);
// The member `key` of `obj` when it is a JSON integer within the signed 64-bit range, else none.
[[nodiscard]] std::optional<int64_t> i64_member(const Json& obj, std::string_view key);
// The member `key` of `obj` when it is a JSON number with a whole value that a signed 64-bit
// integer can hold (2 and 2.0 alike), else none.
[[nodiscard]] std::optional<int64_t> whole_i64_member(const Json& obj, std::string_view key);
// The member `key` of `obj` when it is any JSON number, as a 64-bit real, else none.
[[nodiscard]] std::optional<double> number_member(const Json& obj, std::string_view key);
// The member `key` of `obj` when it is a JSON boolean, else none.
[[nodiscard]] std::optional<bool> flag_member(const Json& obj, std::string_view key);

// A month from a request as "YYYY-MM-01": Unicode white space trimmed, the year part (before the
// first hyphen) 4 bytes, the month part (up to a second hyphen or the end) 2 bytes; a day is
// dropped. The characters themselves are not checked. Otherwise "bad month: {trimmed}".
[[nodiscard]] WriteResult<std::string> parse_month(std::string_view text);

// `parse_month`, and then the result must be a real calendar date ("2025-13-01" is not), because
// the loader parses every stored month and one bad month would break every projection. Every
// writer that stores a month uses this. Failure: "bad month: {trimmed}".
[[nodiscard]] WriteResult<std::string> parse_calendar_month(std::string_view text);

// A past month is a record of what happened, so nothing planned in it changes: `month`, a
// normalised "YYYY-MM-01", before the current month is "past months can't be changed".
[[nodiscard]] WriteResult<void> refuse_past_month(std::string_view month);

// For months stored as received: the text must read as a calendar date ("%Y-%m-%d") as it
// stands; otherwise "bad month: {text}".
[[nodiscard]] WriteResult<void> check_calendar_date_text(std::string_view text);

// The text with Unicode white space (the White_Space property) removed at both ends. Bytes that
// are not UTF-8 count as not white space.
[[nodiscard]] std::string_view trim_unicode_space(std::string_view text);

// A required key's value, or "{key} required" as invalid input.
template <typename T>
[[nodiscard]] WriteResult<T> required(std::optional<T> value, std::string_view key) {
  if (!value) return std::unexpected(invalid_input(std::string(key) + " required"));
  return std::move(*value);
}

// The member `key` of `body` as a signed 64-bit integer, else "{key} required".
[[nodiscard]] WriteResult<int64_t> required_id_field(const Json& body, std::string_view key);

// One of "bill", "income", "one_time_income", "one_time_expense", "transfer", byte for byte;
// otherwise "Invalid event_type: {text}".
[[nodiscard]] WriteResult<void> check_event_type(std::string_view text);

}  // namespace tr
