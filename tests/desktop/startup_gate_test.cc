// The setup hook and the retry in-process, against stand-ins for other copies.
#include "desktop/services/startup_gate.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <vector>

#include "desktop/doors/deliver_call.h"
#include "desktop/services/startup_blocked.h"
#include "tests/desktop/program_harness.h"
#include "tests/support/data_dir_app.h"
#include "tests/support/fixture_db.h"

namespace tr {
namespace {

// Points the database path at a fresh folder for one test.
class StartupGate : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TALLYROOST_DB", db_.c_str(), 1);
    startup_blocked().store(0);
  }
  void TearDown() override {
    ::unsetenv("TALLYROOST_DB");
    startup_blocked().store(0);
  }

  test::TempDir dir_;
  std::filesystem::path db_ = dir_.path() / "tallyroost.db";
  // Its own data folder, so the instance lock of this test is its own.
  test::DataDirApp app_{dir_.path() / "com.tallyroost"};
};

TEST_F(StartupGate, SetupPreparesTheDatabaseOnlyWithoutAnotherCopy) {
  {
    test::DummyCopy other(false);
    app_setup(app_);
    EXPECT_EQ(startup_state_json(), Json::parse(R"({"blocked":true})"));
    EXPECT_FALSE(std::filesystem::exists(db_));
    // Still there: the retry changes nothing.
    EXPECT_EQ(retry_startup(app_), Json::parse(R"({"blocked":true})"));
    EXPECT_FALSE(std::filesystem::exists(db_));
  }
  EXPECT_EQ(retry_startup(app_), Json::parse(R"({"blocked":false})"));
  EXPECT_EQ(test::query_int(db_.string(), "PRAGMA user_version"), 8);
}

TEST_F(StartupGate, RetriesAtOnceFromTasksAndACommandAllUnblock) {
  startup_blocked().store(1);
  std::vector<std::future<Json>> tasks;
  for (int i = 0; i < 6; ++i) tasks.push_back(std::async(std::launch::async, [&] { return retry_startup(app_); }));
  std::string answered;
  Call call{"startup_retry", Json::object(), Responder([&](Answer a) { answered = a.body; }), app_};
  EXPECT_TRUE(deliver_call(std::move(call)));
  EXPECT_EQ(answered, R"({"blocked":false})");
  for (auto& t : tasks) EXPECT_EQ(t.get(), Json::parse(R"({"blocked":false})"));
  EXPECT_EQ(test::query_int(db_.string(), "PRAGMA user_version"), 8);
  EXPECT_FALSE(std::filesystem::exists(db_.string() + ".creating"));
}

}  // namespace
}  // namespace tr
