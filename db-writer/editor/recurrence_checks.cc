/*
 * Carries out the schedule checks shared by the recurring-item editors. Each check answers an
 * empty success or an invalid-input error whose sentence the caller passes on unchanged.
 * check_frequency_and_anchor builds on check_one_of, and check_updated_month_order picks the
 * months it then hands to check_month_order. Month texts are compared byte by byte, which orders
 * fixed-width "YYYY-MM-01" texts by date. Only clear_occurrence_completions and
 * lookup_account_type use the connection.
 */
#include "db-writer/editor/recurrence_checks.h"

#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"

namespace tr {

namespace {

// The list as the frequency message writes it: each member in double quotes (a quote or
// backslash escaped), separated by ", ", in square brackets.
std::string quoted_list(std::span<const std::string_view> items) {
  // For allowed {"monthly", "weekly"} this builds ["monthly", "weekly"]; an empty span gives [].
  std::string out = "[";
  bool first = true;
  for (std::string_view item : items) {
    if (!first) out += ", ";
    first = false;
    out += '"';
    for (char c : item) {
      // A quote or backslash gets a backslash before it, so a"b is written "a\"b" and each member
      // stays one quoted item.
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  out += ']';
  return out;
}

// Exact comparison: only these two frequencies carry an anchor date.
bool needs_anchor(std::string_view frequency) { return frequency == "weekly" || frequency == "every_2_weeks"; }

// A UTF-8 continuation byte has the form 10xxxxxx, so masking the top two bits must leave 0x80.
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

WriteResult<void> check_one_of(std::string_view field, std::span<const std::string_view> allowed,
                               std::string_view value) {
  for (std::string_view member : allowed) {
    if (member == value) return {};
  }
  // A value that matches no member, such as "Weekly" against {"weekly"} with field "frequency",
  // gives: frequency must be one of ["weekly"].
  return std::unexpected(invalid_input(std::string(field) + " must be one of " + quoted_list(allowed)));
}

WriteResult<std::optional<std::string>> check_frequency_and_anchor(std::span<const std::string_view> allowed,
                                                                   std::string_view frequency,
                                                                   const std::optional<std::string>& anchor) {
  // Membership is tested first, so an unknown frequency is reported as such even when the anchor
  // is bad too.
  if (auto known = check_one_of("frequency", allowed, frequency); !known) {
    return std::unexpected(std::move(known.error()));
  }
  if (!needs_anchor(frequency)) return std::optional<std::string>{};

  // An absent anchor becomes an empty view, so one emptiness test refuses both an absent anchor
  // and an all-white-space one.
  std::string_view trimmed = anchor ? trim_unicode_space(*anchor) : std::string_view{};
  if (trimmed.empty()) {
    return std::unexpected(invalid_input("Pick the next payday: Tallyroost uses it to find all the other paydays."));
  }
  auto date = parse_date_text(trimmed);
  if (!date) {
    return std::unexpected(invalid_input("not a date: " + std::string(trimmed) + " (expected YYYY-MM-DD)"));
  }
  // The stored text is the parsed date written back by date_text, not the text as typed.
  return std::optional<std::string>{date_text(*date)};
}

WriteResult<void> check_raise_month(std::optional<int64_t> raise_month) {
  // The range is inclusive: 0 and 13 are refused, and an absent month passes.
  if (!raise_month || (*raise_month >= 1 && *raise_month <= 12)) return {};
  return std::unexpected(invalid_input("raise_month must be 1-12, got " + std::to_string(*raise_month)));
}

WriteResult<std::optional<std::string>> parse_optional_month(const std::optional<std::string>& month) {
  if (!month) return std::optional<std::string>{};
  auto parsed = parse_calendar_month(*month);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return std::optional<std::string>{std::move(*parsed)};
}

WriteResult<void> check_month_order(std::string_view start_month, const std::optional<std::string>& end_month) {
  // With start "2025-03-01", an end of "2025-02-01" is refused, while an end of "2025-03-01"
  // passes.
  if (end_month && *end_month < start_month) {
    return std::unexpected(invalid_input("The end month can't be before the start month."));
  }
  return {};
}

WriteResult<void> check_updated_month_order(std::string_view stored_start, const std::optional<std::string>& stored_end,
                                            const std::optional<std::string>& start, bool end_given,
                                            const std::optional<std::string>& end) {
  if (!start && !end_given) return {};
  // Example: for a stored range of 2025-01 to 2025-06, an update that gives only the start
  // 2025-08-01 is checked against the stored end and refused. Giving end_given with no end clears
  // the end, and the check passes.
  return check_month_order(start ? std::string_view(*start) : stored_start, end_given ? end : stored_end);
}

int64_t month_number_of_text(std::string_view text) {
  // Fewer than 7 bytes cannot hold the month piece.
  if (text.size() < 7) return 1;
  // Bytes 6 and 7, counting from 1: the piece must not split a multi-byte character.
  if (is_utf8_continuation(text[5]) || (text.size() > 7 && is_utf8_continuation(text[7]))) return 1;
  const char a = text[5];
  const char b = text[6];
  // "2025-07-01" gives '0' and '7', so the answer is 7.
  if (is_digit(a) && is_digit(b)) return (a - '0') * 10 + (b - '0');
  // "2025-+3" gives 3 and "2025--3" gives -3; anything else falls to 1.
  if ((a == '+' || a == '-') && is_digit(b)) return a == '-' ? -(b - '0') : (b - '0');
  return 1;
}

WriteResult<void> clear_occurrence_completions(const DbConnection& conn, std::string_view event_type,
                                               int64_t event_id) {
  // ?1 is the event type, ?2 the item id and ?3 the current month's text, read when the call runs.
  auto done = conn.execute(
      "DELETE FROM event_completions WHERE event_type = ?1 AND event_id = ?2 AND occurrence > 0 AND month >= ?3",
      {std::string(event_type), event_id, current_month_text()});
  // A database failure is passed up as a WriteError of the sqlite kind.
  if (!done) return std::unexpected(WriteError::sqlite(std::move(done.error())));
  return {};
}

SqlResult<std::optional<std::string>> lookup_account_type(const DbConnection& conn, int64_t account_id) {
  // Column 0 is read as optional text, so a NULL type becomes none rather than a failure.
  return conn.query_row("SELECT type FROM accounts WHERE id = ?1", {account_id},
                        [](const Statement& s) { return s.get_opt_text(0); });
}

}  // namespace tr
