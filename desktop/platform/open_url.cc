#include "desktop/platform/open_url.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace tr {

namespace {

// posix_spawn's attribute and file-action objects, destroyed on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    attr_ok_ = posix_spawnattr_init(&attr_) == 0;
    actions_ok_ = posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (attr_ok_) posix_spawnattr_destroy(&attr_);
    if (actions_ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0 or the error number of the first step that failed.
  int prepare() {
    if (!attr_ok_ || !actions_ok_) return ENOMEM;
    // The child starts with no blocked signals and default handling of the ones this process
    // blocks or ignores for its own threads.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGCHLD, SIGHUP}) sigaddset(&defaults, s);
    if (int e = posix_spawnattr_setsigmask(&attr_, &none)) return e;
    if (int e = posix_spawnattr_setsigdefault(&attr_, &defaults)) return e;
    if (int e = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)) return e;
    // Nothing of ours (sockets, database files) is handed on to the browser; standard output is
    // kept for the program's own lines.
    if (int e = posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0)) return e;
    if (int e = posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0)) return e;
    if (int e = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1)) return e;
    return 0;
  }

  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
  bool attr_ok_ = false;
  bool actions_ok_ = false;
};

void reap_when_done(pid_t pid) {
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the ended child stays listed until the program ends.
  }
}

}  // namespace

std::expected<void, std::string> open_url(const std::string& url) {
  SpawnSetup setup;
  if (int e = setup.prepare()) return std::unexpected(std::system_category().message(e));
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (int e = posix_spawnp(&pid, program.c_str(), setup.actions(), setup.attr(), argv, environ)) {
    return std::unexpected(program + ": " + std::system_category().message(e));
  }
  reap_when_done(pid);
  return {};
}

}  // namespace tr
