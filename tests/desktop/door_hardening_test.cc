// The headless door of the real program against callers that dawdle, nest deeply, send too much or
// send anything at all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "db-loader/json_util.h"
#include "desktop/commands/command_table.h"
#include "desktop/commands/request_json.h"
#include "desktop/doors/headless_door.h"
#include "tests/desktop/program_harness.h"
#include "tests/desktop/raw_connection.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::DoorAnswer;
using test::Program;
using test::RawConnection;

using test::kUnblocked;

// A request header sent one byte at a time, a byte each `pause`, until told to stop or cut off.
class SlowSender {
 public:
  // The connection, stop_ and sent_ are declared before thread_, so they already exist when the
  // lambda starts. The thread sends a complete POST header padded with 200 'x' bytes, one byte per
  // `pause`.
  SlowSender(int port, std::chrono::milliseconds pause) : connection_(port) {
    thread_ = std::thread([this, pause] {
      const std::string request = "POST /invoke/startup_state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " +
                                  std::string(200, 'x') + "\r\n\r\n";
      for (char c : request) {
        // A failed send, for example after the server closed the socket, ends the loop, so sent_
        // counts only the bytes that send accepted.
        if (!connection_.send(std::string_view(&c, 1))) break;
        sent_.fetch_add(1);
        // The sender waits in 10 ms steps instead of one `pause`-long sleep, so the destructor can
        // stop it within about 10 ms. With a 1000 ms pause that is up to 100 checks of stop_ per
        // byte.
        for (auto waited = 0ms; waited < pause && !stop_; waited += 10ms) std::this_thread::sleep_for(10ms);
        if (stop_) break;
      }
    });
  }
  // stop_ is set before join so the thread leaves its sleep and byte loops at once. Without it the
  // destructor would wait for the rest of the header, which is over 200 bytes at one byte per
  // pause.
  ~SlowSender() {
    stop_ = true;
    thread_.join();
  }
  int sent() const { return sent_; }

 private:
  RawConnection connection_;
  std::atomic<bool> stop_ = false;
  // sent_ is atomic because the sender thread increments it while the test thread reads it through
  // sent().
  std::atomic<int> sent_ = 0;
  std::thread thread_;
};

// Gives `depth` openers followed by `depth` closers, for example nested(3, '[', ']') is "[[[]]]".
// A mismatched pair such as '[' with '}' gives text that is not JSON, which the fuzz test relies
// on.
std::string nested(size_t depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); }

// {"a":{"a":...{}}}, `depth` objects deep.
std::string nested_objects(size_t depth) {
  std::string s;
  // Callers give a depth of at least 1, because depth - 1 is unsigned. For depth 3 the loop adds
  // two {"a": prefixes, then "{}" and two '}', which makes {"a":{"a":{}}}.
  for (size_t i = 1; i < depth; ++i) s += R"({"a":)";
  return s + "{}" + std::string(depth - 1, '}');
}

TEST(DoorHardening, SlowSendersAndIdleConnectionsHoldUpNoKeyedCall) {
  Program p;
  // The first call shows the program is up and unblocked before any load, so a later failure
  // points at the slow and idle connections.
  ASSERT_EQ(p.invoke("startup_state").body, kUnblocked);
  std::vector<std::unique_ptr<SlowSender>> slow;
  // Each slow sender sends one byte per second, so none of them finishes its header during the
  // test.
  for (int i = 0; i < 8; ++i) slow.push_back(std::make_unique<SlowSender>(p.port(), 1000ms));
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<RawConnection>(p.port()));
  // Long enough for every slow sender to be under way.
  std::this_thread::sleep_for(1500ms);

  // The call is timed with the steady clock, so a change to the wall clock cannot skew the bound.
  const auto before = std::chrono::steady_clock::now();
  DoorAnswer answer = p.invoke("startup_state");
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  int bytes = 0;
  // The byte total is only logged. After about 1.5 s each sender has sent roughly two bytes, which
  // shows the senders were still mid-header when the keyed call ran.
  for (auto& s : slow) bytes += s->sent();
  std::cout << "keyed call answered in " << took.count() << " ms with 8 slow senders (" << bytes
            << " bytes sent so far) and 200 idle connections open\n";
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, kUnblocked);
  // A generous bound: before the fix the call waited for as long as the senders kept sending.
  EXPECT_LT(took, 5000ms);
  // A crash under this load would otherwise show up only as one failed call.
  EXPECT_TRUE(p.process().running());
}

// Every case posts with the valid key. Refused cases must get 400 with the exact too-deep text;
// accepted cases may get 200 or 422, but always a parseable JSON body.
TEST(DoorHardening, RefusesRequestsNestedPastTheLimitAndAnswersThoseAtIt) {
  Program p;
  const size_t limit = kMaxRequestDepth;
  // The expected refusal is too_deep_text() dumped as a JSON string, so the test follows the
  // message's wording.
  const std::string too_deep = dump_json(Json(too_deep_text()));
  struct Case {
    std::string what, name, body;
    bool refused;
  };
  // The "project" cases wrap the value in one object, which adds a level. {"req": plus limit - 1
  // arrays is exactly at the limit, and limit arrays go one past it. update_bill puts limit
  // objects under "body", which makes limit + 1 levels. Brackets inside a JSON string must not
  // count toward the depth. The two huge cases must get the same 400 refusal.
  const Case cases[] = {
      {"objects at the limit", "startup_state", nested_objects(limit), false},
      {"objects past the limit", "startup_state", nested_objects(limit + 1), true},
      {"arrays at the limit", "startup_state", nested(limit, '[', ']'), false},
      {"arrays past the limit", "startup_state", nested(limit + 1, '[', ']'), true},
      {"argument at the limit", "project", R"({"req":)" + nested(limit - 1, '[', ']') + "}", false},
      {"argument past the limit", "project", R"({"req":)" + nested(limit, '[', ']') + "}", true},
      {"objects in an argument past the limit", "update_bill",
       R"({"billId":1,"body":)" + nested_objects(limit) + "}", true},
      {"brackets inside texts do not count", "project", R"({"req":")" + std::string(5000, '[') + R"("})", false},
      {"58,000 objects deep", "project", R"({"req":)" + nested_objects(58'000) + "}", true},
      {"130,000 arrays deep", "startup_state", nested(130'000, '[', ']'), true},
  };
  for (const Case& c : cases) {
    DoorAnswer a = p.post("/invoke/" + c.name, c.body, "application/json", {{"X-Tallyroost-Key", p.key()}});
    if (c.refused) {
      EXPECT_EQ(a.status, 400) << c.what;
      EXPECT_EQ(a.body, too_deep) << c.what;
    } else {
      // 422 is allowed because a command may reject the shape of its arguments. The test only
      // requires that the door let the body through and answered in JSON.
      EXPECT_TRUE(a.status == 200 || a.status == 422) << c.what << ": " << a.status << " " << a.body;
      // With allow_exceptions set to false, parse returns a discarded value for bad JSON instead
      // of throwing.
      EXPECT_FALSE(Json::parse(a.body, nullptr, false).is_discarded()) << c.what << ": " << a.body;
    }
  }
  EXPECT_TRUE(p.process().running());
  // After all the cases, a plain call must still get the unblocked answer.
  EXPECT_EQ(p.invoke("startup_state").body, kUnblocked);
}

// The same 1 MiB limit must hold for bodies sent with a length, for chunked bodies and for
// form-encoded bodies. Every body over the limit gets 413 with one fixed message.
TEST(DoorHardening, OneBodyLimitWhateverTheEncoding) {
  Program p;
  constexpr size_t kLimit = 1024 * 1024;
  const std::string over = R"("The request body is larger than the limit of 1 MiB.")";
  // A JSON text of exactly `size` bytes.
  auto json_of = [](size_t size) { return R"({"label":")" + std::string(size - 12, 'a') + R"("})"; };
  ASSERT_EQ(json_of(kLimit).size(), kLimit);

  // The body goes through httplib's content provider with no length given, which httplib sends
  // with chunked transfer encoding. Each callback writes up to 64 KiB from `offset` and calls
  // done() once the offset reaches the end, so 1 MiB goes out in 16 chunks.
  auto chunked = [&](const std::string& body) {
    httplib::Client client("127.0.0.1", p.port());
    // A 30 s read time-out leaves room for the server to handle the 8 MiB body.
    client.set_read_timeout(30s);
    auto res = client.Post(
        "/invoke/startup_state", {{"X-Tallyroost-Key", p.key()}},
        [&body](size_t offset, httplib::DataSink& sink) {
          const size_t n = std::min<size_t>(64 * 1024, body.size() - offset);
          if (n == 0) {
            sink.done();
          } else {
            sink.write(body.data() + offset, n);
          }
          return true;
        },
        "application/json");
    // A failed request becomes status 0 with httplib's error text, so the status check fails with
    // a readable reason instead of reading through an empty result.
    return res ? DoorAnswer{res->status, res->body} : DoorAnswer{0, httplib::to_string(res.error())};
  };
  struct Case {
    std::string what;
    DoorAnswer answer;
    int status;
  };
  // All requests are sent while the array is built, in the listed order, before any check runs.
  // "a=" plus 9000 'b' is 9002 bytes, well under the limit; "a=" plus kLimit 'b' is kLimit + 2
  // bytes, just over it.
  const Case cases[] = {
      {"at the limit", p.post("/invoke/startup_state", json_of(kLimit), "application/json", {{"X-Tallyroost-Key", p.key()}}), 200},
      {"past the limit", p.post("/invoke/startup_state", json_of(kLimit + 1), "application/json", {{"X-Tallyroost-Key", p.key()}}), 413},
      {"chunked at the limit", chunked(json_of(kLimit)), 200},
      {"chunked past the limit", chunked(json_of(kLimit + 1)), 413},
      {"chunked, 8 MiB", chunked(json_of(8 * kLimit)), 413},
      // Form bodies are raw bytes like any other, up to the same limit.
      {"form body of 9 kB", p.post("/invoke/startup_state", "a=" + std::string(9000, 'b'), "application/x-www-form-urlencoded", {{"X-Tallyroost-Key", p.key()}}), 200},
      {"form body past the limit", p.post("/invoke/startup_state", "a=" + std::string(kLimit, 'b'), "application/x-www-form-urlencoded", {{"X-Tallyroost-Key", p.key()}}), 413},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.answer.status, c.status) << c.what << ": " << c.answer.body.substr(0, 200);
    // Each accepted body must give exactly kUnblocked, which shows the body was read and the
    // command ran.
    EXPECT_EQ(c.answer.body, c.status == 413 ? over : std::string(kUnblocked)) << c.what;
  }
  EXPECT_TRUE(p.process().running());
}

TEST(DoorHardening, EveryKeyedCallGetsAJsonAnswer) {
  Program p;
  struct Case {
    std::string what, path, body, content_type;
    int status;
    std::string answer;
  };
  const Case cases[] = {
      {"line break in the name", "/invoke/startup_state%0A", "{}", "application/json", 422,
       R"("Command startup_state\n not found")"},
      {"nul in the name", "/invoke/a%00b", "{}", "application/json", 422, R"("Command a\u0000b not found")"},
      {"broken escape", "/invoke/a%zz%4", "{}", "application/json", 422, R"("Command a%zz%4 not found")"},
      {"slash in the name", "/invoke/startup_state/x", "{}", "application/json", 422,
       R"("Command startup_state/x not found")"},
      {"empty name", "/invoke/", "{}", "application/json", 422, R"("Command  not found")"},
      {"not UTF-8", "/invoke/%FF", "{}", "application/json", 422, "\"Command \xEF\xBF\xBD not found\""},
      {"query after the name", "/invoke/startup_state?x=1", "{}", "application/json", 200, kUnblocked},
      {"body not JSON", "/invoke/startup_state", "{", "application/json", 400, R"("The request body is not valid JSON.")"},
  };
  for (const Case& c : cases) {
    DoorAnswer a = p.post(c.path, c.body, c.content_type, {{"X-Tallyroost-Key", p.key()}});
    EXPECT_EQ(a.status, c.status) << c.what;
    EXPECT_EQ(a.body, c.answer) << c.what;
  }
  // A GET is sent with a bare httplib client because the harness only posts. The keyed path
  // refuses it with 405 and a JSON string body.
  httplib::Client client("127.0.0.1", p.port());
  auto got = client.Get("/invoke/startup_state", {{"X-Tallyroost-Key", p.key()}});
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 405);
  EXPECT_EQ(got->body, R"("Method Not Allowed")");
}

// Random JSON values of every type, shape, nesting and size.
class Shapes {
 public:
  // The generator is a seeded mt19937_64, so one seed always yields the same sequence of shapes
  // and a failing run can be replayed.
  explicit Shapes(uint64_t seed) : random_(seed) {}

  // Returns a uniform value in [0, n - 1]. n must be at least 1, because n - 1 on zero wraps to
  // the largest size_t.
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  // One call in four builds printable ASCII: 0x20 + below(0x5F) covers 0x20 to 0x7E. One in eight
  // of those texts is 20,000 characters long; the others are under 40. The remaining calls pick
  // from a fixed list with an empty text, quotes, a backslash, multi-byte text and the word null.
  std::string text() {
    static const char* const kTexts[] = {"", "2030-01", "2030-01-15", "bill", "x\"y", "\\", "\xC3\xA9\xE2\x9C\x93", "null"};
    if (below(4) == 0) {
      std::string s;
      const size_t n = below(8) == 0 ? 20'000 : below(40);
      for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(0x20 + below(0x5F)));
      return s;
    }
    return kTexts[below(std::size(kTexts))];
  }

  // Slots 0 to 7 give null, bool, int, double, text (slots 4 and 5, so texts are twice as likely),
  // array and object. Past depth 6 only slots 0 to 5 are drawn, which ends the nesting. Arrays get
  // 0 to 3 items and objects 0 to 4 keys, each one level deeper. A repeated key overwrites the
  // earlier one, so an object can end up with fewer keys.
  Json value(size_t depth) {
    switch (below(depth > 6 ? 6 : 8)) {
      case 0: return nullptr;
      case 1: return below(2) == 0;
      case 2: {
        // INT64_MAX and INT64_MIN probe the edges of integer handling.
        static const int64_t kInts[] = {0, 1, -1, 2, 7, 100, 2030, INT64_MAX, INT64_MIN};
        return kInts[below(std::size(kInts))];
      }
      case 3: return below(2) == 0 ? 0.5 : 1e300;
      case 4:
      case 5: return text();
      case 6: {
        Json a = Json::array();
        for (size_t i = below(4); i > 0; --i) a.push_back(value(depth + 1));
        return a;
      }
      default: {
        Json o = Json::object();
        static const char* const kKeys[] = {"billId", "body", "req", "month", "label", "amount", "sandboxId", "id", "x"};
        for (size_t i = below(5); i > 0; --i) o[kKeys[below(std::size(kKeys))]] = value(depth + 1);
        return o;
      }
    }
  }

  std::mt19937_64& random() { return random_; }

 private:
  std::mt19937_64 random_;
};

// Makes 400 seeded random calls with the valid key. Every answer must be 200, 400 or 422 with a
// JSON body, and the program must still be running and unblocked at the end.
TEST(DoorHardening, SeededFuzzOfTheDispatcherAnswersEveryCallWithJson) {
  // The update check goes to a port where nothing listens.
  Program p(std::map<std::string, std::string>{{"TALLYROOST_SITE", "http://127.0.0.1:9"}});
  uint64_t seed = 17;
  // TR_FUZZ_SEED replaces the default seed 17. strtoull returns 0 for text that is not a number,
  // so a bad value runs with seed 0.
  if (const char* s = std::getenv("TR_FUZZ_SEED")) seed = std::strtoull(s, nullptr, 10);
  constexpr int kCalls = 400;
  std::cout << "fuzz seed " << seed << " (TR_FUZZ_SEED), " << kCalls << " calls\n";
  Shapes shapes(seed);

  // Every command but those that end the program, end other programs or open the browser.
  std::vector<std::string> names;
  for (const CommandEntry& entry : command_table()) {
    const std::string name(entry.name);
    if (name == "quit_app" || name == "startup_quit" || name == "startup_close_other" || name == "open_website" ||
        name == "open_download") {
      continue;
    }
    names.push_back(name);
  }
  // More than 100 commands must remain, so the fuzz reaches a wide spread of handlers.
  ASSERT_GT(names.size(), 100u);

  std::map<int, int> statuses;
  for (int i = 0; i < kCalls; ++i) {
    std::string name;
    // One name in ten is random text cut to 200 bytes. One in ten is a real name with a trailing
    // line break, which must be unknown. The rest are real names.
    switch (shapes.below(10)) {
      case 0: name = shapes.text().substr(0, 200); break;
      case 1: name = names[shapes.below(names.size())] + "\n"; break;
      default: name = names[shapes.below(names.size())]; break;
    }
    std::string body, type = "application/json";
    switch (shapes.below(10)) {
      // One body in ten nests from 5 below to 4 above kMaxRequestDepth, so both sides of the limit
      // get hit. Opener and closer are drawn separately, so about half of these bodies are
      // mismatched and not JSON.
      case 0: body = nested(kMaxRequestDepth - 5 + shapes.below(10), shapes.below(2) ? '[' : '{', shapes.below(2) ? ']' : '}'); break;
      // A raw text body, labelled text/plain in half of these cases.
      case 1: body = shapes.text(); type = shapes.below(2) ? "text/plain" : "application/json"; break;
      // A whole random value, which may be a bare scalar or array instead of an object.
      case 2: body = dump_json(shapes.value(0)); break;
      // Seven bodies in ten are objects where each known argument key appears with a chance of one
      // in three. The values start at depth 1, so they nest a little less.
      default: {
        Json args = Json::object();
        for (const char* key : {"billId", "body", "req", "month", "sandboxId", "eventType", "amount"}) {
          if (shapes.below(3) == 0) args[key] = shapes.value(1);
        }
        body = dump_json(args);
      }
    }
    // The name is percent-encoded so that line breaks and other bytes arrive inside the path.
    DoorAnswer a = p.post("/invoke/" + percent_encode(name), body, type, {{"X-Tallyroost-Key", p.key()}});
    ++statuses[a.status];
    // ASSERT stops at the first bad answer. Its message carries the call number and the start of
    // the name and body, so the case can be found again with the same seed.
    const bool known = a.status == 200 || a.status == 400 || a.status == 422;
    ASSERT_TRUE(known) << "call " << i << " (" << name.substr(0, 200) << ", " << body.substr(0, 200) << "): " << a.status << " " << a.body;
    ASSERT_FALSE(Json::parse(a.body, nullptr, false).is_discarded()) << "call " << i << " (" << name.substr(0, 200) << "): " << a.body.substr(0, 200);
  }
  // A histogram of statuses is logged, which shows how the calls spread across the outcomes.
  for (auto [status, n] : statuses) std::cout << "  status " << status << ": " << n << " calls\n";
  EXPECT_TRUE(p.process().running());
  EXPECT_EQ(p.invoke("startup_state").body, kUnblocked);
}

}  // namespace
}  // namespace tr
