// A full file system under the database folder during an upgrade's safety copy and under the
// preferences folder during a save: small tmpfs mounts in the test's own mount namespace.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db-writer/store/open_rw.h"
#include "desktop/services/prefs.h"
#include "tests/desktop/program_harness.h"
#include "tests/support/data_dir_app.h"
#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using test::files_in;
using test::bytes_of;

// A tmpfs of `bytes` at a new folder, unmounted when dropped. The harness runs this test in a
// private mount namespace where it can; elsewhere (or without the right to mount) it skips.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(size_t bytes) {
    if (std::getenv("TR_TEST_OWN_PID_NAMESPACE") == nullptr) {
      skip_reason_ = "no private mount namespace here (unshare is missing or refused)";
      return;
    }
    fs::create_directory(path_);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0) {
      skip_reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }

  const std::string& skip_reason() const { return skip_reason_; }
  const fs::path& path() const { return path_; }
  bool resize(size_t bytes) {
    return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT, ("size=" + std::to_string(bytes)).c_str()) == 0;
  }

 private:
  test::TempDir dir_;
  fs::path path_ = dir_.path() / "small";
  bool mounted_ = false;
  std::string skip_reason_;
};

// Writes a filler file until the file system is full.
void fill_up(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  const std::string block(4096, 'f');
  while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
  }
}

TEST(FullDisk, ASafetyCopyWithoutRoomLeavesNoWorkFilesAndSucceedsLater) {
  constexpr size_t kDbBytes = 2u << 20;
  // Room for the database and a little more: the copy runs out part-way, its journal too.
  SmallFileSystem small(kDbBytes + 300 * 1024);
  if (!small.skip_reason().empty()) GTEST_SKIP() << small.skip_reason();
  const fs::path db = small.path() / "tallyroost.db";
  (void)test::open_v7_db(db.string(), "CREATE TABLE pad(b BLOB); INSERT INTO pad VALUES (randomblob(" +
                                          std::to_string(kDbBytes) + "));");
  const std::string before = bytes_of(db);

  auto failed = open_rw(db.string());
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text().starts_with("invalid: could not write the pre-migration backup to ")) << failed.error().text();
  EXPECT_EQ(files_in(small.path()), std::vector<std::string>{"tallyroost.db"});
  EXPECT_EQ(bytes_of(db), before);

  ASSERT_TRUE(small.resize(kDbBytes * 4));
  auto conn = open_rw(db.string());
  ASSERT_TRUE(conn) << conn.error().text();
  EXPECT_EQ(files_in(small.path()), (std::vector<std::string>{"tallyroost.db", "tallyroost.db.pre-migration.bak"}));
  EXPECT_EQ(bytes_of(db.string() + ".pre-migration.bak").size(), before.size());
  EXPECT_EQ(test::query_int(db.string() + ".pre-migration.bak", "PRAGMA user_version"), 7);
}

TEST(FullDisk, APreferencesSaveWithoutRoomLeavesNoWorkFileAndSucceedsLater) {
  SmallFileSystem small(64 * 1024);
  if (!small.skip_reason().empty()) GTEST_SKIP() << small.skip_reason();
  test::DataDirApp app(small.path());
  ASSERT_TRUE(save_prefs(app, Prefs{false, "1.4.0", {}}).has_value());
  const std::string before = bytes_of(small.path() / "app-prefs.json");
  fill_up(small.path() / "filler");

  auto saved = save_prefs(app, Prefs{true, "1.5.0", LastCheck{"2026-03-01", "newest", "1.3.8"}});
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().starts_with("prefs write: ")) << saved.error();
  EXPECT_EQ(files_in(small.path()), (std::vector<std::string>{"app-prefs.json", "filler"}));
  EXPECT_EQ(bytes_of(small.path() / "app-prefs.json"), before);

  fs::remove(small.path() / "filler");
  ASSERT_TRUE(save_prefs(app, Prefs{true, "1.5.0", {}}).has_value());
  EXPECT_EQ(load_prefs(app), (Prefs{true, "1.5.0", {}}));
  EXPECT_EQ(files_in(small.path()), std::vector<std::string>{"app-prefs.json"});
}

}  // namespace
}  // namespace tr
