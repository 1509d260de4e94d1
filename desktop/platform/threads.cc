#include "desktop/platform/threads.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace tr {

namespace {

void* run_work(void* arg) {
  (*static_cast<std::move_only_function<void()>*>(arg))();
  return nullptr;
}

// The write end of the signal pipe. A signal handler can reach nothing but a plain global.
int g_signal_pipe_write = -1;

extern "C" void on_termination_signal(int) {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(g_signal_pipe_write, &byte, 1);
  errno = saved;
}

}  // namespace

bool run_on_thread_with_stack(size_t stack_bytes, std::move_only_function<void()> work) {
  pthread_attr_t attr;
  if (::pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  bool created = ::pthread_attr_setstacksize(&attr, stack_bytes) == 0 &&
                 ::pthread_create(&thread, &attr, run_work, &work) == 0;
  ::pthread_attr_destroy(&attr);
  if (!created) return false;
  ::pthread_join(thread, nullptr);
  return true;
}

bool watch_termination_signals(std::function<void()> on_signal) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  g_signal_pipe_write = fds[1];
  // The signal may land on any thread; SA_RESTART lets that thread's system call go on, and only
  // the pipe carries the signal on.
  struct sigaction action {};
  action.sa_handler = on_termination_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0) return false;
  std::thread([read_fd = fds[0], on_signal = std::move(on_signal)] {
    char byte;
    for (;;) {
      ssize_t n = ::read(read_fd, &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      on_signal();
    }
  }).detach();
  return true;
}

}  // namespace tr
