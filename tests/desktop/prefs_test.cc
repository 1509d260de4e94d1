/*
 * Tests the preferences store kept as app-prefs.json in the folder a DataDirApp supplies. Pure
 * tests pin down which texts parse_prefs_text accepts and which make the whole file count as
 * absent, plus the exact layout prefs_file_text writes. File tests drive load_prefs, save_prefs
 * and update_prefs directly, and the get_app_prefs, set_update_check and skip_update_version
 * commands through the harness. They cover failed saves that must leave the old file intact,
 * concurrent updates, oversized files, a symlink at the work file, and a FIFO at the path. Each
 * file test uses its own temporary folder, so no state carries over between tests.
 */
#include "desktop/services/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <future>

#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/commands/dispatch.h"
#include "tests/support/call_recorder.h"
#include "tests/support/command_harness.h"
#include "tests/support/data_dir_app.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using test::answer_json;
using test::CallRecorder;
using test::DataDirApp;
using test::TempDir;

// Writes in binary mode, so the text reaches the disk byte for byte, and replaces any file already
// there.
void write_file(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The fields are date, result and version, in that order, as in the JSON objects below.
const LastCheck kNewest{"2026-03-01", "newest", "1.3.8"};

TEST(ParsePrefsText, ReadsTheRecordOrCountsTheFileAbsent) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<Prefs> want;  // none: the whole file counts as absent
  };
  // The first group parses and the second counts as absent. In the array form the positions are
  // update_check, skipped_version and last_check, and an inner array holds date, result and
  // version. Shorter arrays leave the remaining fields empty, while four elements count as absent.
  // A known key given twice makes the file absent, but repeated unknown keys are ignored, even
  // when they are spelled like known keys inside an unknown value.
  const std::vector<Case> cases = {
      {"empty object", "{}", Prefs{}},
      {"all null", R"({"update_check": null, "skipped_version": null, "last_check": null})", Prefs{}},
      {"only unknown keys", R"({"theme": "dark", "n": [1, {"x": null}]})", Prefs{}},
      {"full record",
       R"({"update_check": false, "skipped_version": " 1.4.0", "last_check": {"date": "2026-03-01", "result": "newest", "version": "1.3.8"}})",
       Prefs{false, " 1.4.0", kNewest}},
      {"last_check without version", R"({"last_check": {"date": "d", "result": "no_answer"}})",
       Prefs{{}, {}, LastCheck{"d", "no_answer", {}}}},
      {"last_check with null version and an unknown key",
       R"({"last_check": {"date": "d", "result": "anything", "version": null, "extra": 1}})",
       Prefs{{}, {}, LastCheck{"d", "anything", {}}}},
      {"white space around the value", " \t\r\n{\"update_check\": true}\n\n ", Prefs{true, {}, {}}},
      {"an unknown key given twice", R"({"x": 1, "x": 2, "update_check": true})", Prefs{true, {}, {}}},
      {"a duplicate inside an unknown value", R"({"x": {"update_check": 1, "update_check": 2}, "update_check": true})",
       Prefs{true, {}, {}}},
      {"array form", R"([true, "1.4.0", {"date": "2026-03-01", "result": "newest", "version": "1.3.8"}])",
       Prefs{true, "1.4.0", kNewest}},
      {"array form, inner array", R"([null, null, ["2026-03-01", "newest", "1.3.8"]])", Prefs{{}, {}, kNewest}},
      {"short array", "[false]", Prefs{false, {}, {}}},
      {"empty array", "[]", Prefs{}},

      {"no text", "", std::nullopt},
      {"byte-order mark", "\xEF\xBB\xBF{}", std::nullopt},
      {"string update_check", R"({"update_check": "true", "skipped_version": "1.4.0"})", std::nullopt},
      {"number update_check", R"({"update_check": 1})", std::nullopt},
      {"update_check twice", R"({"update_check": true, "skipped_version": "1.4.0", "update_check": true})",
       std::nullopt},
      {"last_check twice", R"({"last_check": null, "last_check": null})", std::nullopt},
      {"number skipped_version", R"({"skipped_version": 140})", std::nullopt},
      {"last_check a string", R"({"last_check": "today"})", std::nullopt},
      {"last_check without result", R"({"update_check": true, "last_check": {"date": "2026-03-01"}})", std::nullopt},
      {"last_check without date", R"({"last_check": {"result": "newest"}})", std::nullopt},
      {"last_check date a number", R"({"last_check": {"date": 20260301, "result": "newest"}})", std::nullopt},
      {"last_check result null", R"({"last_check": {"date": "d", "result": null}})", std::nullopt},
      {"last_check version a number", R"({"last_check": {"date": "d", "result": "r", "version": 1}})", std::nullopt},
      {"date twice in last_check", R"({"last_check": {"date": "d", "date": "e", "result": "r"}})", std::nullopt},
      {"date twice in the array form", R"([null, null, {"date": "d", "result": "r", "date": "e"}])", std::nullopt},
      {"trailing text", R"({"update_check": true} x)", std::nullopt},
      {"two values", "{} {}", std::nullopt},
      {"syntax error", R"({"update_check": true,})", std::nullopt},
      {"not UTF-8", "{\"skipped_version\": \"\xFF\"}", std::nullopt},
      {"a string", R"("prefs")", std::nullopt},
      {"null", "null", std::nullopt},
      {"long array", "[null, null, null, null]", std::nullopt},
      {"inner array of two", R"([null, null, ["d", "r"]])", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_prefs_text(c.text), c.want);
  }
}

TEST(PrefsFileText, WritesTheExactLayout) {
  // An empty Prefs writes every field as null; the layout uses two-space indents and has no
  // trailing newline.
  EXPECT_EQ(prefs_file_text(Prefs{}).value(),
            "{\n  \"update_check\": null,\n  \"skipped_version\": null,\n  \"last_check\": null\n}");
  EXPECT_EQ(prefs_file_text(Prefs{true, "1.4.0", kNewest}).value(),
            "{\n"
            "  \"update_check\": true,\n"
            "  \"skipped_version\": \"1.4.0\",\n"
            "  \"last_check\": {\n"
            "    \"date\": \"2026-03-01\",\n"
            "    \"result\": \"newest\",\n"
            "    \"version\": \"1.3.8\"\n"
            "  }\n"
            "}");
  // Standard escapes, lower-case hex for other controls, everything else as UTF-8.
  Prefs odd{false, "q\"b\\s\x01\x1f\b\t\n\f\r\x7f é€", LastCheck{"d", "no_answer", {}}};
  EXPECT_EQ(prefs_file_text(odd).value(),
            "{\n"
            "  \"update_check\": false,\n"
            "  \"skipped_version\": \"q\\\"b\\\\s\\u0001\\u001f\\b\\t\\n\\f\\r\x7f é€\",\n"
            "  \"last_check\": {\n"
            "    \"date\": \"d\",\n"
            "    \"result\": \"no_answer\",\n"
            "    \"version\": null\n"
            "  }\n"
            "}");
  // Parsing the written text gives back the same record.
  EXPECT_EQ(parse_prefs_text(prefs_file_text(odd).value()), odd);
}

TEST(PrefsFile, NoFileReadsAsUndecided) {
  TempDir dir;
  DataDirApp app(dir.path() / "com.tallyroost");
  // With no file, both the loader and the command report every field as null. The command adds
  // current_version and sorts its keys.
  EXPECT_EQ(load_prefs(app), Prefs{});
  Answer a = test::invoke_once(app, "get_app_prefs", Json::object());
  EXPECT_EQ(a.kind, Answer::Kind::Resolved);
  EXPECT_EQ(a.body, R"({"current_version":"1.3.8","last_check":null,"skipped_version":null,"update_check":null})");
  // Reading never creates the data folder.
  EXPECT_FALSE(fs::exists(dir.path() / "com.tallyroost"));
}

TEST(PrefsFile, FirstChoiceCreatesTheFolderAndFile) {
  TempDir dir;
  // Two missing levels; the first save must create both.
  fs::path data = dir.path() / "share" / "com.tallyroost";
  DataDirApp app(data);
  Answer a = test::invoke_once(app, "set_update_check", Json{{"enabled", true}});
  EXPECT_EQ(a.kind, Answer::Kind::Resolved);
  EXPECT_EQ(a.body, R"({"current_version":"1.3.8","last_check":null,"skipped_version":null,"update_check":true})");
  EXPECT_EQ(test::bytes_of(data / "app-prefs.json"),
            "{\n  \"update_check\": true,\n  \"skipped_version\": null,\n  \"last_check\": null\n}");
  EXPECT_FALSE(fs::exists(data / "app-prefs.json.tmp"));
  // Only the final file is left: the work file is gone after the save.
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
}

TEST(PrefsFile, CommandsChangeOnlyTheirOwnField) {
  TempDir dir;
  DataDirApp app(dir.path());
  // The "old" key is unknown; the reads below check that each command keeps the fields it does not
  // change.
  write_file(dir.path() / "app-prefs.json",
             R"({"update_check": true, "last_check": {"date": "2026-03-01", "result": "newest", "version": "1.3.8"}, "old": 1})");

  // The version is stored exactly as sent, leading space included.
  Answer skip = test::invoke_once(app, "skip_update_version", Json{{"version", " 1.4.0"}});
  EXPECT_EQ(skip.kind, Answer::Kind::Resolved);
  EXPECT_EQ(skip.body, "null");
  EXPECT_EQ(load_prefs(app), (Prefs{true, " 1.4.0", kNewest}));

  Answer off = test::invoke_once(app, "set_update_check", Json{{"enabled", false}});
  EXPECT_EQ(answer_json(off), (Json{{"current_version", "1.3.8"},
                                    {"last_check", {{"date", "2026-03-01"}, {"result", "newest"}, {"version", "1.3.8"}}},
                                    {"skipped_version", " 1.4.0"},
                                    {"update_check", false}}));
  EXPECT_EQ(load_prefs(app), (Prefs{false, " 1.4.0", kNewest}));
}

TEST(PrefsFile, AFileThatCountsAbsentIsReplacedByTheNextSave) {
  TempDir dir;
  DataDirApp app(dir.path());
  // One bad field makes the whole file count as absent, so the valid skipped_version is ignored
  // too.
  write_file(dir.path() / "app-prefs.json", R"({"update_check": "yes", "skipped_version": "1.4.0"})");
  EXPECT_EQ(test::invoke_once(app, "get_app_prefs", Json::object()).body,
            R"({"current_version":"1.3.8","last_check":null,"skipped_version":null,"update_check":null})");
  // A save that succeeds overwrites the file that counted as absent.
  ASSERT_TRUE(save_prefs(app, Prefs{{}, "2.0.0", {}}).has_value());
  EXPECT_EQ(load_prefs(app), (Prefs{{}, "2.0.0", {}}));
}

TEST(PrefsFile, FailedSavesAnswerTheirTextAndKeepTheOldFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> arrange;  // after a first good save
    std::string prefix;
    bool old_file_kept;
  };
  // The error prefix names the failing step: making the folder, writing the work file, or renaming
  // it over the final file. In the first and last cases the arrange step has already removed the
  // old file.
  const std::vector<Case> cases = {
      {"folder is a file",
       [](const fs::path& data) {
         // A regular file now stands where the folder should be.
         fs::remove_all(data);
         write_file(data, "not a folder");
       },
       "prefs dir: ", false},
      {"work file cannot be created",
       [](const fs::path& data) { fs::create_directory(data / "app-prefs.json.tmp"); }, "prefs write: ", true},
      {"file cannot be replaced",
       [](const fs::path& data) {
         // A non-empty folder at the final path cannot be replaced by a rename.
         fs::remove(data / "app-prefs.json");
         fs::create_directories(data / "app-prefs.json" / "inner");
       },
       "prefs save: ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path data = dir.path() / "com.tallyroost";
    DataDirApp app(data);
    // A good first save, so the folder and file exist before the arrange step breaks them.
    ASSERT_TRUE(save_prefs(app, Prefs{false, "1.4.0", {}}).has_value());
    c.arrange(data);

    Answer a = test::invoke_once(app, "set_update_check", Json{{"enabled", true}});
    EXPECT_EQ(a.kind, Answer::Kind::Rejected);
    std::string text = answer_json(a).get<std::string>();
    EXPECT_TRUE(text.starts_with(c.prefix)) << text;
    // The prefix must be followed by some detail of the failure.
    EXPECT_GT(text.size(), c.prefix.size()) << text;
    if (c.old_file_kept) {
      EXPECT_EQ(load_prefs(app), (Prefs{false, "1.4.0", {}}));
      EXPECT_EQ(test::invoke_once(app, "get_app_prefs", Json::object()).body,
                R"({"current_version":"1.3.8","last_check":null,"skipped_version":"1.4.0","update_check":false})");
    }
  }
}

TEST(PrefsFile, ReadOnlyFolderRefusesTheSave) {
  // The superuser ignores permission bits, so the read-only folder would not stop the save.
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind the superuser";
  TempDir dir;
  DataDirApp app(dir.path());
  ASSERT_TRUE(save_prefs(app, Prefs{false, {}, {}}).has_value());
  ::chmod(dir.path().c_str(), 0555);
  // With the folder read-only, the work file cannot be created. Permissions are restored right
  // after the call so that TempDir can remove the folder.
  Answer a = test::invoke_once(app, "set_update_check", Json{{"enabled", true}});
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_TRUE(answer_json(a).get<std::string>().starts_with("prefs write: "));
  EXPECT_EQ(load_prefs(app), (Prefs{false, {}, {}}));
}

TEST(PrefsFile, NoDataFolder) {
  // The app has no data folder, only an error. prefs_path adds the "app_data_dir: " prefix,
  // loading falls back to defaults, and commands reject with that same text.
  DataDirApp app(std::unexpected(std::string("could not find the home folder")));
  EXPECT_EQ(prefs_path(app).error(), "app_data_dir: could not find the home folder");
  EXPECT_EQ(load_prefs(app), Prefs{});
  Answer a = test::invoke_once(app, "skip_update_version", Json{{"version", "1.4.0"}});
  EXPECT_EQ(a.kind, Answer::Kind::Rejected);
  EXPECT_EQ(a.body, R"("app_data_dir: could not find the home folder")");
}

// Two threads each update a different field 200 times. Both fields end at the value "199" only if
// no update's write carries an older copy of the other thread's field.
TEST(PrefsFile, ConcurrentChangesAreNeverLost) {
  TempDir dir;
  DataDirApp app(dir.path());
  constexpr int kRounds = 200;
  std::thread versions([&] {
    for (int i = 0; i < kRounds; ++i) {
      // An ASSERT inside a thread returns only from that lambda, not from the whole test.
      ASSERT_TRUE(update_prefs(app, [i](Prefs& p) { p.skipped_version = std::to_string(i); }).has_value());
    }
  });
  std::thread checks([&] {
    for (int i = 0; i < kRounds; ++i) {
      ASSERT_TRUE(update_prefs(app, [i](Prefs& p) {
                    p.last_check = LastCheck{"2026-03-01", "newest", std::to_string(i)};
                  }).has_value());
    }
  });
  versions.join();
  checks.join();
  const std::string last = std::to_string(kRounds - 1);
  EXPECT_EQ(load_prefs(app), (Prefs{{}, last, LastCheck{"2026-03-01", "newest", last}}));
  EXPECT_FALSE(fs::exists(dir.path() / "app-prefs.json.tmp"));
}

TEST(SkipUpdateVersion, StoresOnlyAPlausibleVersionText) {
  struct Case {
    const char* name;
    std::string version;
    bool stored;
  };
  // Accepted versions run from 1 to 64 bytes. Line breaks, NUL bytes, quotes and non-ASCII bytes
  // are refused; the largest case is 100 << 20 = 104857600 bytes.
  const std::vector<Case> cases = {
      {"plain", "1.4.0", true},
      {"leading space, kept as sent", " 1.4.0", true},
      {"pre-release and build", "2.0.0-beta.1+build7", true},
      {"longest", std::string(64, '9'), true},
      {"empty", "", false},
      {"one byte too long", std::string(65, '9'), false},
      {"a hundred megabytes", std::string(100u << 20, '1'), false},
      {"line break", "1.4.0\n", false},
      {"nul byte", std::string("1.4\0", 4), false},
      {"quote", "1.4.0\"", false},
      {"non-ASCII", "1.4.0\xC2\xA0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    DataDirApp app(dir.path());
    ASSERT_TRUE(save_prefs(app, Prefs{true, "1.0.0", {}}).has_value());
    // Taken before the call, so a refusal can be shown to leave the file untouched byte for byte.
    const std::string before = test::bytes_of(dir.path() / "app-prefs.json");
    Answer a = test::invoke_once(app, "skip_update_version", Json{{"version", c.version}});
    if (c.stored) {
      EXPECT_EQ(a.kind, Answer::Kind::Resolved);
      EXPECT_EQ(load_prefs(app), (Prefs{true, c.version, {}}));
    } else {
      EXPECT_EQ(a.kind, Answer::Kind::Rejected);
      // Every refused version gets the same answer text.
      EXPECT_EQ(answer_json(a), Json(std::string(kBadVersionText)));
      EXPECT_EQ(test::bytes_of(dir.path() / "app-prefs.json"), before);
    }
  }
}

TEST(PrefsFile, AnOversizedFileIsKeptAsideAndReadsAsDefaults) {
  TempDir dir;
  DataDirApp app(dir.path());
  // A skipped_version of kMaxPrefsFileBytes ones, plus the surrounding text, puts the file over
  // the size limit.
  const std::string big = R"({"update_check": true, "skipped_version": ")" + std::string(kMaxPrefsFileBytes, '1') + "\"}";
  write_file(dir.path() / "app-prefs.json", big);

  // Captured so the warning about the size can be checked.
  testing::internal::CaptureStderr();
  Prefs loaded = load_prefs(app);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded, Prefs{});
  EXPECT_NE(err.find("app-prefs.json is larger than 65536 bytes"), std::string::npos) << err;

  // Kept byte for byte under a new name; the next save writes a new file beside it.
  EXPECT_FALSE(fs::exists(dir.path() / "app-prefs.json"));
  std::vector<fs::path> aside;
  // After loading, the only entry left in the folder should be the set-aside file.
  for (const auto& e : fs::directory_iterator(dir.path())) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(aside[0].filename().string().starts_with("app-prefs.json.too-large.")) << aside[0];
  EXPECT_EQ(test::bytes_of(aside[0]), big);
  EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;

  // The next save writes a new app-prefs.json and leaves the set-aside file as it was.
  ASSERT_EQ(test::invoke_once(app, "set_update_check", Json{{"enabled", false}}).kind, Answer::Kind::Resolved);
  EXPECT_EQ(load_prefs(app), (Prefs{false, {}, {}}));
  EXPECT_EQ(test::bytes_of(aside[0]), big);
}

TEST(PrefsFile, ASaveNeverWritesThroughALinkAtTheWorkFile) {
  TempDir dir;
  DataDirApp app(dir.path() / "com.tallyroost");
  fs::create_directories(dir.path() / "com.tallyroost");
  const fs::path target = dir.path() / "elsewhere.txt";
  write_file(target, "not yours");
  // A symlink at the work file's name points outside the data folder; the save must write its own
  // file instead of following the link.
  fs::create_symlink(target, dir.path() / "com.tallyroost" / "app-prefs.json.tmp");

  ASSERT_EQ(test::invoke_once(app, "set_update_check", Json{{"enabled", true}}).kind, Answer::Kind::Resolved);
  EXPECT_EQ(test::bytes_of(target), "not yours");
  EXPECT_EQ(load_prefs(app), (Prefs{true, {}, {}}));
  EXPECT_FALSE(fs::is_symlink(dir.path() / "com.tallyroost" / "app-prefs.json"));
  // symlink_status sees a link even when its target is gone, so this shows the link itself was
  // removed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "com.tallyroost" / "app-prefs.json.tmp")));
}

TEST(PrefsFile, AFailedWriteRemovesItsWorkFileAndKeepsTheOldFile) {
  TempDir dir;
  DataDirApp app(dir.path());
  ASSERT_TRUE(save_prefs(app, Prefs{false, "1.4.0", {}}).has_value());
  const std::string before = test::bytes_of(dir.path() / "app-prefs.json");

  // A file-size limit below the record's size: the write fails with EFBIG instead of a signal.
  struct sigaction ignore {}, old_action {};
  // With SIGXFSZ ignored, going past the size limit fails the write with EFBIG instead of ending
  // the process.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old_action);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // Only the soft limit is lowered, to 16 bytes; the hard limit stays so the old limits can be
  // restored below.
  rlimit small{16, old_limit.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto saved = save_prefs(app, Prefs{true, "1.4.0", {}});
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::sigaction(SIGXFSZ, &old_action, nullptr);

  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().starts_with("prefs write: ")) << saved.error();
  // The failed write must remove its work file.
  EXPECT_FALSE(fs::exists(dir.path() / "app-prefs.json.tmp"));
  EXPECT_EQ(test::bytes_of(dir.path() / "app-prefs.json"), before);
  // With the limits restored, the same save succeeds.
  ASSERT_TRUE(save_prefs(app, Prefs{true, "1.4.0", {}}).has_value());
  EXPECT_EQ(load_prefs(app), (Prefs{true, "1.4.0", {}}));
}

TEST(PrefsFile, AFifoAtThePathNeitherHangsNorIsReplaced) {
  TempDir dir;
  DataDirApp app(dir.path());
  const fs::path path = dir.path() / "app-prefs.json";
  // Opening a FIFO for reading blocks until a writer appears, so a loader that did not check the
  // file type would hang here.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

  testing::internal::CaptureStderr();
  // Run on another thread so the test can give up after 10 seconds.
  auto answer = std::async(std::launch::async, [&] { return test::invoke_once(app, "get_app_prefs", Json::object()); });
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Lets a reader stuck in open() go on, so the test fails instead of hanging.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    // The nonblocking writer opened just above lets a blocked open() return, so `wait()` finishes.
    answer.wait();
    if (fd >= 0) ::close(fd);
    testing::internal::GetCapturedStderr();
    FAIL() << "reading the preferences blocked on a FIFO";
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer.get().body,
            R"({"current_version":"1.3.8","last_check":null,"skipped_version":null,"update_check":null})");
  // The loader warns on standard error and reads the prefs as defaults.
  EXPECT_NE(err.find("is not a regular file"), std::string::npos) << err;

  Answer a = test::invoke_once(app, "set_update_check", Json{{"enabled", true}});
  EXPECT_EQ(a.kind, Answer::Kind::Rejected);
  // The save refuses the FIFO, naming its path, and leaves it in place with no work file behind.
  EXPECT_EQ(answer_json(a), Json("prefs save: " + path.string() + " is not a regular file"));
  EXPECT_TRUE(fs::is_fifo(path));
  EXPECT_FALSE(fs::exists(dir.path() / "app-prefs.json.tmp"));
}

}  // namespace
}  // namespace tr
