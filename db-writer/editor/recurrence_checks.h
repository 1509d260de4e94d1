// The schedule checks that every editor of a recurring item (bills, income streams, transfers and
// the sandbox variants) shares, so that each refuses the same inputs with the same words: the
// frequency and its anchor date, the raise month, optional months, the order of the start and end
// months, the default raise month, the schedule-change test, the clearing of occurrence marks and
// an account's type.
// None opens or ends a transaction; the two that touch the database run inside the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db-loader/sqlite.h"
#include "db-writer/store/schema_v7.h"
#include "db-writer/store/write_error.h"

namespace tr {

// `value` must equal one of `allowed` (exact, case-sensitive), else
// "{field} must be one of [\"…\", …]" with the list in order.
[[nodiscard]] WriteResult<void> check_one_of(std::string_view field, std::span<const std::string_view> allowed,
                                             std::string_view value);

// The frequency must be one of `allowed` (exact, case-sensitive), else
// "frequency must be one of [\"…\", …]" with the list in order. "weekly" and "every_2_weeks"
// need an anchor date: absent or blank gives "Pick the next payday: Tallyroost uses it to find
// all the other paydays."; one that does not read as "%Y-%m-%d" (after trimming) gives
// "not a date: {trimmed} (expected YYYY-MM-DD)". Answers the normalised anchor to store, or
// none for every other frequency (a given anchor is then dropped unchecked).
[[nodiscard]] WriteResult<std::optional<std::string>> check_frequency_and_anchor(
    std::span<const std::string_view> allowed, std::string_view frequency, const std::optional<std::string>& anchor);

// A given raise month must be 1 to 12, else "raise_month must be 1-12, got {value}".
[[nodiscard]] WriteResult<void> check_raise_month(std::optional<int64_t> raise_month);

// None stays none; a text becomes "YYYY-MM-01" by `parse_calendar_month`, since every month
// these callers store is later read back as a date.
[[nodiscard]] WriteResult<std::optional<std::string>> parse_optional_month(const std::optional<std::string>& month);

// An item that ends before it starts is counted in no month: an end month before the start month
// is refused with "The end month can't be before the start month.". Both are "YYYY-MM-01" texts;
// no end month is always in order.
[[nodiscard]] WriteResult<void> check_month_order(std::string_view start_month,
                                                  const std::optional<std::string>& end_month);

// The same for an update, on the months it leaves: a start it gives replaces the stored one, and
// an end it gives (`end_given`, none clearing it) the stored end. An update that gives neither is
// not checked, so a stored item keeps taking the changes that leave its months alone.
[[nodiscard]] WriteResult<void> check_updated_month_order(std::string_view stored_start,
                                                          const std::optional<std::string>& stored_end,
                                                          const std::optional<std::string>& start, bool end_given,
                                                          const std::optional<std::string>& end);

// The month number spelt by bytes 6 and 7 of a "YYYY-MM…" text (two digits, or a sign and a
// digit); 1 when the text is shorter, the piece splits a character, or it does not read.
[[nodiscard]] int64_t month_number_of_text(std::string_view text);

// Whether two optional texts differ: exact bytes; none equals only none.
[[nodiscard]] inline bool texts_differ(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a != b;
}

// Deletes the item's completion marks of occurrence above 0 from the current month on: after
// a schedule change the occurrence numbers no longer name the same dates. Marks of occurrence
// 0 and of earlier months stay.
[[nodiscard]] WriteResult<void> clear_occurrence_completions(const DbConnection& conn, std::string_view event_type,
                                                             int64_t event_id);

// The account's type (none if the column were NULL). No such account is the wrapper's no-rows
// failure (`SqliteError::Kind::NoRows`), which callers treat as no type to check.
[[nodiscard]] SqlResult<std::optional<std::string>> lookup_account_type(const DbConnection& conn, int64_t account_id);

}  // namespace tr
