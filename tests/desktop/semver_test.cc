/*
 * Tests the version parser and its ordering with three tables: text that must parse into numbers
 * and identifier lists, text that must be refused with an exact sentence, and a list that must be
 * strictly ascending under semver_precedence. Each row runs under SCOPED_TRACE with its own text,
 * so a failure names the input that caused it.
 */
#include "desktop/platform/semver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tr {
namespace {

TEST(ParseSemver, ReadsNumbersAndParts) {
  struct Case {
    std::string text;
    uint64_t major, minor, patch;
    std::vector<std::string> pre, build;
  };
  // The rows cover a major number of UINT64_MAX and hyphens inside pre-release identifiers. They
  // also cover "0a", whose leading zero is allowed because the identifier is not all digits, and
  // build identifiers such as "001" that keep their leading zeros.
  const std::vector<Case> cases = {
      {"1.4.0", 1, 4, 0, {}, {}},
      {"0.0.0", 0, 0, 0, {}, {}},
      {"10.20.30", 10, 20, 30, {}, {}},
      {"18446744073709551615.0.1", UINT64_MAX, 0, 1, {}, {}},
      {"1.4.0-preview.2", 1, 4, 0, {"preview", "2"}, {}},
      {"1.0.0-0.3.7", 1, 0, 0, {"0", "3", "7"}, {}},
      {"1.0.0-x-y-z.--", 1, 0, 0, {"x-y-z", "--"}, {}},
      {"1.0.0-alpha+001", 1, 0, 0, {"alpha"}, {"001"}},
      {"1.0.0+20130313144700", 1, 0, 0, {}, {"20130313144700"}},
      {"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, {"beta"}, {"exp", "sha", "5114f85"}},
      {"1.0.0-0a", 1, 0, 0, {"0a"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse_semver(c.text);
    // ASSERT rather than EXPECT ends the test at the first row that fails to parse, because the
    // field checks below would otherwise dereference an empty result; the parser's error text is
    // printed with it.
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->patch, c.patch);
    EXPECT_EQ(v->pre_release, c.pre);
    EXPECT_EQ(v->build, c.build);
    // is_release must be true only when both lists are empty, so a version with only build
    // metadata, such as "1.0.0+20130313144700", is not a release.
    EXPECT_EQ(v->is_release(), c.pre.empty() && c.build.empty());
  }
}

TEST(ParseSemver, RefusesWithASentence) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Each sentence names where parsing stopped: a stray space, a 'v' prefix, a missing part, a
  // leading zero in a number or a numeric pre-release identifier, or a value one past UINT64_MAX.
  // A non-ASCII character ('é', '１') must be quoted whole rather than as a single byte.
  const std::vector<Case> cases = {
      {"", "empty version text"},
      {" 1.4.0", "unexpected character ' ' in the major version number"},
      {"1.4.0 ", "unexpected character ' ' after the patch version number"},
      {"v1.4.0", "unexpected character 'v' in the major version number"},
      {"1.4", "unexpected end of text after the minor version number"},
      {"1", "unexpected end of text after the major version number"},
      {"1.", "unexpected end of text in the minor version number"},
      {"1.4.", "unexpected end of text in the patch version number"},
      {"1,4.0", "unexpected character ',' after the major version number"},
      {"01.4.0", "leading zero in the major version number"},
      {"1.04.0", "leading zero in the minor version number"},
      {"1.4.00", "leading zero in the patch version number"},
      {"18446744073709551616.0.0", "the major version number is too large"},
      {"1.4.0.1", "unexpected character '.' after the patch version number"},
      {"1.4.0-", "empty identifier in the pre-release part"},
      {"1.4.0-a..b", "empty identifier in the pre-release part"},
      {"1.4.0-01", "leading zero in the pre-release part"},
      {"1.4.0-a_b", "unexpected character '_' in the pre-release part"},
      {"1.4.0+", "empty identifier in the build metadata"},
      {"1.4.0+a+b", "unexpected character '+' in the build metadata"},
      {"1.4.0-é", "unexpected character 'é' in the pre-release part"},
      {"１.4.0", "unexpected character '１' in the major version number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse_semver(c.text);
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error(), c.error);
  }
}

TEST(SemverPrecedence, FollowsTheStandardOrder) {
  // Each version ranks strictly below the next.
  const std::vector<std::string> ascending = {
      "0.9.99",      "1.0.0-alpha",      "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
      "1.0.0-beta.2", "1.0.0-beta.11",   "1.0.0-rc.1",    "1.0.0",            "1.0.1",
      "1.2.0",       "1.3.8-preview.1", "1.3.8",         "1.10.0",           "2.0.0",
  };
  // The neighbouring pairs check each ordering rule. Numbers compare as numbers, so beta.2 comes
  // before beta.11 and 1.3.8 before 1.10.0. A numeric identifier ranks below an alphanumeric one
  // (alpha.1 before alpha.beta). A shorter identifier list ranks below a longer one with the same
  // start, and any pre-release ranks below its release.
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    SCOPED_TRACE(ascending[i] + " < " + ascending[i + 1]);
    auto a = parse_semver(ascending[i]);
    auto b = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(semver_precedence(*a, *b), std::strong_ordering::less);
    // Both directions are asserted, so a comparison that answered less for every pair would still
    // fail.
    EXPECT_EQ(semver_precedence(*b, *a), std::strong_ordering::greater);
  }
  auto plain = parse_semver("1.4.0");
  auto with_build = parse_semver("1.4.0+build.7");
  // Build metadata takes no part in precedence, and core_text drops it, keeping only
  // major.minor.patch.
  EXPECT_EQ(semver_precedence(*plain, *with_build), std::strong_ordering::equal);
  EXPECT_EQ(with_build->core_text(), "1.4.0");
}

}  // namespace
}  // namespace tr
