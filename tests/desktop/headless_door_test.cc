// The headless door in-process, with a key chosen by the test.
#include "desktop/shell/headless_door.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

#include "desktop/app.h"
#include "desktop/shell/main_loop.h"

namespace tr {
namespace {

using namespace std::chrono_literals;

struct Door {
  App app;
  MainLoop loop;
  HeadlessDoor door;
  int port;

  explicit Door(std::string key) : door(app, loop, std::move(key)) {
    auto started = door.start(0);
    if (!started) throw std::runtime_error(started.error());
    port = *started;
  }

  httplib::Result call(const std::string& name, const std::string& key) {
    httplib::Client client("127.0.0.1", port);
    return client.Post(("/invoke/" + name).c_str(), {{"X-Tallyroost-Key", key}}, "{}", "application/json");
  }
};

TEST(HeadlessDoor, AcceptsKeysThatLookPercentEncoded) {
  // Header values reach the server percent-decoded, which must not lock out such a key.
  for (std::string key : {"ab%41cdefghijklmnopq", "%u0041bcdefghijklmno", "abcdefghijklmnopq%2B"}) {
    Door d(key);
    std::thread loop([&] { d.loop.run(); });
    auto right = d.call("startup_state", key);
    auto wrong = d.call("startup_state", "abcdefghijklmnopqrst");
    d.loop.request_exit(0);
    loop.join();
    ASSERT_TRUE(right && wrong) << key;
    EXPECT_EQ(right->status, 200) << key;
    EXPECT_EQ(wrong->status, 403) << key;
  }
}

TEST(HeadlessDoor, CallsWaitUntilTheLoopRuns) {
  const std::string key = "HelloWorldHelloWorld";
  Door d(key);
  auto answer = std::async(std::launch::async, [&] { return d.call("startup_state", key); });
  // The setup hook runs before the loop; until the loop runs, nothing is answered.
  EXPECT_EQ(answer.wait_for(300ms), std::future_status::timeout);
  std::thread loop([&] { d.loop.run(); });
  auto res = answer.get();
  d.loop.request_exit(0);
  loop.join();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, R"({"blocked":false})");
}

TEST(HeadlessDoor, CallsLeftWhenTheProgramEndsAreAnsweredAsClosing) {
  const std::string key = "HelloWorldHelloWorld";
  Door d(key);
  d.loop.request_exit(0);
  auto res = d.call("startup_state", key);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 503);
  EXPECT_EQ(res->body, R"("Tallyroost is closing.")");
}

}  // namespace
}  // namespace tr
