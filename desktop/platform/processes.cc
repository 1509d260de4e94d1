/*
 * Reads the process list from /proc. snapshot_processes walks the numeric directory entries, and
 * read_process builds each entry from the state letter in stat, the exe link and the Uid line of
 * status. An unreadable exe or status leaves only that field empty, while an unreadable stat drops
 * the process altogether. Pidfd wraps a pidfd_open descriptor: it is move-only, closes the
 * descriptor when destroyed, and polls or signals through it.
 */
#include "desktop/platform/processes.h"

#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

namespace tr {

namespace {

// Skips /proc entries that are not process ids, such as "self".
std::optional<pid_t> parse_pid(std::string_view text) {
  if (text.empty()) return std::nullopt;
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
  // Rejects trailing characters ("12a") and ids of zero or below.
  if (ec != std::errc() || end != text.data() + text.size() || pid <= 0) return std::nullopt;
  return pid;
}

// readlink neither adds a terminating NUL nor reports truncation.
std::optional<std::string> read_link(const std::string& path) {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return std::nullopt;
    // A result that fills the buffer may be cut off, so the buffer is doubled (256, then 512, and
    // so on) and the call repeated.
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

std::optional<std::string> read_small_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // Only a read error fails; an empty file gives an empty text.
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

// The state letter of /proc/PID/stat; the command name before it may itself hold ')' or blanks.
std::optional<char> read_state(pid_t pid) {
  auto stat = read_small_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  size_t close = stat->rfind(')');
  // Skips the last ')' and the blank after it. In "7 (a) b) S 1", rfind lands on the ')' before "
  // S", so the letter is 'S'.
  if (close == std::string::npos || close + 2 >= stat->size()) return std::nullopt;
  return (*stat)[close + 2];
}

std::optional<uid_t> read_real_uid(pid_t pid) {
  auto status = read_small_file("/proc/" + std::to_string(pid) + "/status");
  if (!status) return std::nullopt;
  std::istringstream lines(*status);
  std::string line;
  while (std::getline(lines, line)) {
    // The first number after "Uid:" is the real id.
    if (!line.starts_with("Uid:")) continue;
    std::istringstream fields(line.substr(4));
    uid_t real = 0;
    if (fields >> real) return real;
    return std::nullopt;
  }
  return std::nullopt;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::string exe_file_name(const std::string& link_target) {
  constexpr std::string_view kDeleted = " (deleted)";
  std::string_view path = link_target;
  if (path.ends_with(kDeleted)) path.remove_suffix(kDeleted.size());
  size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return std::string(path);
}

std::optional<ProcessEntry> read_process(pid_t pid) {
  auto state = read_state(pid);
  // An unreadable stat is taken as a process that has ended.
  if (!state) return std::nullopt;
  ProcessEntry entry;
  entry.pid = pid;
  entry.zombie = *state == 'Z';
  if (auto target = read_link("/proc/" + std::to_string(pid) + "/exe")) entry.exe_name = exe_file_name(*target);
  entry.real_uid = read_real_uid(pid);
  return entry;
}

ProcessSnapshot snapshot_processes() {
  ProcessSnapshot snapshot;
  std::unique_ptr<DIR, DirCloser> dir(::opendir("/proc"));
  // Without /proc the snapshot is empty.
  if (!dir) return snapshot;
  while (const dirent* ent = ::readdir(dir.get())) {
    auto pid = parse_pid(ent->d_name);
    if (!pid) continue;
    // A process can end between readdir and the reads; it is then left out.
    if (auto entry = read_process(*pid)) snapshot.push_back(std::move(*entry));
  }
  return snapshot;
}

std::optional<std::string> own_exe_name() {
  auto target = read_link("/proc/self/exe");
  if (!target) return std::nullopt;
  return exe_file_name(*target);
}

std::optional<Pidfd> Pidfd::open(pid_t pid) {
  // Through syscall(2): the C library of Debian 12 declares its wrappers without C linkage.
  int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return std::nullopt;
  return Pidfd(fd);
}

Pidfd& Pidfd::operator=(Pidfd&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed before the other one is taken over.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Pidfd::~Pidfd() {
  if (fd_ >= 0) ::close(fd_);
}

bool Pidfd::has_exited() const {
  // A pidfd becomes readable once its process ends. A timeout of 0 checks without waiting, and a
  // poll error counts as not ended.
  pollfd p{fd_, POLLIN, 0};
  int n = ::poll(&p, 1, 0);
  return n > 0 && (p.revents & (POLLIN | POLLHUP)) != 0;
}

bool Pidfd::send_signal(int signal) const { return ::syscall(SYS_pidfd_send_signal, fd_, signal, nullptr, 0) == 0; }

}  // namespace tr
