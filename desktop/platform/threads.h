// Threads with needs of their own: a thread with a chosen stack size, and a watcher that turns
// termination signals into a call on an ordinary thread.
#pragma once

#include <cstddef>
#include <functional>

namespace tr {

inline constexpr size_t kLargeStackBytes = 8 * 1024 * 1024;

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it to end. False when
// the thread could not be created (nothing ran).
[[nodiscard]] bool run_on_thread_with_stack(size_t stack_bytes, std::move_only_function<void()> work);

// Calls `on_signal` on a thread of its own each time SIGTERM or SIGINT arrives. Installed once per
// process; the watcher lives as long as the process. False when it could not be set up.
[[nodiscard]] bool watch_termination_signals(std::function<void()> on_signal);

}  // namespace tr
