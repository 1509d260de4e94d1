/*
 * Tests the shell's MainLoop, which runs posted jobs on the thread calling run until a job
 * requests exit. It also tests TaskRuntime, which runs blocking work apart from its worker threads
 * and hands a result, or nothing on a throw, to a callback. A forked child checks that a
 * ThreadPool whose threads cannot all start throws instead of aborting.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "desktop/shell/main_loop.h"
#include "desktop/shell/task_runtime.h"

namespace tr {
namespace {

TEST(MainLoop, RunsJobsFromManyThreadsOneAtATimeInArrivalOrder) {
  MainLoop loop;
  std::mutex order_mutex;
  std::vector<int> arrival, ran;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::thread> senders;
  // Eight senders post 50 jobs each, 400 in all, with ids t*100+i that never repeat, so the ran
  // list can be compared to arrival exactly.
  for (int t = 0; t < 8; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        int id = t * 100 + i;
        // Arrival is the moment of posting: both happen under one lock.
        std::lock_guard lock(order_mutex);
        arrival.push_back(id);
        loop.post([&, id] {
          // A second job entering while one runs would see a nonzero count and set overlapped.
          if (running.fetch_add(1) != 0) overlapped = true;
          ran.push_back(id);
          running.fetch_sub(1);
        });
      }
    });
  }
  std::thread closer([&] {
    for (auto& s : senders) s.join();
    // Posted only after every sender has joined, so the exit job is last in the queue and all 400
    // jobs run first; run returns its code 7.
    loop.post([&] { loop.request_exit(7); });
  });
  EXPECT_EQ(loop.run(), 7);  // runs while the senders still post
  closer.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(ran, arrival);
}

TEST(MainLoop, JobsWaitForRunAndLaterOnesAreDroppedAfterExit) {
  MainLoop loop;
  std::vector<int> ran;
  loop.post([&] { ran.push_back(1); });
  loop.post([&] {
    ran.push_back(2);
    loop.request_exit(0);
  });
  // Job 3 is queued behind the job that requests exit and never runs.
  loop.post([&] { ran.push_back(3); });
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(loop.run(), 0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));

  // A job posted after the end is released without running.
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  loop.post([&ran, token = std::move(token)] { ran.push_back(4); });
  EXPECT_TRUE(watch.expired());
  // Once run has ended, request_exit answers false.
  EXPECT_FALSE(loop.request_exit(1));
}

TEST(TaskRuntime, BlockingWorkHandsItsResultToAWorker) {
  TaskRuntime runtime;
  std::promise<std::optional<bool>> done;
  runtime.spawn_blocking<bool>([] { return true; }, [&](std::optional<bool> r) { done.set_value(r); });
  EXPECT_EQ(done.get_future().get(), std::optional<bool>(true));

  std::promise<std::optional<bool>> failed;
  // A throwing task gives the callback nullopt instead of a value.
  runtime.spawn_blocking<bool>([]() -> bool { throw std::runtime_error("lost"); },
                               [&](std::optional<bool> r) { failed.set_value(r); });
  EXPECT_EQ(failed.get_future().get(), std::nullopt);
}

TEST(TaskRuntime, BlockingWorkThatThrowsIsReported) {
  TaskRuntime runtime;
  struct Case {
    const char* name;
    std::function<bool()> work;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"standard exception", []() -> bool { throw std::runtime_error("lost"); }, "task failed: lost\n"},
      {"anything else", []() -> bool { throw 7; }, "task failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    std::promise<std::optional<bool>> failed;
    // A standard exception's what() text follows "task failed: ", while anything else thrown gives
    // the bare line.
    runtime.spawn_blocking<bool>([&c] { return c.work(); }, [&](std::optional<bool> r) { failed.set_value(r); });
    EXPECT_EQ(failed.get_future().get(), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

TEST(ThreadPool, AThreadThatCannotStartEndsTheOthersFirst) {
  // In a child process whose address space has room for about one more thread stack: the pool's
  // constructor fails half-way and must end the threads it already started instead of aborting.
  pid_t child = ::fork();
  // The fork confines the address-space limit to the child, whose exit code tells what happened: 0
  // the pool threw system_error, 2 every thread started, 3 the limit could not be set.
  ASSERT_GE(child, 0);
  if (child == 0) {
    size_t vm_kib = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmSize:")) vm_kib = std::stoul(line.substr(7));
    }
    // The limit is the current size plus 12 MiB, in bytes: VmSize is given in kiB, so (vm_kib +
    // 12288) * 1024.
    rlimit limit{(vm_kib + 12 * 1024) * 1024, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    try {
      ThreadPool pool(64);
    } catch (const std::system_error&) {
      ::_exit(0);
    }
    ::_exit(2);  // every thread started: the limit did not bite
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An end by signal means the failed constructor aborted rather than throwing.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "the address-space limit did not stop a thread here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TaskRuntime, LongBlockingWorkDoesNotHoldTheWorkers) {
  TaskRuntime runtime;
  std::promise<void> release;
  auto released = release.get_future().share();
  for (int i = 0; i < 3; ++i) {
    // Three blocking tasks wait on one shared future until the test's end.
    runtime.spawn_blocking<bool>([released] {
      released.wait();
      return true;
    }, [](std::optional<bool>) {});
  }
  // Every worker is still free for other tasks while the blocking work waits.
  std::vector<std::promise<void>> quick(8);
  for (auto& q : quick) runtime.spawn([&q] { q.set_value(); });
  for (auto& q : quick) {
    EXPECT_EQ(q.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
  // Releasing the waits lets the blocking tasks finish before runtime is destroyed.
  release.set_value();
}

}  // namespace
}  // namespace tr
