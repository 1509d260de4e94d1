/*
 * Tests the command dispatcher. It covers exact-name lookup over command_table, exactly one answer
 * per dispatched call, argument checks that run before the start-up block or any database open,
 * and fault handling for bodies that throw or give no answer. CommandBodyTest adds run_db_command
 * cases on a version 8 database, checking rollback, commit and that the connection is closed once
 * the command ends. The environment variable and the start-up flag are process-wide, so SetUp and
 * TearDown reset both; g_work and g_parked carry state between tests and plain function bodies.
 */
#include "desktop/commands/dispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "db-loader/open.h"
#include "db-writer/editor/request.h"
#include "desktop/commands/command_body.h"
#include "desktop/services/db_location.h"
#include "desktop/services/startup_blocked.h"
#include "tests/support/call_recorder.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using test::answer_json;
using test::CallRecorder;

// Builds the rejection text for an argument error: the key and the command in backticks, then the
// reason.
std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// Optional kinds are the ones whose absence is not refused; the missing-argument test uses this to
// find the first required key.
bool is_optional(ArgKind k) {
  return k == ArgKind::OptI64 || k == ArgKind::OptText || k == ArgKind::OptF64 || k == ArgKind::OptFlag;
}

// A value each kind accepts, and one it refuses with the reason given.
Json accepted_value(ArgKind k) {
  // An optional kind gets null, which stands for an absent value.
  switch (k) {
    case ArgKind::Json: return Json::object();
    case ArgKind::I64: return 1;
    case ArgKind::Text: return "2026-03";
    case ArgKind::Flag: return true;
    default: return nullptr;  // optional: none
  }
}

struct Refused {
  Json value;
  const char* reason;
};
// Each kind except Json pairs a value of the wrong JSON type with the exact reason text expected
// for it. A Json kind accepts any value, so it has nothing to refuse.
std::optional<Refused> refused_value(ArgKind k) {
  switch (k) {
    case ArgKind::Json: return std::nullopt;  // any value is a JSON value
    case ArgKind::I64: return Refused{"5", R"(invalid type: string "5", expected i64)"};
    case ArgKind::Text: return Refused{5, "invalid type: integer `5`, expected a string"};
    case ArgKind::Flag: return Refused{"yes", R"(invalid type: string "yes", expected a boolean)"};
    case ArgKind::OptI64: return Refused{1.5, "invalid type: floating point `1.5`, expected i64"};
    case ArgKind::OptText: return Refused{false, "invalid type: boolean `false`, expected a string"};
    case ArgKind::OptF64: return Refused{"1", R"(invalid type: string "1", expected f64)"};
    case ArgKind::OptFlag: return Refused{0, "invalid type: integer `0`, expected a boolean"};
  }
  // Reached only when k matches none of the listed kinds.
  return std::nullopt;
}

Json accepted_args(const CommandEntry& e) {
  Json args = Json::object();
  for (const ArgSpec& s : e.args) args[std::string(s.key)] = accepted_value(s.kind);
  return args;
}

// Whether any descriptor of this process still points at `path`.
bool file_is_open(const std::string& path) {
  const fs::path want = fs::weakly_canonical(path);
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    fs::path target = fs::read_symlink(fd.path(), ec);
    if (!ec && target == want) return true;
  }
  return false;
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable points at a file that does not exist yet, so tests can check that no step
    // created it.
    db_path_ = dir_.file("tallyroost.db");
    ::setenv("TALLYROOST_DB", db_path_.c_str(), 1);
    startup_blocked().store(0);
  }
  void TearDown() override {
    startup_blocked().store(0);
    ::unsetenv("TALLYROOST_DB");
  }

  // Dispatches one call and returns its one answer.
  Answer invoke(std::string_view name, Payload payload, bool expect_handled = true) {
    CallRecorder rec;
    // invoke_handler reports whether the name matched a command; the recorder holds whatever
    // answers were given.
    bool handled = invoke_handler(Call{std::string(name), std::move(payload), rec.responder(), app_});
    EXPECT_EQ(handled, expect_handled) << name;
    EXPECT_EQ(rec.answers().size(), 1u) << name;
    // When no answer arrived, an Unanswered placeholder is returned so the caller's checks still
    // have a value.
    return rec.answers().empty() ? Answer{Answer::Kind::Unanswered, {}} : rec.answers()[0];
  }

  // Runs a table row of the test's own through the dispatcher's matched path.
  std::vector<Answer> run(const CommandEntry& entry, Payload payload = Json::object()) {
    CallRecorder rec;
    Call call{std::string(entry.name), std::move(payload), rec.responder(), app_};
    run_command(entry, call);
    return rec.answers();
  }

  App app_;
  test::TempDir dir_;
  std::string db_path_;
};

TEST_F(DispatchTest, NamesThatOnlyResembleACommandAreReleasedUnanswered) {
  const std::string long_name(100, 'a');
  // Near misses differ in case, spacing, hyphen or length, or are empty or long. None matches, and
  // the call is left unanswered for other handlers.
  for (std::string_view name : std::initializer_list<std::string_view>{"List_accounts", "list_accounts ", " list_accounts", "list-accounts", "LIST_ACCOUNTS",
                                "", "projec", "quit", "list_scenario_income_streamsx", std::string_view(long_name)}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(find_command(name), nullptr);
    Answer a = invoke(name, Json::object(), false);
    EXPECT_EQ(a.kind, Answer::Kind::Unanswered);
  }
  // A name with a trailing NUL byte and a length of 9 is not found either, so the lookup compares
  // the full length.
  EXPECT_EQ(find_command(std::string_view("quit_app\0", 9)), nullptr);
}

TEST_F(DispatchTest, EveryRowIsFoundByItsExactName) {
  for (const CommandEntry& e : command_table()) {
    EXPECT_EQ(find_command(e.name), &e) << e.name;
    // The std::string copy has a different address from the table's name, so a match must come
    // from comparing content.
    EXPECT_EQ(find_command(std::string(e.name)), &e) << e.name;  // not by address
  }
  ASSERT_NE(find_command("explain_amount"), nullptr);
  ASSERT_NE(find_command("ccpif_setup"), nullptr);
  // The two quit commands share one body.
  EXPECT_EQ(find_command("quit_app")->body, find_command("startup_quit")->body);
}

// The argument checks come first: while start-up is blocked (so any database step would answer
// the block) a bad argument is still what the page hears, and no database file is made.
TEST_F(DispatchTest, EveryRowRefusesAMissingArgumentBeforeAnythingElse) {
  // With the block set, any database step would answer the block. The missing-key text coming back
  // instead shows the arguments are checked first.
  startup_blocked().store(1);
  for (const CommandEntry& e : command_table()) {
    auto first_required = std::find_if(e.args.begin(), e.args.end(), [](const ArgSpec& s) { return !is_optional(s.kind); });
    // An entry whose arguments are all optional has no key that can be missing.
    if (first_required == e.args.end()) continue;
    SCOPED_TRACE(e.name);
    Answer a = invoke(e.name, Json::object());
    EXPECT_EQ(a.kind, Answer::Kind::Rejected);
    const std::string key(first_required->key);
    EXPECT_EQ(answer_json(a), invalid_args(key, e.name, "command " + std::string(e.name) + " missing required key " + key));
  }
  EXPECT_FALSE(fs::exists(db_path_));
}

TEST_F(DispatchTest, EveryRowRefusesAMistypedArgumentBeforeAnythingElse) {
  startup_blocked().store(1);
  for (const CommandEntry& e : command_table()) {
    for (size_t i = 0; i < e.args.size(); ++i) {
      // Only one argument at a time gets a wrong value while the others stay valid, so the refusal
      // must name that argument.
      auto bad = refused_value(e.args[i].kind);
      if (!bad) continue;
      SCOPED_TRACE(std::string(e.name) + " " + std::string(e.args[i].key));
      Json args = accepted_args(e);
      args[std::string(e.args[i].key)] = bad->value;
      Answer a = invoke(e.name, args);
      EXPECT_EQ(a.kind, Answer::Kind::Rejected);
      EXPECT_EQ(answer_json(a), invalid_args(e.args[i].key, e.name, bad->reason));
    }
  }
  EXPECT_FALSE(fs::exists(db_path_));
}

TEST_F(DispatchTest, BytesPayloadIsRefusedWhereAnArgumentIsRead) {
  // The bytes payload is refused only once the command tries to read an argument from it.
  Answer a = invoke("list_switches", RawBytes{"sandboxId=1"});
  EXPECT_EQ(answer_json(a), invalid_args("sandboxId", "list_switches",
                                         "command list_switches expected a value for key sandboxId but the IPC call "
                                         "used a bytes payload"));
  // A command that reads no argument takes any payload and goes on to its body.
  auto answers = run(CommandEntry{"unbuilt_cmd", {}, DbAccess::ReadOnly, not_available_body}, RawBytes{"anything"});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answer_json(answers[0])["detail"], "unbuilt_cmd: not available in this build");
}

TEST_F(DispatchTest, BlockedStartUpRefusesEveryDatabaseCommandAfterItsArguments) {
  startup_blocked().store(1);
  const Json blocked = {{"code", "error"}, {"detail", "Tallyroost is already open in another window. Close it first."}};
  for (const CommandEntry& e : command_table()) {
    // Commands with DbAccess::None are the application's own and are not blocked.
    if (e.access == DbAccess::None) continue;  // the application's own commands (some quit or signal)
    SCOPED_TRACE(e.name);
    Answer a = invoke(e.name, accepted_args(e));
    EXPECT_EQ(a.kind, Answer::Kind::Rejected);
    EXPECT_EQ(answer_json(a), blocked);
  }
  EXPECT_FALSE(fs::exists(db_path_));
}

TEST_F(DispatchTest, CommandsNotBuiltYetSaySo) {
  // The database file is absent, yet the answer is the not-available text for every access level,
  // so this body answers without trying to open anything.
  for (DbAccess access : {DbAccess::ReadOnly, DbAccess::ReadWrite, DbAccess::None}) {
    auto answers = run(CommandEntry{"unbuilt_cmd", {}, access, not_available_body});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, Answer::Kind::Rejected);
    EXPECT_EQ(answer_json(answers[0]), (Json{{"code", "error"}, {"detail", "unbuilt_cmd: not available in this build"}}));
  }
}

// Bodies of the test's own, to drive the dispatcher's fault handling and the shared body steps.
std::function<BodyResult(DbConnection&)> g_work;
std::optional<Call> g_parked;

void work_body(CommandContext& ctx) {
  run_db_command(ctx, [](DbConnection& db) { return g_work(db); });
}
void throwing_body(CommandContext&) { throw std::runtime_error("kaboom"); }
void throwing_int_body(CommandContext&) { throw 7; }
void silent_body(CommandContext&) {}
void answer_then_throw_body(CommandContext& ctx) {
  ctx.call.responder.resolve("1");
  throw std::runtime_error("after the answer");
}
// Moves the call, and with it the responder, into g_parked, so the dispatcher must not answer on
// the body's behalf.
void task_body(CommandContext& ctx) { g_parked.emplace(std::move(ctx.call)); }

// One required integer argument, so a probe call must pass probeId.
constexpr std::array<ArgSpec, 1> kProbeArgs{{{"probeId", ArgKind::I64}}};

// A thrown exception of any type, or a body that returns without answering, becomes a Rejected
// "probe: internal error: ..." answer and a line on standard error.
TEST_F(DispatchTest, BodyFaultsAreAnsweredAndWrittenToStandardError) {
  struct Case {
    CommandBody body;
    const char* detail;
  };
  const Case cases[] = {
      {throwing_body, "probe: internal error: kaboom"},
      {throwing_int_body, "probe: internal error: unknown exception"},
      {silent_body, "probe: internal error: the command gave no answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    testing::internal::CaptureStderr();
    auto answers = run(CommandEntry{"probe", kProbeArgs, DbAccess::None, c.body}, Json{{"probeId", 1}});
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, Answer::Kind::Rejected);
    EXPECT_EQ(answer_json(answers[0]), (Json{{"code", "error"}, {"detail", c.detail}}));
    EXPECT_NE(err.find("tallyroost: command probe failed: "), std::string::npos) << err;
  }
}

// An answer already given is kept as the only one; the later throw is only written to standard
// error.
TEST_F(DispatchTest, AnAnswerGivenBeforeAThrowStandsAlone) {
  testing::internal::CaptureStderr();
  auto answers = run(CommandEntry{"probe", {}, DbAccess::None, answer_then_throw_body});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("after the answer"), std::string::npos);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, Answer::Kind::Resolved);
  EXPECT_EQ(answers[0].body, "1");
}

TEST_F(DispatchTest, ATaskBodyTakesTheCallAndAnswersLater) {
  CallRecorder rec;
  Call call{"probe", Json::object(), rec.responder(), app_};
  run_command(CommandEntry{"probe", {}, DbAccess::None, task_body}, call);
  // run_command returns with no answer given; the answer arrives only when the parked responder
  // resolves.
  EXPECT_TRUE(rec.answers().empty());
  ASSERT_TRUE(g_parked.has_value());
  g_parked->responder.resolve("null");
  g_parked.reset();
  ASSERT_EQ(rec.answers().size(), 1u);
  EXPECT_EQ(rec.answers()[0].kind, Answer::Kind::Resolved);
}

class CommandBodyTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // Each CommandBodyTest starts from a version 8 database at the path the variable names.
    test::make_v8_db(db_path_);
  }
  void TearDown() override {
    // Cleared so that a later test can never call a lambda that still refers to the locals of a
    // finished test.
    g_work = nullptr;
    DispatchTest::TearDown();
  }

  Answer run_work(DbAccess access, std::function<BodyResult(DbConnection&)> work) {
    g_work = std::move(work);
    auto answers = run(CommandEntry{"probe_cmd", {}, access, work_body});
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? Answer{Answer::Kind::Unanswered, {}} : answers[0];
  }

  bool probe_table_exists() {
    auto db = DbConnection::open(db_path_, DbConnection::kReadOnlyUri);
    EXPECT_TRUE(db.has_value());
    auto n = db->query_row("SELECT count(*) FROM sqlite_master WHERE name = 'probe'", {},
                           [](const Statement& s) { return s.get_i64(0); });
    // value() throws if the query failed, which fails the test.
    return n.value() != 0;
  }
};

// Writes inside a transaction, then fails as the work says.
std::function<BodyResult(DbConnection&)> write_then(std::function<BodyResult()> outcome) {
  // Opens a transaction and writes the probe table but never commits, so the outcome decides the
  // result. When it fails, the write must not survive.
  return [outcome](DbConnection& db) -> BodyResult {
    auto tx = Transaction::begin(db);
    if (!tx) return std::unexpected(WriteError::sqlite(tx.error()));
    if (auto r = db.execute_batch("CREATE TABLE probe(x); INSERT INTO probe VALUES (1);"); !r) {
      return std::unexpected(WriteError::sqlite(r.error()));
    }
    return outcome();
  };
}

TEST_F(CommandBodyTest, AFailedCommandLeavesNothingOfItsTransactionAndClosesItsConnection) {
  struct Case {
    std::function<BodyResult()> outcome;
    const char* detail;
  };
  // An error made by command_error_from_literal is answered as given, without the "probe_cmd: "
  // prefix the other errors get.
  const Case cases[] = {
      {[]() -> BodyResult { return std::unexpected(invalid_input("boom")); }, "probe_cmd: invalid: boom"},
      {[]() -> BodyResult { return std::unexpected(WriteError::sqlite(SqliteError::no_rows())); },
       "probe_cmd: sqlite: Query returned no rows"},
      {[]() -> BodyResult { return std::unexpected(command_error_from_literal("label required")); },
       "label required"},
      {[]() -> BodyResult { throw std::runtime_error("kaboom"); }, "probe_cmd: internal error: kaboom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    testing::internal::CaptureStderr();
    Answer a = run_work(DbAccess::ReadWrite, write_then(c.outcome));
    // The captured text is thrown away; capturing only keeps the throwing case's report out of the
    // test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.kind, Answer::Kind::Rejected);
    EXPECT_EQ(answer_json(a), (Json{{"code", "error"}, {"detail", c.detail}}));
    // After every kind of failure, the connection is closed and the probe table is absent.
    EXPECT_FALSE(file_is_open(db_path_));
    EXPECT_FALSE(probe_table_exists());
  }
}

TEST_F(CommandBodyTest, ASuccessfulCommandCommitsClosesAndAnswersItsValue) {
  bool was_open = false;
  Answer a = run_work(DbAccess::ReadWrite, [&](DbConnection& db) -> BodyResult {
    // Records that the connection was open while the work ran, so the later check shows it was
    // closed afterwards.
    was_open = file_is_open(db_path_);
    auto tx = Transaction::begin(db);
    if (!tx) return std::unexpected(WriteError::sqlite(tx.error()));
    if (auto r = db.execute_batch("CREATE TABLE probe(x)"); !r) return std::unexpected(WriteError::sqlite(r.error()));
    if (auto r = tx->commit(); !r) return std::unexpected(WriteError::sqlite(r.error()));
    return Json{{"id", 1}};
  });
  EXPECT_EQ(a.kind, Answer::Kind::Resolved);
  EXPECT_EQ(a.body, R"({"id":1})");
  EXPECT_TRUE(was_open);
  EXPECT_FALSE(file_is_open(db_path_));
  EXPECT_TRUE(probe_table_exists());

  // A null Json result is sent back as the text "null".
  a = run_work(DbAccess::ReadOnly, [](DbConnection&) -> BodyResult { return Json(); });
  EXPECT_EQ(a.kind, Answer::Kind::Resolved);
  EXPECT_EQ(a.body, "null");
}

TEST_F(CommandBodyTest, ReadOnlyFailuresCarryTheLoadErrorText) {
  Answer a = run_work(DbAccess::ReadOnly, [](DbConnection&) -> BodyResult { return std::unexpected(LoadError::no_baseline()); });
  // A load error gets the command name as its prefix.
  EXPECT_EQ(answer_json(a)["detail"], "probe_cmd: no baseline scenario found (set is_baseline = 1 on one scenario)");

  // Pointing the variable at a file that does not exist makes the read-only open fail. The work
  // never runs, the detail is "open db: " followed by the open error's text, and no file is
  // created.
  const std::string missing = dir_.file("missing.db");
  ::setenv("TALLYROOST_DB", missing.c_str(), 1);
  bool ran = false;
  a = run_work(DbAccess::ReadOnly, [&](DbConnection&) -> BodyResult { ran = true; return Json(); });
  EXPECT_FALSE(ran);
  EXPECT_EQ(answer_json(a)["detail"], "open db: " + open_read_only(missing).error().text());
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(CommandBodyTest, ABlockedStartUpAnswersThePathTextWithoutOpening) {
  // With the block set, the work never runs, and the detail is the block text alone, with no
  // command prefix.
  startup_blocked().store(1);
  bool ran = false;
  Answer a = run_work(DbAccess::ReadWrite, [&](DbConnection&) -> BodyResult { ran = true; return Json(); });
  EXPECT_FALSE(ran);
  EXPECT_EQ(answer_json(a),
            (Json{{"code", "error"}, {"detail", "Tallyroost is already open in another window. Close it first."}}));
}

}  // namespace
}  // namespace tr
