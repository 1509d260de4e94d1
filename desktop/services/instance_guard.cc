#include "desktop/services/instance_guard.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

namespace tr {

namespace {

// A copy found by the guard, with the handle through which it is signalled and watched. The handle
// is opened after the copy was recognised and the copy is checked again through it, so a process
// id reused meanwhile is never mistaken for the copy.
struct Copy {
  pid_t pid;
  std::optional<Pidfd> handle;
};

std::string own_name() {
  auto name = own_exe_name();
  return name ? normalize_exe_name(*name) : std::string();
}

bool counts_as_copy(const ProcessEntry& entry, std::string_view own, uid_t user, pid_t self) {
  if (entry.pid == self) return false;
  // Another user's copy has its own data and cannot be signalled by us.
  if (!entry.real_uid || *entry.real_uid != user) return false;
  if (!entry.exe_name || entry.exe_name->empty()) return false;
  return is_same_program(own, *entry.exe_name);
}

std::vector<Copy> find_copies() {
  const pid_t self = ::getpid();
  const uid_t user = ::getuid();
  const std::string own = own_name();
  std::vector<Copy> copies;
  for (const ProcessEntry& entry : snapshot_processes()) {
    if (!counts_as_copy(entry, own, user, self)) continue;
    auto handle = Pidfd::open(entry.pid);
    if (handle) {
      // Looked at again through the handle: still the same program and still running.
      auto again = read_process(entry.pid);
      if (!again || !counts_as_copy(*again, own, user, self) || handle->has_exited()) continue;
    } else if (!read_process(entry.pid)) {
      continue;  // gone meanwhile
    }
    copies.push_back(Copy{entry.pid, std::move(handle)});
  }
  return copies;
}

// The listed copies that are still there, as a snapshot of exactly those ids.
ProcessSnapshot refresh(const std::vector<Copy>& copies) {
  ProcessSnapshot snapshot;
  for (const Copy& copy : copies) {
    if (copy.handle && copy.handle->has_exited()) continue;
    if (auto entry = read_process(copy.pid)) snapshot.push_back(std::move(*entry));
  }
  return snapshot;
}

void signal_present(const std::vector<Copy>& copies, const ProcessSnapshot& snapshot, int signal) {
  for (const Copy& copy : copies) {
    bool present = std::ranges::any_of(snapshot, [&](const ProcessEntry& e) { return e.pid == copy.pid; });
    // Without a handle the id could belong to another process by now: never signalled.
    if (present && copy.handle) copy.handle->send_signal(signal);
  }
}

}  // namespace

std::string normalize_exe_name(std::string_view name) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  text.toLower(icu::Locale::getRoot());
  std::string out;
  text.toUTF8String(out);
  if (out.size() >= 4 && out.ends_with(".exe")) out.resize(out.size() - 4);
  return out;
}

bool is_same_program(std::string_view own_name, std::string_view file_name) {
  const std::string name = normalize_exe_name(file_name);
  if (name == own_name) return true;
  return std::ranges::any_of(kFixedProgramNames, [&](std::string_view fixed) { return name == fixed; });
}

std::vector<pid_t> find_other_copies() {
  std::vector<pid_t> pids;
  for (const Copy& copy : find_copies()) pids.push_back(copy.pid);
  return pids;
}

std::optional<pid_t> next_live_copy(std::span<const pid_t> ids, size_t& position, const ProcessSnapshot& snapshot) {
  while (position < ids.size()) {
    pid_t pid = ids[position++];
    auto it = std::ranges::find_if(snapshot, [&](const ProcessEntry& e) { return e.pid == pid; });
    if (it != snapshot.end() && !it->zombie) return pid;
  }
  return std::nullopt;
}

bool end_other_copies(const EndCopiesWaits& waits) {
  std::vector<Copy> copies = find_copies();
  if (copies.empty()) return true;
  std::vector<pid_t> ids;
  for (const Copy& copy : copies) ids.push_back(copy.pid);

  signal_present(copies, refresh(copies), SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + waits.deadline;
  bool last_attempt_made = false;
  for (;;) {
    ProcessSnapshot snapshot = refresh(copies);
    size_t position = 0;
    if (!next_live_copy(ids, position, snapshot)) return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      if (last_attempt_made) return false;
      signal_present(copies, snapshot, SIGKILL);
      last_attempt_made = true;
    }
    std::this_thread::sleep_for(waits.pause);
  }
}

}  // namespace tr
