// The real program under the faults a careful tester tries: killed at any moment while it migrates
// or writes, a file-size limit, a FIFO where the database belongs, and two copies started at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "tests/desktop/program_harness.h"
#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using test::files_in;
using namespace std::chrono_literals;
using test::DoorAnswer;
using test::Program;

// A fixed seed makes every round's kill moments and take-back choices the same on each run, so a
// failing round can be repeated.
constexpr unsigned kSeed = 20240517;
using test::kUnblocked;

std::string text_of(const fs::path& db, const std::string& sql) {
  auto conn = DbConnection::open(db.string(), DbConnection::kReadOnlyUri);
  if (!conn) return "open failed: " + conn.error().text();
  auto v = conn->query_row(sql, {}, [](const Statement& s) -> SqlResult<std::string> {
    auto c = s.column_class(0);
    if (c && *c == StorageClass::Integer) return std::to_string(*s.get_i64(0));
    return s.get_text(0);
  });
  return v ? *v : "query failed: " + v.error().text();
}

// The files of a data folder that are not SQLite's own: a journal whose header was never written
// stays beside the database until the next write reuses it, which is SQLite's design, not a
// leftover.
std::vector<std::string> files_but_the_journal(const fs::path& dir) {
  std::vector<std::string> files = files_in(dir);
  std::erase(files, "tallyroost.db-journal");
  return files;
}

// A program sharing one data folder across its restarts.
struct DataHome {
  test::TempDir dir;
  fs::path data_folder() const { return dir.path() / "com.tallyroost" / "data"; }
  fs::path db() const { return data_folder() / "tallyroost.db"; }
  // Program adds its own XDG_DATA_HOME with `emplace`, which leaves this key alone, so every
  // Program given this env reuses the same data folder across restarts.
  std::map<std::string, std::string> env() const { return {{"XDG_DATA_HOME", dir.path().string()}}; }
};

// Only `eventId` changes between calls, so each id stands for one row in `event_completions`.
Json mark(int64_t id) { return Json{{"eventType", "bill"}, {"eventId", id}, {"month", "2026-03"}, {"occurrence", nullptr}}; }

// Uses EXPECT instead of ASSERT because gtest's ASSERT macros only work in functions returning
// void; on a failure it returns the empty set.
std::set<int64_t> marked_ids(const fs::path& db) {
  std::set<int64_t> ids;
  auto conn = DbConnection::open(db.string(), DbConnection::kReadOnlyUri);
  EXPECT_TRUE(conn);
  if (!conn) return ids;
  auto rows = conn->query_all("SELECT event_id FROM event_completions", {},
                              [](const Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(rows);
  if (rows) ids.insert(rows->begin(), rows->end());
  return ids;
}

// An older database with enough in it that its safety copy and upgrade take a while.
void make_older_database(const fs::path& db) {
  // Sixty rows of 300000 random bytes give the 18000000 bytes that kPadSummary expects.
  fs::create_directories(db.parent_path());
  (void)test::open_v7_db(db.string(),
                         "CREATE TABLE pad(b BLOB);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)"
                         " INSERT INTO pad SELECT randomblob(300000) FROM n;");
}

// Checks both the row count and the total length, so a lost row or a shortened blob is caught in
// the database and in its copy.
const std::string kPadSummary = "60 18000000";
std::string pad_summary(const fs::path& db) {
  return text_of(db, "SELECT count(*) || ' ' || sum(length(b)) FROM pad");
}

TEST(ProgramCrash, AKillDuringTheUpgradeOfAnOlderDatabaseLosesNothing) {
  // One undisturbed start shows how long the copy and the upgrade take here.
  std::chrono::steady_clock::duration full{};
  {
    DataHome home;
    make_older_database(home.db());
    auto start = std::chrono::steady_clock::now();
    // The constructor waits for the ready line, so `full` covers the time from launch to ready,
    // including the copy and the upgrade.
    Program p(home.env());
    full = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(text_of(home.db(), "PRAGMA user_version"), "8");
  }
  std::mt19937 random(kSeed);
  const auto full_us = std::chrono::duration_cast<std::chrono::microseconds>(full).count();
  // The kill moment is drawn evenly over the measured start time. `max` keeps the upper bound at 1
  // or more when the measurement rounds down to zero.
  std::uniform_int_distribution<long long> at(0, std::max<long long>(full_us, 1));
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DataHome home;
    make_older_database(home.db());
    {
      // Passing false skips waiting for the ready line, so the kill can land in the middle of the
      // safety copy or the upgrade.
      Program victim(home.env(), {}, false);
      std::this_thread::sleep_for(std::chrono::microseconds(at(random)));
      ::kill(victim.process().pid(), SIGKILL);
      // `ended_by` also reaps the process. It is false if the program had already ended on its own
      // before the signal arrived.
      ASSERT_TRUE(victim.process().ended_by(SIGKILL));
    }
    {
      Program again(home.env());
      EXPECT_EQ(again.invoke("startup_state").body, kUnblocked);
    }
    EXPECT_EQ(text_of(home.db(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(text_of(home.db(), "PRAGMA user_version"), "8");
    EXPECT_EQ(pad_summary(home.db()), kPadSummary);
    // Wherever the kill landed, the safety copy must end up as a complete version 7 database with
    // all its pad rows.
    const fs::path copy = home.db().string() + ".pre-migration.bak";
    EXPECT_EQ(text_of(copy, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(text_of(copy, "PRAGMA user_version"), "7");
    EXPECT_EQ(pad_summary(copy), kPadSummary);
    // Apart from SQLite's journal, only the database and its copy may remain; no half-written
    // temporary files are allowed.
    EXPECT_EQ(files_but_the_journal(home.data_folder()),
              (std::vector<std::string>{"tallyroost.db", "tallyroost.db.pre-migration.bak"}));
  }
}

TEST(ProgramCrash, AKillDuringWritingCommandsKeepsEveryAcknowledgedWrite) {
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delay_ms(20, 300);
  std::uniform_int_distribution<int> coin(0, 3);
  constexpr int kRounds = 6;
  DataHome home;
  // The writer thread updates this set, and the main thread reads it only after `join`.
  std::set<int64_t> acknowledged;  // the marks the program said it stored, over all rounds
  int64_t next_id = 1;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Set before each call and cleared once the answer is 200. After the kill it names the one
    // call whose answer never came.
    std::optional<int64_t> in_flight;  // the call that the kill may have cut off
    bool in_flight_marks = false;
    {
      Program p(home.env());
      std::atomic<bool> stop = false;
      std::vector<int> coins;
      // The coin flips are drawn here on the main thread, so the writer thread never touches
      // `random` while the main thread uses it for the delay.
      for (int i = 0; i < 4000; ++i) coins.push_back(coin(random));
      std::thread writer([&] {
        for (int i = 0; !stop && i < 4000; ++i) {
          // Mostly new marks; now and then one taken back again.
          bool take_back = coins[static_cast<size_t>(i)] == 0 && !acknowledged.empty();
          int64_t id = take_back ? *acknowledged.rbegin() : next_id++;
          in_flight = id;
          in_flight_marks = !take_back;
          DoorAnswer a = p.invoke(take_back ? "mark_incomplete" : "mark_complete", mark(id).dump());
          // Status 0 (no answer) or any other refusal after the kill ends the writer and leaves
          // `in_flight` set.
          if (a.status != 200) return;  // killed
          if (take_back) {
            acknowledged.erase(id);
          } else {
            acknowledged.insert(id);
          }
          in_flight.reset();
        }
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
      ::kill(p.process().pid(), SIGKILL);
      // `stop` is set only after the kill, so a call already under way fails instead of being
      // skipped.
      stop = true;
      writer.join();
      EXPECT_TRUE(p.process().ended_by(SIGKILL));
    }
    {
      Program again(home.env());
      EXPECT_EQ(again.invoke("startup_state").body, kUnblocked);
    }
    EXPECT_EQ(text_of(home.db(), "PRAGMA integrity_check"), "ok");
    std::set<int64_t> stored = marked_ids(home.db());
    std::set<int64_t> with_cut_off = acknowledged;
    // A call cut off by the kill may or may not have committed, so either result is accepted.
    if (in_flight) {
      if (in_flight_marks) {
        with_cut_off.insert(*in_flight);
      } else {
        with_cut_off.erase(*in_flight);
      }
    }
    EXPECT_TRUE(stored == acknowledged || stored == with_cut_off) << stored.size() << " stored, "
                                                                   << acknowledged.size() << " acknowledged";
    // Later rounds take back ids and compare against what is actually stored.
    acknowledged = stored;  // the cut-off call counts as it landed
    EXPECT_EQ(files_but_the_journal(home.data_folder()), std::vector<std::string>{"tallyroost.db"});
  }
  EXPECT_GT(acknowledged.size(), 0u);
}

TEST(ProgramCrash, WritesPastAFileSizeLimitAreAnsweredWithAnError) {
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
  DataHome home;
  { Program first(home.env()); }  // creates the database
  // The limit leaves 16384 bytes of room above this size. Writes that would grow a file beyond
  // that fail.
  const auto size = fs::file_size(home.db());
  std::set<int64_t> acknowledged;
  int refused = 0;
  {
    Program limited(home.env(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(size + 16384), "--"});
    // The loop stops after 20 refusals or 1500 ids. The 16 KiB of headroom must run out before the
    // ids do, as the check on `refused` requires.
    for (int64_t id = 1; id <= 1500 && refused < 20; ++id) {
      DoorAnswer a = limited.invoke("mark_complete", mark(id).dump());
      // Status 0 means no HTTP answer at all, which would mean the program died or stopped
      // answering.
      ASSERT_NE(a.status, 0) << "call " << id << " got no answer: " << a.body;
      if (a.status == 200) {
        acknowledged.insert(id);
        continue;
      }
      ++refused;
      EXPECT_EQ(a.status, 422) << a.body;
      EXPECT_TRUE(a.body.starts_with(R"({"code":"error","detail":"mark_complete: sqlite: )")) << a.body;
    }
    EXPECT_TRUE(limited.process().running());
  }
  EXPECT_EQ(refused, 20);
  EXPECT_GT(acknowledged.size(), 0u);
  {
    // Without the limit, writing works again, which shows the refused writes left the database
    // usable.
    Program again(home.env());
    EXPECT_EQ(again.invoke("mark_complete", mark(5000).dump()).status, 200);
  }
  acknowledged.insert(5000);
  EXPECT_EQ(text_of(home.db(), "PRAGMA integrity_check"), "ok");
  // Requires an exact match: every acknowledged mark is stored, and no refused mark is.
  EXPECT_EQ(marked_ids(home.db()), acknowledged);
}

TEST(ProgramFaults, AFifoAtTheDatabasePathIsRefusedAndTheProgramStillEnds) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "tallyroost.db";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // An explicit TALLYROOST_DB is kept, because Program's `emplace` of an empty value does not
  // replace it.
  Program p(std::map<std::string, std::string>{{"TALLYROOST_DB", fifo.string()}});
  DoorAnswer a = p.invoke("mark_complete", mark(1).dump());
  EXPECT_EQ(a.status, 422);
  EXPECT_EQ(a.body, test::command_error("open db: sqlite: not a regular file: " + fifo.string()));
  ::kill(p.process().pid(), SIGTERM);
  EXPECT_TRUE(p.process().exited_cleanly());
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(ProgramFaults, TwoCopiesStartedTogetherLetExactlyOneRun) {
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DataHome home;
    // Both wait on one FIFO and go the moment a line is written to it.
    const fs::path gate = home.dir.path() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    // Holding the FIFO open for both reading and writing means the shells' read-only opens return
    // at once, so they block in `read` until a line arrives rather than in `open`.
    int gate_fd = ::open(gate.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(gate_fd, 0);
    // Under `sh -c`, "$0" is the first word after the script, which is the program path that
    // Program appends. `exec` makes the program take over the shell's process.
    const std::vector<std::string> launcher = {"/bin/sh", "-c", "read go < '" + gate.string() + "' && exec \"$0\""};
    Program a(home.env(), launcher, false);
    Program b(home.env(), launcher, false);
    // Gives both shells time to reach `read`, so that one write releases them together.
    std::this_thread::sleep_for(100ms);
    // Each shell's `read` takes one line, so one write releases both copies.
    ASSERT_EQ(::write(gate_fd, "\n\n\n\n", 4), 4);
    // Both copies must print a ready line, including the one that ends up blocked.
    a.wait_ready();
    b.wait_ready();
    ::close(gate_fd);
    std::vector<std::string> states = {a.invoke("startup_state").body, b.invoke("startup_state").body};
    // Exactly one copy reports unblocked start-up; the other must report being blocked.
    EXPECT_EQ(std::ranges::count(states, kUnblocked), 1) << states[0] << " " << states[1];
  }
}

}  // namespace
}  // namespace tr
