// Semantic versions (Semantic Versioning 2.0.0): the strict parser and the precedence order.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tr {

struct SemVer {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers after "-"; empty when none
  std::vector<std::string> build;        // dot-separated identifiers after "+"; empty when none

  // A release carries neither a pre-release part nor build metadata.
  bool is_release() const { return pre_release.empty() && build.empty(); }
  // "MAJOR.MINOR.PATCH" in decimal.
  std::string core_text() const;
};

// Parses `text` exactly as given (no trimming): three numbers without leading zeros, then an
// optional "-" pre-release and an optional "+" build part. The error is a sentence naming what is
// wrong and where, such as "unexpected character 'v' in the major version number".
[[nodiscard]] std::expected<SemVer, std::string> parse_semver(std::string_view text);

// Precedence: the numbers in order, then a version with a pre-release part before the release of
// the same numbers, then the pre-release identifiers in order (numbers numerically and before
// words, words by ASCII bytes, a shorter list first). Build metadata is not compared.
[[nodiscard]] std::strong_ordering semver_precedence(const SemVer& a, const SemVer& b);

}  // namespace tr
