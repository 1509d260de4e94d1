// The process list as /proc shows it, and process handles (pidfds) that stay bound to one process
// even when its id is later given to another.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tr {

struct ProcessEntry {
  pid_t pid = 0;
  // The last component of the executable's path, raw bytes, with a trailing " (deleted)" removed;
  // none when /proc does not let us read it (another user's process, a kernel thread).
  std::optional<std::string> exe_name;
  bool zombie = false;
  // The real user id; none when unreadable.
  std::optional<uid_t> real_uid;
};

using ProcessSnapshot = std::vector<ProcessEntry>;

// Every process listed in /proc at this moment, in the order /proc lists them.
[[nodiscard]] ProcessSnapshot snapshot_processes();

// One process's entry, or none when it is gone.
[[nodiscard]] std::optional<ProcessEntry> read_process(pid_t pid);

// The file name of the running program's own executable, or none when unreadable.
[[nodiscard]] std::optional<std::string> own_exe_name();

// The file name of an executable path as /proc/PID/exe shows it: the last component, without the
// " (deleted)" that the kernel adds once the file was replaced or removed.
[[nodiscard]] std::string exe_file_name(const std::string& link_target);

// An owned pidfd. Signals sent through it reach only the process it was opened for.
class Pidfd {
 public:
  // Opens a handle on `pid`; none when the process is gone or no handle can be had.
  [[nodiscard]] static std::optional<Pidfd> open(pid_t pid);

  Pidfd(Pidfd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Pidfd& operator=(Pidfd&& other) noexcept;
  Pidfd(const Pidfd&) = delete;
  Pidfd& operator=(const Pidfd&) = delete;
  ~Pidfd();

  // True once the process has ended (a zombie counts as ended).
  [[nodiscard]] bool has_exited() const;
  // Sends `signal`; false when it could not be delivered.
  bool send_signal(int signal) const;

 private:
  explicit Pidfd(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tr
