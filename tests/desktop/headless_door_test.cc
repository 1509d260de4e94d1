// The headless door in-process, with a key chosen by the test.
#include "desktop/doors/headless_door.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <vector>
#include <future>
#include <thread>

#include "desktop/app.h"
#include "desktop/shell/main_loop.h"
#include "tests/desktop/raw_connection.h"

namespace tr {
namespace {

using namespace std::chrono_literals;

// Door bundles an App, a MainLoop and a HeadlessDoor. app and loop are declared first, so they are
// built before door, which uses them. start(0) returns the port the server listens on, and a
// failed start throws so the test ends with its error text.
struct Door {
  App app;
  MainLoop loop;
  HeadlessDoor door;
  int port;

  explicit Door(std::string key, ServerLimits limits = {}) : door(app, loop, std::move(key), limits) {
    auto started = door.start(0);
    if (!started) throw std::runtime_error(started.error());
    port = *started;
  }

  // Each call opens a fresh client and posts an empty JSON object with the given key.
  httplib::Result call(const std::string& name, const std::string& key) {
    httplib::Client client("127.0.0.1", port);
    return client.Post(("/invoke/" + name).c_str(), {{"X-Tallyroost-Key", key}}, "{}", "application/json");
  }
};

// For each key, the right key must get 200 and a different 20-character key must get 403. Calls
// are answered by the loop, so it runs on its own thread, and request_exit comes before join so
// that run returns.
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
  // The call runs on another thread because it blocks until the loop picks it up.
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
  // Exit is requested before the loop ever runs, so a call made afterwards must get 503 with the
  // closing text instead of hanging.
  d.loop.request_exit(0);
  auto res = d.call("startup_state", key);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 503);
  EXPECT_EQ(res->body, R"("Tallyroost is closing.")");
}

// request_deadline bounds the whole request, not each read. A sender that sends a byte every 100
// ms must still be cut off, and so must a connection that sends nothing.
TEST(HeadlessDoor, CutsOffRequestsThatDoNotArriveWholeInTime) {
  const std::string key = "HelloWorldHelloWorld";
  ServerLimits limits;
  limits.request_deadline = 500ms;
  Door d(key, limits);
  std::thread loop([&] { d.loop.run(); });
  test::RawConnection idle(d.port);
  test::RawConnection slow(d.port);
  std::atomic<bool> stop = false;
  std::thread sender([&] {
    // One byte every 100 ms: each byte comes well within any per-read time-out.
    const std::string request = "POST /invoke/startup_state HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(200, 'x');
    for (char c : request) {
      if (stop || !slow.send(std::string_view(&c, 1))) break;
      std::this_thread::sleep_for(100ms);
    }
  });
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(slow.closed_within(10s));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  std::cout << "slow sender cut off after " << took.count() << " ms (deadline 500 ms)\n";
  EXPECT_TRUE(idle.closed_within(10s));
  // Setting stop ends the sender thread even if its sends keep succeeding; a failed send also ends
  // it.
  stop = true;
  sender.join();
  // Callers that send at once are still answered.
  auto res = d.call("startup_state", key);
  d.loop.request_exit(0);
  loop.join();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

// With max_waiting at 4 and ten idle connections, the six accepted first (0 to 5) must be closed
// to make room, while the keyed call still gets 200.
TEST(HeadlessDoor, TheConnectionWaitingLongestMakesRoomForANewOne) {
  const std::string key = "HelloWorldHelloWorld";
  ServerLimits limits;
  limits.max_waiting = 4;
  Door d(key, limits);
  std::thread loop([&] { d.loop.run(); });
  std::vector<std::unique_ptr<test::RawConnection>> idle;
  for (int i = 0; i < 10; ++i) {
    idle.push_back(std::make_unique<test::RawConnection>(d.port));
    // Each is accepted before the next, so the line keeps their order.
    std::this_thread::sleep_for(20ms);
  }
  auto res = d.call("startup_state", key);
  // Exit is requested before the idle connections are checked, and the loop is joined only after
  // they were seen closing.
  d.loop.request_exit(0);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(idle[i]->closed_within(5s)) << i;
  loop.join();
}

// A stop before start must make start fail with a fixed message. The 50 rounds then race stop
// against start on two threads to show that neither blocks. The result of start is ignored because
// either order may win.
TEST(HeadlessDoor, StartNeverWaitsOnAServerThatStoppedOrStops) {
  App app;
  MainLoop loop;
  {
    HeadlessDoor door(app, loop, "HelloWorldHelloWorld");
    door.stop();
    auto started = door.start(0);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "the server was stopped before it started");
  }
  // A stop racing the start: both return, whichever comes first.
  for (int i = 0; i < 50; ++i) {
    HeadlessDoor door(app, loop, "HelloWorldHelloWorld");
    std::thread stopper([&] { door.stop(); });
    (void)door.start(0);
    stopper.join();
  }
}

}  // namespace
}  // namespace tr
