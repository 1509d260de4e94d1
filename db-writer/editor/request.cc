/*
 * Implements the request helpers: error builders, JSON member readers that test the value's type
 * and answer none on any mismatch, and the month and event-type checks. Trimming walks UTF-8 code
 * points with ICU's U8_NEXT and U8_PREV and tests the White_Space property. parse_calendar_month
 * runs parse_month and then runs parse_date_text on its result. The month errors quote the trimmed
 * input.
 */
#include "db-writer/editor/request.h"

#include "engine/dates.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cmath>
#include <limits>

namespace tr {

WriteError invalid_input(std::string_view sentence) { return WriteError::invalid(std::string(sentence)); }

WriteError not_found(std::string_view name, int64_t id) {
  std::string s(name);
  s += ' ';
  s += std::to_string(id);
  // not_found("bill", 42) gives "bill 42 not found".
  s += " not found";
  return WriteError::invalid(std::move(s));
}

std::optional<int64_t> json_i64(const Json& v) {
  // Unsigned is tested first because is_number_integer is also true for unsigned values. Without
  // this test, 2^63 held as uint64 would wrap to a negative number through get<int64_t>.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  // Floats, including 2.0, are neither kind, so they give none.
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

std::optional<std::string> text_member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
}

std::optional<int64_t> i64_member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  return it != obj.end() ? json_i64(*it) : std::nullopt;
}

std::optional<int64_t> whole_i64_member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  // Non-floats go through json_i64, so integers above INT64_MAX and non-numbers still give none.
  if (!it->is_number_float()) return json_i64(*it);
  const double d = it->get<double>();
  // -2^63 and 2^63 are exact doubles; every whole double in [-2^63, 2^63) fits.
  constexpr double kTop = 9223372036854775808.0;
  // The negated range test also refuses NaN, since every comparison with NaN is false. So 2.0
  // gives 2, 2.5 gives none and 1e19 gives none.
  if (!(d >= -kTop && d < kTop) || std::trunc(d) != d) return std::nullopt;
  return static_cast<int64_t>(d);
}

std::optional<double> number_member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  // Integers are converted to double, so integers beyond 2^53 may round.
  return it != obj.end() && it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt;
}

std::optional<bool> flag_member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() ? std::optional<bool>(it->get<bool>()) : std::nullopt;
}

namespace {

// The code point that starts at byte `i` and the byte after it; -1 for a malformed sequence.
std::pair<UChar32, size_t> next_code_point(std::string_view s, size_t i) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t at = static_cast<int32_t>(i);
  UChar32 c = 0;
  // U8_NEXT moves at past the sequence and sets c negative when the bytes are malformed.
  U8_NEXT(p, at, static_cast<int32_t>(s.size()), c);
  return {c, static_cast<size_t>(at)};
}

// The start of the code point that ends just before byte `end`.
std::pair<UChar32, size_t> previous_code_point(std::string_view s, size_t end) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t at = static_cast<int32_t>(end);
  UChar32 c = 0;
  // U8_PREV moves at back to the start of the sequence, never below 0.
  U8_PREV(p, 0, at, c);
  return {c, static_cast<size_t>(at)};
}

// A negative c (malformed bytes) is not space, so trimming stops there.
bool is_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    auto [c, next] = next_code_point(text, begin);
    if (!is_space(c)) break;
    begin = next;
  }
  size_t end = text.size();
  // Stopping at begin keeps the two scans from crossing, so all-space text yields an empty view.
  while (end > begin) {
    auto [c, start] = previous_code_point(text, end);
    if (!is_space(c)) break;
    end = start;
  }
  // The answer views the caller's text, so it lives only as long as that text does.
  return text.substr(begin, end - begin);
}

WriteResult<std::string> parse_month(std::string_view text) {
  std::string_view t = trim_unicode_space(text);
  size_t first = t.find('-');
  if (first == std::string_view::npos) return std::unexpected(invalid_input("bad month: " + std::string(t)));
  std::string_view year = t.substr(0, first);
  std::string_view rest = t.substr(first + 1);
  // The month part runs up to a second hyphen or the end, so "2025-07-15" and "2025-07" both give
  // "07".
  std::string_view month = rest.substr(0, rest.find('-'));
  // " 2025-7 " trims to "2025-7", whose month part is one byte, so the answer is "bad month:
  // 2025-7".
  if (year.size() != 4 || month.size() != 2) return std::unexpected(invalid_input("bad month: " + std::string(t)));
  std::string out;
  out.reserve(10);
  out.append(year).append("-").append(month).append("-01");
  return out;
}

WriteResult<std::string> parse_calendar_month(std::string_view text) {
  auto month = parse_month(text);
  if (!month) return month;
  // "2025-13" passes parse_month as "2025-13-01" and fails here.
  if (!parse_date_text(*month)) {
    return std::unexpected(invalid_input("bad month: " + std::string(trim_unicode_space(text))));
  }
  return month;
}

WriteResult<void> refuse_past_month(std::string_view month) {
  // This is a byte comparison against the current local month as date_text writes it.
  if (month < date_text(current_month_local())) return std::unexpected(invalid_input("past months can't be changed"));
  return {};
}

WriteResult<void> check_calendar_date_text(std::string_view text) {
  // Nothing is trimmed here, and the message quotes the text as given.
  if (!parse_date_text(text)) return std::unexpected(invalid_input("bad month: " + std::string(text)));
  return {};
}

WriteResult<int64_t> required_id_field(const Json& body, std::string_view key) {
  if (auto v = i64_member(body, key)) return *v;
  // A value of the wrong type reads as absent, so "bill_id": "5" also gives "bill_id required".
  return refuse_invalid(std::string(key) + " required");
}

WriteResult<void> check_event_type(std::string_view text) {
  static constexpr std::array<std::string_view, 5> kEventTypes = {"bill", "income", "one_time_income",
                                                                  "one_time_expense", "transfer"};
  // The match is exact byte for byte, so "Bill" is refused.
  for (std::string_view t : kEventTypes) {
    if (text == t) return {};
  }
  return std::unexpected(invalid_input("Invalid event_type: " + std::string(text)));
}

}  // namespace tr
