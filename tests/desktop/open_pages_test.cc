#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/commands/dispatch.h"
#include "desktop/services/web_pages.h"
#include "tests/support/call_recorder.h"
#include "tests/support/command_harness.h"
#include "tests/support/data_dir_app.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::CallRecorder;
using test::DataDirApp;
using test::TempDir;

// Matches the TALLYROOST_SITE value the fixture sets, so every expected address below begins with
// it.
constexpr const char* kSite = "https://site.test";

// Sets an environment variable for the life of the object.
using test::EnvVar;

// A stand-in `xdg-open`, first on PATH, that writes its process id, its argument count, its one
// argument, whether a descriptor of ours reached it and where its standard output goes.
class FakeOpener {
 public:
  // Members are initialized in declaration order, so `dir_` already exists when `bin_` and
  // `record_` are built from its path. `our_fd` is the descriptor number the script looks for
  // under /proc/$$/fd.
  explicit FakeOpener(int our_fd)
      : bin_(dir_.path() / "bin"),
        record_(dir_.path() / "record"),
        path_("PATH", bin_.string() + ":" + std::getenv("PATH")),
        record_var_("RECORD", record_.string()) {
    fs::create_directory(bin_);
    std::ofstream script(bin_ / "xdg-open");
    // The script writes its five lines to "$RECORD.tmp" and then renames that file onto "$RECORD",
    // so the record file only ever appears complete. $$ is the shell's process id and $# is its
    // argument count.
    script << "#!/bin/sh\n"
           << "if [ -e /proc/$$/fd/" << our_fd << " ]; then leaked=yes; else leaked=no; fi\n"
           << "printf '%s\\n' \"$$\" \"$#\" \"$1\" \"$leaked\" \"$(readlink /proc/$$/fd/1)\" > \"$RECORD.tmp\"\n"
           << "mv \"$RECORD.tmp\" \"$RECORD\"\n";
    script.close();
    // Without the execute bit, a PATH lookup would pass over the script.
    fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
  }

  // The recorded lines once the stand-in has run; empty after a wait without them.
  std::vector<std::string> wait_for_record() {
    // Polls every 10 ms for up to 10 seconds.
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      // Because the script publishes the record with a rename, its existence means it is whole.
      if (fs::exists(record_)) {
        std::ifstream in(record_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
      }
      std::this_thread::sleep_for(10ms);
    }
    return {};
  }
  // Checks only once, without waiting; callers allow time for the opener first.
  bool ran() const { return fs::exists(record_); }

 private:
  TempDir dir_;
  fs::path bin_;
  fs::path record_;
  EnvVar path_;
  EnvVar record_var_;
};

// True once the process is gone from the table, so no zombie was left behind.
bool reaped(pid_t pid) {
  for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
    // A zombie keeps its /proc entry until its parent waits for it, so the entry vanishing shows
    // the child was reaped.
    if (!fs::exists("/proc/" + std::to_string(pid))) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

class OpenPagesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(ours_), 0); }  // descriptors without close-on-exec
  void TearDown() override {
    ::close(ours_[0]);
    ::close(ours_[1]);
  }

  TempDir data_;
  // Declared after `data_`, so the folder exists before the app is built on it.
  DataDirApp app_{data_.path()};
  EnvVar site_{"TALLYROOST_SITE", kSite};
  int ours_[2] = {-1, -1};
};

TEST_F(OpenPagesTest, OpensTheAddressInTheBrowser) {
  struct Case {
    const char* command;
    Json args;
    std::string address;
  };
  const std::vector<Case> cases = {
      {"open_download", Json{{"version", "1.4.0"}}, "https://site.test/releases/1.4.0/Tallyroost_1.4.0_x64-setup.exe"},
      {"open_download", Json{{"version", "10.0.12"}},
       "https://site.test/releases/10.0.12/Tallyroost_10.0.12_x64-setup.exe"},
      {"open_website", Json::object(), "https://site.test"},
  };
  // A fresh opener for each case gives a fresh record file, so a record left by an earlier case
  // cannot satisfy this case's wait.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    FakeOpener opener(ours_[1]);
    Answer a = test::invoke_once(app_, c.command, c.args);
    EXPECT_EQ(a.kind, Answer::Kind::Resolved);
    EXPECT_EQ(a.body, "null");
    std::vector<std::string> record = opener.wait_for_record();
    // The five lines are: process id, argument count, the argument, whether our descriptor leaked,
    // and where standard output points.
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[1], "1");  // one argument, the address, passed without a shell
    EXPECT_EQ(record[2], c.address);
    // The pipe from SetUp is not close-on-exec, so "no" shows the launcher itself keeps it from
    // the child.
    EXPECT_EQ(record[3], "no");
    EXPECT_EQ(record[4], "/dev/null");
    EXPECT_TRUE(reaped(std::stoi(record[0])));
  }
}

TEST_F(OpenPagesTest, RefusedVersionsStartNothing) {
  struct Case {
    std::string version;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"1.4.0-preview.2", "not a release version: 1.4.0-preview.2"},
      {"1.4.0+build.7", "not a release version: 1.4.0+build.7"},
      {"1.4.0-rc.1+b", "not a release version: 1.4.0-rc.1+b"},
      {"", "bad version: empty version text"},
      {"1.4", "bad version: unexpected end of text after the minor version number"},
      {" 1.4.0", "bad version: unexpected character ' ' in the major version number"},
      {"1.4.0; rm -rf ~", "bad version: unexpected character ';' after the patch version number"},
  };
  // One opener for every case: any case that wrongly started it would leave a record behind for
  // `ran()` to find.
  FakeOpener opener(ours_[1]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Answer a = test::invoke_once(app_, "open_download", Json{{"version", c.version}});
    EXPECT_EQ(a.kind, Answer::Kind::Rejected);
    // A rejected answer's body is the reason encoded as a JSON string.
    EXPECT_EQ(a.body, Json(c.answer).dump());
  }
  // Gives an opener that was started by mistake time to write its record.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(opener.ran());
}

TEST_F(OpenPagesTest, NoOpenerToBeFound) {
  TempDir empty;
  // PATH names only an empty folder, so the lookup for `xdg-open` fails with ENOENT.
  EnvVar path("PATH", empty.path().string());
  Answer site = test::invoke_once(app_, "open_website", Json::object());
  EXPECT_EQ(site.kind, Answer::Kind::Rejected);
  EXPECT_EQ(site.body, R"("open website: xdg-open: No such file or directory")");
  Answer download = test::invoke_once(app_, "open_download", Json{{"version", "1.4.0"}});
  // Each command puts its own prefix before the same lookup error.
  EXPECT_EQ(download.body, R"("open download: xdg-open: No such file or directory")");
}

TEST(SiteAddress, TheVariableOverridesTheBuiltInAddress) {
  {
    // nullopt unsets the variable, leaving the built-in address in use.
    EnvVar site("TALLYROOST_SITE", std::nullopt);
    EXPECT_EQ(site_address(), kDefaultSiteAddress);
  }
  {
    // An empty value counts as unset.
    EnvVar site("TALLYROOST_SITE", "");
    EXPECT_EQ(site_address(), kDefaultSiteAddress);
  }
  EnvVar site("TALLYROOST_SITE", "http://127.0.0.1:8123");
  EXPECT_EQ(site_address(), "http://127.0.0.1:8123");
  // The download address is the site address followed by
  // /releases/<version>/Tallyroost_<version>_x64-setup.exe.
  EXPECT_EQ(download_address("2.0.0").value(), "http://127.0.0.1:8123/releases/2.0.0/Tallyroost_2.0.0_x64-setup.exe");
}

}  // namespace
}  // namespace tr
