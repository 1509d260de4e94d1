#include "desktop/services/instance_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "desktop/services/instance_guard.h"

namespace tr {

namespace {

// Two one-byte ranges of the lock file, locked with open-file-description locks (released when
// the process ends, however it ends): the running copy holds the first for its whole life; a
// copy that decides holds the second while it decides.
constexpr off_t kRunningByte = 0;
constexpr off_t kDecidingByte = 1;
constexpr auto kDecidingWait = std::chrono::seconds(5);
constexpr auto kDecidingPause = std::chrono::milliseconds(10);

bool lock_byte(int fd, off_t at, bool take) {
  struct flock lock {};
  lock.l_type = take ? F_WRLCK : F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Waits a bounded time: a copy stuck while deciding must not stop this one from starting.
bool take_deciding_lock(int fd) {
  const auto until = std::chrono::steady_clock::now() + kDecidingWait;
  while (!lock_byte(fd, kDecidingByte, true)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kDecidingPause);
  }
  return true;
}

// True when process `pid` has the file (`dev`, `ino`) open: such a copy takes part in the lock.
bool has_file_open(pid_t pid, dev_t dev, ino_t ino) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    struct stat st;
    if (::stat((dir + "/" + e->d_name).c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

struct InstanceState {
  std::mutex mutex;
  std::filesystem::path path;  // the lock file `fd` has open
  int fd = -1;
  bool running = false;
};

InstanceState& state() {
  static InstanceState s;
  return s;
}

// Opens the lock file for `app`, once per path. Opened before any decision, so a copy that is
// waiting to decide is already seen to take part.
bool open_lock_file(InstanceState& s, const App& app) {
  auto dir = app.app_data_dir();
  if (!dir) return false;
  const std::filesystem::path path = *dir / kInstanceLockName;
  if (s.fd >= 0 && s.path == path) return true;
  if (s.fd >= 0) {
    ::close(s.fd);  // another folder (tests): its locks go with it
    s.fd = -1;
    s.running = false;
  }
  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  s.fd = fd;
  s.path = path;
  return true;
}

// The other copies that run without taking part in this lock file.
bool copies_outside_the_lock(int fd) {
  struct stat own;
  if (::fstat(fd, &own) != 0) return !find_other_copies().empty();
  std::vector<pid_t> copies = find_other_copies();
  return std::ranges::any_of(copies, [&](pid_t pid) { return !has_file_open(pid, own.st_dev, own.st_ino); });
}

}  // namespace

bool claim_single_instance(const App& app) {
  InstanceState& s = state();
  std::lock_guard guard(s.mutex);
  if (!open_lock_file(s, app)) return find_other_copies().empty();

  bool deciding = take_deciding_lock(s.fd);
  if (!s.running) s.running = lock_byte(s.fd, kRunningByte, true);
  if (s.running && copies_outside_the_lock(s.fd)) {
    (void)lock_byte(s.fd, kRunningByte, false);
    s.running = false;
  }
  if (deciding) (void)lock_byte(s.fd, kDecidingByte, false);
  return s.running;
}

}  // namespace tr
