#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/platform/processes.h"
#include "desktop/services/instance_guard.h"

namespace tr {
namespace {

TEST(NormalizeExeName, LowerCasesAndDropsExe) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Tallyroost.EXE", "tallyroost"},
      {".exe", ""},
      {"abc", "abc"},
      {"ΣΑΣ", "σας"},  // full lower-casing with the final-sigma rule
      {"ΣΑΣ.exe", "σασ"},  // lower-cased before ".exe" goes: the sigma is followed by letters
      {"ΣΑΣ (2)", "σας (2)"},
      {"İ", "i\xCC\x87"},  // full mapping: dotted capital I becomes i and a combining dot
      {"exe", "exe"},
      {"a.exe.exe", "a.exe"},
      {"Tallyroost (2).exe", "tallyroost (2)"},
      {"bad\xFFname", "bad\xEF\xBF\xBDname"},  // invalid UTF-8 becomes U+FFFD
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_exe_name(c.in), c.out) << c.in;
}

TEST(IsSameProgram, OwnNameOrFixedNames) {
  struct Case {
    std::string own, file;
    bool same;
  };
  const Case cases[] = {
      {"something", "Tallyroost.EXE", true},
      {"something", "TALLYROOST.exe", true},
      {"something", "tallyroost-desk.exe", true},
      {"", "tallyroost", true},
      {"tallyroost (2)", "Tallyroost (2).exe", true},
      {"tallyroost", "Tallyroost (2).exe", false},  // the other copy does not find the renamed one
      {"tallyroost", "tallyroost2", false},
      {"tallyroost", "xtallyroost", false},
      {"", "", true},  // the guard never offers an empty name; see find_other_copies
  };
  for (const Case& c : cases) EXPECT_EQ(is_same_program(c.own, c.file), c.same) << c.own << " / " << c.file;
}

TEST(ExeFileName, LastComponentWithoutDeletedMark) {
  EXPECT_EQ(exe_file_name("/opt/app/tallyroost"), "tallyroost");
  EXPECT_EQ(exe_file_name("/opt/app/tallyroost (deleted)"), "tallyroost");
  EXPECT_EQ(exe_file_name("tallyroost"), "tallyroost");
  EXPECT_EQ(exe_file_name("/opt/app/"), "");
}

TEST(NextLiveCopy, SkipsAbsentAndZombieIdsAndMovesPastThem) {
  const ProcessSnapshot snapshot = {
      {10, "tallyroost", false, 0},
      {11, "tallyroost", true, 0},
      {13, "tallyroost", false, 0},
  };
  const std::vector<pid_t> ids = {11, 12, 10, 13, 14};
  size_t pos = 0;
  EXPECT_EQ(next_live_copy(ids, pos, snapshot), std::optional<pid_t>(10));
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(next_live_copy(ids, pos, snapshot), std::optional<pid_t>(13));
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(next_live_copy(ids, pos, snapshot), std::nullopt);
  EXPECT_EQ(pos, 5u);
  EXPECT_EQ(next_live_copy(ids, pos, snapshot), std::nullopt);
}

}  // namespace
}  // namespace tr
