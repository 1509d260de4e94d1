// The real program, started headless as a user's browser or a test would start it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <regex>
#include <thread>
#include <vector>

#include "tests/desktop/program_harness.h"
#include "tests/support/fixture_db.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::DoorAnswer;
using test::DummyCopy;
using test::kBlockedText;
using test::Program;

// Every character a key may contain; the first test refuses any key holding a character outside
// this set.
constexpr std::string_view kZ85 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
// The exact startup_state body while another copy holds start-up; answers are compared as whole
// text, so spacing counts.
const std::string kBlocked = R"({"blocked":true})";
using test::kUnblocked;

// The schema version of a database file.
int64_t user_version(const std::filesystem::path& path) { return test::query_int(path.string(), "PRAGMA user_version"); }

// A database command, refused with the blocked text while start-up is blocked.
DoorAnswer database_command(Program& p) { return p.invoke("list_accounts"); }

// Starts the program twice in a row: each run must print the ready line with a 20-character key
// drawn from kZ85, the second key must differ from the first, and each run must then exit cleanly
// when told to quit.
TEST(Program, PrintsOneReadyLineWithANewKeyEachStart) {
  std::string first_key;
  for (int run = 0; run < 2; ++run) {
    Program p;
    EXPECT_TRUE(std::regex_match(p.ready_line(), std::regex(R"(Tallyroost ready at http://127\.0\.0\.1:\d+/#key=[A-Za-z0-9%._~-]+)")))
        << p.ready_line();
    EXPECT_EQ(p.key().size(), 20u);
    EXPECT_EQ(p.key().find_first_not_of(kZ85), std::string::npos) << p.key();
    if (run == 0) {
      first_key = p.key();
    } else {
      EXPECT_NE(p.key(), first_key);
    }
    // quit_app still answers the JSON null before the process ends, so the call returns normally
    // and exited_cleanly can then wait for the exit.
    EXPECT_EQ(p.invoke("quit_app").body, "null");
    EXPECT_TRUE(p.process().exited_cleanly());
  }
}

// Every case sends quit_app, so any call that got through would end the program and the running()
// check after the loop would fail.
TEST(Program, RefusesCallsWithoutTheKeyOrFromAnotherSiteAndRunsNothing) {
  Program p;
  const std::string port = std::to_string(p.port());
  struct Case {
    const char* what;
    httplib::Headers headers;
  };
  // The key must appear once and match exactly, and any Host or Origin given must name the
  // program's own loopback address and port; a wrong port fails as surely as a foreign name.
  const Case cases[] = {
      {"no key", {}},
      {"wrong key", {{"X-Tallyroost-Key", "00000000000000000000"}}},
      {"key sent twice", {{"X-Tallyroost-Key", p.key()}, {"X-Tallyroost-Key", p.key()}}},
      {"key with more after it", {{"X-Tallyroost-Key", p.key() + "x"}}},
      {"foreign host", {{"X-Tallyroost-Key", p.key()}, {"Host", "evil.example:" + port}}},
      {"other port", {{"X-Tallyroost-Key", p.key()}, {"Host", "127.0.0.1:1"}}},
      {"foreign origin", {{"X-Tallyroost-Key", p.key()}, {"Origin", "http://evil.example"}}},
      {"opaque origin", {{"X-Tallyroost-Key", p.key()}, {"Origin", "null"}}},
      {"origin on another port", {{"X-Tallyroost-Key", p.key()}, {"Origin", "http://127.0.0.1:1"}}},
  };
  for (const Case& c : cases) {
    // quit_app would end the program if it ran.
    EXPECT_EQ(p.post("/invoke/quit_app", "{}", "application/json", c.headers).status, 403) << c.what;
  }
  EXPECT_TRUE(p.process().running());
  // A Host and Origin of "localhost" with the right port are accepted, so the own site is not only
  // the literal 127.0.0.1.
  DoorAnswer own = p.post("/invoke/startup_state", "{}", "application/json",
                          {{"X-Tallyroost-Key", p.key()},
                           {"Host", "localhost:" + port},
                           {"Origin", "http://localhost:" + port}});
  EXPECT_EQ(own.status, 200);
  EXPECT_EQ(own.body, kUnblocked);
}

// "/" must serve the same page as "/index.html", an unknown file gets 404, and a foreign Host gets
// 403 even for the page itself.
TEST(Program, ServesThePageOnlyToItsOwnSite) {
  Program p;
  httplib::Client client("127.0.0.1", p.port());
  auto index = client.Get("/index.html");
  auto root = client.Get("/");
  ASSERT_TRUE(index && root);
  EXPECT_EQ(root->status, index->status);
  EXPECT_EQ(root->body, index->body);
  auto missing = client.Get("/no-such-file.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  auto foreign = client.Get("/index.html", {{"Host", "evil.example:" + std::to_string(p.port())}});
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);
  // The key travels only in the address fragment, never in what the server sends.
  EXPECT_EQ(index->body.find(p.key()), std::string::npos);
}

// Command names are matched case by case after percent-decoding, so "%5F" becomes an underscore
// while "%20" leaves a trailing space that matches nothing. An empty JSON body counts as "{}", so
// it fails on the missing key and not as bad JSON. A text/plain body is a bytes payload: commands
// that need keys refuse it, while startup_state, needing none, ignores it. Only a malformed JSON
// body gets 400.
TEST(Program, AnswersUnknownNamesAndBadArgumentsWithTheirTexts) {
  Program p;
  struct Case {
    std::string name, body, content_type;
    int status;
    std::string answer;
  };
  const Case cases[] = {
      {"List_accounts", "{}", "application/json", 422, R"("Command List_accounts not found")"},
      {"startup%5Fstate%20", "{}", "application/json", 422, R"("Command startup_state  not found")"},
      {"delete_bill", "{}", "application/json", 422,
       R"("invalid args `billId` for command `delete_bill`: command delete_bill missing required key billId")"},
      {"delete_bill", "", "application/json", 422,
       R"("invalid args `billId` for command `delete_bill`: command delete_bill missing required key billId")"},
      {"delete_bill", R"({"billId":5})", "text/plain", 422,
       R"("invalid args `billId` for command `delete_bill`: command delete_bill expected a value for key billId but the IPC call used a bytes payload")"},
      {"startup_state", "not json at all", "text/plain", 200, kUnblocked},
      {"startup_state", "{", "application/json", 400, R"("The request body is not valid JSON.")"},
  };
  for (const Case& c : cases) {
    DoorAnswer a = p.post("/invoke/" + c.name, c.body, c.content_type, {{"X-Tallyroost-Key", p.key()}});
    EXPECT_EQ(a.status, c.status) << c.name << " " << c.body;
    EXPECT_EQ(a.body, c.answer) << c.name << " " << c.body;
  }
}

// The database is created during start-up, so by the first answer the default file already exists
// at schema version 8.
TEST(Program, CreatesTheDatabaseBeforeTheFirstAnswer) {
  Program p;
  EXPECT_EQ(p.invoke("startup_state").body, kUnblocked);
  EXPECT_EQ(user_version(p.default_db_path()), 8);
}

// A path under /proc cannot be created; failing to prepare the database does not block start-up,
// and retry keeps answering unblocked.
TEST(Program, StartsUnblockedWhenTheDatabaseCannotBePrepared) {
  Program p(std::map<std::string, std::string>{{"TALLYROOST_DB", "/proc/no-such-folder/tallyroost.db"}});
  EXPECT_EQ(p.invoke("startup_state").body, kUnblocked);
  EXPECT_EQ(p.invoke("startup_retry").body, kUnblocked);
}

// A second program given the first one's busy port, and then a port that is not a number, must
// exit with code 1 without a ready line, while the first keeps answering.
TEST(Program, DoesNotStartWithoutItsPort) {
  Program first;
  test::TempDir data;
  for (std::string port : {std::to_string(first.port()), std::string("not-a-port")}) {
    test::ChildProcess second(TR_PROGRAM_PATH, {},
                              {{"XDG_DATA_HOME", data.path().string()},
                               {"TALLYROOST_HEADLESS", "1"},
                               {"TALLYROOST_PORT", port}});
    EXPECT_EQ(second.read_line(), std::nullopt) << port;  // no ready line
    auto status = second.wait_exit();
    ASSERT_TRUE(status) << port;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << port;
  }
  EXPECT_EQ(first.invoke("startup_state").body, kUnblocked);
}

// Each of the three ways to end, two commands and one signal, must leave exit code 0.
TEST(Program, EndsWithExitCodeZero) {
  for (const char* how : {"quit_app", "startup_quit", "SIGTERM"}) {
    Program p;
    if (std::string_view(how) == "SIGTERM") {
      ::kill(p.process().pid(), SIGTERM);
    } else {
      DoorAnswer a = p.invoke(how);
      EXPECT_EQ(a.status, 200) << how;
      EXPECT_EQ(a.body, "null") << how;
    }
    EXPECT_TRUE(p.process().exited_cleanly()) << how;
  }
}

// 16 threads each make 12 calls, 192 in all; (t + i) % 3 makes every thread cycle through all
// three kinds, offset from its neighbours. Each future returns a text listing its wrong answers,
// empty when all matched, so one answer mixed up with another call's shows up as a mismatch.
TEST(Program, AnswersManyConcurrentCallsEachOnce) {
  Program p;
  struct Expected {
    std::string name;
    int status;
    std::string body;
  };
  const Expected kinds[] = {
      {"startup_state", 200, kUnblocked},
      {"no_such_command", 422, R"("Command no_such_command not found")"},
      {"delete_bill", 422,
       R"("invalid args `billId` for command `delete_bill`: command delete_bill missing required key billId")"},
  };
  constexpr int kThreads = 16, kCalls = 12;
  std::vector<std::future<std::string>> wrong;
  for (int t = 0; t < kThreads; ++t) {
    wrong.push_back(std::async(std::launch::async, [&, t] {
      std::string bad;
      for (int i = 0; i < kCalls; ++i) {
        const Expected& e = kinds[(t + i) % 3];
        DoorAnswer a = p.invoke(e.name);
        if (a.status != e.status || a.body != e.body) bad += e.name + ": " + std::to_string(a.status) + " " + a.body + "\n";
      }
      return bad;
    }));
  }
  for (auto& w : wrong) EXPECT_EQ(w.get(), "");
}

// DummyCopy(true) stands in for another copy that ignores SIGTERM, so the program starts blocked.
// startup_close_other then runs in the background, and while it waits out its deadline, other
// calls must still be answered promptly.
TEST(Program, ALongTaskDoesNotHoldUpOtherCalls) {
  DummyCopy stubborn(true);
  test::TempDir db_dir;
  const auto db = db_dir.path() / "tallyroost.db";
  Program p(std::map<std::string, std::string>{{"TALLYROOST_DB", db.string()}});
  EXPECT_EQ(p.invoke("startup_state").body, kBlocked);
  EXPECT_EQ(database_command(p).body, test::command_error(kBlockedText));
  // A blocked start-up neither opens nor creates the database file.
  EXPECT_FALSE(std::filesystem::exists(db));

  auto closing = std::async(std::launch::async, [&] { return p.invoke("startup_close_other"); });
  std::this_thread::sleep_for(300ms);
  // The copy ignores SIGTERM, so the task waits for the deadline; other calls go on meanwhile.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.invoke("startup_state").body, kBlocked);
  // wait_for(0s) only polls: the close must still be pending after the five other calls came back.
  EXPECT_EQ(closing.wait_for(0s), std::future_status::timeout);

  DoorAnswer closed = closing.get();
  EXPECT_EQ(closed.status, 200);
  EXPECT_EQ(closed.body, kUnblocked);
  // SIGKILL shows the task moved on to a harder signal once SIGTERM was ignored and the deadline
  // passed.
  EXPECT_TRUE(stubborn.process().ended_by(SIGKILL));
  EXPECT_EQ(user_version(db), 8);
  EXPECT_NE(database_command(p).body, test::command_error(kBlockedText));
}

// The first copy uses the default database and the second uses a different file, yet the second
// still starts blocked, so the block comes from the running copy and not from sharing one file.
TEST(Program, ASecondCopyStartsBlockedAndCanCloseTheFirst) {
  Program first;
  test::TempDir db_dir;
  const auto db = db_dir.path() / "tallyroost.db";
  Program second(std::map<std::string, std::string>{{"TALLYROOST_DB", db.string()}});

  EXPECT_EQ(second.invoke("startup_state").body, kBlocked);
  EXPECT_EQ(second.invoke("startup_retry").body, kBlocked);
  DoorAnswer refused = database_command(second);
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(refused.body, test::command_error(kBlockedText));
  EXPECT_FALSE(std::filesystem::exists(db));  // neither opened nor created

  DoorAnswer closed = second.invoke("startup_close_other");
  EXPECT_EQ(closed.status, 200);
  EXPECT_EQ(closed.body, kUnblocked);
  // Closing the other copy ends the first program with a clean exit rather than a kill, and the
  // second then creates its own database.
  EXPECT_TRUE(first.process().exited_cleanly());
  EXPECT_EQ(user_version(db), 8);
  EXPECT_NE(database_command(second).body, test::command_error(kBlockedText));
  EXPECT_EQ(second.invoke("startup_state").body, kUnblocked);
}

// DummyCopy(false) ends when it is destroyed, so a later retry unblocks and prepares the database
// without any close command.
TEST(Program, RetryUnblocksOnceTheOtherCopyHasEnded) {
  auto dummy = std::make_unique<DummyCopy>(false);
  test::TempDir db_dir;
  const auto db = db_dir.path() / "tallyroost.db";
  Program p(std::map<std::string, std::string>{{"TALLYROOST_DB", db.string()}});
  EXPECT_EQ(p.invoke("startup_retry").body, kBlocked);
  dummy.reset();  // the other copy ends by itself
  EXPECT_EQ(p.invoke("startup_retry").body, kUnblocked);
  EXPECT_EQ(user_version(db), 8);
  EXPECT_EQ(p.invoke("startup_state").body, kUnblocked);
}

}  // namespace
}  // namespace tr
