// Starting the real program (or a stand-in for another copy of it) as a test would, and calling
// its commands through the headless door.
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/source_dir.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace tr::test {

// Copies of the program see each other through /proc, and the guard ends the ones it finds. Where
// it can, a test that includes this file therefore re-runs itself in namespaces of its own: a
// process-id namespace with its own /proc, so it neither sees nor ends a copy that someone else runs
// on the machine and whatever it starts ends with it; a network namespace, so the ports it picks
// and its X server's socket are its own; and its own /tmp, where an X server keeps its display's
// lock (which a server in another process-id namespace would take for a dead one's). A checkout
// under /tmp stays in sight there, so the tests run from a clone anywhere.
struct RunInOwnProcessNamespace {
  static constexpr const char* kMarker = "TR_TEST_OWN_PID_NAMESPACE";

  RunInOwnProcessNamespace() {
    constexpr const char* kUnshare = "/usr/bin/unshare";
    if (std::getenv(kMarker) != nullptr) {
      // The first process of a new process-id namespace is its number 1; anywhere else (a marker
      // left in a shell, say) the machine's own /tmp is left alone.
      if (::getpid() == 1) set_up_inside();
      return;
    }
    if (::access(kUnshare, X_OK) != 0) return;
    // Only when the namespaces can be had here; otherwise the test runs as it is.
    pid_t probe = ::fork();
    if (probe == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::execl(kUnshare, kUnshare, "--pid", "--fork", "--mount-proc", "--net", "--kill-child", "/bin/true", nullptr);
      ::_exit(127);
    }
    int status = 0;
    if (probe < 0 || ::waitpid(probe, &status, 0) != probe || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;

    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return;
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::vector<std::string> args{kUnshare, "--pid", "--fork", "--mount-proc", "--net", "--kill-child", self};
    bool first = true;
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find('\0', start);
      if (end == std::string::npos) end = all.size();
      if (!first) args.push_back(all.substr(start, end - start));
      first = false;
      start = end + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::setenv(kMarker, "1", 1);
    ::execv(kUnshare, argv.data());
    ::unsetenv(kMarker);  // exec failed: run as it is
  }

  // The entries of the machine's /tmp that hold one of `paths` (a checkout or a build tree cloned
  // under /tmp, say), by name, each once: the test's own /tmp must still show them.
  static std::vector<std::string> tmp_entries_holding(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> names;
    for (const auto& path : paths) {
      const std::filesystem::path normal = path.lexically_normal();
      auto part = normal.begin();
      const auto end = normal.end();
      if (part == end || *part != "/" || ++part == end || *part != "tmp" || ++part == end) continue;
      const std::string name = part->string();
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
  }

  // A new network namespace has its loopback down; the mounts are the namespace's own (unshare
  // makes them private), so the empty /tmp is seen by nothing outside. What the test reaches under
  // the machine's /tmp (its own program, the program it starts, the checkout) is bound back into
  // the new one, read through a handle on the old /tmp taken before it is covered.
  static void set_up_inside() {
    std::vector<std::filesystem::path> used{TR_PROGRAM_PATH, TR_DUMMY_COPY_PATH, source_dir()};
    std::error_code ec;
    if (auto self = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) used.push_back(self);
    if (auto here = std::filesystem::current_path(ec); !ec) used.push_back(here);
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr) used.push_back(tmpdir);
    for (auto& path : used) {
      auto real = std::filesystem::weakly_canonical(path, ec);
      if (!ec) path = std::move(real);
    }
    const std::vector<std::string> keep = tmp_entries_holding(used);

    bool up = false;
    if (int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); fd >= 0) {
      ifreq lo{};
      std::snprintf(lo.ifr_name, IFNAMSIZ, "lo");
      if (::ioctl(fd, SIOCGIFFLAGS, &lo) == 0) {
        lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP);
        up = ::ioctl(fd, SIOCSIFFLAGS, &lo) == 0;
      }
      ::close(fd);
    }
    const int old_tmp = ::open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (!up || old_tmp < 0 || ::mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
      std::fprintf(stderr, "the test's own namespaces could not be set up: %s\n", std::strerror(errno));
      std::_Exit(125);
    }
    for (const auto& name : keep) {
      const std::string from = "/proc/self/fd/" + std::to_string(old_tmp) + "/" + name;
      const std::string to = "/tmp/" + name;
      struct stat what{};
      bool made = ::stat(from.c_str(), &what) == 0;
      if (made && S_ISDIR(what.st_mode)) {
        made = ::mkdir(to.c_str(), 0700) == 0;
      } else if (made) {
        const int file = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        made = file >= 0 && ::close(file) == 0;
      }
      if (!made || ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
        std::fprintf(stderr, "the test's own /tmp could not show %s: %s\n", to.c_str(), std::strerror(errno));
        std::_Exit(125);
      }
    }
    ::close(old_tmp);
  }
};
inline RunInOwnProcessNamespace run_in_own_process_namespace;

// A child process with its standard output on a pipe. Killed and reaped when dropped.
class ChildProcess {
 public:
  // Starts `path` with `args` and the test's environment changed by `env` (an empty value removes
  // the variable).
  ChildProcess(const std::string& path, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env = {}) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string kv = *e;
      size_t eq = kv.find('=');
      if (eq != std::string::npos) merged[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
      if (v.empty()) {
        merged.erase(k);
      } else {
        merged[k] = v;
      }
    }
    std::vector<std::string> env_text;
    for (const auto& [k, v] : merged) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text{path};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_text) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
    if (rc != 0) throw std::runtime_error("could not start " + path);
  }

  ~ChildProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The next line of standard output, or none when none came within `timeout`.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // The exit status once the process has ended within `timeout` (reaping it), else none.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    if (status_) return status_;
    const auto until = std::chrono::steady_clock::now() + timeout;
    do {
      int status = 0;
      pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        status_ = status;
        return status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
  }

  // True when the process ends within `timeout` (reaped) and it was `signal` that ended it.
  bool ended_by(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    auto status = wait_exit(timeout);
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
  }

  // True when the process ends within `timeout` (reaped) with exit code 0.
  bool exited_cleanly(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto status = wait_exit(timeout);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }

  // True while the process has not ended (a zombie has ended). Does not reap.
  bool running() const {
    if (status_) return false;
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

// A stand-in for another copy: the dummy program copied into its own folder as `name`.
class DummyCopy {
 public:
  explicit DummyCopy(bool ignore_sigterm, const std::string& name = "tallyroost") {
    std::filesystem::path exe = dir_.path() / name;
    std::filesystem::copy_file(TR_DUMMY_COPY_PATH, exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    child_.emplace(exe.string(), std::vector<std::string>{ignore_sigterm ? "ignore" : "obey"});
    if (child_->read_line() != "ready") throw std::runtime_error("the dummy copy did not start");
  }

  ChildProcess& process() { return *child_; }
  const std::filesystem::path& folder() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::optional<ChildProcess> child_;
};

struct DoorAnswer {
  int status = 0;
  std::string body;
};

// The real program, headless, with its own data folder. Its ready line gives the port and key.
// `launcher`, when given, starts it: the program's path is added as the launcher's last argument
// (a wrapper that sets a limit or waits for a signal to go, then runs it). Without `wait_ready`
// the caller reads the ready line later with `wait_ready()`.
class Program {
 public:
  explicit Program(std::map<std::string, std::string> env = {}, const std::vector<std::string>& launcher = {},
                   bool wait_ready_line = true) {
    env.emplace("XDG_DATA_HOME", data_.path().string());
    env.emplace("TALLYROOST_HEADLESS", "1");
    env.emplace("TALLYROOST_DB", "");
    if (launcher.empty()) {
      child_.emplace(TR_PROGRAM_PATH, std::vector<std::string>{}, env);
    } else {
      std::vector<std::string> args(launcher.begin() + 1, launcher.end());
      args.push_back(TR_PROGRAM_PATH);
      child_.emplace(launcher.front(), args, env);
    }
    if (wait_ready_line) wait_ready();
  }

  void wait_ready() {
    auto line = child_->read_line();
    if (!line) throw std::runtime_error("the program printed no ready line");
    ready_line_ = *line;
    const std::string prefix = "Tallyroost ready at http://127.0.0.1:";
    if (!ready_line_.starts_with(prefix)) throw std::runtime_error("unexpected ready line: " + ready_line_);
    size_t slash = ready_line_.find('/', prefix.size());
    port_ = std::stoi(ready_line_.substr(prefix.size(), slash - prefix.size()));
    const std::string marker = "/#key=";
    size_t at = ready_line_.find(marker);
    if (at == std::string::npos) throw std::runtime_error("no key in: " + ready_line_);
    key_ = httplib::detail::decode_url(ready_line_.substr(at + marker.size()), false);
  }

  const std::string& ready_line() const { return ready_line_; }
  int port() const { return port_; }
  const std::string& key() const { return key_; }
  const std::filesystem::path& data_home() const { return data_.path(); }
  std::filesystem::path default_db_path() const { return data_.path() / "com.tallyroost" / "data" / "tallyroost.db"; }
  ChildProcess& process() { return *child_; }

  // POST /invoke/NAME with the key and `args` as a JSON body.
  DoorAnswer invoke(const std::string& name, const std::string& args = "{}") {
    return post("/invoke/" + name, args, "application/json", {{"X-Tallyroost-Key", key_}});
  }

  DoorAnswer post(const std::string& path, const std::string& body, const std::string& content_type,
                  const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(std::chrono::seconds(30));
    auto res = client.Post(path.c_str(), headers, body, content_type.c_str());
    if (!res) return DoorAnswer{0, "no answer: " + httplib::to_string(res.error())};
    return DoorAnswer{res->status, res->body};
  }

 private:
  TempDir data_;
  std::optional<ChildProcess> child_;
  std::string ready_line_;
  int port_ = 0;
  std::string key_;
};

inline std::string command_error(const std::string& detail) {
  return R"({"code":"error","detail":")" + detail + R"("})";
}

// What startup_state answers once start-up is clear.
inline const std::string kUnblocked = R"({"blocked":false})";
inline const std::string kBlockedText = "Tallyroost is already open in another window. Close it first.";

}  // namespace tr::test
