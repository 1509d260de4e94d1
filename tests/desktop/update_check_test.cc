/*
 * Tests the update check in two layers: first the pure steps (cleaning one highlight line,
 * collecting highlights, judging the service's answer) through case tables, then run_update_check
 * end to end against a local HTTP server. UpdateService starts an httplib server on a free
 * loopback port, serves it on its own thread and points the site environment variable at it. It
 * records each request path and the User-Agent under a mutex for the test thread to read.
 * SilentListener gives a port that accepts connections but never answers, or refuses them once
 * closed. Each fixture test gets a fresh temporary data folder whose prefs file holds the recorded
 * outcome, and a fixed today function so that the recorded date is known. A service must exist
 * before run_update_check is called, because only its constructor sets the site address.
 */
#include "desktop/services/update_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "desktop/commands/dispatch.h"
#include "desktop/services/prefs.h"
#include "tests/support/data_dir_app.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::DataDirApp;
using test::TempDir;

// The one day every fixture test reports as today, so each expected LastCheck can carry a constant
// date string.
constexpr Date kToday{std::chrono::year(2026), std::chrono::month(3), std::chrono::day(14)};
// A plain function fitting the today callable that run_update_check takes; the last tests pass a
// lambda in its place to observe when the date is asked for.
Date fixed_today() { return kToday; }

// The update service on 127.0.0.1, answering "/version.php" with the test's handler; the site
// address points at it while it runs.
class UpdateService {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Both routes append the request path before answering, so a test can tell which paths the check
  // reached and how often.
  explicit UpdateService(Handler handler) : handler_(std::move(handler)) {
    // The User-Agent header is read here rather than in the handler, so every test handler is
    // checked for it without repeating the code.
    server_.Get("/version.php", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // Handlers run on the server thread while the test thread reads through requests() and
        // user_agent(), so both sides take this lock.
        std::lock_guard lock(mutex_);
        requests_.push_back(req.path);
        user_agent_ = req.get_header_value("User-Agent");
      }
      handler_(req, res);
    });
    // Only a redirect's target: if the check followed a redirect, this path would show up in
    // requests() and the answer would name a newer version.
    server_.Get("/elsewhere", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(req.path);
      }
      res.set_content(R"({"version": "9.9.9"})", "application/json");
    });
    // Binding to any free port before the thread starts means the port number is known at once, so
    // the site address can be set before the constructor returns.
    int port = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks, serving requests until stop() is called from the destructor.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    ::setenv("TALLYROOST_SITE", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    ::setenv("no_proxy", "*", 1);  // a developer's proxy must not stand between us and the loopback
  }
  // stop() must come before join(), because the thread only leaves listen_after_bind once the
  // server is stopped. The site address is removed so that a later check finds no stale port;
  // no_proxy stays set.
  ~UpdateService() {
    server_.stop();
    thread_.join();
    ::unsetenv("TALLYROOST_SITE");
  }

  // Returns a copy taken under the lock, so the caller can compare it while the server thread
  // keeps appending.
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Only the header of the latest version.php request is kept; an earlier one is overwritten.
  std::string user_agent() {
    std::lock_guard lock(mutex_);
    return user_agent_;
  }

 private:
  // Called on the server thread for each version.php request, after the path is recorded.
  Handler handler_;
  httplib::Server server_;
  std::thread thread_;
  // Guards requests_ and user_agent_, the only state shared between the two threads.
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::string user_agent_;
};

// The status and body are captured by value, so the returned handler stays valid after this call
// returns.
UpdateService::Handler answer_with(int status, std::string body) {
  return [status, body](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, "application/json");
  };
}

// Status 200 with `body` sent in chunks, so no length is stated.
UpdateService::Handler chunked_answer(std::string body) {
  // Sent through a chunked content provider, so the client gets no Content-Length and must count
  // the bytes itself to enforce a size limit.
  return [body](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [body](size_t, httplib::DataSink& sink) {
      // Writes 1000 bytes at a time, the last piece shorter: a 2500-byte body goes out as 1000,
      // 1000 and 500.
      for (size_t at = 0; at < body.size(); at += 1000) sink.write(body.data() + at, std::min<size_t>(1000, body.size() - at));
      // done() ends the chunked stream after the whole body has been written in the single call.
      sink.done();
      return true;
    });
  };
}

// A valid answer of exactly `size` bytes naming `version`.
std::string padded_answer(const std::string& version, size_t size) {
  // The padding fills the gap between head and tail, so size must be at least their combined
  // length. For version 1.4.0 the head is 29 bytes and the tail 2, so size 100 gives 69 padding
  // bytes.
  std::string head = R"({"version": ")" + version + R"(", "pad": ")";
  std::string tail = "\"}";
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// Whitespace and control characters become single spaces, the ends are trimmed, and nothing left
// gives nullopt. Over 200 characters, the text is cut to 199 plus an ellipsis.
TEST(CleanHighlight, TidiesAndCutsOneLine) {
  const std::string a200(200, 'a');
  std::string e201;
  // Each é is two bytes in UTF-8, so 201 of them are 402 bytes; expecting 199 of them plus the
  // ellipsis shows the limit counts characters, not bytes.
  for (int i = 0; i < 201; ++i) e201 += "é";
  std::string e199;
  for (int i = 0; i < 199; ++i) e199 += "é";
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> want;
  };
  const std::vector<Case> cases = {
      {"plain", "Faster charts", "Faster charts"},
      {"tab, line feed and no-break space", "Faster\tcharts\nand\xC2\xA0more", "Faster charts and more"},
      {"ends trimmed, runs joined", "  \r\n Faster   charts \xE3\x80\x80", "Faster charts"},
      {"control characters become spaces", std::string("a\x01\x02" "b\x7F" "c\xC2\x85" "d\xC2\x9F" "e", 13),
       "a b c d e"},
      {"a NUL inside", std::string("a\0b", 3), "a b"},
      {"other Unicode spaces", "a\xE2\x80\x83" "b\xE2\x80\xA8" "c\xE2\x80\xAF" "d\xE1\x9A\x80" "e", "a b c d e"},
      {"zero-width space is not white space", "a\xE2\x80\x8B" "b", "a\xE2\x80\x8B" "b"},
      {"empty", "", std::nullopt},
      {"only spaces and controls", " \t\x01\xC2\xA0 ", std::nullopt},
      {"exactly 200 characters", a200, a200},
      {"201 characters", a200 + "b", std::string(199, 'a') + "…"},
      {"201 accented letters cut by characters", e201, e199 + "…"},
      {"length counted after joining", "  " + std::string(100, 'a') + "    " + std::string(99, 'b') + "  ",
       std::string(100, 'a') + " " + std::string(99, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SCOPED_TRACE attaches the case name to any failure, since all cases share this one
    // assertion.
    EXPECT_EQ(clean_highlight(c.text), c.want);
  }
}

// At most five items are kept, each non-empty after cleaning. Empty, blank and non-string items
// are skipped and do not count toward the five, and anything but an array gives an empty list.
TEST(CollectHighlights, KeepsTheFirstFiveNonEmptyStrings) {
  struct Case {
    const char* name;
    Json items;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"seven lines", Json{"1", "2", "3", "4", "5", "6", "7"}, {"1", "2", "3", "4", "5"}},
      {"empty, blank, text, number, text", Json{"", "   ", "one", 5, "two"}, {"one", "two"}},
      {"skipped items do not count", Json{nullptr, "a", "", "b", Json::object(), "c", " ", "d", "e", "f"},
       {"a", "b", "c", "d", "e"}},
      {"not an array", Json{{"a", "b"}}, {}},
      {"numbers only", Json{1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(collect_highlights(c.items), c.want);
  }
}

// From the cases, the running version is 1.3.8, and parts compare as numbers, so 1.2.10 is older.
// Only three plain numbers without leading zeros are accepted, otherwise no_answer with no
// version. The published version is trimmed before comparing, but the skipped version is not.
TEST(JudgeUpdateAnswer, ComparesThePublishedVersion) {
  struct Case {
    const char* name;
    std::string body;
    std::optional<std::string> skipped;
    std::string result;
    std::optional<std::string> version;
    std::optional<std::vector<std::string>> highlights;  // the offer's lines, for "available"
  };
  const std::vector<Case> cases = {
      {"newer", R"({"version": "1.4.0"})", {}, "available", "1.4.0", std::vector<std::string>{}},
      {"newer patch", R"({"version": "1.3.9", "highlights": ["Fix"]})", {}, "available", "1.3.9",
       std::vector<std::string>{"Fix"}},
      {"newer, white space around", R"({"version": " \u00a01.4.0\t\n"})", {}, "available", "1.4.0",
       std::vector<std::string>{}},
      {"same", R"({"version": "1.3.8"})", {}, "newest", "1.3.8", {}},
      {"older", R"({"version": "1.2.10", "highlights": ["x"]})", {}, "newest", "1.2.10", {}},
      {"skipped", R"({"version": "1.4.0"})", "1.4.0", "skipped", "1.4.0", {}},
      {"skipped after trimming", R"({"version": " 1.4.0 "})", "1.4.0", "skipped", "1.4.0", {}},
      {"skipped differs by a space", R"({"version": "1.4.0"})", " 1.4.0", "available", "1.4.0",
       std::vector<std::string>{}},
      {"skipped an older one", R"({"version": "1.4.0"})", "1.3.9", "available", "1.4.0", std::vector<std::string>{}},
      {"skipped but not newer", R"({"version": "1.3.8"})", "1.3.8", "newest", "1.3.8", {}},
      {"highlights null", R"({"version": "2.0.0", "highlights": null})", {}, "available", "2.0.0",
       std::vector<std::string>{}},
      {"highlights an object", R"({"version": "2.0.0", "highlights": {"a": "b"}})", {}, "available", "2.0.0",
       std::vector<std::string>{}},
      {"highlights numbers", R"({"version": "2.0.0", "highlights": [1, 2]})", {}, "available", "2.0.0",
       std::vector<std::string>{}},
      {"leading v", R"({"version": "v1.4.0"})", {}, "no_answer", {}, {}},
      {"two numbers", R"({"version": "1.4"})", {}, "no_answer", {}, {}},
      {"leading zero", R"({"version": "1.04.0"})", {}, "no_answer", {}, {}},
      {"pre-release", R"({"version": "1.4.0-beta.1"})", {}, "no_answer", {}, {}},
      {"build part", R"({"version": "1.4.0+7"})", {}, "no_answer", {}, {}},
      {"version a number", R"({"version": 140})", {}, "no_answer", {}, {}},
      {"no version", R"({"highlights": ["a"]})", {}, "no_answer", {}, {}},
      {"an array", R"(["1.4.0"])", {}, "no_answer", {}, {}},
      {"invalid JSON", R"({"version": "1.4.0")", {}, "no_answer", {}, {}},
      {"empty body", "", {}, "no_answer", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateOutcome o = judge_update_answer(c.body, c.skipped);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.version, c.version);
    // An offer exists only for available; its highlights are empty when the field is missing,
    // null, an object or numbers only.
    ASSERT_EQ(o.offer.has_value(), c.highlights.has_value());
    if (o.offer) {
      EXPECT_EQ(o.offer->version, *c.version);
      EXPECT_EQ(o.offer->highlights, *c.highlights);
    }
  }
}

// Each test gets its own temporary folder, so prefs saved by one test never reach another.
class UpdateCheckTest : public ::testing::Test {
 protected:
  TempDir dir_;
  DataDirApp app_{dir_.path() / "com.tallyroost"};

  // ASSERT inside a helper returns only from the helper; the calling test goes on, but the failure
  // is still recorded.
  void store(const Prefs& p) { ASSERT_TRUE(save_prefs(app_, p).has_value()); }
  Prefs stored() { return load_prefs(app_); }
  // The prefs file's path, used to check that an automatic check without consent writes nothing at
  // all.
  fs::path file() { return dir_.path() / "com.tallyroost" / "app-prefs.json"; }
};

// With no prefs file, or update_check false, an automatic check sends no request and leaves the
// prefs unchanged. Once the stored choice is true, it asks and answers with the offer.
TEST_F(UpdateCheckTest, AutomaticCheckNeedsTheUsersYes) {
  UpdateService service(answer_with(200, R"({"version": "1.4.0"})"));
  EXPECT_EQ(run_update_check(app_, false, fixed_today), Json(nullptr));
  EXPECT_TRUE(service.requests().empty());
  EXPECT_FALSE(fs::exists(file()));

  store(Prefs{false, {}, {}});
  EXPECT_EQ(run_update_check(app_, false, fixed_today), Json(nullptr));
  EXPECT_TRUE(service.requests().empty());
  EXPECT_EQ(stored(), (Prefs{false, {}, {}}));

  store(Prefs{true, {}, {}});
  EXPECT_EQ(run_update_check(app_, false, fixed_today), (Json{{"highlights", Json::array()}, {"version", "1.4.0"}}));
  EXPECT_EQ(service.requests(), std::vector<std::string>{"/version.php"});
  // The check identifies itself with a fixed User-Agent.
  EXPECT_EQ(service.user_agent(), "Tallyroost");
}

// A manual check ignores the stored no and still records its outcome. The published 1.3.8 equals
// the running version, so the result is newest, the answer null and the skipped version untouched.
TEST_F(UpdateCheckTest, ManualCheckRunsEvenWhenTheUserSaidNo) {
  UpdateService service(answer_with(200, R"({"version": "1.3.8"})"));
  store(Prefs{false, "1.4.0", {}});
  EXPECT_EQ(run_update_check(app_, true, fixed_today), Json(nullptr));
  EXPECT_EQ(stored(), (Prefs{false, "1.4.0", LastCheck{"2026-03-14", "newest", "1.3.8"}}));
}

TEST_F(UpdateCheckTest, AFailedSaveOfTheOutcomeIsReported) {
  UpdateService service(answer_with(200, R"({"version": "1.4.0"})"));
  // The data folder is a file: the check still answers, and the lost record is reported.
  fs::create_directories(dir_.path());
  // A plain file where the data folder should be makes the save fail while the request itself
  // still succeeds.
  std::ofstream(dir_.path() / "com.tallyroost") << "not a folder";
  testing::internal::CaptureStderr();
  Json answer = run_update_check(app_, true, fixed_today);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, (Json{{"highlights", Json::array()}, {"version", "1.4.0"}}));
  EXPECT_NE(err.find("tallyroost: could not record the update check: prefs dir: "), std::string::npos) << err;
}

// Every case restores the same prefs first: consent, skipped 2.0.0 and an old LastCheck. Each
// expected record therefore shows that only last_check changes. Statuses 500, 204 and 301 give
// no_answer even with a valid body. A body of exactly kMaxUpdateAnswerBytes is accepted and one
// byte more refused, whether its length is stated or not.
TEST_F(UpdateCheckTest, RecordsEachOutcome) {
  // Cleaned, the first line becomes a single line, the empty string and the number 3 are skipped,
  // and Second through 5 fill the five places, so 6 is dropped.
  const std::string highlights = R"(["  First\tline ", "", 3, "Second", "3", "4", "5", "6"])";
  struct Case {
    const char* name;
    UpdateService::Handler handler;
    Json answer;
    std::optional<LastCheck> last_check;
  };
  const std::vector<Case> cases = {
      {"newer with highlights", answer_with(200, R"({"version": "1.4.0", "highlights": )" + highlights + "}"),
       Json{{"highlights", {"First line", "Second", "3", "4", "5"}}, {"version", "1.4.0"}},
       LastCheck{"2026-03-14", "available", "1.4.0"}},
      {"the skipped one", answer_with(200, R"({"version": "2.0.0"})"), nullptr,
       LastCheck{"2026-03-14", "skipped", "2.0.0"}},
      {"older", answer_with(200, R"({"version": "1.0.0"})"), nullptr, LastCheck{"2026-03-14", "newest", "1.0.0"}},
      {"status 500", answer_with(500, R"({"version": "1.4.0"})"), nullptr, LastCheck{"2026-03-14", "no_answer", {}}},
      {"status 204",
       [](const httplib::Request&, httplib::Response& res) { res.status = 204; },
       nullptr, LastCheck{"2026-03-14", "no_answer", {}}},
      {"status 301", answer_with(301, R"({"version": "1.4.0"})"), nullptr, LastCheck{"2026-03-14", "no_answer", {}}},
      {"invalid JSON", answer_with(200, R"({"version": )"), nullptr, LastCheck{"2026-03-14", "no_answer", {}}},
      {"a body of exactly the limit", answer_with(200, padded_answer("1.4.0", kMaxUpdateAnswerBytes)),
       Json{{"highlights", Json::array()}, {"version", "1.4.0"}}, LastCheck{"2026-03-14", "available", "1.4.0"}},
      {"a stated body over the limit", answer_with(200, padded_answer("1.4.0", kMaxUpdateAnswerBytes + 1)), nullptr,
       LastCheck{"2026-03-14", "no_answer", {}}},
      {"an unstated body over the limit",
       chunked_answer(padded_answer("1.4.0", kMaxUpdateAnswerBytes + 1)),
       nullptr, LastCheck{"2026-03-14", "no_answer", {}}},
      {"an unstated body within the limit",
       chunked_answer(padded_answer("1.4.0", kMaxUpdateAnswerBytes)),
       Json{{"highlights", Json::array()}, {"version", "1.4.0"}}, LastCheck{"2026-03-14", "available", "1.4.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service lives for one iteration only: its destructor stops it, and the next case binds a
    // new port and sets the address again.
    UpdateService service(c.handler);
    store(Prefs{true, "2.0.0", LastCheck{"2020-01-01", "newest", "1.3.8"}});
    EXPECT_EQ(run_update_check(app_, false, fixed_today), c.answer);
    EXPECT_EQ(stored(), (Prefs{true, "2.0.0", c.last_check}));
  }
}

// A 302 counts as no_answer, and /version.php being the only path requested shows that the target
// was never fetched.
TEST_F(UpdateCheckTest, RedirectIsNotFollowed) {
  UpdateService service([](const httplib::Request&, httplib::Response& res) { res.set_redirect("/elsewhere", 302); });
  EXPECT_EQ(run_update_check(app_, true, fixed_today), Json(nullptr));
  EXPECT_EQ(service.requests(), std::vector<std::string>{"/version.php"});
  EXPECT_EQ(stored().last_check, (LastCheck{"2026-03-14", "no_answer", {}}));
}

// A socket listening on a free loopback port; the kernel accepts connections to it, but nothing
// ever reads or answers them.
class SilentListener {
 public:
  // The address starts zeroed, so port 0 lets the kernel choose a free port, and getsockname reads
  // back which one. After listen the kernel completes connections that are never accepted.
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      // ADD_FAILURE lets the constructor finish; the port stays 0 and the test that uses it fails
      // on its own.
      ADD_FAILURE() << "no loopback socket";
    }
    port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() { close(); }
  // Setting fd_ to -1 makes a second close, as from the destructor after a manual close, do
  // nothing.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Asks a service that refuses the connection or never answers; the check gives up after
// `time_limit`. Answers how long it waited.
std::chrono::steady_clock::duration check_without_answer(const DataDirApp& app, bool refuse,
                                                         std::chrono::milliseconds time_limit) {
  SilentListener listener;
  ::setenv("TALLYROOST_SITE", listener.address().c_str(), 1);
  ::setenv("no_proxy", "*", 1);
  // After the close nothing listens on the port, so a connection there is refused instead of left
  // unanswered.
  if (refuse) listener.close();  // the port is free again: nothing listens there

  // The wait is measured around the call alone, so the socket setup is not counted.
  auto start = std::chrono::steady_clock::now();
  Json answer = run_update_check(app, true, fixed_today, time_limit);
  auto waited = std::chrono::steady_clock::now() - start;
  ::unsetenv("TALLYROOST_SITE");
  EXPECT_EQ(answer, Json(nullptr));
  return waited;
}

// A 200 ms limit keeps both cases short; refused and unanswered alike must record no_answer.
TEST_F(UpdateCheckTest, NoServiceOrNoAnswerGivesNoAnswer) {
  for (bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "connection refused" : "never answered");
    (void)check_without_answer(app_, refuse, 200ms);
    EXPECT_EQ(stored().last_check, (LastCheck{"2026-03-14", "no_answer", {}}));
  }
}

// The same with the check's own five seconds, which it waits out.
using UpdateCheckRealWait = UpdateCheckTest;

// Runs with the real limit, which must be five seconds, and EXPECT_GE shows the check waits it out
// before giving up.
TEST_F(UpdateCheckRealWait, AServiceThatNeverAnswersGivesNoAnswerAfterFiveSeconds) {
  EXPECT_EQ(kUpdateCheckTimeLimit, 5s);
  EXPECT_GE(check_without_answer(app_, false, kUpdateCheckTimeLimit), 5s);
  EXPECT_EQ(stored().last_check, (LastCheck{"2026-03-14", "no_answer", {}}));
}

TEST_F(UpdateCheckTest, ChoicesMadeWhileTheCheckRunsSurvive) {
  std::atomic<bool> requested{false};
  UpdateService service([&](const httplib::Request&, httplib::Response& res) {
    // The user answers the start-up question and skips a version while the request is out.
    EXPECT_TRUE(update_prefs(app_, [](Prefs& p) {
                  p.update_check = true;
                  p.skipped_version = "1.9.0";
                }).has_value());
    requested = true;
    res.set_content(R"({"version": "1.4.0"})", "application/json");
  });
  bool dated_after_answer = false;
  // The today callable notes whether the handler has already run, which shows the date is taken
  // only once the answer is in.
  Json answer = run_update_check(app_, true, [&] {
    dated_after_answer = requested.load();
    return kToday;
  });
  EXPECT_EQ(answer, (Json{{"highlights", Json::array()}, {"version", "1.4.0"}}));
  EXPECT_TRUE(dated_after_answer);
  EXPECT_EQ(stored(), (Prefs{true, "1.9.0", LastCheck{"2026-03-14", "available", "1.4.0"}}));
}

// The command's answer comes through the Responder, possibly from another thread, so a promise
// carries it back and the test waits up to ten seconds. With no prefs stored, a missing or null
// manual value runs the automatic check, which answers null without asking.
TEST_F(UpdateCheckTest, CommandAnswersFromItsTask) {
  UpdateService service(answer_with(200, R"({"version": "1.5.0", "highlights": ["New"]})"));
  struct Case {
    Json args;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {Json::object(), "null"},
      {Json{{"manual", nullptr}}, "null"},
      {Json{{"manual", true}}, R"({"highlights":["New"],"version":"1.5.0"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    std::promise<Answer> answered;
    auto got = answered.get_future();
    Responder responder([&answered](Answer a) { answered.set_value(std::move(a)); });
    ASSERT_TRUE(invoke_handler(Call{"check_for_update", Payload(c.args), std::move(responder), app_}));
    ASSERT_EQ(got.wait_for(10s), std::future_status::ready);
    Answer a = got.get();
    EXPECT_EQ(a.kind, Answer::Kind::Resolved);
    // The body is compact JSON text with keys in sorted order.
    EXPECT_EQ(a.body, c.answer);
  }
  // Only the manual call asked the service.
  EXPECT_EQ(service.requests().size(), 1u);
}

}  // namespace
}  // namespace tr
