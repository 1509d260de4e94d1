/*
 * Parses a version text from left to right with a Parser that holds the unconsumed rest as a view:
 * three dotted numbers, then an optional '-' part that ends at '+', then an optional '+' part that
 * ends at the text's end. Each step returns the first error as a sentence naming the part being
 * read and quoting the offending character. semver_precedence compares the numbers and then the
 * pre-release identifiers, never the build part.
 */
#include "desktop/platform/semver.h"

#include <algorithm>

namespace tr {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_digit); }

// The whole character at the start of `rest` (all bytes of a UTF-8 sequence), quoted.
std::string quoted_char(std::string_view rest) {
  auto lead = static_cast<unsigned char>(rest.front());
  // The lead byte gives the UTF-8 length: below 0x80 one byte, 0xC0 and up two, 0xE0 three, 0xF0
  // four. A stray continuation byte counts as one.
  size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // min keeps a sequence cut off by the end of the text within bounds.
  return "'" + std::string(rest.substr(0, std::min(len, rest.size()))) + "'";
}

class Parser {
 public:
  explicit Parser(std::string_view text) : rest_(text) {}

  std::expected<uint64_t, std::string> number(std::string_view what) {
    if (rest_.empty()) return std::unexpected("unexpected end of text in the " + std::string(what));
    if (!is_digit(rest_.front())) {
      return std::unexpected("unexpected character " + quoted_char(rest_) + " in the " + std::string(what));
    }
    size_t n = 0;
    while (n < rest_.size() && is_digit(rest_[n])) ++n;
    std::string_view digits = rest_.substr(0, n);
    // "0" alone is accepted; "01" is rejected.
    if (digits.size() > 1 && digits.front() == '0') return std::unexpected("leading zero in the " + std::string(what));
    uint64_t value = 0;
    for (char c : digits) {
      auto d = static_cast<uint64_t>(c - '0');
      // Stops before value*10+d would pass UINT64_MAX (18446744073709551615). For value
      // 1844674407370955161: with d=5, (MAX-5)/10 is 1844674407370955161, not exceeded, so the
      // result is exactly MAX; with d=6, the bound is 1844674407370955160, so the text is too
      // large.
      if (value > (UINT64_MAX - d) / 10) return std::unexpected("the " + std::string(what) + " is too large");
      value = value * 10 + d;
    }
    rest_.remove_prefix(n);
    return value;
  }

  // Consumes `c` when it comes next.
  bool take(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }

  std::expected<void, std::string> expect_dot_after(std::string_view what) {
    if (take('.')) return {};
    if (rest_.empty()) return std::unexpected("unexpected end of text after the " + std::string(what));
    return std::unexpected("unexpected character " + quoted_char(rest_) + " after the " + std::string(what));
  }

  // Dot-separated identifiers up to the end or to `stop`; numeric ones are checked for leading
  // zeros when `numbers_strict`.
  std::expected<std::vector<std::string>, std::string> identifiers(std::string_view what, char stop,
                                                                   bool numbers_strict) {
    std::vector<std::string> out;
    while (true) {
      size_t n = 0;
      while (n < rest_.size() && is_identifier_char(rest_[n])) ++n;
      std::string_view id = rest_.substr(0, n);
      rest_.remove_prefix(n);
      if (id.empty()) {
        // A dot, the stop character or the end right away means an empty identifier, as in
        // "1.2.3-" or "1.2.3-a..b".
        if (rest_.empty() || rest_.front() == '.' || rest_.front() == stop) {
          return std::unexpected("empty identifier in the " + std::string(what));
        }
        return std::unexpected("unexpected character " + quoted_char(rest_) + " in the " + std::string(what));
      }
      // Only all-digit identifiers are checked: "0a" passes. In the build part, which is not
      // strict, "01" passes too.
      if (numbers_strict && id.size() > 1 && id.front() == '0' && all_digits(id)) {
        return std::unexpected("leading zero in the " + std::string(what));
      }
      out.emplace_back(id);
      if (take('.')) continue;
      if (rest_.empty() || rest_.front() == stop) return out;
      return std::unexpected("unexpected character " + quoted_char(rest_) + " in the " + std::string(what));
    }
  }

  bool at_end() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

constexpr std::string_view kMajor = "major version number";
constexpr std::string_view kMinor = "minor version number";
constexpr std::string_view kPatch = "patch version number";

// Numeric identifiers have no leading zeros, so the longer one is the larger.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool a_num = all_digits(a);
  bool b_num = all_digits(b);
  if (a_num && b_num) {
    // With no leading zeros, "10" is longer than "9" and therefore larger.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below an alphanumeric one.
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::string SemVer::core_text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::expected<SemVer, std::string> parse_semver(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string("empty version text"));
  Parser p(text);
  SemVer v;
  auto major = p.number(kMajor);
  if (!major) return std::unexpected(std::move(major.error()));
  if (auto dot = p.expect_dot_after(kMajor); !dot) return std::unexpected(std::move(dot.error()));
  auto minor = p.number(kMinor);
  if (!minor) return std::unexpected(std::move(minor.error()));
  if (auto dot = p.expect_dot_after(kMinor); !dot) return std::unexpected(std::move(dot.error()));
  auto patch = p.number(kPatch);
  if (!patch) return std::unexpected(std::move(patch.error()));
  // The numbers are stored only after all three have parsed.
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  if (p.take('-')) {
    auto pre = p.identifiers("pre-release part", '+', true);
    if (!pre) return std::unexpected(std::move(pre.error()));
    v.pre_release = std::move(*pre);
  }
  if (p.take('+')) {
    auto build = p.identifiers("build metadata", '\0', false);
    if (!build) return std::unexpected(std::move(build.error()));
    v.build = std::move(*build);
  }
  if (!p.at_end()) {
    return std::unexpected("unexpected character " + quoted_char(p.rest()) + " after the " + std::string(kPatch));
  }
  return v;
}

std::strong_ordering semver_precedence(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A bool compares true above false, so 1.0.0 ranks above 1.0.0-alpha.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // A release ranks above its pre-releases.
    return a.pre_release.empty() <=> b.pre_release.empty();
  }
  size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // When all shared identifiers are equal, the longer list ranks higher: 1.0.0-alpha is below
  // 1.0.0-alpha.1.
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace tr
