// The real program in its window, on a virtual X display of the test's own, for the window tests.
// The page is reached through the web view's remote inspector, which only these tests switch on;
// keys and clicks go to the window through xdotool, as a user's would.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/desktop/page_inspector.h"
#include "tests/desktop/program_harness.h"
#include "tests/support/x_window.h"

namespace tr::test {

using namespace std::chrono_literals;

// An X server of the test's own, ended with the test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    // -noreset: the server must not start over when its last client leaves (a probe below, or a
    // program that ended before the next starts), which turns new clients away meanwhile.
    server_.emplace("/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1600x1000x24",
                                                              "-nolisten", "tcp", "-noreset"});
    auto number = server_->read_line(60s);
    if (!number) throw std::runtime_error("Xvfb did not start");
    name_ = ":" + *number;
    if (auto ready = test::wait_for_display(name_, 60s); !ready) throw std::runtime_error(ready.error());
  }
  ~VirtualDisplay() {
    ::kill(server_->pid(), SIGTERM);
    server_->wait_exit(10s);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::optional<ChildProcess> server_;
  std::string name_;
};

// What an X tool printed on `display`.
inline std::string run_tool(const std::string& display, const std::string& path, const std::vector<std::string>& args) {
  ChildProcess tool(path, args, {{"DISPLAY", display}});
  std::string out;
  while (auto line = tool.read_line(10s)) out += *line + "\n";
  tool.wait_exit(10s);
  return out;
}

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << " x " << s.height; }

// True when `pid` is `ancestor` or one of its descendants.
inline bool descends_from(pid_t pid, pid_t ancestor) {
  for (int hops = 0; pid > 1 && hops < 64; ++hops) {
    if (pid == ancestor) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(all.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    pid = parent;
  }
  return false;
}

// The program in its window, with its data under `data_home`, which may outlive it.
class WindowProgram {
 public:
  WindowProgram(const VirtualDisplay& display, const std::filesystem::path& data_home)
      : display_(display.name()), inspector_port_(inspector_reserved_.port()) {
    child_.emplace(TR_PROGRAM_PATH, std::vector<std::string>{},
                   std::map<std::string, std::string>{
                       {"DISPLAY", display_},
                       {"XDG_DATA_HOME", data_home.string()},
                       {"TALLYROOST_DB", ""},
                       {"TALLYROOST_HEADLESS", ""},
                       {"WAYLAND_DISPLAY", ""},
                       {"WEBKIT_INSPECTOR_HTTP_SERVER", "127.0.0.1:" + std::to_string(inspector_port_)},
                       // Under Xvfb, with no GPU, the web view draws only without its DMA-BUF renderer.
                       {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
                       {"NO_AT_BRIDGE", "1"},
                   });
  }
  ~WindowProgram() {
    if (child_->running()) {
      ::kill(child_->pid(), SIGTERM);
      child_->wait_exit(10s);
    }
  }
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  ChildProcess& process() { return *child_; }
  const std::string& display() const { return display_; }

  // The program's shown window (its X id), once it is there.
  std::string window() {
    const auto until = std::chrono::steady_clock::now() + 60s;
    for (;;) {
      std::istringstream found(tool("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "tallyroost"}));
      std::string id;
      if (found >> id) return id;
      if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the program showed no window");
      std::this_thread::sleep_for(100ms);
    }
  }

  Size size(const std::string& window) {
    Size s;
    std::istringstream info(tool("/usr/bin/xwininfo", {"-id", window}));
    for (std::string line; std::getline(info, line);) {
      if (auto at = line.find("Width:"); at != std::string::npos) s.width = std::stoi(line.substr(at + 6));
      if (auto at = line.find("Height:"); at != std::string::npos) s.height = std::stoi(line.substr(at + 7));
    }
    return s;
  }

  std::string tool(const std::string& path, const std::vector<std::string>& args) {
    return run_tool(display_, path, args);
  }

  // Real key presses, as a user's (XTEST, to the window with the keyboard): xdotool's key names,
  // such as "Tab", "shift+Tab", "Escape", "Return", "space", "Down", "1".
  void press(const std::vector<std::string>& keys, int delay_ms = 40) {
    const std::string w = window();
    tool("/usr/bin/xdotool", {"windowfocus", "--sync", w});
    std::vector<std::string> args = {"key", "--delay", std::to_string(delay_ms)};
    args.insert(args.end(), keys.begin(), keys.end());
    tool("/usr/bin/xdotool", args);
  }

  // Real typing of `text`, a key a character.
  void type(const std::string& text, int delay_ms = 40) {
    const std::string w = window();
    tool("/usr/bin/xdotool", {"windowfocus", "--sync", w});
    tool("/usr/bin/xdotool", {"type", "--delay", std::to_string(delay_ms), text});
  }

  // A real click at (x, y) of the window's page.
  void click(int x, int y) {
    const std::string w = window();
    tool("/usr/bin/xdotool", {"mousemove", "--window", w, std::to_string(x), std::to_string(y)});
    tool("/usr/bin/xdotool", {"click", "1"});
  }

  // A real double click at (x, y) of the window's page, its presses `apart_ms` apart.
  void double_click(int x, int y, int apart_ms = 130) {
    const std::string w = window();
    tool("/usr/bin/xdotool", {"mousemove", "--window", w, std::to_string(x), std::to_string(y)});
    tool("/usr/bin/xdotool", {"click", "--repeat", "2", "--delay", std::to_string(apart_ms), "1"});
  }

  // Sizes the window and waits until the page has that size.
  void resize(const Size& size) {
    tool("/usr/bin/xdotool", {"windowsize", window(), std::to_string(size.width), std::to_string(size.height)});
    page().wait_for("window.innerWidth === " + std::to_string(size.width) +
                        " && window.innerHeight === " + std::to_string(size.height),
                    [](const Json& v) { return v == Json(true); });
  }

  // Calls `command` through the page's bridge, as the page does; gives its value, or throws with
  // the command's error.
  Json call(const std::string& command, const std::string& args_expression = "{}") {
    Json settled = page().settle("window.webkit.messageHandlers.tallyroost.postMessage({key: "
                                 "window.__TALLYROOST__.key, cmd: " + Json(command).dump() +
                                 ", args: " + args_expression + "})");
    if (!settled.contains("value") || !settled["value"].value("ok", false)) {
      throw std::runtime_error(command + ": " + settled.dump());
    }
    return settled["value"].value("value", Json(nullptr));
  }

  // Loads the page again (after seeding a plan through the bridge) and waits for the sidebar.
  void reload() {
    page().evaluate("window.__test_before_reload = true, setTimeout(() => location.reload(), 0), 0");
    page().wait_for("!window.__test_before_reload && document.querySelector('.nav-item') !== null",
                    [](const Json& v) { return v == Json(true); }, 60s);
  }

  // Shows the screen whose sidebar entry reads `label`, by a click in the page, and waits for its
  // heading.
  void show_screen(const std::string& label) {
    page().evaluate("[...document.querySelectorAll('.nav-item')].find((e) => e.textContent.includes(" +
                    Json(label).dump() + ")).click(), 0");
    page().wait_for("document.querySelector('.nav-active .nav-label')?.textContent === " + Json(label).dump() +
                        " && document.querySelector('.main-content h1') !== null",
                    [](const Json& v) { return v == Json(true); }, 30s);
  }

  PageInspector& page() {
    if (!page_) page_.emplace(inspector_port_, 60s);
    return *page_;
  }

  // A new inspector connection, for the page loaded again in a new process after `ended` (from
  // end_page_processes) have gone. A connection made while the inspector still lists the ended
  // process's page is never answered; such a one is dropped and another made.
  PageInspector& reconnect_page(const std::vector<pid_t>& ended) {
    using std::chrono::milliseconds;
    const auto until = std::chrono::steady_clock::now() + 60s;
    const auto left = [&] {
      return std::max(milliseconds(1),
                      std::chrono::duration_cast<milliseconds>(until - std::chrono::steady_clock::now()));
    };
    // Gone once the program has reaped them: it has seen them end.
    for (pid_t pid : ended) {
      while (std::filesystem::exists("/proc/" + std::to_string(pid))) {
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("an ended page process stayed");
        std::this_thread::sleep_for(20ms);
      }
    }
    for (;;) {
      page_.reset();
      try {
        page_.emplace(inspector_port_, std::min(left(), milliseconds(15s)));
        page_->evaluate("0", std::min(left(), milliseconds(PageInspector::kAnswerWait)));
        return *page_;
      } catch (const std::exception& e) {
        if (std::chrono::steady_clock::now() > until) {
          throw std::runtime_error(std::string("the page's new process never answered the inspector: ") + e.what());
        }
        std::this_thread::sleep_for(200ms);
      }
    }
  }

  // Ends the web view's page processes (those started for this program) as a crash would; gives
  // their ids.
  std::vector<pid_t> end_page_processes() {
    std::vector<pid_t> ended;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream comm(entry.path() / "comm");
      std::string command;
      std::getline(comm, command);
      if (!command.starts_with("WebKitWebProces")) continue;
      const pid_t pid = std::stoi(name);
      if (descends_from(pid, child_->pid()) && ::kill(pid, SIGKILL) == 0) ended.push_back(pid);
    }
    return ended;
  }

  // The start-up state that the page shows once its first `startup_state` has been answered: the
  // start-up guard while blocked, otherwise the app (its boot screen or its frame).
  std::string shown_startup_state() {
    return page()
        .wait_for("document.querySelector('.app-shell, .boot-screen') ? '{\"blocked\":false}' : "
                  "document.querySelector('.startup-guard') ? '{\"blocked\":true}' : null",
                  [](const Json& v) { return v.is_string(); }, 60s)
        .get<std::string>();
  }

 private:
  std::string display_;
  ReservedPort inspector_reserved_;
  int inspector_port_;
  std::optional<ChildProcess> child_;
  std::optional<PageInspector> page_;
};

inline bool exited_with_zero(ChildProcess& child) {
  auto status = child.wait_exit(20s);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// Processor time, in seconds, used so far by `root` and the processes it started (the web view's
// page and network processes): user and system time as /proc counts it.
inline double processor_seconds(pid_t root) {
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  double total = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (!descends_from(pid, root)) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    if (close == std::string::npos) continue;
    // After the name: state, then fields 4 to 13, then utime and stime (fields 14 and 15).
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 13; ++i) rest >> field;
    unsigned long long user = 0, system = 0;
    rest >> user >> system;
    total += static_cast<double>(user + system) / ticks;
  }
  return total;
}

class Window : public ::testing::Test {
 protected:
  VirtualDisplay display_;
  TempDir data_;
};

}  // namespace tr::test
