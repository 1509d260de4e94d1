// Talking to an X display as a window manager would, for tests of the program's window.
#pragma once

#include <chrono>
#include <expected>
#include <string>

namespace tr::test {

// Asks the window `window_id` (decimal) on `display` to close, as a window manager does when the
// user clicks its close button: the WM_DELETE_WINDOW message. Gives the cause when it could not be
// sent.
[[nodiscard]] std::expected<void, std::string> ask_window_to_close(const std::string& display,
                                                                   const std::string& window_id);

// Waits until `display` accepts a client, up to `limit`; gives the cause when it never did. An X
// server that has said which display it serves may still turn the first clients away under load.
[[nodiscard]] std::expected<void, std::string> wait_for_display(const std::string& display,
                                                                std::chrono::milliseconds limit);

}  // namespace tr::test
